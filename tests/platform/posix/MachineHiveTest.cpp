/*
 * Tests MachineHiveRegistry, which lays a read-only installer hive under the user's own
 * FileRegistry. Reads of machine keys merge both stores, and names match without regard to case.
 * Where both stores hold a value, the hive's value wins. Writes and deletions reach the user's
 * store only, and the hive's files stay byte for byte the same. A missing or damaged hive must
 * leave the user's store fully working. An environment variable chooses the hive's location, or
 * turns the hive off.
 */
#include "platform/MachineHiveRegistry.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/posix/FileRegistry.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace q72::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view Machine = "HKLM\\SOFTWARE\\Velmora\\GamingDevice\\Q72";
constexpr std::string_view Family = "HKLM\\SOFTWARE\\Velmora\\GamingDevice";
// An HKCU path: the hive is given a value here, and the store must not show it.
constexpr std::string_view Settings = "HKCU\\SOFTWARE\\Velmora\\GamingDevice\\Q72";

// The two different markers show whether a failed expectation lost the whole key or only the
// value.
std::u16string ReadString(RegistryStore& store, std::string_view key, std::string_view name)
{
    const auto opened = OpenKey(key, store);
    return opened ? opened->ReadString(name).value_or(u"(missing)") : u"(no key)";
}

// Every file of a folder with its bytes, to show that nothing in it changed.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    // With the error_code form, a missing folder ends the loop quietly and yields an empty map.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file()) continue;
        std::ostringstream bytes;
        bytes << std::ifstream(it->path(), std::ios::binary).rdbuf();
        files[fs::relative(it->path(), folder).string()] = bytes.str();
    }
    return files;
}

class MachineHiveTest : public testing::Test {
protected:
    // SetUp also runs once per damage case below. It rewrites the same keys each time, and the
    // installer's FileRegistry is destroyed before any test opens its own store on the hive.
    void SetUp() override
    {
        // The installer's hive, written as the install step writes it: a store of its own.
        FileRegistry installer(HiveRoot());
        auto machine = CreateKey(Machine, installer);
        ASSERT_TRUE(machine);
        ASSERT_TRUE(machine->SetString("Path", u"/usr/lib/velmora-q72"));
        ASSERT_TRUE(machine->SetString("Dll", u"Morvane"));
        // A hive holds machine keys only; anything else in it is never read.
        ASSERT_TRUE(CreateKey(Settings, installer)->SetDword("currentmode", 2));

        // The user's store with machine keys of its own, as tests and developers keep them.
        auto own = CreateKey(Machine, user_);
        ASSERT_TRUE(own);
        // Spelled PATH, unlike the hive's Path, so reads show that names match without regard to
        // case and that the hive's value is the one returned.
        ASSERT_TRUE(own->SetString("PATH", u"/home/me/install"));
        ASSERT_TRUE(own->SetString("Software Version", u"1.0.0"));
        ASSERT_TRUE(CreateKey(std::string(Family) + "\\Q80", user_));
    }

    fs::path HiveRoot() const { return folder_.Path() / "machine"; }
    fs::path UserRoot() const { return folder_.Path() / "user"; }
    MachineHiveRegistry Store() const
    {
        // The first store is the user's and the second the hive's; writes in the tests land under
        // UserRoot, so the order must not be swapped.
        return {std::make_unique<FileRegistry>(UserRoot()), std::make_unique<FileRegistry>(HiveRoot())};
    }

    // Declared before user_ so the folder exists when user_ is built from UserRoot(); members
    // initialise in declaration order.
    test::TemporaryFolder folder_{"q72-machine-hive"};
    FileRegistry user_{UserRoot()};
};

