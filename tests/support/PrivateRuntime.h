#pragma once
// Keeps the windows and device notices of a test program apart from every other
// program running at the same time: the program gets a runtime folder of its
// own, which the programs it starts inherit.

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "tests/support/TemporaryFolder.h"

namespace q72::test {

class PrivateRuntime : public ::testing::Environment {
public:
    void SetUp() override
    {
        folder_ = std::make_unique<TemporaryFolder>("q72-test-runtime");
        setenv("XDG_RUNTIME_DIR", folder_->Path().c_str(), 1);
        setenv("Q72_RUNTIME_DIR", folder_->Path().c_str(), 1);
    }
    void TearDown() override { folder_.reset(); }

private:
    std::unique_ptr<TemporaryFolder> folder_;
};

}  // namespace q72::test
