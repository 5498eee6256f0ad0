#pragma once
// The calling thread's side of its message queue: taking messages, the loop
// that runs until WM_QUIT, and the hooks a backend needs to run its own work
// in the same loop (a descriptor to watch, such as a display connection, and
// idle work). Sent messages are handled before posted ones, posted ones
// before timers.

#include "platform/Messages.h"

#include <functional>
#include <optional>

namespace q72::platform {

// Waits for the next posted or thread message (or due timer), handling sent
// messages meanwhile. False when it takes WM_QUIT; `message` then holds it.
bool GetMessage(Message& message);

enum class RemoveMessage { No, Yes };
// Like GetMessage without waiting; false when nothing is queued.
bool PeekMessage(Message& message, RemoveMessage remove = RemoveMessage::Yes);

// Waits until a message may be queued or the deadline passes; returns at
// once while posted messages wait.
void WaitMessage(std::optional<Tick> deadline = std::nullopt);

// Hands the message to its window's handler; thread messages and messages
// for windows that are gone answer 0 without anyone seeing them.
LResult DispatchMessage(const Message& message);

// Makes the calling thread's GetMessage return false once the messages posted
// before it are taken.
void PostQuitMessage(int exitCode);

// GetMessage and DispatchMessage until WM_QUIT; returns its exit code.
int RunMessageLoop();

using WatchId = std::uint64_t;
// Calls `onReadable` from the calling thread's loop whenever the descriptor can
// be read; a readable descriptor counts like a queued message.
WatchId WatchDescriptor(int descriptor, std::function<void()> onReadable);
void UnwatchDescriptor(WatchId watch);

// Calls `work` from the calling thread's loop when its queue is empty, before
// it waits; `work` answers true while it has more to do.
WatchId AddIdleHandler(std::function<bool()> work);
void RemoveIdleHandler(WatchId handler);

}  // namespace q72::platform
