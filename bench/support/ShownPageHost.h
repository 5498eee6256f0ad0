#pragma once
// A settings page shown in the real page host on the headless display, with the
// build's data files and a registry store in files, as users have it, and a
// stand-in for the device host's window so that the page's requests really travel.

#include "common/SharedSettings.h"
#include "platform/Registry.h"
#include "platform/Window.h"
#include "platform/posix/FileRegistry.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "settings/frame/plugin/CPageInfo.h"
#include "tests/support/TemporaryFolder.h"

#include <functional>
#include <map>
#include <memory>

namespace q72::bench {

// Delivers every message posted to this thread's windows so far.
void DeliverPosted();

// The device host's window, counting each message it receives.
class DeviceHostCounter : public platform::Window {
public:
    DeviceHostCounter();
    int Received(platform::MessageId id) const;

protected:
    platform::LResult WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l) override;

private:
    std::map<platform::MessageId, int> received_;
};

class ShownPageHost {
public:
    using CreatePage = std::function<std::unique_ptr<SettingsPage>(PageHost&)>;
    // `prepare` changes the stored settings before the page is made; the page of
    // `kind` is then made by `create` and shown.
    ShownPageHost(PageKind kind, CreatePage create, const std::function<void(SharedSettings&)>& prepare);
    ~ShownPageHost();
    ShownPageHost(const ShownPageHost&) = delete;
    ShownPageHost& operator=(const ShownPageHost&) = delete;

    // Null when the page host could not show the page.
    SettingsPage* Page() { return page_; }
    CPageInfo& PageInfo() { return *pageHost_; }
    PlugInState& State() { return state_; }
    ui::HeadlessDisplay& Screen() { return *screen_; }
    const DeviceHostCounter& DeviceHost() const { return deviceHost_; }

    // Runs what the input or the clock started, then paints as the display would.
    void Settle();

private:
    ui::HeadlessDisplay* screen_ = nullptr;
    test::TemporaryFolder folder_{"q72-page-bench"};
    platform::FileRegistry store_{folder_.Path()};
    PlugInState state_;
    DeviceHostCounter deviceHost_;
    ui::TopLevelWindow host_;
    std::unique_ptr<CPageInfo> pageHost_;
    SettingsPage* page_ = nullptr;
};

}  // namespace q72::bench
