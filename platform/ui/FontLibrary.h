#pragma once

#include "platform/ui/FontFace.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

namespace q72::ui {

// The process's FreeType instance and the faces opened so far. Fonts are looked up
// by family name through fontconfig, which maps the system's face names to the
// installed metric-compatible ones ("Arial" to Liberation Sans).
class FontLibrary {
public:
    static FontLibrary& Instance();

    // The face that best matches; an empty family asks for the default sans-serif face.
    // Null only when no font at all is installed.
    std::shared_ptr<FontFace> Find(const std::string& family, int height, int weight);

    void* FreeType() const { return library_; }
    std::mutex& FreeTypeMutex() { return freeTypeMutex_; }

private:
    FontLibrary();

    void* library_ = nullptr;  // FT_Library
    std::mutex freeTypeMutex_;
    std::mutex cacheMutex_;
    std::map<std::tuple<std::string, int, int>, std::shared_ptr<FontFace>> byRequest_;
    std::map<std::tuple<std::string, int, int, bool>, std::shared_ptr<FontFace>> byFile_;
};

}  // namespace q72::ui
