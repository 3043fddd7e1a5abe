/*
 * Stages the ways a file write can succeed, fail or be broken off, and checks what OutputFile
 * leaves on disk. The bytes go to a temporary file that takes the target's name at commit(); a
 * device, or a file in a folder closed to new names, is written in place instead. Tests of one
 * complete write go through writeWhole(), while the others hold an OutputFile open, one of them in
 * a forked child. The folder's list of names is compared too, since a leftover temporary shows up
 * there.
 */
#include "pdf/file/output_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <utility>

#include "file_bytes.h"
#include "pdf/page/document.h"
#include "pdf_reader.h"
#include "platform.h"
#include "scratch_folder.h"
#include "write_refusals.h"

namespace pricelist::pdf {
namespace {

namespace fs = std::filesystem;

// Runs a test inside its own directory, so that the file names in messages
// are the short ones the program uses.
class OutputFileTest : public ::testing::Test {
protected:
    // Gives the first failure of create, write and commit. After a failed write the file is
    // destroyed without a commit, and that is what keeps the old content in place.
    Status writeWhole(const std::string& path, std::string_view bytes)
    {
        Result<OutputFile> file = OutputFile::create(path);
        if (!file) {
            return file.status();
        }
        Status written = file->write(bytes);
        return written.ok() ? file->commit() : written;
    }

    // Entries are compared as an ordered list, and the lists expected below are in byte order: a
    // leading dot first, then capital P, then lower-case letters.
    testing::ScratchFolder m_directory;
};

TEST_F(OutputFileTest, ReplacesTheFileWholeAndKeepsItsPermissions)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: permission bits; a Windows file keeps its attributes";
#else
    testing::writeFile("Pricelist.pdf", "old");
    fs::permissions("Pricelist.pdf", fs::perms(0640));
    ASSERT_TRUE(writeWhole("Pricelist.pdf", "new content").ok());
    EXPECT_EQ(testing::readFile("Pricelist.pdf"), "new content");
    EXPECT_EQ(fs::status("Pricelist.pdf").permissions(), fs::perms(0640));
    EXPECT_EQ(m_directory.entries(), std::vector<std::string>{"Pricelist.pdf"});
#endif
}

TEST_F(OutputFileTest, ANewFileHasTheUsualPermissions)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: permission bits and the umask";
#else
    // The umask belongs to the whole process, so it is put back before the ASSERT, which may leave
    // the test. With 022 the usual 0666 comes out as 0644.
    mode_t mask = umask(022);
    Status written = writeWhole("Pricelist.pdf", "new");
    umask(mask);
    ASSERT_TRUE(written.ok()) << written.message();
    EXPECT_EQ(fs::status("Pricelist.pdf").permissions(), fs::perms(0644));
#endif
}

TEST_F(OutputFileTest, AnUncommittedFileLeavesNoTrace)
{
    testing::writeFile("Pricelist.pdf", "old");
    {
        Result<OutputFile> file = OutputFile::create("Pricelist.pdf");
        ASSERT_TRUE(file.ok());
        ASSERT_TRUE(file->write("half of it").ok());
        // The old file and the temporary. The closing brace then destroys the writer uncommitted,
        // which must take the temporary away.
        EXPECT_EQ(m_directory.entries().size(), 2u);
    }
    EXPECT_EQ(testing::readFile("Pricelist.pdf"), "old");
    EXPECT_EQ(m_directory.entries(), std::vector<std::string>{"Pricelist.pdf"});
}

// A new file takes the old one's name; the old file is not rewritten, so
// another name of it (a hard link, say a backup) still reads the old content.
TEST_F(OutputFileTest, TheNewFileTakesTheOldOnesName)
{
    testing::writeFile("Pricelist.pdf", "old");
    fs::create_hard_link("Pricelist.pdf", "backup.pdf");
    ASSERT_TRUE(writeWhole("Pricelist.pdf", "new").ok());
    EXPECT_EQ(testing::readFile("Pricelist.pdf"), "new");
    EXPECT_EQ(testing::readFile("backup.pdf"), "old");
    EXPECT_EQ(m_directory.entries(), (std::vector<std::string>{"Pricelist.pdf", "backup.pdf"}));
}

TEST_F(OutputFileTest, FollowsASymbolicLink)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: a symbolic link needs a privilege on Windows";
#else
    testing::writeFile("real.pdf", "old");
    fs::create_symlink("real.pdf", "Pricelist.pdf");
    ASSERT_TRUE(writeWhole("Pricelist.pdf", "new").ok());
    // A rename onto the link itself would turn it into a regular file and leave real.pdf with the
    // old content.
    EXPECT_TRUE(fs::is_symlink("Pricelist.pdf"));
    EXPECT_EQ(testing::readFile("real.pdf"), "new");
#endif
}

struct Unopenable {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    const char* path;
    testing::Fault fault;
};

// Printed by its name, not as the struct's raw bytes, in test listings and failures.
void PrintTo(const Unopenable& c, std::ostream* out)
{
    *out << c.name;
}

