#include "common/xml/CXmlDocument.h"
#include "tests/common/xml/XmlWalk.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// Loads arbitrary bytes as a file (so the whole decoding path runs), walks and
// reads every element, appends one and saves it again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("q72-xml-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    {
        std::ofstream input(folder / "input.xml", std::ios::binary | std::ios::trunc);
        input.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    q72::CXmlDocument document;
    document.LoadFile(folder / "input.xml");
    q72::test::WalkDocument(document, folder / "saved.xml");
    return 0;
}
