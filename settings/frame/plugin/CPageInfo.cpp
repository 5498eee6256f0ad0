/*
 * Runs a hidden window that creates the plug-in's pages inside the host application's window when
 * they are first needed, shows one page at a time and passes the host application's numbered
 * commands on. Most commands are passed by posting the same message and parameters to the pages
 * that handle them. Initialise must run first: it creates the window, the hook wrapper, the data
 * files and the settings. The pages share PlugInState, which LoadSettings, SaveSettings and
 * UndoLastSave keep in step with the registry. Hook key events and hardware-playback toggles
 * arrive in WindowProc.
 */
#include "settings/frame/plugin/CPageInfo.h"

#include "common/FirmwareVersion.h"
#include "common/MessageCatalogue.h"
#include "common/PlugInEntryPoints.h"
#include "common/RegistryNames.h"
#include "common/SettingsStore.h"
#include "common/Utf16.h"
#include "platform/Messaging.h"
#include "platform/Registry.h"
#include "platform/ui/TopLevelWindow.h"
#include "settings/frame/InstallFolder.h"

namespace q72 {
namespace {

constexpr std::string_view PageHostClassName = "CPageInfo";

std::size_t Index(PageKind kind)
{
    return static_cast<std::size_t>(kind);
}

std::optional<PageKind> KindOf(std::int32_t kind)
{
    if (kind < 0 || kind >= PageKindCount) return std::nullopt;
    return static_cast<PageKind>(kind);
}

}  // namespace

// Until Initialise runs, files_ is a DataFiles over an empty folder, so Files() and LoadSettings
// have an object to use.
CPageInfo::CPageInfo(PlugInState& state, PageHostServices services)
    : state_(state), services_(std::move(services)), files_(std::make_unique<DataFiles>(std::filesystem::path()))
{}

CPageInfo::~CPageInfo()
{
    // Pages keep a reference to this host and live in the parent window, so they are destroyed
    // before this window.
    DestroyPages();
    Destroy();
}

bool CPageInfo::Initialise(platform::WindowHandle parent)
{
    state_.Settings.Directory = ProfileDirectory{};
    state_.Settings.CurrentProfile = 0;
    currentPage_ = 0;
    if (!Create({std::string(PageHostClassName), std::string(PageHostWindowName), {}})) return false;

    // The hook reports to this window, switched on only while a recording runs.
    hook_ = std::make_unique<KeyHookLibrary>(services_.HookLibrary, Handle(), KeyHookLibrary::Status::Off);
    parent_ = parent;
    files_ = std::make_unique<DataFiles>(InstallFolder(*services_.Store));
    const std::string title = Utf16ToUtf8(files_->LoadSkinEntry(u"GLOBAL", u"TIP"));
    // A parent that is this process's top-level window gets its title through its object; any
    // other window is renamed through its handle.
    if (auto* top = dynamic_cast<ui::TopLevelWindow*>(platform::WindowFromHandle(parent_)))
        top->SetTitle(title);
    else
        platform::SetWindowName(parent_, title);
    LoadSettings();
    // Only the Assign-keys page is made now; ShowPage makes the others the first time they are
    // shown.
    CreatePageOnce(PageKind::AssignKeys);
    return true;
}

std::int32_t CPageInfo::ProcessFunction(std::uint32_t type, std::int32_t wparam, std::int32_t lparam)
{
    // Going through uint32 first makes a negative wparam arrive as its 32-bit unsigned value
    // instead of being sign-extended.
    const auto w = static_cast<platform::WParam>(static_cast<std::uint32_t>(wparam));
    const auto l = static_cast<platform::LParam>(lparam);
    switch (type) {
    case plugin_command::ShowPage: ShowPage(wparam); break;
    case plugin_command::CommitEdits:
        if (auto* page = Page(PageKind::AssignKeys)) page->CommitEdits();
        if (auto* page = Page(PageKind::ManageProfile)) page->CommitEdits();
        break;
    case plugin_command::StopMacro: PostToPages({PageKind::AssignKeys}, message::StopMacro, w, l); break;
    case plugin_command::ShowInformation:
        if (services_.ShowInformation) services_.ShowInformation(*this, parent_);
        break;
    case message::ProbePlugIn: return static_cast<std::int32_t>(ProbeAnswer);
    case message::StoreProgress:
        if (auto* page = Page(PageKind::ManageProfile)) page->OnStoreProgress(wparam);
        break;
    case message::ProfileSwitched:
        // Another process names the profile: one outside the directory is not taken.
        if (wparam < 0 || static_cast<std::size_t>(wparam) >= ProfilesInUse(state_.Settings.Directory)) break;
        state_.Settings.CurrentProfile = static_cast<std::uint32_t>(wparam);
        PostToPages({PageKind::AssignKeys, PageKind::ManageProfile, PageKind::Backlight}, ProfileChangedMessage, w, -1);
        break;
    case message::RecordingSaved:
        // The settings are reloaded before the page is told, so the page redraws from what was
        // just saved.
        LoadSettings();
        if (auto* page = Page(PageKind::AssignKeys)) page->OnSettingsReloaded();
        break;
    case message::KeyEvent: PostToPages({PageKind::AssignKeys, PageKind::Backlight}, type, w, l); break;
    case message::KeyPlaying: PostToPages({PageKind::AssignKeys}, type, w, l); break;
    case message::DevicePresence:
        // Only a message whose L is PresenceTag changes DeviceConnected. The flag is set before
        // posting, so the pages read the new value, and the message is posted either way.
        if (l == PresenceTag) state_.DeviceConnected = wparam != 0;
        PostToPages({PageKind::AssignKeys, PageKind::ManageProfile, PageKind::Backlight}, type, w, l);
        break;
    case message::ApplyBacklight: PostToPages({PageKind::Backlight}, type, w, l); break;
    default: break;
    }
    return 1;
}

void CPageInfo::ShowPage(std::int32_t kind)
{
    if (const auto known = KindOf(kind)) CreatePageOnce(*known);
    currentPage_ = kind;
    for (const PageKind each : {PageKind::AssignKeys, PageKind::ManageProfile, PageKind::Backlight}) {
        if (auto* page = Page(each)) {
            // Each page runs Leave before it is hidden, so it takes in edits and stops a recording
            // first.
            page->Leave();
            page->Show(false);
        }
    }
    // An unknown kind still hides every page and is kept as currentPage_, but no page is shown.
    const auto shown = KindOf(kind);
    if (!shown) return;
    // The Assign-keys page draws from the current profile's image, so the image is read from the
    // registry before Refresh.
    if (*shown == PageKind::AssignKeys) ReadCurrentImage();
    if (auto* page = Page(*shown)) {
        page->Refresh();
        page->Show(true);
    }
}

void CPageInfo::LoadSettings()
{
    q72::LoadSettings(state_.Settings, files_->LoadText(u"ManageProfile", u"Profile"), *services_.Store);
}

bool CPageInfo::SaveSettings()
{
    if (state_.RecordingActive)
        if (auto* page = Page(PageKind::AssignKeys)) page->StopRecording();
    return q72::SaveSettings(state_.Settings, *services_.Store);
}

std::uint32_t CPageInfo::UndoLastSave()
{
    return q72::UndoLastSave(state_.Settings, *services_.Store);
}

void CPageInfo::LoadProfileImage()
{
    q72::LoadProfileImage(state_.Settings, *services_.Store);
}

void CPageInfo::SetHookStatus(bool on)
{
    if (hook_) hook_->SetStatus(on ? KeyHookLibrary::Status::On : KeyHookLibrary::Status::Off);
}

platform::LResult CPageInfo::WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l)
{
    switch (id) {
    case page_host_message::HookKeyEvent:
        if (auto* page = Page(PageKind::AssignKeys)) page->OnHookKey(w, l);
        return 1;
    case page_host_message::ToggleHardwarePlayback:
        // A message loop is a component boundary too: a failed toggle is skipped.
        try {
            ToggleHardwarePlayback();
        } catch (...) {
        }
        return 1;
    default: return DefaultWindowProc(id, w, l);
    }
}

