// The POSIX side of the PDF test support: running the PDF tools, and the
// faults only POSIX can stage (a file size limit, folder flags).
#include "pdf_reader.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Turns staged faults into errno values and messages, runs external tools with their output
// captured, and sets process or folder state for a test. The two scoped types apply their change
// in the constructor and undo it in the destructor, so an object must outlive the operation under
// test. The size limit covers the whole process, while a folder flag is stored in the file system.
extern char** environ;

#include "system_error.h"

namespace pricelist::pdftest {

unsigned long errorCode(Fault fault)
{
    switch (fault) {
    case Fault::fileMissing:
    case Fault::folderMissing:
        return ENOENT;
    case Fault::isAFolder:
        return EISDIR;
    case Fault::underAFile:
        return ENOTDIR;
    case Fault::accessDenied:
        return EACCES;
    case Fault::diskFull:
        return ENOSPC;
    }
    return 0;
}

std::string systemLocaleName(const std::string& posixName)
{
    return posixName;
}

std::tm localTime(std::time_t moment)
{
    std::tm local{};
    localtime_r(&moment, &local);
    return local;
}

std::string reason(Fault fault)
{
    return systemErrorMessage(errorCode(fault));
}

// Starts the program directly, without a shell, so arguments need no quoting. `arguments` must
// hold at least the program's name, which is looked up on PATH.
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
    // The parent's copy of the write end has to go before reading, or `read` would never report
    // end of file.
    close(pipeEnds[1]);
    char buffer[65536];
    ssize_t got = 0;
    // Drained before `waitpid`: a child that fills the pipe blocks until someone reads it.
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    if (spawned != 0) {
        run.output = "cannot run " + arguments[0];
        return run;
    }
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ScopedFileSizeLimit::ScopedFileSizeLimit(std::uint64_t bytes)
{
    // The write then fails with EFBIG instead of the signal ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited{};
    getrlimit(RLIMIT_FSIZE, &limited);
    m_previousCurrent = limited.rlim_cur;
    m_previousMaximum = limited.rlim_max;
    // Only the soft limit drops; the hard one stays, so an unprivileged process can raise the
    // limit again afterwards.
    limited.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    const rlimit previous{m_previousCurrent, m_previousMaximum};
    // The limit is lifted before the signal's default action returns, so no write meets the old
    // limit with SIGXFSZ deadly.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, SIG_DFL);
}

namespace {

bool changeFolderFlag(const std::string& folder, int flag, bool on)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool changed = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | flag : flags & ~flag;
    // Skipped when the flags could not be read, as `flags` would then lack the folder's other bits
    // and wipe them.
    changed = changed && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return changed;
}

}  // namespace

ScopedFolderFlag::ScopedFolderFlag(const std::string& folder, int flag)
    : m_folder(folder), m_flag(flag), m_set(changeFolderFlag(folder, flag, true))
{
}

ScopedFolderFlag::~ScopedFolderFlag()
{
    // If setting failed, there is nothing to undo.
    if (m_set) {
        changeFolderFlag(m_folder, m_flag, false);
    }
}

}  // namespace pricelist::pdftest
