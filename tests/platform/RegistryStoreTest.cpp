// The behaviour every registry backend shares, run against each of them.
#include "platform/Registry.h"
#include "platform/posix/FileRegistry.h"
#include "platform/test/MemoryRegistry.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace q72::platform {
namespace {

// Key used by most tests. It is qualified below because the fixture's Settings() method hides it.
constexpr std::string_view Settings = "HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72";

// One backend under test: a name for parameterised test names, and a factory that builds a store
// from a fresh folder.
struct Backend {
    const char* Name;
    std::function<std::unique_ptr<RegistryStore>(const std::filesystem::path& folder)> Make;
};

// Lets GoogleTest print a Backend by its name in failure messages.
void PrintTo(const Backend& backend, std::ostream* out)
{
    *out << backend.Name;
}

// Each test runs once per entry. The memory store ignores the folder, and the file store keeps its
// data under a root subfolder of it.
const Backend Backends[] = {
    {"Memory", [](const std::filesystem::path&) { return std::make_unique<MemoryRegistry>(); }},
    {"File", [](const std::filesystem::path& folder) { return std::make_unique<FileRegistry>(folder / "root"); }},
};

class RegistryStoreTest : public testing::TestWithParam<Backend> {
protected:
    // folder_ is declared before store_, so the folder exists before the store is built from its
    // path and is removed only after the store is destroyed.
    RegistryStoreTest() : store_(GetParam().Make(folder_.Path())) {}

