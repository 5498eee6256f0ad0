/*
 * Reads a line-based skin description into a SkinDescription and then checks it. ReadText splits
 * each line into words, with quotes grouping spaces and # starting a comment. ReadLine treats the
 * first word as the line kind, takes a fixed number of positional words for that kind, and reads
 * the rest as key=value options or flags. A picture line opens a picture, and later control,
 * decoration and font lines attach to the last picture read, even one from an earlier ReadText
 * call; value and asset lines stand alone. Errors are collected with their origin and line number
 * instead of stopping the read. Validate checks across every picture read so far.
 */
#include "tools/skingen/SkinDescription.h"

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

namespace q72::skingen {

namespace {

// The whole string must be a number. "12" parses, while "12px", " 12", "" and out-of-range values
// give nullopt, and from_chars also rejects a leading '+'.
std::optional<int> ParseInt(const std::string& text)
{
    int value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

std::vector<std::string> SplitOn(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    // getline drops a trailing empty field, so one is added back: "a,b," gives three parts. Empty
    // text gives no parts.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

std::optional<ui::Size> ParseSize(const std::string& text)
{
    // "640x480" gives 640 by 480; "640x480x2", zero and negative sizes are rejected.
    const auto parts = SplitOn(text, 'x');
    if (parts.size() != 2) return std::nullopt;
    auto width = ParseInt(parts[0]);
    auto height = ParseInt(parts[1]);
    if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
    return ui::Size{*width, *height};
}

bool Inside(const ui::Rect& rect, ui::Size size)
{
    // Edges are exclusive, so right may equal the width. Empty rectangles also count as outside.
    return rect.left >= 0 && rect.top >= 0 && rect.right <= size.width && rect.bottom <= size.height && !rect.IsEmpty();
}

// Positional words of each line kind, after the kind itself.
int PositionalCount(const std::string& kind)
{
    // Unknown kinds yield -1, which ReadLine reports as an error.
    static const std::map<std::string, int> counts = {
        {"picture", 1}, {"control", 2}, {"font", 3}, {"value", 3}, {"panel", 1}, {"frame", 1},
        {"text", 2},    {"strip", 1},   {"rule", 1}, {"icon", 2},  {"asset", 1},
    };
    auto found = counts.find(kind);
    return found == counts.end() ? -1 : found->second;
}

}  // namespace

std::string LineOptions::Get(const std::string& key, const std::string& fallback) const
{
    auto found = values_.find(key);
    return found == values_.end() ? fallback : found->second;
}

int LineOptions::GetInt(const std::string& key, int fallback) const
{
    auto found = values_.find(key);
    if (found == values_.end()) return fallback;
    // A value that is not a number falls back just like a missing key.
    return ParseInt(found->second).value_or(fallback);
}

std::string SkinPicture::FileFor(const std::string& state) const
{
    auto found = files.find(state);
    // A state without a file.* option gets a name built from the picture and the state: picture
    // Main in state down gives Main_down.jpg.
    return found != files.end() ? found->second : name + "_" + state + ".jpg";
}

const SkinPicture* SkinDescription::FindPicture(const std::string& name) const
{
    for (const auto& picture : pictures)
        if (picture.name == name) return &picture;
    return nullptr;
}

// Returns nullopt when the line ends inside quotes. \r counts as a blank, so CRLF lines split the
// same way.
std::optional<std::vector<DescriptionWord>> SplitDescriptionLine(const std::string& line)
{
    std::vector<DescriptionWord> words;
    DescriptionWord word;
    bool inWord = false;
    bool inQuotes = false;
    for (char c : line) {
        if (inQuotes) {
            // Inside quotes every character is literal, including # and blanks. A closing quote
            // does not end the word, so a"b c"d gives "ab cd".
            if (c == '"')
                inQuotes = false;
            else
                word.text += c;
            continue;
        }
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(std::move(word));
            word = {};
            inWord = false;
            continue;
        }
        if (c == '"') {
            inQuotes = true;
            // Only a word that starts with a quote is marked quoted. So title="Big Text" stays
            // unquoted and becomes an option, while "a=b" becomes a flag.
            if (!inWord) word.quoted = true;
        } else {
            word.text += c;
        }
        inWord = true;
    }
    if (inQuotes) return std::nullopt;
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::optional<ui::Rect> ParseRect(const std::string& text)
{
    const auto parts = SplitOn(text, ',');
    // Exactly four integers, left, top, right and bottom; their order is not checked here, and
    // Validate's Inside rejects empty rectangles.
    if (parts.size() != 4) return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        auto value = ParseInt(parts[i]);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    return ui::Rect{values[0], values[1], values[2], values[3]};
}

void SkinDescriptionReader::ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        errors_.push_back(path.string() + ": cannot be read");
        return;
    }
    std::ostringstream text;
    text << file.rdbuf();
    ReadText(text.str(), path.filename().string());
}

void SkinDescriptionReader::ReadText(const std::string& text, const std::string& origin)
{
    // origin_ prefixes every message that Fail records for this text.
    origin_ = origin;
    std::istringstream stream(text);
    std::string line;
    int number = 0;
    while (std::getline(stream, line)) {
        // Line numbers are 1-based and count blank and comment lines, so they match the file.
        ++number;
        auto words = SplitDescriptionLine(line);
        if (!words) {
            Fail(number, "unbalanced quotes");
            continue;
        }
        if (!words->empty()) ReadLine(*words, number);
    }
}

void SkinDescriptionReader::Fail(int line, const std::string& message)
{
    errors_.push_back(origin_ + ":" + std::to_string(line) + ": " + message);
}

void SkinDescriptionReader::ReadLine(const std::vector<DescriptionWord>& words, int line)
{
    // words is never empty here, because ReadText skips empty lines.
    const std::string& kind = words[0].text;
    const int positionalCount = PositionalCount(kind);
    if (positionalCount < 0) return Fail(line, "unknown line kind '" + kind + "'");
    if (static_cast<int>(words.size()) < positionalCount + 1) return Fail(line, "'" + kind + "' needs more words");

    std::vector<std::string> positional;
    LineOptions options;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const auto& word = words[i];
        // Words 1 to positionalCount are positional; every later word is an option.
        if (static_cast<int>(i) <= positionalCount) {
            positional.push_back(word.text);
            continue;
        }
        const auto equals = word.text.find('=');
        // A quoted word, or one without '=', is a flag. Otherwise the word splits at its first
        // '=', so the value may itself contain '='.
        if (word.quoted || equals == std::string::npos)
            options.AddFlag(word.text);
        else
            options.Set(word.text.substr(0, equals), word.text.substr(equals + 1));
    }

