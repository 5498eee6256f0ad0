// A single key that the device host holds on a real X display (a private Xvfb):
// an X client sees the host's repeats, the first after 400 ms and then one
// every 40 ms, and none of the server's own.

// GoogleTest comes before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "HostTestSupport.h"

#include "common/MessageCatalogue.h"
#include "host/ActionEngine.h"
#include "host/HostState.h"
#include "host/KeyOutput.h"
#include "host/PlaybackThread.h"
#include "platform/KeyboardLayout.h"
#include "platform/posix/XTestKeyInjector.h"
#include "tests/outside/XvfbServer.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace q72 {
namespace {

using namespace std::chrono_literals;

class HeldKeyOnXDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(server_.Name().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server_.Name().c_str(), 1);
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        // The X client: a focused window that counts the key's events.
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 100, 100, 0, 0, 0);
        XSelectInput(display_, window_, KeyPressMask | KeyReleaseMask);
        XMapWindow(display_, window_);
        XSync(display_, False);
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        // The server's own autorepeat on and quick, so that a repeat of its own
        // would show between the host's.
        XAutoRepeatOn(display_);
        XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, 100, 10);
        XSync(display_, False);
        keycode_ = XKeysymToKeycode(display_, XStringToKeysym("a"));

        injector_ = platform::XTestKeyInjector::Create();
        ASSERT_TRUE(injector_);
        keys_ = std::make_unique<KeyOutput>(*injector_, *layout_);
        engine_ = std::make_unique<ActionEngine>(*state_, ActionServices{*keys_, clock_, peers_, desktop_});
        playback_ = std::make_unique<PlaybackThread>(*state_, *engine_);
        auto lock = state_->LockImage();
        state_->Image.Records[0][0] = test::SingleKeyRecord(0, 0x41);
    }
    void TearDown() override
    {
        playback_.reset();
        engine_.reset();
        injector_.reset();
        if (display_ != nullptr) XCloseDisplay(display_);
        unsetenv("DISPLAY");
    }

    bool KeyIsDown()
    {
        char keys[32];
        XQueryKeymap(display_, keys);
        return (keys[keycode_ / 8] & (1 << (keycode_ % 8))) != 0;
    }
    bool PlayingEnded() const
    {
        const auto messages = peers_.Messages();
        return std::any_of(messages.begin(), messages.end(), [](const test::PeerMessage& message) {
            return message.message == message::KeyPlaying && message.l == 0;
        });
    }
    bool ServerRepeatsKey()
    {
        XKeyboardState state{};
        XGetKeyboardControl(display_, &state);
        return (state.auto_repeats[keycode_ / 8] & (1 << (keycode_ % 8))) != 0;
    }

    // Server times of the key's presses and of its last release, as the X client got them.
    struct Seen {
        std::vector<Time> presses;
        Time released = 0;
    };
    Seen TakeEvents()
    {
        Seen seen;
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if ((event.type != KeyPress && event.type != KeyRelease) || event.xkey.keycode != keycode_) continue;
            if (event.type == KeyPress) seen.presses.push_back(event.xkey.time);
            if (event.type == KeyRelease) seen.released = event.xkey.time;
        }
        return seen;
    }

    testing::XvfbServer server_;
    Display* display_ = nullptr;
    Window window_ = 0;
    KeyCode keycode_ = 0;

    platform::Clock& clock_ = platform::Clock::System();
    std::unique_ptr<HostState> state_ = std::make_unique<HostState>();
    std::unique_ptr<platform::KeyboardLayout> layout_ = platform::CreateUsKeyboardLayout();
    std::unique_ptr<platform::XTestKeyInjector> injector_;
    std::unique_ptr<KeyOutput> keys_;
    test::RecordingPeers peers_{clock_};
    test::RecordingDesktop desktop_;
    std::unique_ptr<ActionEngine> engine_;
    std::unique_ptr<PlaybackThread> playback_;
};

TEST_F(HeldKeyOnXDisplayTest, TheClientSeesTheHostsRepeatsAndNoneOfTheServers)
{
    ASSERT_TRUE(ServerRepeatsKey());
    state_->HeldFlags[0] = 1;
    engine_->Dispatch(0);
    // The hold is what is measured; the host's repeats follow its own deadlines.
    std::this_thread::sleep_for(900ms);
    engine_->Release(0);
    // The host says when the key's playing ended; the server then lets the key up.
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (!PlayingEnded() || KeyIsDown()) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the key stayed down";
        std::this_thread::sleep_for(1ms);
    }
    const Seen seen = TakeEvents();

    ASSERT_GE(seen.presses.size(), 2u);
    // Tolerances take in a scheduler that is tens of milliseconds late now and
    // then; the server's own first repeat would come after 100 ms, its next
    // ones every 10 ms.
    const Time firstRepeat = seen.presses[1] - seen.presses[0];
    EXPECT_GE(firstRepeat, 330u);
    EXPECT_LE(firstRepeat, 550u);
    const Time held = seen.released - seen.presses[0];
    const long expectedRepeats = held < 400 ? 0 : static_cast<long>((held - 400) / 40 + 1);
    const long repeats = static_cast<long>(seen.presses.size()) - 1;
    EXPECT_LE(std::abs(repeats - expectedRepeats), 2) << "held " << held << " ms";
    // The host's repeats keep to fixed deadlines, so however late single ones
    // come, their mean interval is the host's; the server's would bring it to 10 ms.
    ASSERT_GE(repeats, 2);
    const double meanInterval =
        static_cast<double>(seen.presses.back() - seen.presses[1]) / static_cast<double>(repeats - 1);
    EXPECT_GE(meanInterval, 34.0);
    EXPECT_LE(meanInterval, 46.0);
    // The server repeats the key by itself again once the host let it go.
    EXPECT_TRUE(ServerRepeatsKey());
}

}  // namespace
}  // namespace q72
