#pragma once

#include "common/xml/CXmlDocument.h"
#include "tests/support/TemporaryFolder.h"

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

}  // namespace q72::test
