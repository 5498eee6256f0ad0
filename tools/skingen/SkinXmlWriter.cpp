/*
 * Builds skin.xml's text in one pass: values, then unshared controls, then fonts are appended to
 * their sections, and each section is written as one element holding its entries in that order.
 */
#include "tools/skingen/SkinXmlWriter.h"

#include <map>
#include <sstream>

namespace q72::skingen {

namespace {

// Only &, < and > are replaced, which is enough for text between tags; keys and section names are
// written as given.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string ControlEntry(const SkinControl& control)
{
    std::ostringstream entry;
    const auto& r = control.rect;
    // The face falls back to "Arial" when the control's line sets none.
    entry << control.id << ',' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ','
          << control.options.Get("face", "Arial") << ',' << (control.toggled ? "TRUE" : "FALSE");
    return entry.str();
}

}  // namespace

std::string SkinXmlText(const SkinDescription& description)
{
    // Sections keep the order in which the description first names them.
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections;
    // A section joins order the first time any entry names it; a repeated key is kept as a
    // separate entry, not merged.
    auto add = [&](const std::string& section, const std::string& key, const std::string& text) {
        if (!sections.contains(section)) order.push_back(section);
        sections[section].emplace_back(key, text);
    };
    for (const auto& value : description.values) add(value.section, value.key, value.text);
    for (const auto& picture : description.pictures)
        for (const auto& control : picture.controls)
            if (!control.shared) add(control.section, control.key, ControlEntry(control));
    for (const auto& font : description.fonts)
        add(font.section, font.key, font.key + "," + std::to_string(font.height) + ",0,0,0," + font.face + ",FALSE");

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- Written by skingen from data/skin; edit the description, not this file. -->\n"
        << "<SKIN>\n";
    for (const auto& section : order) {
        xml << "  <" << section << ">\n";
        for (const auto& [key, text] : sections[section])
            xml << "    <" << key << '>' << Escape(text) << "</" << key << ">\n";
        xml << "  </" << section << ">\n";
    }
    xml << "</SKIN>\n";
    return xml.str();
}

}  // namespace q72::skingen
