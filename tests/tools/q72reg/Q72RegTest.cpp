/*
 * Runs the q72reg command handler in the test program against an in-memory registry, or a
 * file-backed one where a store limit matters, feeding stdin from a string and capturing stdout
 * and stderr. The tests pin its text listing, its raw byte output for --raw, and the
 * registration-file format that export writes and import reads. They also pin how refusals are
 * reported: one stderr line, with status 2 for a malformed command line and status 1 for a request
 * that cannot be carried out. Import is checked to be all or nothing: any bad line leaves every
 * key of the file unwritten.
 */
#include "tools/q72reg/Q72Reg.h"
#include "platform/Registry.h"
#include "platform/posix/FileRegistry.h"
#include "platform/test/MemoryRegistry.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace q72 {
namespace {

using platform::RegistryType;

// The key most tests write, given in the HKCU short form that query also prints back.
constexpr const char* Settings = "HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72";

struct Result {
    int Status;
    std::string Out;
    std::string Err;
};

class Q72RegTest : public testing::Test {
protected:
    // input becomes the handler's stdin, from which "set --raw" reads its data.
    Result Run(std::vector<std::string> args, const std::string& input = {})
    {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunQ72Reg(args, store_, in, out, err);
        return {status, out.str(), err.str()};
    }

    // Only a path is made here. The process id in the name keeps test programs running side by
    // side apart, and each test removes its file itself.
    std::filesystem::path TemporaryFile(const char* name) const
    {
        return std::filesystem::temp_directory_path() /
               (std::string("q72reg-") + std::to_string(::getpid()) + "-" + name);
    }

