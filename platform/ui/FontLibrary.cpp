#include "platform/ui/FontLibrary.h"

#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace q72::ui {
namespace {

struct Match {
    std::string file;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
};

bool MatchFont(const std::string& family, int weight, Match& out)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.empty() ? "sans-serif" : family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        out.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &out.weight);
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace

FontLibrary& FontLibrary::Instance()
{
    // Never destroyed: fonts held by other static objects may outlive any exit order.
    static FontLibrary* instance = new FontLibrary();
    return *instance;
}

FontLibrary::FontLibrary()
{
    FcInit();
    // Fontconfig keeps caches that only FcFini frees; no fontconfig object outlives a
    // look-up, so they can go when the process ends.
    std::atexit(FcFini);
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) library_ = library;
}

std::shared_ptr<FontFace> FontLibrary::Find(const std::string& family, int height, int weight)
{
    if (!library_) return nullptr;
    if (height == 0) height = 16;
    if (weight <= 0) weight = 400;
    std::lock_guard lock(cacheMutex_);
    const auto request = std::make_tuple(family, height, weight);
    if (auto known = byRequest_.find(request); known != byRequest_.end()) return known->second;

    Match match;
    std::shared_ptr<FontFace> face;
    if (MatchFont(family, weight, match)) {
        // A family without a bold member is drawn emboldened, as the system does.
        const bool embolden = weight >= 600 && match.weight < FC_WEIGHT_DEMIBOLD;
        const auto fileKey = std::make_tuple(match.file, match.index, height, embolden);
        auto& shared = byFile_[fileKey];
        if (!shared) shared = FontFace::Open(match.file, match.index, height, embolden);
        face = shared;
    }
    byRequest_[request] = face;
    return face;
}

}  // namespace q72::ui