TEST_F(MachineHiveTest, TheHiveHoldsTheInstallersValuesAndNeverChanges)
{
    auto store = Store();
    const auto before = Snapshot(HiveRoot());

    EXPECT_EQ(ReadString(store, Machine, "path"), u"/usr/lib/velmora-q72");
    EXPECT_EQ(ReadString(store, Machine, "Software Version"), u"1.0.0");
    // The merged list holds Path only once, in the hive's spelling, with names from both stores.
    EXPECT_EQ(store.ValueNames(*RegistryKeyPath::Parse(Machine)),
              (std::vector<std::string>{"Dll", "Path", "Software Version"}));
    // Q72 exists in both stores and Q80 only in the user's, yet each name appears once.
    EXPECT_EQ(store.SubkeyNames(*RegistryKeyPath::Parse(Family)), (std::vector<std::string>{"Q72", "Q80"}));
    EXPECT_FALSE(OpenKey(Settings, store)) << "the hive's HKCU is not the user's";

    // Writes and removals reach the user's store only; the installer's value stands.
    auto machine = OpenKey(Machine, store);
    ASSERT_TRUE(machine);
    EXPECT_TRUE(machine->SetString("Path", u"/elsewhere"));
    EXPECT_EQ(ReadString(user_, Machine, "Path"), u"/elsewhere");
    // Deleting Path succeeds on the user's copy. Deleting Dll fails because only the hive holds
    // it. Afterwards the hive's Path shows through again.
    EXPECT_TRUE(store.DeleteValue(machine->Path(), "Path"));
    EXPECT_FALSE(store.DeleteValue(machine->Path(), "Dll"));
    EXPECT_EQ(ReadString(store, Machine, "Path"), u"/usr/lib/velmora-q72");
    EXPECT_EQ(ReadString(store, Machine, "Dll"), u"Morvane");
    EXPECT_EQ(Snapshot(HiveRoot()), before);
}

TEST_F(MachineHiveTest, ADamagedHiveGivesWayToTheUsersStore)
{
    // FileRegistry keeps one folder per key part and one .value file per value; each case below
    // damages this file or the hive around it.
    const fs::path path = HiveRoot() / "HKLM" / "SOFTWARE" / "Velmora" / "GamingDevice" / "Q72" / "Path.value";
    const struct {
        const char* Damage;
        std::function<void()> Apply;
    } cases[] = {
        {"no hive", [&] { fs::remove_all(HiveRoot()); }},
        {"a file in the hive's place",
         [&] {
             fs::remove_all(HiveRoot());
             std::ofstream(HiveRoot()) << "not a folder";
         }},
        {"a value file of text", [&] { std::ofstream(path, std::ios::trunc) << "Path=/usr/lib/velmora-q72"; }},
        {"a value file cut in its header", [&] { std::ofstream(path, std::ios::trunc) << "Q72V\x01"; }},
        {"a value file of an unknown type",
         [&] { std::ofstream(path, std::ios::trunc) << std::string("Q72V\x09\0\0\0x", 9); }},
        {"a folder in the value's place",
         [&] {
             fs::remove(path);
             fs::create_directory(path);
         }},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.Damage);
        // SetUp rebuilds the hive removed at the end of the previous case, so each damage starts
        // from the same intact hive.
        SetUp();
        damaged.Apply();
        auto store = Store();
        // With the hive unusable, the user's own PATH is the value read.
        EXPECT_EQ(ReadString(store, Machine, "Path"), u"/home/me/install");
        // Writing still works and lands in the user's store.
        EXPECT_TRUE(OpenKey(Machine, store)->SetString("Name", u"Velmora Q72"));
        EXPECT_EQ(ReadString(user_, Machine, "Name"), u"Velmora Q72");
        fs::remove_all(folder_.Path() / "machine");
    }
}

// Tests and several installs choose their hive, or none, by the environment;
// without it each program reads the hive of its own install.
TEST(MachineHiveLocationTest, TheEnvironmentOverridesTheInstallsHive)
{
    // The current value is kept so it can be restored at the end; a string copy is held because
    // later setenv calls may invalidate the pointer.
    const char* saved = std::getenv("VELMORA_MACHINE_REGISTRY");
    const std::string restore = saved ? saved : "";

    setenv("VELMORA_MACHINE_REGISTRY", "/tmp/test-hive", 1);
    EXPECT_EQ(FileRegistry::MachineRootFromEnvironment("machine"), fs::path("/tmp/test-hive"));
    // An empty value turns the hive off altogether (nullopt), unlike an unset variable.
    setenv("VELMORA_MACHINE_REGISTRY", "", 1);
    EXPECT_EQ(FileRegistry::MachineRootFromEnvironment("machine"), std::nullopt);
    unsetenv("VELMORA_MACHINE_REGISTRY");
    // Unset, the hive is the folder named by the argument inside the executable's folder.
    EXPECT_EQ(FileRegistry::MachineRootFromEnvironment("machine"), *ExecutableFolder() / "machine");

    if (saved) setenv("VELMORA_MACHINE_REGISTRY", restore.c_str(), 1);
}

}  // namespace
}  // namespace q72::platform
