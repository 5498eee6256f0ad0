#pragma once

#include <string>

namespace q72 {

// The desktop operations that the assignments of G-keys reach beyond key input.
class Desktop {
public:
    virtual ~Desktop() = default;
    // Locks the workstation through the platform's lock command, run hidden.
    virtual void LockWorkstation() = 0;
    // Opens a program or document with the shell's "open" verb, shown normally,
    // letting it come to the front. A path that cannot be opened is not reported.
    virtual void Launch(const std::u16string& path) = 0;
};

}  // namespace q72