    auto& description = description_;
    if (kind == "value") {
        // A value line stores its three positional words as they are and ignores any options.
        description.values.push_back({positional[0], positional[1], positional[2]});
        return;
    }
    if (kind == "asset") {
        auto size = ParseSize(options.Get("size"));
        if (!size) return Fail(line, "asset needs size=WxH");
        description.assets.push_back({positional[0], options.Get("kind"), *size, options});
        return;
    }
    if (kind == "picture") {
        SkinPicture picture;
        picture.name = positional[0];
        picture.section = options.Get("section");
        picture.style = options.Get("style", "page");
        auto size = ParseSize(options.Get("size"));
        if (!size) return Fail(line, "picture needs size=WxH");
        picture.size = *size;
        // states defaults to normal; "normal,down" gives two states.
        picture.states = SplitOn(options.Get("states", "normal"), ',');
        for (const auto& [key, value] : options.All())
            if (key.starts_with("file.")) picture.files[key.substr(5)] = value;
        picture.mask = options.Get("mask");
        // Dialogs get a default mask file unless they borrow another picture's mask with maskof;
        // an explicit mask always wins.
        if (picture.mask.empty() && picture.style == "dialog" && !options.Has("maskof"))
            picture.mask = picture.name + "_mask.bmp";
        picture.maskOf = options.Get("maskof");
        if (options.Has("rows")) picture.rows = SplitOn(options.Get("rows"), '|');
        picture.options = options;
        picture.origin = origin_;
        picture.line = line;
        description.pictures.push_back(std::move(picture));
        return;
    }
    // Every remaining kind needs an open picture, which may come from an earlier file.
    if (description.pictures.empty()) return Fail(line, "'" + kind + "' before any picture");
    SkinPicture& picture = description.pictures.back();

