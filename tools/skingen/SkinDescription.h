#pragma once

#include "platform/ui/Geometry.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace q72::skingen {

// Options of one description line ("look=gkey", "label=\"G1\"") and its bare flags.
class LineOptions {
public:
    void Set(const std::string& key, const std::string& value) { values_[key] = value; }
    void AddFlag(const std::string& flag) { values_[flag] = {}; }

    bool Has(const std::string& key) const { return values_.contains(key); }
    std::string Get(const std::string& key, const std::string& fallback = {}) const;
    int GetInt(const std::string& key, int fallback) const;
    const std::map<std::string, std::string>& All() const { return values_; }

private:
    std::map<std::string, std::string> values_;
};

// A skinned control: one skin.xml entry and the drawing of its face in every state.
struct SkinControl {
    std::string key;      // element name in skin.xml ("GKEY_1")
    std::string section;  // section in skin.xml ("ASSIGNKEYS")
    std::string id;       // the name the entry gives the control ("ID_GKEY_1")
    ui::Rect rect;
    std::string look;  // how the face is drawn ("gkey", "button", ...)
    bool toggled = false;
    bool shared = false;  // drawn here, but its entry is written by another picture
    LineOptions options;
    int line = 0;
};

// Drawing on a picture that is no control: panels, texts, the colour strip.
struct SkinDecoration {
    std::string kind;
    ui::Rect rect;
    std::string text;
    LineOptions options;
    int line = 0;
};

// A picture set: one picture per visual state, cut into its controls' faces.
struct SkinPicture {
    std::string name;  // base name of the state files ("Assign Keys")
    std::string section;
    std::string style;  // page, pane, dialog, menu
    ui::Size size;
    std::vector<std::string> states;
    std::map<std::string, std::string> files;  // state to file name, where it differs
    std::string mask;                          // file of the window shape, if written here
    std::string maskOf;                        // picture whose mask this one shares
    std::vector<SkinControl> controls;
    std::vector<SkinDecoration> decorations;
    std::vector<std::string> rows;  // menu rows
    LineOptions options;
    std::string origin;  // description file and line, for messages
    int line = 0;

    std::string FileFor(const std::string& state) const;
};

// A single picture that is not cut: thumbs, markers, the key cap, device pictures.
struct SkinAsset {
    std::string file;
    std::string kind;
    ui::Size size;
    LineOptions options;
};

struct SkinFontEntry {
    std::string section;
    std::string key;
    int height = 0;
    std::string face;
};

struct SkinValue {
    std::string section;
    std::string key;
    std::string text;
};

struct SkinDescription {
    std::vector<SkinPicture> pictures;
    std::vector<SkinAsset> assets;
    std::vector<SkinFontEntry> fonts;
    std::vector<SkinValue> values;

    const SkinPicture* FindPicture(const std::string& name) const;
};

struct DescriptionWord {
    std::string text;
    bool quoted = false;  // began with a quote, so never read as key=value
};

// Reads description files into one description. Every fault is collected with its
// file and line; the result is only trusted when `errors` stays empty.
class SkinDescriptionReader {
public:
    void ReadFile(const std::filesystem::path& path);
    void ReadText(const std::string& text, const std::string& origin);

    // Checks what needs the whole description: rectangles inside their pictures,
    // shared entries that exist, no entry given twice with different values.
    void Validate();

    SkinDescription& Description() { return description_; }
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    void ReadLine(const std::vector<DescriptionWord>& words, int line);
    void Fail(int line, const std::string& message);

    SkinDescription description_;
    std::vector<std::string> errors_;
    std::string origin_;
};

// Splits one line into words: double quotes group words with spaces, key="a b" keeps
// the key. A '#' outside quotes starts a comment. Unbalanced quotes give nullopt.
std::optional<std::vector<DescriptionWord>> SplitDescriptionLine(const std::string& line);

// "l,t,r,b" to a rectangle.
std::optional<ui::Rect> ParseRect(const std::string& text);

}  // namespace q72::skingen