const Unopenable unopenables[] = {
    {"DirectoryWhereTheFileGoes", "Pricelist.pdf", testing::Fault::isAFolder},
    {"PathUnderARegularFile", "file/Pricelist.pdf", testing::Fault::underAFile},
    {"MissingDirectory", "missing/Pricelist.pdf", testing::Fault::folderMissing},
};

class UnopenableTest : public OutputFileTest, public ::testing::WithParamInterface<Unopenable> {};

TEST_P(UnopenableTest, ReportsTheSystemsReason)
{
    // The obstacles are all made for each case, so that one list of entries fits every path and a
    // leftover temporary shows.
    fs::create_directory("Pricelist.pdf");
    testing::writeFile("Pricelist.pdf/inside", "kept");
    testing::writeFile("file", "a regular file");
    EXPECT_EQ(writeWhole(GetParam().path, "new").message(),
              std::string("open ") + GetParam().path + ": " + testing::reason(GetParam().fault));
    EXPECT_EQ(testing::readFile("Pricelist.pdf/inside"), "kept");
    EXPECT_EQ(m_directory.entries(), (std::vector<std::string>{"Pricelist.pdf", "file"}));
}

INSTANTIATE_TEST_SUITE_P(Paths, UnopenableTest, ::testing::ValuesIn(unopenables),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(OutputFileTest, ARefusedWriteKeepsTheOldFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: Windows has no file size limit to make a write fail part way";
#else
    testing::writeFile("Pricelist.pdf", "the previous price list");
    // A file size limit makes the write fail part way, as a full disk would.
    Status written;
    {
        // The limit holds for the whole process, so it ends with this block, before the checks. Of
        // the 5000 bytes at most 1000 fit.
        testing::ScopedFileSizeLimit limit(1000);
        written = writeWhole("Pricelist.pdf", std::string(5000, 'x'));
    }

    EXPECT_EQ(written.message(), "write Pricelist.pdf: File too large");
    EXPECT_EQ(testing::readFile("Pricelist.pdf"), "the previous price list");
    EXPECT_EQ(m_directory.entries(), std::vector<std::string>{"Pricelist.pdf"});
#endif
}

TEST_F(OutputFileTest, ADeviceIsWrittenInPlace)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: /dev/full and /dev/null; Windows has no full-disk device";
#else
    // Linux fails each write to /dev/full for lack of space and discards what goes to /dev/null. A
    // rename would put a regular file in the device's place.
    EXPECT_EQ(writeWhole("/dev/full", "bytes").message(), "write /dev/full: No space left on device");
    ASSERT_TRUE(writeWhole("/dev/null", "bytes").ok());
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
#endif
}

// On Windows the read-only attribute, which binds every user.
TEST_F(OutputFileTest, AReadOnlyFileIsNotReplaced)
{
#ifndef _WIN32
    if (geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not bind the superuser";
    }
#endif
    testing::writeFile("Pricelist.pdf", "old");
    fs::permissions("Pricelist.pdf", fs::perms(0444));
    // On POSIX a rename asks for write permission on the folder, not on the file, so it would
    // replace even a 0444 file. The refusal has to come from the file's own permission.
    EXPECT_EQ(writeWhole("Pricelist.pdf", "new").message(),
              "open Pricelist.pdf: " + testing::reason(testing::Fault::accessDenied));
    fs::permissions("Pricelist.pdf", fs::perms(0644));
    EXPECT_EQ(testing::readFile("Pricelist.pdf"), "old");
}

TEST_F(OutputFileTest, AFileInAClosedFolderIsRewrittenInPlace)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: folder permission bits";
#else
    if (geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not bind the superuser";
    }
    fs::create_directory("closed");
    testing::writeFile("closed/Pricelist.pdf", "old");
    // With 0555 no name can be added, so a temporary cannot be made, but the file itself can still
    // be opened for writing.
    fs::permissions("closed", fs::perms(0555));
    Status written = writeWhole("closed/Pricelist.pdf", "new");
    // Opened again before the ASSERT can leave the test, because a folder without write permission
    // does not let its files be removed.
    fs::permissions("closed", fs::perms(0755));
    ASSERT_TRUE(written.ok()) << written.message();
    EXPECT_EQ(testing::readFile("closed/Pricelist.pdf"), "new");
#endif
}

TEST_F(OutputFileTest, AFifoIsRefusedWithoutWaitingForAReader)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: a FIFO in the file system; Windows pipes live apart from folders";
#else
    // Opening a FIFO for writing normally blocks until some process reads from it. None does here,
    // so an open that waits would hang the test.
    ASSERT_EQ(::mkfifo("Pricelist.pdf", 0644), 0);
    EXPECT_EQ(writeWhole("Pricelist.pdf", "new").message(), "open Pricelist.pdf: not a regular file");
    EXPECT_TRUE(fs::is_fifo("Pricelist.pdf"));
#endif
}

