/*
 * Supplies the SystemLink used by q72ctl, backed by the platform's window and message calls. The
 * device host and tray are found by window name each time. Posting does nothing when the device
 * host's window is missing, so commands still succeed when it is not running. Firmware queries go
 * to ReadFirmwareVersion.
 */
#include "tools/q72ctl/SystemLink.h"

#include "common/FirmwareVersion.h"
#include "common/MessageCatalogue.h"
#include "platform/Messaging.h"

namespace q72 {
namespace {

class PlatformSystemLink final : public SystemLink {
public:
    bool DeviceHostRunning() override { return static_cast<bool>(platform::FindWindowByName(DeviceHostWindowName)); }

    void PostToDeviceHost(std::uint32_t message, std::int64_t w, std::int64_t l) override
    {
        if (const auto host = platform::FindWindowByName(DeviceHostWindowName))
            platform::PostMessage(host, message, static_cast<platform::WParam>(w), static_cast<platform::LParam>(l));
    }

    void AskForTray() override
    {
        // The message id is registered by name. It is posted only when registration yields a
        // non-zero id.
        if (const auto id = platform::RegisterWindowMessage(UninstallMessageName)) PostToDeviceHost(id, 0, 0);
    }

    void CloseTray() override
    {
        if (const auto tray = platform::FindWindowByName(TrayWindowName))
            platform::PostMessage(tray, platform::WM_CLOSE);
    }

    std::optional<std::string> FirmwareVersion() override { return ReadFirmwareVersion(); }
};

}  // namespace

std::unique_ptr<SystemLink> CreateSystemLink()
{
    return std::make_unique<PlatformSystemLink>();
}

}  // namespace q72
