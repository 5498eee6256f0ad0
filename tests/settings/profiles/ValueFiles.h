#pragma once
// Reading the profile and macro files as lines.

#include <string>
#include <vector>

namespace q72::test {

// The lines of a file ended by CR LF, without their ends; a last line without
// one is kept as it is and marks the file as not ended.
inline std::vector<std::string> CrLfLines(const std::string& bytes, bool& allEnded)
{
    std::vector<std::string> lines;
    allEnded = true;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            allEnded = false;
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// "<name>text</name>" for one line of such a file.
inline std::string Element(const std::string& name, const std::string& text)
{
    return text.empty() ? "<" + name + "/>" : "<" + name + ">" + text + "</" + name + ">";
}

}  // namespace q72::test
