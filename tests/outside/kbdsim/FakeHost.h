/*
 * Plays the device host's part against an in-process Simulator through a SimulatedDriverDevice.
 * Every request goes through Control, which asks for the output size listed for its code. Register
 * must run first, sending the semaphore's handle and the key table. After that, Write and Read
 * send DeviceCommand buffers, and FetchEvents takes one key event per semaphore signal.
 */
#pragma once
// The device host's side of the driver channel, reduced to what the tests
// need: it opens the in-process simulator, registers a semaphore and sends
// device commands as whole DeviceCommand buffers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "common/DeviceCommand.h"
#include "common/DriverProtocol.h"
#include "common/RecordBytes.h"
#include "outside/kbdsim/SimulatedDriverDevice.h"
#include "outside/kbdsim/Simulator.h"
#include "platform/EventSemaphore.h"
#include "platform/test/TestClock.h"

namespace q72::testing {

inline std::vector<uint8_t> CommandBytes(uint8_t command, uint16_t value, uint16_t index,
                                         std::span<const uint8_t> data = {}, std::optional<uint32_t> length = {})
{
    // The buffer is zeroed in full, padding included, so the bytes sent depend only on the fields
    // set here.
    auto buffer = std::make_unique<DeviceCommand>();
    std::memset(buffer.get(), 0, sizeof(DeviceCommand));
    buffer->Command = command;
    buffer->Value = value;
    buffer->Index = index;
    // Data longer than the Data field is truncated to the field's size. Length still reports the
    // full data size unless `length` overrides it, which lets Read ask for a length while sending
    // no data.
    if (!data.empty()) std::memcpy(buffer->Data, data.data(), std::min(data.size(), sizeof buffer->Data));
    buffer->Length = length.value_or(static_cast<uint32_t>(data.size()));
    const auto bytes = BytesOf(*buffer);
    return {bytes.begin(), bytes.end()};
}

struct FakeHost {
    explicit FakeHost(Simulator::Options options = {}) : simulator(clock, options) {}

    std::optional<std::vector<uint8_t>> Control(IoControl code, std::span<const uint8_t> input = {})
    {
        // Assumes that SizesOf knows every IoControl used here, because its result is dereferenced
        // without a check.
        return device.Control(static_cast<uint32_t>(code), input, SizesOf(code)->output);
    }

    // Opens the channel as the host does: presence, semaphore, key table.
    void Register()
    {
        const uint32_t handle = semaphore.HandleValue();
        // The semaphore's handle value is sent as its four raw bytes.
        ASSERT_TRUE(Control(IoControl::RegisterEventSemaphore, BytesOf(handle)));
        const auto table = BuildKeyTable();
        ASSERT_TRUE(Control(IoControl::SetKeyTable, table));
    }

    bool Write(uint8_t command, uint16_t value, uint16_t index, std::span<const uint8_t> data = {})
    {
        // Any reply counts as success, whatever its content.
        return Control(IoControl::DeviceWrite, CommandBytes(command, value, index, data)).has_value();
    }

    std::vector<uint8_t> Read(uint8_t command, uint32_t length)
    {
        auto reply = Control(IoControl::DeviceRead, CommandBytes(command, 0, 0, {}, length));
        // A failed read gives DeviceCommandSize zero bytes, so callers can index into the reply
        // without checking.
        return reply.value_or(std::vector<uint8_t>(DeviceCommandSize, 0));
    }

    // Fetches one event per signal, as the host's event thread does.
    std::vector<uint32_t> FetchEvents()
    {
        std::vector<uint32_t> events;
        // Each zero-wait success uses up one signal, so exactly one GetKeyEvent is made per
        // signal. The loop stops when no signal is left or when a request fails.
        while (semaphore.WaitFor(std::chrono::milliseconds(0))) {
            const uint32_t unused = 0;
            auto reply = Control(IoControl::GetKeyEvent, BytesOf(unused));
            if (!reply) break;
            uint32_t code = 0;
            // The event code is copied from the reply's leading bytes.
            CopyFromBytes(std::span<const uint8_t>(*reply), code);
            events.push_back(code);
        }
        return events;
    }

    // Members are built in declaration order. The clock must come before the simulator that is
    // given it, and the simulator before the device built on it.
    platform::TestClock clock;
    Simulator simulator;
    SimulatedDriverDevice device{simulator};
    platform::EventSemaphore semaphore{0, 100};
};

}  // namespace q72::testing
