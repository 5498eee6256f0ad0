// Every program that links this file (the platform tests and the
// messaging benchmark) uses a runtime folder of its own from its first
// instruction on, so that programs running side by side never find each
// other's windows. The folder goes when the program ends.
#include <cstdlib>

#include "tests/support/TemporaryFolder.h"

namespace {

const bool runtimeFolderSet = [] {
    static const q72::test::TemporaryFolder folder("q72-test-runtime");
    setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
    setenv("Q72_RUNTIME_DIR", folder.Path().c_str(), 1);
    return true;
}();

}  // namespace
