/*
 * Turns a read description into files: Write renders each picture's state files and mask, each
 * single picture and skin.xml, and keeps every bitmap in contact-sheet rows that WriteReview
 * saves. Write looks up each state without checking the result, so CheckDrawable must report
 * nothing first. Save records each failure in errors_, which no call clears, so one failed file
 * does not stop the run and the result counts every failure so far.
 */
#include "tools/skingen/SkinGenerator.h"

#include "platform/ui/Picture.h"
#include "tools/skingen/AssetRenderer.h"
#include "tools/skingen/ContactSheet.h"
#include "tools/skingen/ControlLooks.h"
#include "tools/skingen/PictureRenderer.h"
#include "tools/skingen/SceneRenderer.h"
#include "tools/skingen/SkinXmlWriter.h"

#include <algorithm>
#include <fstream>

namespace q72::skingen {

std::vector<std::string> SkinGenerator::CheckDrawable() const
{
    std::vector<std::string> problems;
    for (const auto& picture : description_.pictures) {
        for (const auto& state : picture.states)
            if (!FaceStateFromName(state)) problems.push_back(picture.name + ": unknown state '" + state + "'");
        for (const auto& control : picture.controls)
            if (!IsKnownLook(control.look))
                problems.push_back(picture.name + ": " + control.key + " has unknown look '" + control.look + "'");
        // A menu's height must equal its row count times MenuRowHeight exactly: three rows need 3
        // * MenuRowHeight, and any other height is reported.
        if (picture.style == "menu" && picture.size.height != int(picture.rows.size()) * MenuRowHeight)
            problems.push_back(picture.name + ": a menu is as tall as its rows");
    }
    for (const auto& asset : description_.assets)
        if (!IsKnownAssetKind(asset.kind)) problems.push_back(asset.file + ": unknown kind '" + asset.kind + "'");
    return problems;
}

bool SkinGenerator::Save(const ui::Bitmap& bitmap, const std::filesystem::path& path)
{
    const std::string extension = path.extension().string();
    // The format is chosen by the exact extension: ".png" and ".bmp" pick their own, and anything
    // else, including no extension, is written as JPEG at quality 92.
    const bool saved = extension == ".png"   ? ui::SavePng(bitmap, path)
                       : extension == ".bmp" ? ui::SaveBmp(bitmap, path)
                                             : ui::SaveJpeg(bitmap, path, 92);
    if (!saved) errors_.push_back(path.string() + ": cannot be written");
    return saved;
}

void SkinGenerator::WriteReview(const std::vector<SheetRow>& sheet, const std::filesystem::path& folder)
{
    std::error_code error;
    // The error is not checked here; a folder that cannot be made shows up as a Save error for
    // each sheet.
    std::filesystem::create_directories(folder, error);
    Save(RenderContactSheet(sheet, SheetScale::HalveWide), folder / "contact-sheet.png");
    // Pictures the overview halves get a sheet of their own at full size.
    for (const auto& row : sheet) {
        const bool halved = std::any_of(row.pictures.begin(), row.pictures.end(),
                                        [](const auto& entry) { return HalvedOnOverview(entry.second); });
        if (halved) Save(RenderContactSheet({row}, SheetScale::Full), folder / (row.title + ".png"));
    }
    for (const auto& scene : RenderScenes(description_)) Save(scene.picture, folder / (scene.name + ".png"));
}

bool SkinGenerator::Write(const std::filesystem::path& folder, const std::filesystem::path& reviewFolder)
{
    const auto skins = folder / "skins";
    std::error_code error;
    std::filesystem::create_directories(skins, error);
    // Without the skins folder no picture could be saved, so this is the one failure that stops
    // Write before anything is rendered.
    if (error) {
        errors_.push_back(skins.string() + ": " + error.message());
        return false;
    }

    std::vector<SheetRow> sheet;
    for (const auto& picture : description_.pictures) {
        SheetRow row{picture.name, {}};
        for (const auto& stateName : picture.states) {
            // Each state is rendered once; the bitmap is saved, then moved into the sheet row, so
            // the review reuses it without rendering again.
            ui::Bitmap bitmap = RenderPicture(picture, *FaceStateFromName(stateName));
            Save(bitmap, skins / picture.FileFor(stateName));
            row.pictures.emplace_back(picture.FileFor(stateName), std::move(bitmap));
        }
        // Only a picture with a mask file name writes a mask, and its bitmap joins the same row
        // after the states.
        if (!picture.mask.empty()) {
            ui::Bitmap mask = RenderMask(picture);
            Save(mask, skins / picture.mask);
            row.pictures.emplace_back(picture.mask, std::move(mask));
        }
        sheet.push_back(std::move(row));
    }
    SheetRow assets{"Single pictures", {}};
    for (const auto& asset : description_.assets) {
        ui::Bitmap bitmap = RenderAsset(asset);
        Save(bitmap, skins / asset.file);
        assets.pictures.emplace_back(asset.file, std::move(bitmap));
    }
    sheet.push_back(std::move(assets));

    std::ofstream xml(folder / "skin.xml", std::ios::binary | std::ios::trunc);
    xml << SkinXmlText(description_);
    // A failed flush is recorded like a failed picture rather than ending the run.
    if (!xml.flush()) errors_.push_back((folder / "skin.xml").string() + ": cannot be written");

    // Review sheets are made only when a folder was given, and their save failures also count
    // toward the result.
    if (!reviewFolder.empty()) WriteReview(sheet, reviewFolder);
    return errors_.empty();
}

}  // namespace q72::skingen
