/*
 * Splits a command line into words one character at a time. Spaces and tabs end a word unless they
 * are inside double quotes. Quote characters only switch quoting on or off and are dropped. A
 * backslash directly before a quote yields a literal quote.
 */
#include "platform/Shell.h"

namespace q72::platform {

std::vector<std::string> SplitCommandLine(std::string_view commandLine)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        // Checked before the plain quote case, so `\"d` becomes the word `"d` and quoting is not
        // switched.
        if (c == '\\' && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
            word += '"';
            inWord = true;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    // Keeps a last word with no trailing space, and also a word whose closing quote is missing.
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace q72::platform
