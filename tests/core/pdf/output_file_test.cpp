#include "pdf/output_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#ifndef _WIN32
#include <linux/fs.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "pdf/document.h"
#include "pdf_reader.h"

namespace pricelist::pdf {
namespace {

namespace fs = std::filesystem;

// Runs a test inside its own directory, so that the file names in messages
// are the short ones the program uses.
class OutputFileTest : public testing::Test {
protected:
    Status writeWhole(const std::string& path, std::string_view bytes)
    {
        Result<OutputFile> file = OutputFile::create(path);
        if (!file) {
            return file.status();
        }
        Status written = file->write(bytes);
        return written.ok() ? file->commit() : written;
    }

    pdftest::TemporaryDirectory m_directory;
    pdftest::ScopedCurrentPath m_inDirectory{m_directory.path()};
};

TEST_F(OutputFileTest, ReplacesTheFileWholeAndKeepsItsPermissions)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: permission bits; a Windows file keeps its attributes (see output_file_windows_test)";
#else
    pdftest::writeFile("Pricelist.pdf", "old");
    fs::permissions("Pricelist.pdf", fs::perms(0640));
    ASSERT_TRUE(writeWhole("Pricelist.pdf", "new content").ok());
    EXPECT_EQ(pdftest::readFile("Pricelist.pdf"), "new content");
    EXPECT_EQ(fs::status("Pricelist.pdf").permissions(), fs::perms(0640));
    EXPECT_EQ(m_directory.entries(), std::vector<std::string>{"Pricelist.pdf"});
#endif
}

TEST_F(OutputFileTest, ANewFileHasTheUsualPermissions)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: permission bits and the umask";
#else
    mode_t mask = umask(022);
    Status written = writeWhole("Pricelist.pdf", "new");
    umask(mask);
    ASSERT_TRUE(written.ok()) << written.message();
    EXPECT_EQ(fs::status("Pricelist.pdf").permissions(), fs::perms(0644));
#endif
}

TEST_F(OutputFileTest, AnUncommittedFileLeavesNoTrace)
{
    pdftest::writeFile("Pricelist.pdf", "old");
    {
        Result<OutputFile> file = OutputFile::create("Pricelist.pdf");
        ASSERT_TRUE(file.ok());
        ASSERT_TRUE(file->write("half of it").ok());
        EXPECT_EQ(m_directory.entries().size(), 2u);
    }
    EXPECT_EQ(pdftest::readFile("Pricelist.pdf"), "old");
    EXPECT_EQ(m_directory.entries(), std::vector<std::string>{"Pricelist.pdf"});
}

TEST_F(OutputFileTest, FollowsASymbolicLink)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: a symbolic link needs a privilege on Windows";
#else
    pdftest::writeFile("real.pdf", "old");
    fs::create_symlink("real.pdf", "Pricelist.pdf");
    ASSERT_TRUE(writeWhole("Pricelist.pdf", "new").ok());
    EXPECT_TRUE(fs::is_symlink("Pricelist.pdf"));
    EXPECT_EQ(pdftest::readFile("real.pdf"), "new");
#endif
}

struct Unopenable {
    const char* name;
    const char* path;
    pdftest::Fault fault;
};

// Printed by its name, not as the struct's raw bytes, in test listings and failures.
void PrintTo(const Unopenable& c, std::ostream* out)
{
    *out << c.name;
}

const Unopenable unopenables[] = {
    {"DirectoryWhereTheFileGoes", "Pricelist.pdf", pdftest::Fault::isAFolder},
    {"PathUnderARegularFile", "file/Pricelist.pdf", pdftest::Fault::underAFile},
    {"MissingDirectory", "missing/Pricelist.pdf", pdftest::Fault::folderMissing},
};

class UnopenableTest : public OutputFileTest, public testing::WithParamInterface<Unopenable> {};

TEST_P(UnopenableTest, ReportsTheSystemsReason)
{
    fs::create_directory("Pricelist.pdf");
    pdftest::writeFile("Pricelist.pdf/inside", "kept");
    pdftest::writeFile("file", "a regular file");
    EXPECT_EQ(writeWhole(GetParam().path, "new").message(),
              std::string("open ") + GetParam().path + ": " + pdftest::reason(GetParam().fault));
    EXPECT_EQ(pdftest::readFile("Pricelist.pdf/inside"), "kept");
    EXPECT_EQ(m_directory.entries(), (std::vector<std::string>{"Pricelist.pdf", "file"}));
}

INSTANTIATE_TEST_SUITE_P(Paths, UnopenableTest, testing::ValuesIn(unopenables),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutputFileTest, ARefusedWriteKeepsTheOldFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: Windows has no file size limit to make a write fail part way";
#else
    pdftest::writeFile("Pricelist.pdf", "the previous price list");
    // A file size limit makes the write fail part way, as a full disk would.
    Status written;
    {
        pdftest::ScopedFileSizeLimit limit(1000);
        written = writeWhole("Pricelist.pdf", std::string(5000, 'x'));
    }

    EXPECT_EQ(written.message(), "write Pricelist.pdf: File too large");
    EXPECT_EQ(pdftest::readFile("Pricelist.pdf"), "the previous price list");
    EXPECT_EQ(m_directory.entries(), std::vector<std::string>{"Pricelist.pdf"});
#endif
}

