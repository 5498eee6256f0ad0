// Writes every key press and release on the X display, with the X server's
// time of it, to the file named by its argument: one line "TIME KEYCODE p|r".
// A journey reads the timing of what it typed and of what the device host
// played. Says "listening" on its output once no event can be missed.

#include "outside/hooks/XRawKeySource.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: e2e_key_timer FILE\n", stderr);
        return 2;
    }
    std::ofstream log(argv[1], std::ios::binary | std::ios::app);
    auto source = q72::XRawKeySource::Start([&log](const q72::RawKey& key) {
        log << key.ServerTime << ' ' << key.KeyCode << ' ' << (key.Release ? 'r' : 'p') << std::endl;
    });
    if (!log || !source) return 1;
    std::puts("listening");
    std::fflush(stdout);
    for (;;) pause();
}