void CPageInfo::CreatePageOnce(PageKind kind)
{
    auto& slot = pages_[Index(kind)];
    // An existing page is kept, and without a factory no page is ever made.
    if (slot || !services_.CreatePage) return;
    // Pages live inside the host application's window; without one of this
    // process there is nothing to put them in.
    auto* parent = ui::Widget::FromHandle(parent_);
    if (!parent) return;
    auto page = services_.CreatePage(kind, *this);
    // When the page's window cannot be made, the page is dropped and the slot stays empty, so the
    // next call tries again.
    if (!page || !page->CreatePage(*parent, PagePlace())) return;
    page->Show(false);
    slot = std::move(page);
}

ui::Rect CPageInfo::PagePlace()
{
    // The host application's skin says where its pages sit; without it they fill its window.
    const ui::Rect place = files_->LoadParsedSkinEntry(u"HOSTAPP", u"PAGE").Rectangle();
    // An empty rectangle, as an all-zero entry gives, falls back to the parent's client area.
    if (!place.IsEmpty()) return place;
    auto* parent = ui::Widget::FromHandle(parent_);
    return parent ? parent->ClientRect() : ui::Rect{};
}

void CPageInfo::PostToPages(std::initializer_list<PageKind> kinds, platform::MessageId id, platform::WParam w,
                            platform::LParam l)
{
    // Pages that have not been created yet are skipped and never receive this message.
    for (const PageKind kind : kinds)
        if (auto* page = Page(kind)) platform::PostMessage(page->Handle(), id, w, l);
}

void CPageInfo::ReadCurrentImage()
{
    auto& settings = state_.Settings;
    // An index past the entry capacity reads nothing and keeps the old image.
    if (settings.CurrentProfile >= ProfileEntryCapacity) return;
    if (auto key = platform::OpenKey(SettingsKey, *services_.Store))
        ReadImage(*key, settings.CurrentEntry(), settings.Image);
}

void CPageInfo::ToggleHardwarePlayback()
{
    // The switch does nothing without a keyboard, during a recording, or when the firmware version
    // is unknown or does not allow it.
    if (!state_.DeviceConnected || state_.RecordingActive) return;
    if (!services_.FirmwareVersion || !FirmwareAllowsHardwarePlayback(services_.FirmwareVersion())) return;
    auto& directory = state_.Settings.Directory;
    // Any nonzero value counts as on and becomes 0; 0 becomes 1.
    directory.HardwarePlayback = directory.HardwarePlayback ? 0 : 1;
    SaveSettings();
    state_.UndoAvailable = true;
    // One reload for the device host, whichever pages show the switch.
    platform::PostMessage(platform::FindWindowByName(DeviceHostWindowName), message::ReloadSettings, 0, 0);
    if (auto* page = Page(PageKind::AssignKeys)) page->OnHardwarePlaybackChanged();
    if (auto* page = Page(PageKind::ManageProfile)) page->OnHardwarePlaybackChanged();
}

void CPageInfo::DestroyPages()
{
    for (const PageKind kind : {PageKind::AssignKeys, PageKind::Backlight, PageKind::ManageProfile})
        pages_[Index(kind)].reset();
}

}  // namespace q72
