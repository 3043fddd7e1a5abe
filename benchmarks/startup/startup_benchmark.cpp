// Start-up to the shown window, as whole processes: the program's start-up
// with 100,000 stored items (the start-up tests' driver, which closes its
// window as soon as it is shown) against a bare Qt window started the same
// way. Run with --benchmark_enable_random_interleaving=true so that both see
// the same load; the ratio of their medians is the figure.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "store/store.h"

extern char** environ;

using namespace pricelist;

namespace {

namespace fs = std::filesystem;

// A folder holding "pricelist.db" with 100,000 items, made once.
const fs::path& shopFolder()
{
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("pricelist-startup-" + std::to_string(::getpid()));
        fs::create_directories(made);
        db = *Database::open("sqlite3", (made / "pricelist.db").string());
        initDB();
        const Status stored = db.inTransaction([] {
            for (int i = 1; i <= 100'000; ++i) {
                if (Status added = addItem("Item number " + std::to_string(i), i * 1.25); !added) {
                    return added;
                }
            }
            return Status::success();
        });
        db = Database();
        if (!stored) {
            std::abort();
        }
        return made;
    }();
    return folder;
}

// Runs `program` in the shop's folder to its end; false when it failed.
bool runInShop(const char* program)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, shopFolder().c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* arguments[] = {const_cast<char*>(program), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_StartupWith100000Items(benchmark::State& state)
{
    shopFolder();
    for (auto _ : state) {
        if (!runInShop(STARTUP_DRIVER)) {
            state.SkipWithError("the start-up driver failed");
        }
    }
}
BENCHMARK(BM_StartupWith100000Items)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareWindow(benchmark::State& state)
{
    for (auto _ : state) {
        if (!runInShop(BARE_WINDOW)) {
            state.SkipWithError("the bare window failed");
        }
    }
}
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(shopFolder(), ignored);
    return 0;
}
