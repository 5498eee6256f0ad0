/*
 * Checks how registry key paths are parsed from a hive name followed by backslash-separated
 * subkeys, how they are written back in short form, and the ASCII case rules used to compare and
 * fold names.
 */
#include "platform/RegistryKeyPath.h"

#include <gtest/gtest.h>

namespace q72::platform {
namespace {

TEST(RegistryKeyPath, ParsesTheSystemsWayOfWritingKeys)
{
    struct Case {
        const char* Text;
        bool Valid;
        RegistryHive Hive;
        std::vector<std::string> Subkeys;
    };
    // Both hive spellings are accepted in any case, and a single trailing backslash is allowed. An
    // empty subkey between or after separators, an unknown hive such as HKCR, or a path with no
    // hive is rejected.
    const Case cases[] = {
        {"HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72",
         true,
         RegistryHive::CurrentUser,
         {"SOFTWARE", "Velmora", "GamingDevice", "Q72"}},
        {"HKEY_CURRENT_USER\\SOFTWARE", true, RegistryHive::CurrentUser, {"SOFTWARE"}},
        {"hklm\\Software\\", true, RegistryHive::LocalMachine, {"Software"}},
        {"HKEY_LOCAL_MACHINE", true, RegistryHive::LocalMachine, {}},
        {"HKLM\\", true, RegistryHive::LocalMachine, {}},
        {"HKCR\\SOFTWARE", false, {}, {}},
        {"", false, {}, {}},
        {"SOFTWARE\\Velmora", false, {}, {}},
        {"HKCU\\SOFTWARE\\\\Velmora", false, {}, {}},
        {"HKCU\\\\", false, {}, {}},
    };
    for (const auto& c : cases) {
        const auto path = RegistryKeyPath::Parse(c.Text);
        // ASSERT stops at the first case whose validity differs, so Hive and Subkeys are read only
        // from a path that parsed.
        ASSERT_EQ(path.has_value(), c.Valid) << c.Text;
        if (!path) continue;
        EXPECT_EQ(path->Hive, c.Hive) << c.Text;
        EXPECT_EQ(path->Subkeys, c.Subkeys) << c.Text;
    }
}

TEST(RegistryKeyPath, WritesTheShortForm)
{
    // The long hive name is written back as HKLM.
    EXPECT_EQ(RegistryKeyPath::Parse("HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora")->ToString(), "HKLM\\SOFTWARE\\Velmora");
    EXPECT_EQ(RegistryKeyPath::Parse("hkcu")->Child("A b").ToString(), "HKCU\\A b");
}

TEST(RegistryNames, CompareWithoutRegardToAsciiCase)
{
    EXPECT_TRUE(RegistryNamesEqual("DevicePlug", "deviceplug"));
    EXPECT_TRUE(RegistryNamesEqual("", ""));
    EXPECT_FALSE(RegistryNamesEqual("Light", "Lights"));
    EXPECT_FALSE(RegistryNamesEqual("a", "b"));
    EXPECT_EQ(FoldRegistryName("Software Version"), "SOFTWARE VERSION");
}

}  // namespace
}  // namespace q72::platform
