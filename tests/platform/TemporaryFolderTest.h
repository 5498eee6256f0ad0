#pragma once
// A fixture with a fresh folder of its own for each test, removed afterwards.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TemporaryFolder.h"

namespace q72::platform::testing {

class TemporaryFolderTest : public ::testing::Test {
protected:
    q72::test::TemporaryFolder temporary_{"q72-platform"};
    const std::filesystem::path folder_ = temporary_.Path();
};

}  // namespace q72::platform::testing
