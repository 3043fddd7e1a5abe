// Start-up to the shown window: from starting the process to the line it
// writes once its window is shown. The program's start-up with 100,000
// stored items (the start-up tests' driver, which reports the shown window
// and then closes it) against a bare Qt window started the same way. Run
// with --benchmark_enable_random_interleaving=true so that both see the same
// load; the ratio of their medians is the figure.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

// Starts `program` in the shop's folder and gives the seconds until it wrote
// its first line, the shown window; the process's end is waited for but not
// counted. A negative time when it failed.
double secondsToWindow(const char* program)
{
    int out[2];
    if (::pipe(out) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, shopFolder().c_str());
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* arguments[] = {const_cast<char*>(program), nullptr};
    pid_t child = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char c = 0;
    while (spawned == 0 && ::read(out[0], &c, 1) == 1 && c != '\n') {
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Drained to the end, so that the program never blocks on a full pipe.
    while (spawned == 0 && ::read(out[0], &c, 1) == 1) {
    }
    ::close(out[0]);
    int status = 0;
    const bool ended = spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                       WEXITSTATUS(status) == 0 && c == '\n';
    return ended ? elapsed.count() : -1;
}

void measureStartup(benchmark::State& state, const char* program)
{
    shopFolder();
    for (auto _ : state) {
        const double seconds = secondsToWindow(program);
        if (seconds < 0) {
            state.SkipWithError("the program failed to show its window");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_StartupWith100000Items(benchmark::State& state)
{
    measureStartup(state, STARTUP_DRIVER);
}
BENCHMARK(BM_StartupWith100000Items)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_BareWindow(benchmark::State& state)
{
    measureStartup(state, BARE_WINDOW);
}
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond)->UseManualTime();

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
