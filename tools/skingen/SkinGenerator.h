#pragma once

#include "platform/ui/Bitmap.h"
#include "tools/skingen/ContactSheet.h"
#include "tools/skingen/SkinDescription.h"

#include <filesystem>
#include <string>
#include <vector>

namespace q72::skingen {

// Renders a read description: the state pictures, masks and single pictures into
// `folder`/skins, skin.xml into `folder`, and, when asked, the review sheets: one of
// everything at a glance and one per picture set at full size.
class SkinGenerator {
public:
    explicit SkinGenerator(const SkinDescription& description) : description_(description) {}

    // Names a look, state or picture kind that cannot be drawn; empty when all can.
    std::vector<std::string> CheckDrawable() const;

    bool Write(const std::filesystem::path& folder, const std::filesystem::path& reviewFolder);
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    void WriteReview(const std::vector<SheetRow>& sheet, const std::filesystem::path& folder);
    bool Save(const ui::Bitmap& bitmap, const std::filesystem::path& path);

    const SkinDescription& description_;
    std::vector<std::string> errors_;
};

}  // namespace q72::skingen
