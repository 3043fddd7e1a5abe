#pragma once

#include <string>
#include <vector>

namespace pricelist::testing {

struct ToolRun {
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

// Runs a program found on the PATH, without a shell between, so that paths
// need no quoting; an exit code of -1 means it could not run.
ToolRun runTool(const std::vector<std::string>& arguments);

}  // namespace pricelist::testing
