/*
 * Keeps the process's single display in a function-local static. Current fills it on first use,
 * trying X11 before headless; SetCurrent replaces it and destroys the previous display.
 */
#include "platform/ui/Display.h"

#include "platform/ui/headless/HeadlessDisplay.h"
#include "platform/ui/x11/X11Display.h"

namespace q72::ui {
namespace {

std::unique_ptr<Display>& Slot()
{
    static std::unique_ptr<Display> display;
    return display;
}

}  // namespace

Display& Display::Current()
{
    auto& display = Slot();
    if (!display) display = X11Display::Open();
    if (!display) display = std::make_unique<HeadlessDisplay>();
    return *display;
}

void Display::SetCurrent(std::unique_ptr<Display> display)
{
    Slot() = std::move(display);
}

}  // namespace q72::ui
