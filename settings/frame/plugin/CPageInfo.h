#pragma once

#include "common/KeyHookLibrary.h"
#include "platform/RegistryStore.h"
#include "platform/Window.h"
#include "settings/frame/DataFiles.h"
#include "settings/frame/PageHost.h"
#include "settings/frame/SettingsPage.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace q72 {

// What the page host takes from outside: the real ones in the plug-in, stand-ins in tests.
struct PageHostServices {
    platform::RegistryStore* Store = nullptr;
    // Makes the (not yet created) page of a kind; null for a page this build lacks.
    std::function<std::unique_ptr<SettingsPage>(PageKind, PageHost&)> CreatePage;
    // The keyboard's firmware version text ("0.05"), nothing without a keyboard.
    std::function<std::optional<std::string>()> FirmwareVersion;
    // Runs the information dialog modally over the parent window.
    std::function<void(PageHost&, platform::WindowHandle parent)> ShowInformation;
    // The key-hook library that reports key events for a recording.
    std::filesystem::path HookLibrary;
};

// The page host: a hidden top-level window "VelmoraGamingSetting" that owns the
// pages inside the host application's window, keeps the plug-in state in step
// with the registry, receives the hook library's key events and carries out
// the host application's numbered commands. User-interface thread only.
class CPageInfo final : public platform::Window, public PageHost {
public:
    CPageInfo(PlugInState& state, PageHostServices services);
    // Pages first (Assign keys, Backlight, Manage profile), then the window; the
    // hook library is switched off, removed and unloaded last.
    ~CPageInfo() override;

    // Makes the window, loads the hook library (status off), the data files and
    // the settings, titles the parent window from the skin and creates the
    // Assign-keys page hidden. False when the window cannot be made.
    bool Initialise(platform::WindowHandle parent);

    // One command of the host application; answers ProbeAnswer for 1801 and 1
    // for every other type.
    std::int32_t ProcessFunction(std::uint32_t type, std::int32_t wparam, std::int32_t lparam);

    std::int32_t CurrentPage() const { return currentPage_; }
    SettingsPage* Page(PageKind kind) const { return pages_[static_cast<std::size_t>(kind)].get(); }

    // PageHost
    PlugInState& State() override { return state_; }
    DataFiles& Files() override { return *files_; }
    void ShowPage(std::int32_t kind) override;
    void LoadSettings() override;
    bool SaveSettings() override;
    std::uint32_t UndoLastSave() override;
    void LoadProfileImage() override;
    void SetHookStatus(bool on) override;

protected:
    platform::LResult WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l) override;

private:
    void CreatePageOnce(PageKind kind);
    ui::Rect PagePlace();
    void PostToPages(std::initializer_list<PageKind> kinds, platform::MessageId id, platform::WParam w,
                     platform::LParam l);
    void ReadCurrentImage();
    void ToggleHardwarePlayback();
    void DestroyPages();

    PlugInState& state_;
    PageHostServices services_;
    platform::WindowHandle parent_;
    std::int32_t currentPage_ = 0;
    std::array<std::unique_ptr<SettingsPage>, PageKindCount> pages_;
    std::unique_ptr<KeyHookLibrary> hook_;
    std::unique_ptr<DataFiles> files_;
};

}  // namespace q72
