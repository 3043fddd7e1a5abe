#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pricelist::testing {

// A fresh empty folder of one test's own, made the working directory for as
// long as it lives, as the program writes its files in its working
// directory; the folder and all in it go with it. Its name has no dot, so
// that a path in it has none but its extension's.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(std::string_view name) const;
    // The names of what the folder holds, sorted.
    std::vector<std::string> entries() const;

private:
    std::string m_path;
    std::filesystem::path m_previous;
};

}  // namespace pricelist::testing
