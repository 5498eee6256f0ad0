#pragma once

#include "common/xml/CXmlDocument.h"

#include <filesystem>

namespace q72::test {

// Reads every element of a loaded document by index and through navigation,
// runs the look-ups, appends an element and saves to `scratch`. Traps when a
// record points outside the text.
void WalkDocument(CXmlDocument& document, const std::filesystem::path& scratch);

}  // namespace q72::test
