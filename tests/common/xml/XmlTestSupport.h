#pragma once

#include "common/xml/CXmlDocument.h"

#include <filesystem>
#include <string>
#include <vector>

namespace q72::test {

// The record names of a ResultText, in order.
std::vector<std::string> RecordNames(const CXmlDocument& document);

// The element tree as text: names, children in parentheses, "/" after an
// empty-element tag and "~" after an unended one, siblings separated by ",".
std::string Outline(const CXmlDocument& document);

// Every element in document order with its name, offsets, tag lengths,
// flags and level: equal for two documents whose indexes agree.
std::string IndexDump(const CXmlDocument& document);

std::string Narrow(std::u16string_view text);

// A folder of its own under the system's temporary folder, removed again.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    std::filesystem::path File(const std::string& name) const { return path_ / name; }
    std::filesystem::path Write(const std::string& name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& path);

}  // namespace q72::test
