#include "host/SystemDesktop.h"

#include "common/Utf16.h"
#include "platform/Shell.h"

namespace q72 {

void SystemDesktop::LockWorkstation()
{
    platform::LockSession();
}

void SystemDesktop::Launch(const std::u16string& path)
{
    // A path that cannot be opened is not reported: the G-key simply does nothing.
    platform::ShellExecute("open", Utf16ToUtf8(path));
}

}  // namespace q72