    RegistryStore& Store() { return *store_; }
    // Creates the settings key with any missing ancestors and dereferences the result, so it
    // assumes creation succeeds.
    RegistryKey Settings() { return *CreateKey(q72::platform::Settings, Store()); }

private:
    test::TemporaryFolder folder_{"q72-registry"};
    std::unique_ptr<RegistryStore> store_;
};

TEST_P(RegistryStoreTest, KeysOpenOnlyOnceCreatedAndWithoutRegardToCase)
{
    EXPECT_FALSE(OpenKey(q72::platform::Settings, Store()));
    EXPECT_FALSE(OpenKey("HKCU\\SOFTWARE", Store()));
    ASSERT_TRUE(CreateKey(q72::platform::Settings, Store()));
    // Creating the deep key also created every ancestor, which is why HKCU\SOFTWARE opens
    // afterwards. The long hive spelling and any letter case reach the same key.
    EXPECT_TRUE(OpenKey("HKEY_CURRENT_USER\\software\\VELMORA\\gamingdevice\\q72", Store()));
    EXPECT_TRUE(OpenKey("HKCU\\SOFTWARE", Store()));
    // The hives are apart.
    EXPECT_FALSE(OpenKey("HKLM\\SOFTWARE\\Velmora", Store()));
    // An unknown hive never opens, and a path with an empty segment does not parse, so creating it
    // fails.
    EXPECT_FALSE(OpenKey("HKXX\\SOFTWARE", Store()));
    EXPECT_FALSE(CreateKey("HKCU\\A\\\\B", Store()));

    // A second create in another case opens the first key and keeps its name.
    ASSERT_TRUE(CreateKey("HKCU\\software\\velmora\\Other", Store()));
    const auto velmora = OpenKey("HKCU\\SOFTWARE\\Velmora", Store());
    ASSERT_TRUE(velmora);
    // The lowercase create reused the existing SOFTWARE and Velmora rather than adding siblings.
    // Names come back in case-folded order.
    EXPECT_EQ(velmora->SubkeyNames(), (std::vector<std::string>{"GamingDevice", "Other"}));
    EXPECT_EQ(OpenKey("HKCU", Store())->SubkeyNames(), std::vector<std::string>{"SOFTWARE"});
}

TEST_P(RegistryStoreTest, DeletingRemovesAValueOrAWholeKeyWithoutRegardToCase)
{
    auto settings = Settings();
    settings.SetDword("Light", 2);
    settings.SetDword("currentmode", 1);
    ASSERT_TRUE(settings.CreateSubkey("Deeper")->SetDword("x", 1));
    const auto path = *RegistryKeyPath::Parse(q72::platform::Settings);

    // The value name matches in any case. A second delete reports false because nothing was
    // removed.
    EXPECT_TRUE(Store().DeleteValue(path, "LIGHT"));
    EXPECT_FALSE(Store().DeleteValue(path, "Light"));
    EXPECT_EQ(settings.ValueNames(), std::vector<std::string>{"currentmode"});

    // A hive root cannot be deleted, and deleting a missing key reports false.
    EXPECT_FALSE(Store().DeleteKey(*RegistryKeyPath::Parse("HKCU")));
    EXPECT_FALSE(Store().DeleteKey(*RegistryKeyPath::Parse("HKCU\\SOFTWARE\\Missing")));
    // Deleting GamingDevice also removes Q72 beneath it, so the key held in settings is gone and
    // writes through it fail.
    EXPECT_TRUE(Store().DeleteKey(*RegistryKeyPath::Parse("HKCU\\software\\velmora\\GAMINGDEVICE")));
    EXPECT_FALSE(OpenKey(q72::platform::Settings, Store()));
    EXPECT_EQ(OpenKey("HKCU\\SOFTWARE\\Velmora", Store())->SubkeyNames(), std::vector<std::string>{});
    EXPECT_FALSE(settings.SetDword("Light", 1));
}

TEST_P(RegistryStoreTest, ValuesKeepTheirTypeAndBytes)
{
    auto key = Settings();
    std::vector<std::uint8_t> image(350784);
    // Neighbouring bytes differ and the pattern drifts with i / 251, so a truncated, shifted or
    // repeated copy would not compare equal.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    ASSERT_TRUE(key.SetBinary("1", image));
    ASSERT_TRUE(key.SetDword("currentmode", 0xA1B2C3D4));
    ASSERT_TRUE(key.SetString("gkeypath", u"/home/ü/macros"));
    ASSERT_TRUE(key.SetBinary("empty", {}));

    const auto stored = key.Query("1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Type, RegistryType::Binary);
    EXPECT_EQ(stored->Data, image);

    const auto mode = key.Query("currentmode");
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->Type, RegistryType::Dword);
    // A DWORD is stored as four bytes, least significant first: 0xA1B2C3D4 becomes D4 C3 B2 A1.
    EXPECT_EQ(mode->Data, (std::vector<std::uint8_t>{0xD4, 0xC3, 0xB2, 0xA1}));

    const auto path = key.Query("gkeypath");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->Type, RegistryType::String);
    // UTF-16: 14 code units, one of them for ü, plus a zero terminator, at two bytes each, make 30
    // bytes.
    EXPECT_EQ(path->Data.size(), (14 + 1) * 2u);  // with its terminator
    EXPECT_EQ(key.ReadString("gkeypath"), u"/home/ü/macros");

    const auto empty = key.Query("empty");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Data.empty());
    EXPECT_FALSE(key.Query("missing"));
}

TEST_P(RegistryStoreTest, ValueNamesIgnoreCaseAndKeepTheFirstSpelling)
{
    auto key = Settings();
    ASSERT_TRUE(key.SetDword("DevicePlug", 1));
    // A name that differs only in case overwrites the first value. So deviceplug reads 0, and the
    // listing keeps the spelling DevicePlug.
    ASSERT_TRUE(key.SetDword("DEVICEPLUG", 0));
    ASSERT_TRUE(key.SetDword("light", 3));
    std::uint32_t plug = 7;
    EXPECT_TRUE(key.ReadDword("deviceplug", plug));
    EXPECT_EQ(plug, 0u);
    EXPECT_EQ(key.ValueNames(), (std::vector<std::string>{"DevicePlug", "light"}));
}