// Without the guard's ignored signal, as the program runs: a write past the
// file size limit must come back as an error instead of ending the process.
TEST_F(OutputFileTest, AFileSizeLimitIsReportedNotFatal)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: a file size limit and its signal";
#else
    // Done in a child because the signal's default action kills the process, and because a hard
    // limit, once lowered, cannot be raised again without privilege.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A child inherits ignored signals, and with this one ignored the test could not tell
        // whether OutputFile deals with it.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The exit code carries the verdict. Leaving through _exit keeps the child from running
        // the fixture's clean-up on the folder the parent still uses.
        const Status written = writeWhole("Pricelist.pdf", std::string(5000, 'x'));
        ::_exit(written.message() == "write Pricelist.pdf: File too large" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(m_directory.entries(), std::vector<std::string>{});
#endif
}

// A writer holds its temporary file while it writes; one that no writer
// holds is abandoned, whatever process its name gives: process ids are
// reused, and this process's own is as alive as any.
TEST_F(OutputFileTest, OnlyTemporariesNoWriterHoldsAreRemoved)
{
    Result<OutputFile> writing = OutputFile::create("Pricelist.pdf");
    ASSERT_TRUE(writing.ok()) << writing.message();
    ASSERT_TRUE(writing->write("written first").ok());
    const std::vector<std::string> held = m_directory.entries();
    ASSERT_EQ(held.size(), 1u);
    // Has the form of a real temporary, for process 1234 ".Pricelist.pdf.tmp-1234-999999", and the
    // id of a live process, so a clean-up that judged by process id would keep it.
    const std::string abandoned =
        ".Pricelist.pdf.tmp-" + std::to_string(testing::currentProcessId()) + "-999999";
    testing::writeFile(abandoned, "half a price list");
    // Shares the prefix but has no numbers after it, so it has to survive the clean-up.
    testing::writeFile(".Pricelist.pdf.tmp-notes", "not ours");

    ASSERT_TRUE(writeWhole("Pricelist.pdf", "written meanwhile").ok());
    EXPECT_EQ(m_directory.entries(),
              (std::vector<std::string>{held[0], ".Pricelist.pdf.tmp-notes", "Pricelist.pdf"}));
    // The first writer can still commit after another has put its file there, and the last commit
    // wins.
    const Status committed = writing->commit();
    ASSERT_TRUE(committed.ok()) << committed.message();
    EXPECT_EQ(testing::readFile("Pricelist.pdf"), "written first");
}

#ifndef _WIN32
// A process of the test's own, killed when the test ends however it ends.
class ChildProcess {
public:
    explicit ChildProcess(pid_t pid) : m_pid(pid) {}
    ~ChildProcess() { kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void kill()
    {
        // Zero or a negative id would make ::kill signal a group of processes. The id is cleared
        // as the child is reaped, so the destructor does nothing after an explicit call.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(std::exchange(m_pid, 0), nullptr, 0);
        }
    }

private:
    pid_t m_pid;
};
#endif

// A writer's hold goes with it however it ends, even by a kill that leaves
// its temporary file behind.
TEST_F(OutputFileTest, AnotherWritersTemporaryIsKeptUntilTheWriterIsKilled)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: the other writer is made with fork";
#else
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Result<OutputFile> file = OutputFile::create("Pricelist.pdf");
        const char written = file && file->write("half a price list").ok() ? 1 : 0;
        ignoreResult(::write(ready[1], &written, 1));
        ::pause();
        ::_exit(1);
    }
    ChildProcess writer(pid);
    ::close(ready[1]);
    char written = 0;
    // Waits until the child has written its temporary. The parent has closed its own writing end,
    // so a child that dies before it reports gives 0 bytes here instead of blocking the read for
    // good.
    const ssize_t got = ::read(ready[0], &written, 1);
    ::close(ready[0]);
    ASSERT_EQ(got, 1);
    ASSERT_EQ(written, 1);

    ASSERT_TRUE(writeWhole("Pricelist.pdf", "first").ok());
    EXPECT_EQ(m_directory.entries().size(), 2u);
    writer.kill();
    // SIGKILL runs no destructors, so the temporary is still there until the next writer clears it
    // away.
    EXPECT_EQ(m_directory.entries().size(), 2u);
    ASSERT_TRUE(writeWhole("Pricelist.pdf", "second").ok());
    EXPECT_EQ(m_directory.entries(), std::vector<std::string>{"Pricelist.pdf"});
#endif
}

TEST_F(OutputFileTest, DocumentSaveGoesThroughTheReplacement)
{
    testing::writeFile("Pricelist.pdf", "old");
    fs::create_directory("blocked.pdf");
    Document document;
    document.setFont("Arial", "", 11);
    document.addPage();
    document.cell(0, 8, "saved");
    // The refused save comes first, which also shows that the document can still be saved
    // elsewhere after it.
    EXPECT_EQ(document.save("blocked.pdf").message(),
              "open blocked.pdf: " + testing::reason(testing::Fault::isAFolder));
    ASSERT_TRUE(document.save("Pricelist.pdf").ok());
    EXPECT_NE(testing::readPdf("Pricelist.pdf").find("saved"), nullptr);
    EXPECT_EQ(m_directory.entries(), (std::vector<std::string>{"Pricelist.pdf", "blocked.pdf"}));
}

}  // namespace
}  // namespace pricelist::pdf
