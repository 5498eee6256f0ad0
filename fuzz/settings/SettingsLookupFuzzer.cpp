#include "platform/KeyboardLayout.h"
#include "platform/ui/Picture.h"
#include "settings/frame/KeyNames.h"
#include "settings/frame/SkinPictures.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace q72;

void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// A cut is never larger than the picture it comes from.
void CheckCut(const ui::Bitmap& picture, const SkinEntry& entry)
{
    const ui::Bitmap cut = CutSkinPicture(picture, entry);
    if (cut.Width() > picture.Width() || cut.Height() > picture.Height()) std::abort();
    if (!cut.IsEmpty() && cut.Pixels().size() != std::size_t(cut.Width()) * std::size_t(cut.Height())) std::abort();
}

}  // namespace

// The same bytes serve as String.xml, skin.xml and table.xml of one install
// folder. Every element's text is parsed as a skin entry and cut from a page
// picture; the names found in the document are looked up as sections and keys;
// a few codes are named from the table.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("q72-lookup-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path / "skins");
        ui::SavePng(ui::Bitmap(64, 48, ui::colours::White), path / "skins" / "Page_normal.jpg");
        return path;
    }();
    static const auto layout = platform::CreateUsKeyboardLayout();
    static const SkinStatePictures page = LoadSkinStatePictures(DataFiles(folder), u"Page", {SkinState::Normal});
    for (const char* name : {"String.xml", "skin.xml", "table.xml"}) WriteFile(folder / name, data, size);

    DataFiles files(folder);
    const CXmlDocument& skin = files.SkinDocument();
    const uint32_t count = skin.Index().Count();
    std::vector<std::u16string> sections, keys;
    for (uint32_t element = 1; element < count && element < 256; ++element) {
        const uint32_t level = ElementIndex::Level(skin.Index()[element]);
        if (level == 2 && sections.size() < 4) sections.emplace_back(skin.NameOf(element));
        if (level == 3 && keys.size() < 4) keys.emplace_back(skin.NameOf(element));
        CheckCut(page[SkinState::Normal], ParseSkinEntry(skin.TextOf(element)));
    }
    for (const auto& section : sections) {
        for (const auto& key : keys) {
            CheckCut(page[SkinState::Normal], ParseSkinEntry(files.LoadSkinEntry(section, key)));
            files.LoadText(section, key);
        }
    }
    files.SkinFontSize();

    // The raw bytes as an entry of UTF-16 units, unpaired surrogates and all.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    const SkinEntry entry = ParseSkinEntry(units);
    if (entry.Name.size() > SkinEntry::NameWidth || entry.Extra.size() > SkinEntry::ExtraWidth) std::abort();
    CheckCut(page[SkinState::Normal], entry);

    const uint32_t fromInput =
        size >= 4 ? uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[size - 1]) << 16 : 0;
    for (const uint32_t code : {fromInput, fromInput & 0xFF, 193u}) KeyDisplayName(files, *layout, code);
    return 0;
}
