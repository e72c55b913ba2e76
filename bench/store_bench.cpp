// Benchmarks for qm::Store: the in-memory read the game does every frame, and the durable
// write (through to SQLite in WAL mode) it does when progress changes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/store.hpp"

namespace qm {
namespace {

namespace fs = std::filesystem;

// A save file's worth of keys, so lookups walk a realistic map.
void fill(Store& store) {
    for (int i = 0; i < 200; ++i) store.setInt("level." + std::to_string(i) + ".stars", i % 4);
    store.setString("player.name", "Ada");
}

fs::path tempFolder() {
    std::random_device random;
    return fs::temp_directory_path() /
           ("qm-store-bench-" + std::to_string(getpid()) + "-" + std::to_string(random()));
}

void BM_StoreGetInt(benchmark::State& state) {
    auto store = Store::inMemory();
    fill(*store);
    store->setInt("coins", 1200);
    const std::string key = "coins";
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt(key));
}
BENCHMARK(BM_StoreGetInt);

void BM_StoreSetIntDurable(benchmark::State& state) {
    const fs::path folder = tempFolder();
    {
        auto store = Store::open(folder / "save.db");
        fill(*store);
        const std::string key = "coins";
        int coins = 0;
        for (auto _ : state) store->setInt(key, ++coins);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_StoreSetIntDurable);

}  // namespace
}  // namespace qm
