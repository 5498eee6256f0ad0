/*
 * Helpers for the skin tests: they find the install folder and its skins folder and load skin.xml
 * and String.xml once each into function-local statics. Look reads a section/key value from either
 * document as UTF-8. ParseEntry splits a skin entry's text into name, rectangle, toggle flag and
 * extra field, and EntryRect combines the two for one skin element. VisiblyDifferent compares two
 * pictures, counting pixels whose colour changed by more than a noise margin.
 */
#include "tests/skin/SkinFiles.h"

#include "common/Utf16.h"
#include "common/xml/XmlLookup.h"
#include "platform/ui/Picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace q72::test {

std::filesystem::path InstallFolder()
{
    return Q72_INSTALL_FOLDER;
}

std::filesystem::path SkinsFolder()
{
    return InstallFolder() / "skins";
}

ParsedEntry ParseEntry(const std::string& text)
{
    ParsedEntry entry;
    const auto comma = text.find(',');
    // Empty text, or text without a comma, gives a default entry with an empty name, which the
    // element test reports.
    if (text.empty() || comma == std::string::npos) return entry;
    entry.name = text.substr(0, comma);
    std::string rest = text.substr(comma + 1);
    int values[4] = {};
    // Numbers sscanf cannot read stay 0, so a short entry gets a partly zero rectangle.
    std::sscanf(rest.c_str(), "%d,%d,%d,%d", &values[0], &values[1], &values[2], &values[3]);
    entry.rect = {values[0], values[1], values[2], values[3]};
    // TRUE anywhere after the name sets the flag, not only in the last field.
    entry.toggled = rest.find("TRUE") != std::string::npos;
    // Drops the last field, so the extra field is the one before it. For example,
    // "ID_X,10,20,30,40,Arial,TRUE" gives extra "Arial".
    if (const auto last = rest.rfind(','); last != std::string::npos) rest.resize(last);
    const auto previous = rest.rfind(',');
    entry.extra = previous == std::string::npos ? rest : rest.substr(previous + 1);
    return entry;
}

CXmlDocument& SkinDocument()
{
    static CXmlDocument document;
    // The static initialiser runs LoadFile only on the first call in the process; its result is
    // not checked here.
    static const bool loaded = document.LoadFile(InstallFolder() / "skin.xml");
    (void)loaded;
    return document;
}

CXmlDocument& TextDocument()
{
    static CXmlDocument document;
    static const bool loaded = document.LoadFile(InstallFolder() / "String.xml");
    (void)loaded;
    return document;
}

std::string Look(CXmlDocument& document, const std::string& section, const std::string& key)
{
    // Converts the section and key to UTF-16 for the lookup and the value back to UTF-8.
    return Utf16ToUtf8(LookUpSectionKey(document, Utf8ToUtf16(section), Utf8ToUtf16(key)));
}

std::optional<ui::Rect> EntryRect(const std::string& section, const std::string& key)
{
    const std::string text = Look(SkinDocument(), section, key);
    // An empty value is treated as no entry at all.
    if (text.empty()) return std::nullopt;
    return ParseEntry(text).rect;
}

ui::Bitmap LoadSkinPicture(const std::string& file)
{
    return ui::LoadPicture(SkinsFolder() / file);
}

bool VisiblyDifferent(const ui::Bitmap& a, const ui::Bitmap& b)
{
    // Pictures of different sizes, or empty ones, never count as different.
    if (a.GetSize() != b.GetSize() || a.IsEmpty()) return false;
    constexpr int Noise = 24;
    const auto pa = a.Pixels();
    const auto pb = b.Pixels();
    std::size_t changed = 0;
    for (std::size_t i = 0; i < pa.size(); ++i) {
        int most = 0;
        for (int shift = 0; shift < 24; shift += 8)
            most = std::max(most, std::abs(int((pa[i] >> shift) & 0xFF) - int((pb[i] >> shift) & 0xFF)));
        changed += most > Noise;
    }
    // At least 16 pixels, or 1 % of them if that is more, must change. A 100 × 50 patch needs 50,
    // and a 20 × 20 patch needs 16, not 4.
    return changed >= std::max<std::size_t>(16, pa.size() / 100);
}

}  // namespace q72::test

// fontconfig keeps its configuration and caches for the life of the process; a
// sanitized build must not report them as our leaks.
extern "C" const char* __lsan_default_suppressions()
{
    // Each line of the returned text is one leak-sanitizer rule; this one matches leaks inside the
    // fontconfig library.
    return "leak:libfontconfig\n";
}
