#pragma once
// A private assets folder for one test: the engine reads assets from it while it lives, so a
// test can write scene, template, clip and art files freely; removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "platform/asset_paths.h"
#include "support/scratch_path.h"

namespace lf::testing {

class temporary_assets {
public:
    /// `stem` names the folder; `folders` are made inside it (e.g. "scenes", "art").
    temporary_assets(const std::string& stem, std::initializer_list<const char*> folders)
        : root(scratch_path(stem)) {
        std::filesystem::remove_all(root);
        for (const char* f : folders) std::filesystem::create_directories(root / f);
        asset_paths::set_root(root);
    }
    ~temporary_assets() {
        asset_paths::set_root(LF_ASSET_DIR);
        std::filesystem::remove_all(root);
    }
    temporary_assets(const temporary_assets&) = delete;
    temporary_assets& operator=(const temporary_assets&) = delete;

    /// Writes `text` to the file `name` below the folder and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        std::filesystem::path p = root / name;
        std::ofstream(p) << text;
        return p;
    }

    const std::filesystem::path root;
};

}  // namespace lf::testing
