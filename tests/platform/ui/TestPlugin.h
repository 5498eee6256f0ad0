#pragma once
// What the stand-in plug-in and the program that loads it say to each other.

#include "platform/Messages.h"

namespace q72::test_plugin {

inline constexpr char WindowName[] = "TestPluginWindow";
// Plug-in to program, sent while the plug-in creates its window: W its handle.
inline constexpr platform::MessageId Hello = platform::WM_USER + 1;
// Program to plug-in, sent: answers W doubled.
inline constexpr platform::MessageId Double = platform::WM_USER + 2;
// Program to plug-in, posted: the plug-in posts Pong with W + 1 back.
inline constexpr platform::MessageId Ping = platform::WM_USER + 3;
inline constexpr platform::MessageId Pong = platform::WM_USER + 4;

}  // namespace q72::test_plugin