TEST_P(RegistryStoreTest, ReadingRuleLeavesWhatAValueDoesNotSupply)
{
    auto key = Settings();
    ASSERT_TRUE(key.SetBinary("short", std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_TRUE(key.SetBinary("long", std::vector<std::uint8_t>{9, 8, 7, 6, 5, 4, 3, 2}));
    ASSERT_TRUE(key.SetDword("dword", 0x04030201));
    ASSERT_TRUE(key.SetBinary("nothing", {}));

    struct Case {
        const char* Name;
        RegistryType Type;
        std::size_t Copied;
        std::vector<std::uint8_t> After;
    };
    // Every case starts from five 0xEE bytes, so each expected buffer shows exactly which bytes
    // ReadInto wrote.
    const std::vector<std::uint8_t> untouched(5, 0xEE);
    // ReadInto copies only when the name exists and the type matches, at most the buffer's size,
    // and returns the count. The 3-byte value fills 3 of 5 bytes, the 8-byte value stops at 5, and
    // DWORD finds dword.
    const Case cases[] = {
        {"missing", RegistryType::Binary, 0, untouched},
        {"dword", RegistryType::Binary, 0, untouched},  // another type
        {"short", RegistryType::Dword, 0, untouched},   // another type
        {"short", RegistryType::Binary, 3, {1, 2, 3, 0xEE, 0xEE}},
        {"long", RegistryType::Binary, 5, {9, 8, 7, 6, 5}},
        {"nothing", RegistryType::Binary, 0, untouched},
        {"DWORD", RegistryType::Dword, 4, {1, 2, 3, 4, 0xEE}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> buffer = untouched;
        EXPECT_EQ(key.ReadInto(c.Name, c.Type, buffer), c.Copied) << c.Name;
        EXPECT_EQ(buffer, c.After) << c.Name;
    }
}

TEST_P(RegistryStoreTest, DwordAndStringReadersFollowTheSameRule)
{
    auto key = Settings();
    // Set with an explicit type accepts sizes the typed setters would not produce, such as a
    // two-byte DWORD or a string with an odd byte count.
    ASSERT_TRUE(key.Set("twobytes", RegistryType::Dword, std::vector<std::uint8_t>{0x34, 0x12}));
    ASSERT_TRUE(key.SetBinary("binary", std::vector<std::uint8_t>{1, 0, 0, 0}));
    ASSERT_TRUE(key.Set("odd", RegistryType::String, std::vector<std::uint8_t>{'a', 0, 'b', 0, 'c'}));
    ASSERT_TRUE(key.Set("unterminated", RegistryType::String, std::vector<std::uint8_t>{'x', 0, 'y', 0}));

    std::uint32_t value = 0xAABBCCDD;
    // Bytes 34 12 overwrite the first two bytes of the value, giving 0xAABB1234 on a little-endian
    // host. ReadDword still reports false because fewer than four bytes were supplied.
    EXPECT_FALSE(key.ReadDword("twobytes", value));
    EXPECT_EQ(value, 0xAABB1234u);
    value = 5;
    EXPECT_FALSE(key.ReadDword("binary", value));
    EXPECT_FALSE(key.ReadDword("missing", value));
    EXPECT_EQ(value, 5u);

    // Only whole two-byte units are read, so the lone trailing 'c' byte is dropped. A string
    // without a terminator still reads.
    EXPECT_EQ(key.ReadString("odd"), u"ab");
    EXPECT_EQ(key.ReadString("unterminated"), u"xy");
    EXPECT_FALSE(key.ReadString("binary"));
    EXPECT_FALSE(key.ReadString("missing"));
}

TEST_P(RegistryStoreTest, NamesThatAreAwkwardAsFileNamesRoundTrip)
{
    auto key = Settings();
    // Separators, dots, percent signs, a tab, non-ASCII letters, characters file systems reject,
    // and the empty name must all round-trip unchanged.
    const std::vector<std::string> names = {"",   "Software Version", "a/b",       "a\\b",    "%41",     ".hidden",
                                            "..", "x.value",          "tab\there", "ünïcödé", "*?<>|:\""};
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_TRUE(key.SetDword(names[i], static_cast<std::uint32_t>(i))) << names[i];
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::uint32_t value = 999;
        EXPECT_TRUE(key.ReadDword(names[i], value)) << names[i];
        EXPECT_EQ(value, i) << names[i];
    }
    auto listed = key.ValueNames();
    auto expected = names;
    // Both lists are sorted so the check does not depend on the listing order.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);

    // Subkeys may share a name with a value, and may hold dots and slashes too.
    auto sub = key.CreateSubkey("x.value");
    ASSERT_TRUE(sub);
    ASSERT_TRUE(key.CreateSubkey("a/b"));
    ASSERT_TRUE(key.CreateSubkey("Software Version"));
    EXPECT_TRUE(sub->SetDword("inner", 1));
    EXPECT_EQ(key.SubkeyNames(), (std::vector<std::string>{"a/b", "Software Version", "x.value"}));
    std::uint32_t value = 0;
    // The value x.value, written with index 7, survives creating a subkey of the same name.
    EXPECT_TRUE(key.ReadDword("x.value", value));
    EXPECT_EQ(value, 7u);
    // A subkey name must be non-empty and must not contain a backslash, since that separates path
    // segments.
    EXPECT_FALSE(key.CreateSubkey(""));
    EXPECT_FALSE(key.CreateSubkey("a\\b"));
    EXPECT_FALSE(key.OpenSubkey("missing"));
}

TEST_P(RegistryStoreTest, ABatchWritesEveryValueInOrder)
{
    auto key = Settings();
    ASSERT_TRUE(key.SetDword("CurrentMode", 2));
    const std::vector<std::uint8_t> image(350784, 0x5A);
    const auto mode = DwordValueBytes(1);
    const auto later = DwordValueBytes(9);
    const RegistryWrite writes[] = {
        {"1", RegistryType::Binary, image},
        {"currentmode", RegistryType::Dword, mode},
        {"twice", RegistryType::Dword, mode},
        {"TWICE", RegistryType::Dword, later},
    };
    // Writes apply in order. currentmode overwrites CurrentMode and keeps the old spelling, and
    // TWICE overwrites twice, so the later 9 wins.
    ASSERT_TRUE(key.SetValues(writes));
    EXPECT_EQ(key.Query("1")->Data, image);
    std::uint32_t value = 0;
    EXPECT_TRUE(key.ReadDword("currentmode", value));
    EXPECT_EQ(value, 1u);
    EXPECT_TRUE(key.ReadDword("twice", value));
    EXPECT_EQ(value, 9u);
    EXPECT_EQ(key.ValueNames(), (std::vector<std::string>{"1", "CurrentMode", "twice"}));
    EXPECT_TRUE(key.SetValues({}));

    // A batch on a key that was never created fails.
    EXPECT_FALSE(Store().SetValues(*RegistryKeyPath::Parse("HKCU\\Never\\Created"), writes));
}

TEST_P(RegistryStoreTest, WritingToAKeyThatIsGoneFails)
{
    const auto path = RegistryKeyPath::Parse("HKCU\\Never\\Created");
    // Writing to a missing key fails, and listing its values or subkeys gives empty lists rather
    // than an error.
    EXPECT_FALSE(Store().SetValue(*path, "x", RegistryType::Dword, std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_TRUE(Store().ValueNames(*path).empty());
    EXPECT_TRUE(Store().SubkeyNames(*path).empty());
}

TEST_P(RegistryStoreTest, TheProcessWideStoreCanBeReplaced)
{
    // While scoped lives, Registry() returns this store, so the overloads without a store argument
    // act on it.
    const ScopedRegistry scoped(Store());
    EXPECT_EQ(&Registry(), &Store());
    ASSERT_TRUE(CreateKey(q72::platform::Settings));
    ASSERT_TRUE(OpenKey(q72::platform::Settings, Store())->SetDword("Light", 2));
    std::uint32_t light = 0;
    EXPECT_TRUE(OpenKey(q72::platform::Settings)->ReadDword("Light", light));
    EXPECT_EQ(light, 2u);
}

// The last argument names each instantiation after its backend, so tests appear as .../Memory and
// .../File.
INSTANTIATE_TEST_SUITE_P(Backends, RegistryStoreTest, testing::ValuesIn(Backends),
                         [](const testing::TestParamInfo<Backend>& info) { return info.param.Name; });

}  // namespace
}  // namespace q72::platform
