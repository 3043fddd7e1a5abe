#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "cout_capture.h"
#include "raw_connection.h"
#include "scratch_folder.h"

namespace pricelist::testing {

// Each test runs in a fresh directory of its own, with `db` made anew for
// "./pricelist.db" in it and `items` empty, as at the program's start.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<ScratchFolder> m_folder;
};

}  // namespace pricelist::testing
