/*
 * Gives a test its own randomly named folder under the system's temporary directory and makes it
 * the working directory. The constructor remembers the previous directory, and the destructor
 * returns there before deleting the folder. As the working directory belongs to the whole process,
 * overlapping instances must end in reverse order.
 */
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform.h"

namespace pricelist::testing {

namespace fs = std::filesystem;

namespace {

// create_directory() says whether it made the folder, so a name another
// process took is passed over instead of shared.
fs::path makeUniqueFolder()
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("pricelist-test-" + std::to_string(random()));
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            return candidate;
        }
    }
    // An empty path tells the constructor that no attempt succeeded.
    return {};
}

}  // namespace

ScratchFolder::ScratchFolder() : m_path(utf8Text(makeUniqueFolder())), m_previous(fs::current_path())
{
    if (m_path.empty()) {
        ADD_FAILURE() << "cannot make a scratch folder in " << fs::temp_directory_path();
        return;
    }
    fs::current_path(utf8Path(m_path));
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // Leaving comes first, since Windows does not remove a folder that is a process's working
    // directory. The error codes keep the destructor from throwing.
    fs::current_path(m_previous, ignored);
    if (!m_path.empty()) {
        fs::remove_all(utf8Path(m_path), ignored);
    }
}

std::string ScratchFolder::file(std::string_view name) const
{
    return utf8Text(utf8Path(m_path) / utf8Path(std::string(name)));
}

std::vector<std::string> ScratchFolder::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(utf8Path(m_path))) {
        names.push_back(utf8Text(entry.path().filename()));
    }
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace pricelist::testing
