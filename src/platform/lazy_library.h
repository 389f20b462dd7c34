#pragma once
// Libraries the program is not linked with but opens when one of their functions is first
// called: each brings a chain of its own dependencies that a run which never uses it would load
// at start for nothing. A file that stands for such a library defines the functions the program
// calls (the library's header gives their types) with LF_FORWARD, each forwarding to the
// library's own once it is open.
#include <SDL_loadso.h>

namespace lf::lazy {

/// The function `name` of `library` (an SDL_LoadObject handle), or nullptr with SDL's error set.
inline void* function(void* library, const char* name) {
    return library ? SDL_LoadFunction(library, name) : nullptr;
}

}  // namespace lf::lazy

/// Defines `name` to forward `args` to the function `lookup(name)` finds in its library, or to
/// return `failed` when that library or function is missing.
#define LF_FORWARD(lookup, result, name, failed, params, args)                         \
    extern "C" result SDLCALL name params {                                            \
        static auto* const function = reinterpret_cast<decltype(&name)>(lookup(#name)); \
        if (!function) return failed;                                                  \
        return function args;                                                          \
    }
