/*
 * Tests reading the keyboard's firmware version and checking it against a threshold, with each
 * keyboard simulated and served inside the test process. Each RunningKeyboard serves its simulator
 * only for its own lifetime, so a reading made outside that scope finds no keyboard.
 * ReadFirmwareVersion gives the version as optional text, and FirmwareCheckPasses gives a bool.
 * With AskDeviceHost::Yes, the device host's status query comes first, and an answer of 0 stops
 * the reading.
 */
#include "common/FirmwareVersion.h"
#include "tests/settings/device/DeviceHostStandIn.h"
#include "tests/settings/device/RunningKeyboard.h"
#include "tests/support/PrivateRuntime.h"

#include <gtest/gtest.h>

namespace q72 {
namespace {

// AddGlobalTestEnvironment takes ownership of the environment and sets it up before the first
// test. Keeping the returned pointer in a namespace-scope constant makes the registration run
// during static initialisation.
const auto* const privateRuntime = ::testing::AddGlobalTestEnvironment(new test::PrivateRuntime);

TEST(FirmwareCheck, ReadsTheKeyboardsVersionAndComparesItWithFiveHundredths)
{
    // Traced from the cases, the text is the high byte then the low byte as two hex digits. For
    // example, 0x0105 gives "1.05" and 0x0A00 gives "a.00". The check fails at 0x0004 and passes
    // from 0x0005 up.
    struct Case {
        std::uint16_t Version;
        const char* Text;
        bool Passes;
    } cases[] = {
        {0x0105, "1.05", true}, {0x0004, "0.04", false}, {0x0005, "0.05", true},
        {0x0A00, "a.00", true}, {0x0000, "0.00", false}, {0xFFFF, "ff.ff", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // A fresh simulator per case, destroyed at the end of each pass, so no version carries
        // over into the next case.
        test::RunningKeyboard keyboard(c.Version);
        // If the endpoint did not start, the reads below would only repeat the no-keyboard case,
        // so the test stops here.
        ASSERT_TRUE(keyboard.IsServing());
        EXPECT_EQ(ReadFirmwareVersion(), c.Text);
        EXPECT_EQ(FirmwareCheckPasses(), c.Passes);
    }
}

TEST(FirmwareCheck, FailsWithoutAKeyboard)
{
    EXPECT_EQ(ReadFirmwareVersion(), std::nullopt) << "no simulator runs";
    EXPECT_FALSE(FirmwareCheckPasses());

    test::RunningKeyboard keyboard(0x0105);
    // Unplugging keeps the endpoint serving but makes the reading fail. Plugging back in restores
    // it without restarting anything.
    keyboard.Keyboard().Unplug();
    EXPECT_EQ(ReadFirmwareVersion(), std::nullopt) << "unplugged";
    EXPECT_FALSE(FirmwareCheckPasses());
    keyboard.Keyboard().Plug();
    EXPECT_TRUE(FirmwareCheckPasses());
}

TEST(FirmwareCheck, TheInformationDialogsReadingAsksTheDeviceHostFirst)
{
    test::RunningKeyboard keyboard(0x0105);
    // A serving keyboard is not enough when the device host must be asked and no host window
    // exists.
    EXPECT_EQ(ReadFirmwareVersion(AskDeviceHost::Yes), std::nullopt) << "no device host";
    {
        // The host answers 0. AskDeviceHost::No skips the query, which is why Asked stays at 1
        // after both reads.
        test::DeviceHostStandIn host(0);
        EXPECT_EQ(ReadFirmwareVersion(AskDeviceHost::Yes), std::nullopt) << "the host answers 0";
        EXPECT_EQ(ReadFirmwareVersion(AskDeviceHost::No), "1.05") << "the pages do not ask";
        EXPECT_EQ(host.Asked, 1);
    }
    test::DeviceHostStandIn host(0x21);
    EXPECT_EQ(ReadFirmwareVersion(AskDeviceHost::Yes), "1.05");
    EXPECT_EQ(host.Asked, 1);
}

}  // namespace
}  // namespace q72