    platform::MemoryRegistry store_;
};

TEST_F(Q72RegTest, SetThenQueryEachType)
{
    // "0x2A" is read as hex, so the listing shows 42 (0x0000002A).
    EXPECT_EQ(Run({"set", Settings, "currentmode", "dword", "0x2A"}).Status, 0);
    EXPECT_EQ(Run({"set", Settings, "gkeypath", "sz", "/home/me/Makros ü"}).Status, 0);
    // Spaces, commas and colons all separate hex bytes, which are listed in uppercase with single
    // spaces.
    EXPECT_EQ(Run({"set", Settings, "tmp", "binary", "01 02,ff:10"}).Status, 0);
    // One hundred '7' characters are fifty bytes of 0x77; the listing shows the first 32 and then
    // the full length.
    EXPECT_EQ(Run({"set", Settings, "1", "binary", std::string(100, '7')}).Status, 0);

    const auto listing = Run({"query", Settings});
    EXPECT_EQ(listing.Status, 0);
    // In this listing the values come in name order, with the key path on the first line.
    EXPECT_EQ(listing.Out, "HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72\n"
                           "    1    REG_BINARY    77 77 77 77 77 77 77 77 77 77 77 77 77 77 77 77 77 77 77 77 "
                           "77 77 77 77 77 77 77 77 77 77 77 77 ... (50 bytes)\n"
                           "    currentmode    REG_DWORD    42 (0x0000002A)\n"
                           "    gkeypath    REG_SZ    /home/me/Makros ü\n"
                           "    tmp    REG_BINARY    01 02 FF 10\n");
    const auto parent = Run({"query", "HKCU\\SOFTWARE\\Velmora\\GamingDevice"});
    // Querying a parent prints its path, a blank line, and then the full path of each subkey.
    EXPECT_EQ(parent.Out, "HKCU\\SOFTWARE\\Velmora\\GamingDevice\n\nHKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72\n");

    // The value name matches regardless of case and is printed as typed.
    const auto one = Run({"query", Settings, "CURRENTMODE"});
    EXPECT_EQ(one.Status, 0);
    EXPECT_EQ(one.Out, "HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72\n    CURRENTMODE    REG_DWORD    42 (0x0000002A)\n");
}

TEST_F(Q72RegTest, RawValuesPassThroughByteForByte)
{
    std::string image(350784, '\0');
    // Byte i holds i*13 cut to eight bits, so all 256 byte values, zero among them, pass through
    // stdin and must come back identical.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 13);
    EXPECT_EQ(Run({"set", Settings, "1", "binary", "--raw"}, image).Status, 0);
    const auto raw = Run({"query", Settings, "1", "--raw"});
    EXPECT_EQ(raw.Status, 0);
    EXPECT_EQ(raw.Out, image);

    Run({"set", Settings, "Light", "dword", "3"});
    // A dword's raw form is its four bytes, low byte first: 3 gives 03 00 00 00.
    EXPECT_EQ(Run({"query", Settings, "Light", "--raw"}).Out, std::string("\x03\x00\x00\x00", 4));

    // A missing value gives status 1 with empty stdout; a missing key gives status 1 too.
    const auto missingValue = Run({"query", Settings, "nothing", "--raw"});
    EXPECT_EQ(missingValue.Status, 1);
    EXPECT_TRUE(missingValue.Out.empty());
    EXPECT_EQ(Run({"query", "HKCU\\Nowhere", "x", "--raw"}).Status, 1);
}

TEST_F(Q72RegTest, BadCommandLinesGiveOneClearLineAndChangeNothing)
{
    struct Case {
        std::vector<std::string> Args;
        int Status;
        const char* Message;
    };
    // 4294967296 is 2^32, one past the largest 32-bit value, and "123" has an odd number of hex
    // digits. Only the first stderr line is compared with the message.
    const Case cases[] = {
        {{}, 2, "q72reg: no command"},
        {{"frobnicate"}, 2, "q72reg: unknown command \"frobnicate\""},
        {{"query"}, 2, "q72reg: query needs KEY and at most one VALUE"},
        {{"query", "HKCR\\X"}, 1, "q72reg: not a key of HKCU or HKLM: HKCR\\X"},
        {{"query", "HKCU\\Missing"}, 1, "q72reg: key not found: HKCU\\Missing"},
        {{"set", Settings, "x", "dword", "4294967296"}, 2, "q72reg: not a 32-bit number: 4294967296"},
        {{"set", Settings, "x", "dword", "12abc"}, 2, "q72reg: not a 32-bit number: 12abc"},
        {{"set", Settings, "x", "binary", "0g"}, 2, "q72reg: not hex bytes: 0g"},
        {{"set", Settings, "x", "binary", "123"}, 2, "q72reg: not hex bytes: 123"},
        {{"set", Settings, "x", "qword", "1"}, 2, "q72reg: type must be dword, sz or binary, not \"qword\""},
        {{"set", Settings, "x", "dword"}, 2, "q72reg: set needs KEY VALUE TYPE DATA"},
        {{"export", Settings}, 2, "q72reg: export needs KEY and FILE"},
        {{"import", "/nonexistent/file.reg"}, 1, "q72reg: could not read /nonexistent/file.reg"},
    };
    for (const auto& c : cases) {
        const auto result = Run(c.Args);
        EXPECT_EQ(result.Status, c.Status) << c.Message;
        EXPECT_EQ(result.Err.substr(0, result.Err.find('\n')), c.Message);
    }
    // None of the cases may have created the settings key.
    EXPECT_FALSE(platform::OpenKey(Settings, store_));
}

TEST_F(Q72RegTest, DeleteRemovesAValueOrAKeyAndSaysWhenNothingIsThere)
{
    ASSERT_EQ(Run({"set", Settings, "Light", "dword", "2"}).Status, 0);
    ASSERT_EQ(Run({"set", Settings, "currentmode", "dword", "1"}).Status, 0);
    // Deleting "light" removes "Light", since value names match regardless of case, and the other
    // value stays.
    EXPECT_EQ(Run({"delete", Settings, "light"}).Status, 0);
    EXPECT_EQ(Run({"query", Settings, "Light"}).Status, 1);
    EXPECT_EQ(Run({"query", Settings, "currentmode"}).Status, 0);

    const struct {
        std::vector<std::string> Args;
        int Status;
        const char* Message;
    } refused[] = {
        {{"delete"}, 2, "q72reg: delete needs KEY and may name one VALUE"},
        {{"delete", Settings, "Light"}, 1, "q72reg: value not found: HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72 Light"},
        {{"delete", "HKCU"}, 1, "q72reg: a hive cannot be deleted: HKCU"},
        {{"delete", "HKXX\\A"}, 1, "q72reg: not a key of HKCU or HKLM: HKXX\\A"},
        {{"delete", "HKCU\\Missing"}, 1, "q72reg: key not found: HKCU\\Missing"},
    };
    for (const auto& c : refused) {
        const auto result = Run(c.Args);
        EXPECT_EQ(result.Status, c.Status) << c.Message;
        EXPECT_EQ(result.Err.substr(0, result.Err.find('\n')), c.Message);
    }
    // Deleting a key above the settings key removes it together with every subkey below it.
    EXPECT_EQ(Run({"delete", "HKCU\\SOFTWARE\\Velmora"}).Status, 0);
    EXPECT_FALSE(platform::OpenKey(Settings, store_));
}

TEST_F(Q72RegTest, ExportThenImportRestoresEveryValueAndSubkey)
{
    auto key = platform::CreateKey(Settings, store_);
    std::vector<std::uint8_t> config(163612);
    for (std::size_t i = 0; i < config.size(); ++i) config[i] = static_cast<std::uint8_t>(i % 251);
    key->SetBinary("config", config);
    key->SetDword("currentprofile", 7);
    key->SetString("profilepath", u"C:\\Users\\\"me\"\\Profiles");
    key->SetString("", u"default");
    key->SetBinary("empty", {});
    // Values whose bytes do not match their type still come back exactly.
    key->Set("short dword", RegistryType::Dword, std::vector<std::uint8_t>{1, 2});
    key->Set("odd string", RegistryType::String, std::vector<std::uint8_t>{'a', 0, 'b'});
    // A value name with a line break, which the export below refuses.
    key->Set("line\nbreak text", RegistryType::String, platform::StringValueBytes(u"two\nlines"));
    key->CreateSubkey("Device A")->SetString("Name", u"Ä keyboard");
    platform::CreateKey("HKCU\\SOFTWARE\\Velmora\\Elsewhere", store_)->SetDword("x", 1);

    const auto file = TemporaryFile("export.reg");
    // Names with line breaks cannot be written in the file; export says so and writes nothing.
    const auto refused = Run({"export", Settings, file.string()});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find("line break"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file));

