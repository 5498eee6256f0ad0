#include "platform/AnsiCodePage.h"

namespace q72::platform {

// Files without a declared encoding come from Windows machines of western
// locales; the locale of this machine says nothing about how they were written.
uint32_t SystemAnsiCodePage()
{
    return 1252;
}

}  // namespace q72::platform
