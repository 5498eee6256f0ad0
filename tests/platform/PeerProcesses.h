/*
 * Starts the cross-process test's helper programs as child processes whose output is captured, and
 * reads back what they print. StartPeer starts the message peer in window mode with the arguments
 * from Arguments and waits up to StartLimit for its "ready HANDLE REGISTERED" line, from which it
 * parses the window handle and the registered message id. RunMessageTool runs the message tool and
 * keeps its first output line and its exit status, waiting at most 10 s for each.
 */
#pragma once
// Starting the helper programs of the cross-process tests and the message tool.

#include "platform/ChildProcess.h"
#include "platform/Messages.h"
#include "platform/WindowHandle.h"

#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace q72::platform::testing {

using namespace std::chrono_literals;

inline constexpr auto StartLimit = 10s;

inline std::vector<std::string> Arguments(const std::string& name, const std::string& className,
                                          const std::vector<std::string>& more)
{
    // "collector" is the name of the window the peer forwards its WM_USER + 2 posts to; extra
    // arguments such as a descriptor limit follow it.
    std::vector<std::string> arguments{"window", name, className, "collector"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

struct Peer {
    std::unique_ptr<ChildProcess> Process;
    WindowHandle Handle;
    MessageId Registered = 0;
};

inline Peer StartPeer(const std::string& name, const std::string& className = "PeerClass",
                      const std::vector<std::string>& more = {})
{
    Peer peer;
    peer.Process = ChildProcess::Start(MESSAGE_PEER, Arguments(name, className, more), ChildProcess::Output::Capture);
    if (!peer.Process) {
        // A peer that could not start, or printed nothing in time, comes back with an empty
        // Handle, which callers check.
        return peer;
    }
    auto line = peer.Process->ReadLine(StartLimit);
    if (!line) {
        return peer;
    }
    std::istringstream words(*line);
    std::string ready;
    std::uint64_t handle = 0;
    // The leading "ready" word is read and ignored; if parsing fails, handle stays 0.
    words >> ready >> handle >> peer.Registered;
    peer.Handle = WindowHandle(handle);
    return peer;
}

struct ToolRun {
    std::optional<int> Status;
    std::string Output;
};

inline ToolRun RunMessageTool(const std::vector<std::string>& arguments)
{
    auto tool = ChildProcess::Start(Q72_MSG, arguments, ChildProcess::Output::Capture);
    if (!tool) {
        return {};
    }
    ToolRun run;
    run.Output = tool->ReadLine(10s).value_or("");
    run.Status = tool->Wait(10s);
    return run;
}

}  // namespace q72::platform::testing
