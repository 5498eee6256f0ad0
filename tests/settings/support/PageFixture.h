#pragma once
// A settings page made by the real page host inside a host window on the headless
// display, with the device host and the host application standing in as windows
// that keep what reaches them. The settings start as a fresh store makes them;
// tests seed `settings`, open the page, drive it by clicks at the installed skin's
// coordinates and read the registry store.

#include "common/MessageCatalogue.h"
#include "common/PlugInEntryPoints.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/Utf16.h"
#include "platform/Registry.h"
#include "platform/test/MemoryRegistry.h"
#include "platform/test/TestClock.h"
#include "settings/frame/plugin/CPageInfo.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/settings/device/PeerWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace q72::test {

// A test clock in place before any window is made. A fixture takes it as its first
// base, ahead of PageFixture, so that the clock outlives the page host too.
struct OnTestClock {
    platform::TestClock clock{0};
    platform::ScopedClock useClock{clock};
};

template <class Page>
class PageFixture : public ::testing::Test {
protected:
    // `section` is the page's section of the skin.
    PageFixture(PageKind kind, std::u16string_view section) : kind_(kind), section_(section)
    {
        auto display = std::make_unique<ui::HeadlessDisplay>(ui::Size{1000, 700});
        screen = display.get();
        ui::Display::SetCurrent(std::move(display));
        platform::SetRegistry(&store);
        platform::CreateKey(MachineSettingsKey, store)
            ->SetString(RegistryValues::Path, Utf8ToUtf16(Q72_INSTALL_FOLDER));
        LoadSettings(settings, u"Profile", store);
        services.Store = &store;
        services.CreatePage = [kind](PageKind asked, PageHost& host) -> std::unique_ptr<SettingsPage> {
            if (asked != kind) return nullptr;
            return std::make_unique<Page>(host);
        };
    }
    ~PageFixture() override
    {
        pageHost.reset();
        hostWindow.Destroy();
        platform::SetRegistry(nullptr);
        ui::Display::SetCurrent(nullptr);
    }

    // Stores the seeded settings, starts the page host in the host window and shows the page.
    Page& Open()
    {
        EXPECT_TRUE(SaveSettings(settings, store));
        return Show();
    }
    // Starts the page host in the host window, with the store as it is, and shows the page.
    Page& Show()
    {
        EXPECT_TRUE(hostWindow.CreateTopLevel({0, 0, 884, 609}, "", "TestHost", ui::SurfaceKind::Normal, {}, true));
        pageHost = std::make_unique<CPageInfo>(state, services);
        EXPECT_TRUE(pageHost->Initialise(hostWindow.Handle()));
        pageHost->ProcessFunction(plugin_command::ShowPage, static_cast<std::int32_t>(kind_), 0);
        Settle();
        page = dynamic_cast<Page*>(pageHost->Page(kind_));
        EXPECT_NE(page, nullptr);
        return *page;
    }

    void Settle()
    {
        ui::PumpMessages();
        DeliverPosted();
        hostWindow.Paint();
    }
    // What follows a click: the messages it caused, handled.
    virtual void AfterClick() { Settle(); }

    SkinEntry Entry(std::u16string_view element) { return files.LoadParsedSkinEntry(section_, element); }
    SkinEntry Entry(std::u16string_view element, std::u16string_view section)
    {
        return files.LoadParsedSkinEntry(section, element);
    }
    static ui::Point Middle(const ui::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // A page point (the skin's coordinates) on the screen.
    ui::Point OnScreen(ui::Point point) { return page->ClientToScreen(point); }
    void ClickAt(ui::Point point)
    {
        screen->Click(OnScreen(point));
        AfterClick();
    }
    void Click(std::u16string_view element) { ClickAt(Middle(Entry(element).Rectangle())); }
    void Click(std::u16string_view element, std::u16string_view section)
    {
        ClickAt(Middle(Entry(element, section).Rectangle()));
    }

    std::uint32_t StoredDword(std::string_view name, std::string_view key = SettingsKey)
    {
        std::uint32_t value = 0xDEAD;
        platform::OpenKey(key, store)->ReadDword(name, value);
        return value;
    }
    void Forget()
    {
        deviceHost.Received.clear();
        hostApplication.Received.clear();
    }
    // The keyboard plugged in or out, as the host application tells the page host.
    void Plug(bool present)
    {
        pageHost->ProcessFunction(message::DevicePresence, present ? 1 : 0, static_cast<std::int32_t>(PresenceTag));
        Settle();
    }

    ui::HeadlessDisplay* screen = nullptr;
    platform::MemoryRegistry store;
    DataFiles files{Q72_INSTALL_FOLDER};
    SharedSettings settings;
    PlugInState state;
    // What the page host is given; a fixture may change it before the page opens.
    PageHostServices services;
    DeviceHostPeer deviceHost;
    HostApplicationPeer hostApplication;
    ui::testing::RecordingTopLevel hostWindow;
    std::unique_ptr<CPageInfo> pageHost;
    Page* page = nullptr;

private:
    PageKind kind_;
    std::u16string section_;
};

}  // namespace q72::test
