#pragma once
// Posting and sending window messages, finding windows, timers and
// registered message numbers, within this process and to every process of
// this user. A message to a window that does not exist is not delivered: post
// answers false, send answers 0. Other processes see and reach the top-level
// windows of a process; its child windows stay its own.

#include "platform/Messages.h"
#include "platform/Thread.h"
#include "platform/Window.h"

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace q72::platform {

// A send to another process gives up after this long and answers 0, so that a
// hung peer cannot freeze the sender.
inline constexpr std::chrono::milliseconds CrossProcessSendLimit{5000};

// Appends the message to the window's queue and returns at once. WM_COPYDATA
// cannot be posted (its data would not outlive the call).
bool PostMessage(WindowHandle window, MessageId id, WParam w = 0, LParam l = 0);
// Returns the receiver's answer. A window of another thread or process handles
// it on its own thread; meanwhile the caller still handles sends to its own
// windows, so two threads that send to each other do not deadlock.
LResult SendMessage(WindowHandle window, MessageId id, WParam w = 0, LParam l = 0);
// Sends WM_COPYDATA with `from` as first parameter; the bytes reach the
// receiver unchanged, also in another process.
LResult SendCopyData(WindowHandle window, WindowHandle from, std::uint64_t identifier,
                     std::span<const std::byte> bytes);
// A message without a window for the thread's own loop; false when the thread
// has no queue (it has ended or never had one).
bool PostThreadMessage(ThreadId thread, MessageId id, WParam w = 0, LParam l = 0);

// Top-level windows of this process first, then of the other processes of this
// user; a null handle when none is found. Windows of dead processes are never found.
WindowHandle FindWindowByName(std::string_view name);
WindowHandle FindWindowByClass(std::string_view className);

bool IsWindow(WindowHandle window);
// Destroys a window of this thread (see Window::Destroy); false for any other.
bool DestroyWindow(WindowHandle window);
// The object behind a window of this process, null for any other.
Window* WindowFromHandle(WindowHandle window);
WindowHandle GetParent(WindowHandle window);
std::vector<WindowHandle> GetChildren(WindowHandle window);
// Name and class of a window of this process; empty for any other.
std::string GetWindowName(WindowHandle window);
std::string GetClassName(WindowHandle window);
bool SetWindowName(WindowHandle window, std::string_view name);
// The thread of a window of this process, 0 for any other.
ThreadId GetWindowThreadId(WindowHandle window);

bool SetTimer(WindowHandle window, TimerId id, std::chrono::milliseconds period);
bool KillTimer(WindowHandle window, TimerId id);

// The same name gives the same number (FirstRegisteredMessage..LastRegisteredMessage)
// in every process of this user; 0 when no number can be given.
MessageId RegisterWindowMessage(std::string_view name);

}  // namespace q72::platform
