/*
 * Delivers messages to the peer windows. Messages for the host application go into a capped queue,
 * and a messenger thread delivers them, so callers never wait for that window; tray and display
 * messages are posted directly to windows found by name.
 */
#include "host/WindowPeers.h"

#include "common/MessageCatalogue.h"
#include "platform/Messaging.h"

namespace q72 {

namespace {

void Deliver(platform::MessageId message, platform::WParam w, platform::LParam l)
{
    const platform::WindowHandle hostApplication = platform::FindWindowByClass(HostApplicationClassName);
    if (!hostApplication) return;
    // Only a host application that has the plug-in loaded hears from the device host.
    if (platform::SendMessage(hostApplication, message::ProbePlugIn, 0, 0) != ProbeAnswer) return;
    // Progress is sent and waited for, so it arrives before any later message; everything else is
    // posted.
    if (message == message::StoreProgress) {
        platform::SendMessage(hostApplication, message, w, l);
    } else {
        platform::PostMessage(hostApplication, message, w, l);
    }
}

}  // namespace

WindowPeers::WindowPeers() : messenger_([this] { DeliverToHostApp(); }) {}

WindowPeers::~WindowPeers()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the messenger cannot check the condition and then miss the
        // wake-up.
        stopping_ = true;
    }
    wake_.notify_one();
    messenger_.Join();
}

void WindowPeers::TellHostApp(platform::MessageId message, platform::WParam w, platform::LParam l)
{
    {
        std::lock_guard lock(mutex_);
        // When MaxWaiting letters are queued, new ones are dropped.
        if (waiting_.size() >= MaxWaiting) return;
        waiting_.push_back({message, w, l});
    }
    wake_.notify_one();
}

void WindowPeers::DeliverToHostApp()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        // Reached empty only when stopping, so letters still queued at shutdown are delivered
        // first.
        if (waiting_.empty()) return;
        const Letter letter = waiting_.front();
        waiting_.pop_front();
        // Unlocked during delivery so TellHostApp is not held up by a slow SendMessage.
        lock.unlock();
        Deliver(letter.Message, letter.W, letter.L);
        lock.lock();
    }
}

void WindowPeers::PostToTray(platform::MessageId message, platform::WParam w, platform::LParam l)
{
    if (const auto tray = platform::FindWindowByName(TrayWindowName)) platform::PostMessage(tray, message, w, l);
}

void WindowPeers::CloseDisplay()
{
    if (const auto display = platform::FindWindowByName(DisplayWindowName))
        platform::PostMessage(display, platform::WM_CLOSE);
}

}  // namespace q72