    // A second registry holds the same values minus the one with a line break, plus the subkey, so
    // its export must succeed.
    platform::MemoryRegistry source;
    for (const auto& name : key->ValueNames()) {
        if (name.find('\n') == std::string::npos) {
            const auto value = key->Query(name);
            platform::CreateKey(Settings, source)->Set(name, value->Type, value->Data);
        }
    }
    platform::CreateKey(std::string(Settings) + "\\Device A", source)->SetString("Name", u"Ä keyboard");
    {
        std::ostringstream out, err;
        std::istringstream in;
        ASSERT_EQ(RunQ72Reg({"export", Settings, file.string()}, source, in, out, err), 0) << err.str();
    }
    std::ifstream exported(file);
    const std::string text{std::istreambuf_iterator<char>(exported), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(text.starts_with("Windows Registry Editor Version 5.00\n\n"
                                 "[HKEY_CURRENT_USER\\SOFTWARE\\Velmora\\GamingDevice\\Q72]\n"));
    EXPECT_NE(text.find("\"currentprofile\"=dword:00000007\n"), std::string::npos);
    // Each backslash is written doubled, and each quote is preceded by a backslash.
    EXPECT_NE(text.find("\"profilepath\"=\"C:\\\\Users\\\\\\\"me\\\"\\\\Profiles\"\n"), std::string::npos);
    // The empty value name is written as @.
    EXPECT_NE(text.find("@=\"default\"\n"), std::string::npos);
    // A dword of two bytes is written as hex(4) with its bytes as they are, rather than as dword:,
    // so the mismatch survives the round trip.
    EXPECT_NE(text.find("\"short dword\"=hex(4):01,02\n"), std::string::npos);
    EXPECT_NE(
        text.find("[HKEY_CURRENT_USER\\SOFTWARE\\Velmora\\GamingDevice\\Q72\\Device A]\n\"Name\"=\"Ä keyboard\"\n"),
        std::string::npos);

    // The file is imported into the fixture's registry, which is still empty, and every value of
    // the source must come back with the same type and bytes.
    const auto imported = Run({"import", file.string()});
    EXPECT_EQ(imported.Status, 0) << imported.Err;
    std::filesystem::remove(file);
    const auto target = platform::OpenKey(Settings, store_);
    for (const auto& name : platform::OpenKey(Settings, source)->ValueNames()) {
        const auto want = platform::OpenKey(Settings, source)->Query(name);
        const auto got = target->Query(name);
        ASSERT_TRUE(got) << name;
        EXPECT_EQ(got->Type, want->Type) << name;
        EXPECT_EQ(got->Data, want->Data) << name;
    }
    // Subkey and value names are found regardless of case after import.
    EXPECT_EQ(target->OpenSubkey("device a")->ReadString("name"), u"Ä keyboard");
}

TEST_F(Q72RegTest, AMalformedImportFileImportsNothing)
{
    struct Case {
        const char* Text;
        const char* Error;
    };
    const Case cases[] = {
        {"REGEDIT4\n", ":1: expected"},
        {"Windows Registry Editor Version 5.00\n\n[HKCU\\A]\n\"x\"=dword:1\n\"y\"=hex:0g\n", ":5: malformed hex data"},
        {"Windows Registry Editor Version 5.00\n\"x\"=dword:1\n", ":2: value before the first key"},
        {"Windows Registry Editor Version 5.00\n[HKCR\\A]\n", ":2: not a key of"},
        {"Windows Registry Editor Version 5.00\n[HKCU\\A]\n\"x\"=hex(7):00\n", ":3: unsupported value type"},
        {"Windows Registry Editor Version 5.00\n[HKCU\\A]\n\"x\"=dword:123456789\n", ":3: malformed dword"},
        {"Windows Registry Editor Version 5.00\n[HKCU\\A]\n\"x=\"1\"\n", ":3: expected = after"},
        {"Windows Registry Editor Version 5.00\n[-HKCU\\A]\n", ":2: malformed key line"},
        {"", ":1: empty file"},
    };
    const auto file = TemporaryFile("bad.reg");
    for (const auto& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.Text;
        const auto result = Run({"import", file.string()});
        EXPECT_EQ(result.Status, 1) << c.Text;
        EXPECT_NE(result.Err.find(c.Error), std::string::npos) << result.Err;
        EXPECT_NE(result.Err.find("nothing imported"), std::string::npos) << result.Err;
        // HKCU\A must be absent after every case, even where its key line parsed.
        EXPECT_FALSE(platform::OpenKey("HKCU\\A", store_)) << c.Text;
    }
    // Continuation lines, comments, CRLF and a byte-order mark are all fine.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n; comment\r\n\r\n[HKLM\\A]\r\n\"v\"=hex:01,\\\r\n  "
           "02,03\r\n";
    EXPECT_EQ(Run({"import", file.string()}).Status, 0);
    std::filesystem::remove(file);
    // The backslash continuation joins "01," and "02,03" into three bytes.
    EXPECT_EQ(platform::OpenKey("HKLM\\A", store_)->Query("v")->Data, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(Q72RegTest, AnImportWithANameTheStoreCannotHoldWritesNothing)
{
    test::TemporaryFolder folder("q72reg");
    // The registry is stored in files under the temporary folder, and this test reaches its limit
    // on value names.
    platform::FileRegistry files(folder.Path() / "registry");
    const auto file = folder.Write("long.reg", "Windows Registry Editor Version 5.00\n\n[HKCU\\A]\n\"one\"=dword:1\n"
                                               "\"two\"=dword:2\n\n[HKCU\\B]\n\"" +
                                                   std::string(300, 'n') + "\"=dword:3\n");
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    // The 300-character name sits under HKCU\B, after two good values under HKCU\A; the import
    // fails with status 1 and HKCU\A is not created.
    EXPECT_EQ(RunQ72Reg({"import", file.string()}, files, in, out, err), 1);
    EXPECT_NE(err.str().find("value name the store cannot hold"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("nothing imported"), std::string::npos) << err.str();
    EXPECT_FALSE(platform::OpenKey("HKCU\\A", files));
}

TEST_F(Q72RegTest, UnicodeRegistrationFilesWithAByteOrderMarkAreRead)
{
    const std::u16string text = u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n"
                                u"\"name\"=\"Ä keyboard\"\r\n\"mode\"=dword:00000002\r\n";
    std::string little("\xFF\xFE", 2);
    std::string big("\xFE\xFF", 2);
    // Each UTF-16 unit is split into two bytes, low byte first for little and high byte first for
    // big, after the matching byte-order mark.
    for (const char16_t unit : text) {
        little += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        big += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    }
    test::TemporaryFolder folder("q72reg");
    // Each encoding is imported into a registry of its own, so that one cannot satisfy the check
    // for the other.
    for (const auto& [name, bytes] : {std::pair{"little.reg", little}, std::pair{"big.reg", big}}) {
        platform::MemoryRegistry store;
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunQ72Reg({"import", folder.Write(name, bytes).string()}, store, in, out, err), 0) << err.str();
        const auto key = platform::OpenKey("HKCU\\A", store);
        ASSERT_TRUE(key) << name;
        EXPECT_EQ(key->ReadString("name"), u"Ä keyboard") << name;
    }
    // One extra byte leaves an odd count that is not whole UTF-16 units, and the import fails with
    // status 1.
    const auto odd = folder.Write("odd.reg", little + "x");
    EXPECT_EQ(Run({"import", odd.string()}).Status, 1);
}

}  // namespace
}  // namespace q72
