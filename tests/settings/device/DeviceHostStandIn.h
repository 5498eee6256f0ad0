#pragma once
// The device host's window, as far as the information dialog asks it: it answers
// the keyboard-status query 1800 with a chosen status and counts the questions.

#include "common/MessageCatalogue.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

namespace q72::test {

class DeviceHostStandIn : public platform::Window {
public:
    explicit DeviceHostStandIn(platform::LResult status) : status_(status)
    {
        EXPECT_TRUE(Create({"DeviceHostStandIn", std::string(DeviceHostWindowName), {}, nullptr}));
    }
    int Asked = 0;

protected:
    platform::LResult WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l) override
    {
        if (id != message::QueryStatus) return DefaultWindowProc(id, w, l);
        ++Asked;
        return status_;
    }

private:
    platform::LResult status_;
};

}  // namespace q72::test