TEST_F(OutputFileTest, ADeviceIsWrittenInPlace)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: /dev/full and /dev/null; Windows has no full-disk device";
#else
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
    pdftest::writeFile("Pricelist.pdf", "old");
    fs::permissions("Pricelist.pdf", fs::perms(0444));
    EXPECT_EQ(writeWhole("Pricelist.pdf", "new").message(), "open Pricelist.pdf: " + pdftest::reason(pdftest::Fault::accessDenied));
    fs::permissions("Pricelist.pdf", fs::perms(0644));
    EXPECT_EQ(pdftest::readFile("Pricelist.pdf"), "old");
}

TEST_F(OutputFileTest, AFileInAClosedFolderIsRewrittenInPlace)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: folder permission bits; see output_file_windows_test";
#else
    if (geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not bind the superuser";
    }
    fs::create_directory("closed");
    pdftest::writeFile("closed/Pricelist.pdf", "old");
    fs::permissions("closed", fs::perms(0555));
    Status written = writeWhole("closed/Pricelist.pdf", "new");
    fs::permissions("closed", fs::perms(0755));
    ASSERT_TRUE(written.ok()) << written.message();
    EXPECT_EQ(pdftest::readFile("closed/Pricelist.pdf"), "new");
#endif
}

TEST_F(OutputFileTest, AFifoIsRefusedWithoutWaitingForAReader)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: a FIFO in the file system; Windows pipes live apart from folders";
#else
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
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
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

TEST_F(OutputFileTest, TemporariesOfDeadWritersAreRemoved)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only here: a dead writer is made with fork";
#else
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) {
        ::_exit(0);
    }
    ::waitpid(gone, nullptr, 0);
    const std::string abandoned = ".Pricelist.pdf.tmp-" + std::to_string(gone) + "-0";
    const std::string living = ".Pricelist.pdf.tmp-" + std::to_string(::getppid()) + "-3";
    pdftest::writeFile(abandoned, "half a price list");
    pdftest::writeFile(living, "being written");
    pdftest::writeFile(".Pricelist.pdf.tmp-notes", "not ours");

    ASSERT_TRUE(writeWhole("Pricelist.pdf", "new").ok());
    EXPECT_EQ(m_directory.entries(),
              (std::vector<std::string>{living, ".Pricelist.pdf.tmp-notes", "Pricelist.pdf"}));
#endif
}

// Where the folder takes no new file, the file is rewritten in place: the
// room for the new content is reserved first, so a full disk refuses the
// write while the old file is still whole.
TEST_F(OutputFileTest, InPlaceAFullDiskKeepsTheOldFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: folder flags and a file size limit";
#else
    fs::create_directory("closed");
    pdftest::writeFile("closed/Pricelist.pdf", "the previous price list");
    pdftest::ScopedFolderFlag closed("closed", FS_IMMUTABLE_FL);
    if (!closed.set()) {
        GTEST_SKIP() << "this file system cannot close a folder to new files";
    }
    Status written;
    {
        pdftest::ScopedFileSizeLimit limit(1000);
        written = writeWhole("closed/Pricelist.pdf", std::string(5000, 'x'));
    }
    EXPECT_EQ(written.message(), "write closed/Pricelist.pdf: File too large");
    EXPECT_EQ(pdftest::readFile("closed/Pricelist.pdf"), "the previous price list");

    ASSERT_TRUE(writeWhole("closed/Pricelist.pdf", "shorter").ok());
    EXPECT_EQ(pdftest::readFile("closed/Pricelist.pdf"), "shorter");
#endif
}

// A folder may refuse the rename though the file can be written (a sticky
// folder, a file held by a viewer on Windows): the content then goes in place.
TEST_F(OutputFileTest, ARefusedRenameWritesInPlace)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: folder flags; see output_file_windows_test for a file held open by a viewer";
#else
    fs::create_directory("sticky");
    pdftest::writeFile("sticky/Pricelist.pdf", "the previous price list");
    Status written;
    {
        pdftest::ScopedFolderFlag appendOnly("sticky", FS_APPEND_FL);
        if (!appendOnly.set()) {
            GTEST_SKIP() << "this file system cannot refuse renames in a folder";
        }
        written = writeWhole("sticky/Pricelist.pdf", "new");
    }
    ASSERT_TRUE(written.ok()) << written.message();
    EXPECT_EQ(pdftest::readFile("sticky/Pricelist.pdf"), "new");
#endif
}

TEST_F(OutputFileTest, DocumentSaveGoesThroughTheReplacement)
{
    pdftest::writeFile("Pricelist.pdf", "old");
    fs::create_directory("blocked.pdf");
    Document document;
    document.setFont("Arial", "", 11);
    document.addPage();
    document.cell(0, 8, "saved");
    EXPECT_EQ(document.save("blocked.pdf").message(),
              "open blocked.pdf: " + pdftest::reason(pdftest::Fault::isAFolder));
    ASSERT_TRUE(document.save("Pricelist.pdf").ok());
    EXPECT_NE(pdftest::readPdf("Pricelist.pdf").find("saved"), nullptr);
    EXPECT_EQ(m_directory.entries(), (std::vector<std::string>{"Pricelist.pdf", "blocked.pdf"}));
}

}  // namespace
}  // namespace pricelist::pdf
