/*
 * Runs a program with its two output streams joined on one pipe, gathers what it writes until the
 * pipe ends, then collects its exit status.
 */
#include "tool_run.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pricelist::testing {

ToolRun runTool(const std::vector<std::string>& arguments)
{
    ToolRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to be closed before the loop: read reports the end only once no
    // writer is left.
    close(pipeEnds[1]);
    char buffer[65536];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    if (spawned != 0) {
        run.output = "cannot run " + arguments[0];
        return run;
    }
    int status = 0;
    // Waiting comes after reading, since a child facing a full pipe would block and never exit.
    waitpid(child, &status, 0);
    // A program ended by a signal gives -1 too, but keeps its output.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace pricelist::testing
