#include "bench/support/ShownPageHost.h"

#include "common/MessageCatalogue.h"
#include "common/PlugInEntryPoints.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/Utf16.h"
#include "platform/MessageLoop.h"
#include "platform/ui/MessagePump.h"

#include <string>

namespace q72::bench {

void DeliverPosted()
{
    platform::Message message;
    while (platform::PeekMessage(message)) platform::DispatchMessage(message);
}

DeviceHostCounter::DeviceHostCounter()
{
    Create({"BenchDeviceHost", std::string(DeviceHostWindowName), {}, nullptr});
}

int DeviceHostCounter::Received(platform::MessageId id) const
{
    const auto found = received_.find(id);
    return found == received_.end() ? 0 : found->second;
}

platform::LResult DeviceHostCounter::WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l)
{
    ++received_[id];
    return id < platform::WM_USER ? DefaultWindowProc(id, w, l) : 0;
}

ShownPageHost::ShownPageHost(PageKind kind, CreatePage create, const std::function<void(SharedSettings&)>& prepare)
{
    auto display = std::make_unique<ui::HeadlessDisplay>(ui::Size{1000, 700});
    screen_ = display.get();
    ui::Display::SetCurrent(std::move(display));
    platform::SetRegistry(&store_);
    platform::CreateKey(MachineSettingsKey, store_)->SetString(RegistryValues::Path, Utf8ToUtf16(Q72_INSTALL_FOLDER));
    // On the heap: the settings hold every profile's whole image.
    auto settings = std::make_unique<SharedSettings>();
    LoadSettings(*settings, u"Profile", store_);
    prepare(*settings);
    SaveSettings(*settings, store_);

    host_.CreateTopLevel({0, 0, 884, 609}, "", "BenchHost", ui::SurfaceKind::Normal, {}, true);
    PageHostServices services;
    services.Store = &store_;
    services.CreatePage = [kind, create = std::move(create)](PageKind asked,
                                                             PageHost& host) -> std::unique_ptr<SettingsPage> {
        return asked == kind ? create(host) : nullptr;
    };
    pageHost_ = std::make_unique<CPageInfo>(state_, services);
    if (!pageHost_->Initialise(host_.Handle())) return;
    pageHost_->ProcessFunction(plugin_command::ShowPage, static_cast<std::int32_t>(kind), 0);
    page_ = pageHost_->Page(kind);
    Settle();
}

ShownPageHost::~ShownPageHost()
{
    pageHost_.reset();
    host_.Destroy();
    platform::SetRegistry(nullptr);
    ui::Display::SetCurrent(nullptr);
}

void ShownPageHost::Settle()
{
    ui::PumpMessages();
    DeliverPosted();
    host_.Paint();
}

}  // namespace q72::bench
