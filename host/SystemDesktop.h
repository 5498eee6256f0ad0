#pragma once

#include "host/Desktop.h"

namespace q72 {

// The desktop of this session through the platform's shell.
class SystemDesktop final : public Desktop {
public:
    void LockWorkstation() override;
    void Launch(const std::u16string& path) override;
};

}  // namespace q72
