#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// Reads the PDF files the tests make back through real PDF tools (qpdf and
// poppler's pdftotext, found on the PATH at run time) and turns the pages'
// content into what a person would see: texts with their font, size and
// position, frames, rules and images. Positions are in millimetres from the
// page's top-left corner, as the program lays them out.
namespace pricelist::pdftest {

struct ToolRun {
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

// Runs a program found on the PATH; an exit code of -1 means it could not run.
// A Windows test, run under Wine, runs the Linux tools of the machine it runs
// on, with its file paths given to them as that machine's paths.
ToolRun runTool(const std::vector<std::string>& arguments);

struct TextRun {
    int page = 0;
    std::string font;  // the BaseFont, e.g. "Helvetica-Bold"
    double size = 0;   // points
    double x = 0;      // where the text starts
    double baseline = 0;
    std::string text;   // the string's bytes (WinAnsiEncoding)
    std::string color;  // the non-stroking colour operator in force, e.g. "0 g"
};

struct Rectangle {
    int page = 0;
    double x = 0, y = 0, width = 0, height = 0;
    std::string paint;      // "S" (outline), "f" (fill) or "B" (both)
    std::string fillColor;  // the non-stroking colour operator in force, e.g. "0.941 g"
};

struct Rule {
    int page = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct ImagePlacement {
    int page = 0;
    std::string name;
    double x = 0, y = 0, width = 0, height = 0;
};

struct PdfContent {
    int pageCount = 0;
    std::string version;  // from the header, e.g. "1.3"
    std::vector<TextRun> texts;
    std::vector<Rectangle> rectangles;
    std::vector<Rule> rules;
    std::vector<ImagePlacement> images;
    std::string qdf;  // qpdf's uncompressed, readable form of the file

    // The first text run equal to `text`, or null.
    const TextRun* find(std::string_view text) const;
    // The first text run equal to `text`; fails the current test, and gives
    // an empty run, when there is none.
    const TextRun& require(std::string_view text) const;
    std::vector<TextRun> textsOn(int page) const;
};

// Checks the file with `qpdf --check` (failing the current test unless it is
// clean) and reads its pages.
PdfContent readPdf(const std::string& path);

// The text poppler extracts from the file (pdftotext -layout), or from one page.
std::string extractText(const std::string& path, int page = 0);

// A fresh empty directory for one test's files, removed with it.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(std::string_view name) const { return m_path + "/" + std::string(name); }
    std::vector<std::string> entries() const;

private:
    std::string m_path;
};

// Makes `directory` the working directory for as long as it lives, as the
// program writes its files in its working directory.
class ScopedCurrentPath {
public:
    explicit ScopedCurrentPath(const std::string& directory);
    ~ScopedCurrentPath();
    ScopedCurrentPath(const ScopedCurrentPath&) = delete;
    ScopedCurrentPath& operator=(const ScopedCurrentPath&) = delete;

private:
    std::filesystem::path m_previous;
};

// Sets the C library's locale (LC_ALL) for as long as it lives. Qt sets it
// from the environment at start-up, so number output is checked again under a
// comma-decimal locale.
class ScopedLocale {
public:
    ScopedLocale();
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // False when the locale is not installed. `locale` is a POSIX name
    // ("de_DE.UTF-8"); Windows is given its own name for the same locale.
    bool set(const std::string& locale);

private:
    std::string m_previous;
};

#ifndef _WIN32
// POSIX-only faults: Windows has neither a per-process file size limit nor
// these folder flags; its tests stage the same failures their own way.

// Limits the size of the files this process writes for as long as it lives,
// so that a write fails part way with "File too large", as on a full disk.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(std::uint64_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    std::uint64_t m_previousCurrent = 0;
    std::uint64_t m_previousMaximum = 0;
};

// Sets an inode flag of a folder for as long as it lives, as a root-proof
// way to make the folder refuse changes: FS_IMMUTABLE_FL refuses new files,
// FS_APPEND_FL refuses renames and removals. Not every file system has
// them: set() reports whether the flag took.
class ScopedFolderFlag {
public:
    ScopedFolderFlag(const std::string& folder, int flag);
    ~ScopedFolderFlag();
    ScopedFolderFlag(const ScopedFolderFlag&) = delete;
    ScopedFolderFlag& operator=(const ScopedFolderFlag&) = delete;

    bool set() const { return m_set; }

private:
    std::string m_folder;
    int m_flag;
    bool m_set = false;
};
#endif

// A parameterised test whose parameter is (locale, case): each case runs
// under that locale, and is skipped where the locale is not installed.
template <class Case>
class LocaleParamTest : public testing::TestWithParam<std::tuple<std::string, Case>> {
protected:
    void SetUp() override
    {
        const std::string& locale = std::get<0>(this->GetParam());
        if (!m_locale.set(locale))
            GTEST_SKIP() << "locale " << locale << " is not installed";
    }

private:
    ScopedLocale m_locale;
};

// The faults the tests stage, each named by what happened. Both systems
// refuse them, each with its own reason (a folder opened as a file is "Is a
// directory" on Linux, "Access is denied" on Windows).
enum class Fault {
    fileMissing,    // the file is not there
    folderMissing,  // a folder on the way is not there
    isAFolder,      // a folder where the file should be
    underAFile,     // a regular file where a folder on the way should be
    accessDenied,   // the file may not be written
    diskFull,       // no room left for what is written
};

// The system's own error code for `fault` (an errno value on POSIX, a
// GetLastError() code on Windows), and its reason as the program reports it.
unsigned long errorCode(Fault fault);
std::string reason(Fault fault);

// The local time of `moment` (localtime_r on POSIX, localtime_s on Windows).
std::tm localTime(std::time_t moment);

// Paths and names as UTF-8 text, the program's own form of a path (Windows
// would read a narrow path in the ANSI code page).
std::filesystem::path utf8Path(const std::string& path);
std::string utf8Text(const std::filesystem::path& path);

// The system's name for a POSIX locale name: the same on POSIX; on Windows
// the C library's own ("German_Germany.1252" for "de_DE.UTF-8").
std::string systemLocaleName(const std::string& posixName);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view bytes);

}  // namespace pricelist::pdftest
