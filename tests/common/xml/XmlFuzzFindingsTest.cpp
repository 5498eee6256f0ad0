#include "common/xml/CXmlDocument.h"
#include "tests/common/xml/XmlTestSupport.h"
#include "tests/common/xml/XmlWalk.h"

#include <gtest/gtest.h>

namespace q72::test {
namespace {

// Inputs the fuzzer once choked on and hand-made hostile files: each must load
// and walk without a crash or an out-of-bounds read (the sanitizer build
// checks the latter).
TEST(FuzzFindingsTest, EveryKeptInputLoadsAndWalks)
{
    TemporaryFolder folder;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(XML_FUZZ_FINDINGS)) {
        CXmlDocument document;
        EXPECT_TRUE(document.LoadFile(entry.path())) << entry.path();
        WalkDocument(document, folder.File("walk.xml"));
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace q72::test