    if (kind == "font") {
        auto height = ParseInt(positional[1]);
        if (!height || *height <= 0) return Fail(line, "font height must be a positive number");
        // Fonts are stored under the picture's section, so a picture without one cannot take
        // fonts.
        if (picture.section.empty()) return Fail(line, "font entry in a picture without a section");
        description.fonts.push_back({picture.section, positional[0], *height, positional[2]});
        return;
    }
    if (kind == "rule") {
        // "x1,x2,y" becomes a one-pixel-high rectangle: "10,200,50" gives {10,50,200,51}.
        const auto parts = SplitOn(positional[0], ',');
        std::optional<int> x1, x2, y;
        if (parts.size() == 3) {
            x1 = ParseInt(parts[0]);
            x2 = ParseInt(parts[1]);
            y = ParseInt(parts[2]);
        }
        if (!x1 || !x2 || !y) return Fail(line, "rule needs x1,x2,y");
        picture.decorations.push_back({kind, ui::Rect{*x1, *y, *x2, *y + 1}, {}, options, line});
        return;
    }

    // control and icon lines have a name first, so their rectangle is the second positional word;
    // other kinds have it first.
    const std::string& rectText = kind == "control" || kind == "icon" ? positional[1] : positional[0];
    auto rect = ParseRect(rectText);
    if (!rect) return Fail(line, "bad rectangle '" + rectText + "'");

    if (kind == "control") {
        SkinControl control;
        control.key = positional[0];
        control.section = options.Get("section", picture.section);
        // The id defaults to ID_ followed by the key: key PLAY gives ID_PLAY.
        control.id = options.Get("id", "ID_" + control.key);
        control.rect = *rect;
        control.look = options.Get("look", "button");
        control.toggled = options.Has("toggled");
        control.shared = options.Has("shared");
        control.options = options;
        control.line = line;
        // This is checked after the defaults are applied, so the error arises only when neither
        // the control nor its picture names a section.
        if (control.section.empty()) return Fail(line, "control without a section");
        picture.controls.push_back(std::move(control));
        return;
    }
    SkinDecoration decoration{kind, *rect, {}, options, line};
    // For text lines the second positional word is the text; for icon lines the first is the icon
    // name.
    if (kind == "text") decoration.text = positional[1];
    if (kind == "icon") decoration.text = positional[0];
    picture.decorations.push_back(std::move(decoration));
}

void SkinDescriptionReader::Validate()
{
    // Non-shared controls, keyed by section and key; shared controls are checked against these
    // entries.
    std::map<std::pair<std::string, std::string>, const SkinControl*> owners;
    std::set<std::string> names;
    for (const auto& picture : description_.pictures) {
        // origin_ is switched per picture so that messages name the file the picture came from.
        origin_ = picture.origin;
        // A duplicate name is reported at its second and each later occurrence.
        if (!names.insert(picture.name).second) Fail(picture.line, picture.name + " described twice");
        if (!picture.maskOf.empty()) {
            const auto* other = description_.FindPicture(picture.maskOf);
            if (!other)
                Fail(picture.line, "shares the mask of unknown picture '" + picture.maskOf + "'");
            else if (other->size != picture.size)
                Fail(picture.line, "shares the mask of a picture of another size");
        }
        for (const auto& control : picture.controls) {
            if (!Inside(control.rect, picture.size)) Fail(control.line, control.key + " lies outside the picture");
            // Shared controls are only compared in the second pass, after every owner is known, so
            // the order of pictures does not matter.
            if (control.shared) continue;
            auto [it, added] = owners.emplace(std::pair{control.section, control.key}, &control);
            if (!added) Fail(control.line, control.section + "/" + control.key + " given twice");
        }
        for (const auto& decoration : picture.decorations)
            if (!Inside(decoration.rect, picture.size))
                Fail(decoration.line, decoration.kind + " lies outside the picture");
    }
    for (const auto& picture : description_.pictures) {
        origin_ = picture.origin;
        for (const auto& control : picture.controls) {
            if (!control.shared) continue;
            auto owner = owners.find({control.section, control.key});
            if (owner == owners.end())
                Fail(control.line, "shared " + control.key + " has no entry in " + control.section);
            else if (owner->second->rect != control.rect)
                Fail(control.line, "shared " + control.key + " differs from its entry in " + control.section);
        }
    }
}

}  // namespace q72::skingen
