// Every test program of this folder uses a runtime folder of its own, so that
// programs running side by side never find each other's windows.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string folder = "/tmp/q72-test-XXXXXX";

const bool runtimeFolderSet = [] {
    if (mkdtemp(folder.data()) != nullptr) {
        setenv("Q72_RUNTIME_DIR", folder.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
    }
    return true;
}();

}  // namespace
