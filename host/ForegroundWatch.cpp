/*
 * Decides, on each watch tick, which profile the foreground program calls for. ProfileToActivate
 * answers nothing in five cases: the current profile is locked, the foreground name is unknown or
 * empty, the name is one of the host's own programs, no entry links it, or the linked entry is
 * already current. Otherwise it returns the first matching entry's index. Names are compared by
 * length and by lower-cased UTF-16 units.
 */
#include "host/ForegroundWatch.h"

#include <algorithm>
#include <cwctype>

#include "common/Utf16.h"

namespace q72 {

namespace {

char32_t Folded(char16_t unit)
{
    // Folding works on single UTF-16 units, so surrogate pairs are compared unit by unit without
    // case folding.
    return static_cast<char32_t>(std::towlower(static_cast<std::wint_t>(unit)));
}

}  // namespace

bool SameFileName(std::u16string_view a, std::u16string_view b)
{
    // The length check comes first, so std::equal never reads past the end of b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return Folded(x) == Folded(y); });
}

ForegroundWatch::ForegroundWatch(std::function<std::optional<std::u16string>()> foregroundExecutable,
                                 std::vector<std::u16string> ownNames)
    : foregroundExecutable_(std::move(foregroundExecutable)), ownNames_(std::move(ownNames))
{}

std::optional<std::int32_t> ForegroundWatch::ProfileToActivate(const ProfileDirectory& directory,
                                                               std::int32_t currentProfile) const
{
    // A stored profile count above the capacity is cut to the capacity before any entry is read.
    const std::size_t count = std::min<std::size_t>(directory.ProfileCount, ProfileEntryCapacity);
    if (currentProfile >= 0 && static_cast<std::size_t>(currentProfile) < count &&
        directory.Entries[currentProfile].Locked != 0) {
        return std::nullopt;
    }
    // An empty callback counts the same as a system that cannot tell the name.
    const std::optional<std::u16string> name = foregroundExecutable_ ? foregroundExecutable_() : std::nullopt;
    if (!name || name->empty()) return std::nullopt;
    for (const std::u16string& own : ownNames_) {
        if (SameFileName(*name, own)) return std::nullopt;
    }
    // Entries are searched in index order and the first match wins, so a later entry linked to the
    // same program is never chosen.
    for (std::size_t p = 0; p < count; ++p) {
        const std::u16string program = ReadTextField(directory.Entries[p].ProgramPath);
        // The stored program text is compared as a whole, so it matches only when it equals the
        // foreground file name, apart from case.
        if (program.empty() || !SameFileName(program, *name)) continue;
        if (static_cast<std::int32_t>(p) == currentProfile) return std::nullopt;
        return static_cast<std::int32_t>(p);
    }
    return std::nullopt;
}

}  // namespace q72
