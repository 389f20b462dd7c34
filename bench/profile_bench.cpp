// Profile store costs on a temporary file: a read from the in-memory copy, a committed write,
// a settlement-sized transaction, the per-frame refresh and the passive checkpoint the engine
// runs at scene loads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/profile_store.h"

namespace {
namespace fs = std::filesystem;

/// A profile of typical size in a folder of its own, removed afterwards.
struct temporary_profile {
    fs::path dir = fs::temp_directory_path() / ("lf_profile_bench_" + std::to_string(getpid()));
    std::vector<std::string> keys;
    std::unique_ptr<lf::profile_store> store;

    temporary_profile() {
        fs::remove_all(dir);
        store = std::make_unique<lf::profile_store>(dir / "profile.db");
        for (int i = 0; i < 200; ++i) {
            keys.push_back("completedquest" + std::to_string(i));
            store->write(keys.back(), i);
        }
        store->checkpoint();
    }
    /// The game checkpoints at scene loads; here every 1000th `count`, outside the timing.
    void checkpoint_now_and_then(benchmark::State& state, int32_t count) {
        if (count % 1000 != 0) return;
        state.PauseTiming();
        store->checkpoint();
        state.ResumeTiming();
    }
    ~temporary_profile() {
        store.reset();
        fs::remove_all(dir);
    }
};

void profile_read(benchmark::State& state) {
    temporary_profile p;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.store->read(p.keys[i]));
        i = (i + 37) % p.keys.size();
    }
}
BENCHMARK(profile_read);

void profile_read_absent(benchmark::State& state) {
    temporary_profile p;
    for (auto _ : state) benchmark::DoNotOptimize(p.store->read("never written"));
}
BENCHMARK(profile_read_absent);

void profile_write(benchmark::State& state) {
    temporary_profile p;
    int32_t value = 1000;
    size_t i = 0;
    for (auto _ : state) {
        p.store->write(p.keys[i], ++value);
        i = (i + 37) % p.keys.size();
        p.checkpoint_now_and_then(state, value);
    }
}
BENCHMARK(profile_write)->Unit(benchmark::kMicrosecond);

void profile_settlement_transaction(benchmark::State& state) {
    temporary_profile p;
    int32_t round = 0;
    for (auto _ : state) {
        p.store->write("moneyround", ++round);
        p.store->transact([](lf::profile_txn& t) {
            const int32_t money = t.read("moneyround");
            t.add("money", money);
            t.add("exp", 20);
            t.add("moneyround", -money);
        });
        p.checkpoint_now_and_then(state, round);
    }
}
BENCHMARK(profile_settlement_transaction)->Unit(benchmark::kMicrosecond);

/// The once-a-frame look for changes made by another process, when there are none.
void profile_refresh(benchmark::State& state) {
    temporary_profile p;
    for (auto _ : state) p.store->refresh();
}
BENCHMARK(profile_refresh)->Unit(benchmark::kMicrosecond);

void profile_checkpoint_after_100_writes(benchmark::State& state) {
    temporary_profile p;
    int32_t value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int n = 0; n < 100; ++n) p.store->write(p.keys[static_cast<size_t>(n)], ++value);
        state.ResumeTiming();
        p.store->checkpoint();
    }
}
BENCHMARK(profile_checkpoint_after_100_writes)->Unit(benchmark::kMicrosecond);

}  // namespace
