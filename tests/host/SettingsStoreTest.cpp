#include "host/SettingsStore.h"

#include "common/RecordBytes.h"
#include "common/RegistryNames.h"
#include "platform/test/MemoryRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace q72 {
namespace {

using platform::RegistryType;

// A profile that names the directory's own value as its image: loading it must
// not read the directory as an image, and storing the image must not replace
// the directory.
TEST(HostSettingsStore, AProfileNamingAReservedValueNeitherReadsNorOverwritesIt)
{
    platform::MemoryRegistry registry;
    auto state = std::make_unique<HostState>();
    SettingsStore store(*state, registry);
    store.LoadSettings(u"Profile");  // first run

    auto directory = std::make_unique<ProfileDirectory>(state->Directory);
    directory->ProfileCount = 2;
    WriteTextFieldUtf8(directory->Entries[1].ValueName, "Config");
    platform::OpenKey(SettingsKey, registry)->SetBinary(RegistryValues::Config, BytesOf(*directory));

    store.LoadSettings(u"Profile");
    state->Image.Records[0][0].ButtonFunction = 0x77;
    store.LoadProfile(1);
    EXPECT_EQ(state->CurrentProfile, 1);
    EXPECT_EQ(state->Image.Records[0][0].ButtonFunction, 0x77);  // nothing was read over it
    store.StoreImage();

    auto stored = std::make_unique<ProfileDirectory>();
    EXPECT_EQ(platform::OpenKey(SettingsKey, registry)
                  ->ReadInto(RegistryValues::Config, RegistryType::Binary, WritableBytesOf(*stored)),
              sizeof(ProfileDirectory));
    EXPECT_EQ(std::memcmp(stored.get(), directory.get(), sizeof(ProfileDirectory)), 0);
}

}  // namespace
}  // namespace q72
