/*
 * Loads and saves pictures as files. The decoder is chosen from the data's leading signature
 * bytes, not from the file name. LoadPicture resolves the path, falling back to a case-insensitive
 * match, reads at most 256 MiB and hands the bytes to DecodePicture. Each Save function encodes
 * first, and an empty encoding counts as failure.
 */
#include "platform/ui/Picture.h"

#include "platform/ui/BmpCodec.h"
#include "platform/ui/JpegCodec.h"
#include "platform/ui/PngCodec.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>
#include <vector>

namespace q72::ui {
namespace {

constexpr std::streamoff MaxFileBytes = 256LL * 1024 * 1024;

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    // Compares byte by byte through tolower, so only single-byte letters fold; lengths must match
    // first.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::filesystem::path FindIgnoringCase(const std::filesystem::path& path)
{
    std::error_code error;
    // An existing path is used as given. Otherwise the folder's entries are compared and the first
    // case-insensitive match wins; with no match, the original path comes back and fails the
    // regular-file check.
    if (std::filesystem::exists(path, error)) return path;
    // A bare file name is searched for in the current directory.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string wanted = path.filename().string();
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (SameIgnoringCase(entry.path().filename().string(), wanted)) return entry.path();
    }
    return path;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // close flushes the stream, so a failed flush also shows up in fail.
    return !out.fail();
}

}  // namespace

Bitmap DecodePicture(std::span<const std::uint8_t> data)
{
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return DecodeJpeg(data);
    if (data.size() >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G')
        return DecodePng(data);
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return DecodeBmp(data);
    return {};
}

Bitmap LoadPicture(const std::filesystem::path& path)
{
    if (path.empty()) return {};
    const std::filesystem::path found = FindIgnoringCase(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(found, error)) return {};
    std::ifstream in(found, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    // Opening at the end makes tellg the file size. Failed opens, empty files and files over the
    // limit all give an empty bitmap.
    if (!in || size <= 0 || size > MaxFileBytes) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return DecodePicture(bytes);
}

bool SavePng(const Bitmap& bitmap, const std::filesystem::path& path)
{
    return WriteFile(path, EncodePng(bitmap));
}

bool SaveJpeg(const Bitmap& bitmap, const std::filesystem::path& path, int quality)
{
    return WriteFile(path, EncodeJpeg(bitmap, quality));
}

bool SaveBmp(const Bitmap& bitmap, const std::filesystem::path& path)
{
    return WriteFile(path, EncodeBmp(bitmap));
}

}  // namespace q72::ui
