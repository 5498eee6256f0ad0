#pragma once

#include "outside/hostapp/FrameLayout.h"
#include "outside/hostapp/PlugInLibrary.h"
#include "platform/ui/TopLevelWindow.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace q72 {

// The host application's main window (class "VelmoraMainframeClassName"): three
// tabs, an information and a close button drawn from the skin, and the settings
// plug-in's pages inside. It passes the device host's notifications to the
// plug-in unchanged and ends the plug-in before it closes.
class MainFrame final : public ui::TopLevelWindow {
public:
    struct Callbacks {
        // A notification passed to the plug-in and its answer, for --report; may be empty.
        std::function<void(const std::string&)> Forwarded;
        // Something the user must know (a device that is not installed).
        std::function<void(const std::string&)> Problem;
    };

    MainFrame(FrameLayout layout, std::unique_ptr<PlugInLibrary> plugIn, Callbacks callbacks);
    ~MainFrame() override;

    // Makes the window, starts the plug-in on it with the Assign-keys page and
    // shows it. False when the window or the plug-in does not start.
    bool Create();

    // A second start of the program asks the running one to come to the front.
    static constexpr ui::MessageId ComeToFront = platform::WM_APP + 1;

protected:
    void OnPaint(ui::Canvas& canvas) override;
    void OnEraseBackground(ui::Canvas&) override {}
    void OnMouseMove(const ui::MouseEvent& event) override;
    void OnMouseDown(const ui::MouseEvent& event) override;
    void OnMouseUp(const ui::MouseEvent& event) override;
    void OnMouseLeave() override;
    void OnClose() override;
    void OnDestroy() override;
    ui::LResult OnMessage(ui::MessageId id, ui::WParam w, ui::LParam l) override;

private:
    std::optional<FrameControl> ControlAt(ui::Point point) const;
    void Activate(FrameControl control);
    void SelectTab(FrameControl tab);
    std::int32_t CallPlugIn(std::uint32_t type, std::int64_t w, std::int64_t l);
    void SwitchDevice(std::size_t index);
    void SetHover(std::optional<FrameControl> control);

    FrameLayout layout_;
    std::unique_ptr<PlugInLibrary> plugIn_;
    Callbacks callbacks_;
    FrameControl selectedTab_ = FrameControl::AssignTab;
    std::optional<FrameControl> hover_;
    std::optional<FrameControl> pressed_;
    bool closePending_ = false;
};

}  // namespace q72
