/*
 * A command sink for tests that keeps every command sent, with its data copied, and stamps each
 * one with a time that advances only by each command's pause. Plain sends count as a 50 ms pause.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "host/DeviceCommandSink.h"

namespace q72::fakes {

// A command as the keyboard would receive it, with the time it was sent on a
// clock that only the pauses move.
struct SentCommand {
    DeviceCommandNumber Command;
    std::uint16_t Value;
    std::uint16_t Index;
    std::vector<std::uint8_t> Data;
    // The time the command was sent, before its own pause is added.
    std::int64_t At;
};

class RecordingCommandSink final : public DeviceCommandSink {
public:
    void SendCommand(DeviceCommandNumber command, std::uint16_t value, std::uint16_t index,
                     std::span<const std::uint8_t> data) override
    {
        SendCommandThenPause(command, value, index, data, std::chrono::milliseconds(50));
    }

    void SendCommandThenPause(DeviceCommandNumber command, std::uint16_t value, std::uint16_t index,
                              std::span<const std::uint8_t> data, std::chrono::milliseconds pause) override
    {
        Sent.push_back({command, value, index, {data.begin(), data.end()}, Now});
        // Advances the time after recording, so the next command is stamped after this one's
        // pause.
        Now += pause.count();
    }

    // The command numbers in send order, for comparing whole sequences.
    std::vector<DeviceCommandNumber> Numbers() const
    {
        std::vector<DeviceCommandNumber> numbers;
        for (const SentCommand& command : Sent) numbers.push_back(command.Command);
        return numbers;
    }

    std::vector<SentCommand> Sent;
    std::int64_t Now = 0;
};

}  // namespace q72::fakes
