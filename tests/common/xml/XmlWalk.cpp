/*
 * Exercises a loaded CXmlDocument end to end: it checks that every index record stays in range,
 * reads all text through the index, walks down level by level with navigation, runs a section/key
 * look-up, appends one element and saves. The bounds check runs both before and after the append.
 * Its abort stops the process before a stray record is used to index text or other records.
 */
#include "tests/common/xml/XmlWalk.h"

#include "common/xml/XmlLookup.h"

#include <cstdlib>
#include <string>

namespace q72::test {

namespace {

void CheckBounds(const CXmlDocument& document)
{
    const ElementIndex& index = document.Index();
    for (uint32_t r = 1; r < index.Count(); ++r) {
        const ElementRecord& e = index[r];
        // The sum is widened to size_t so that a large start plus length cannot wrap before it is
        // compared. Record links must stay below Count(); 0 is allowed because it means "none".
        if (size_t(e.start) + e.length > document.Text().size() || e.parent >= index.Count() ||
            e.firstChild >= index.Count() || e.nextSibling >= index.Count() || e.previousSibling >= index.Count())
            std::abort();
    }
}

}  // namespace

void WalkDocument(CXmlDocument& document, const std::filesystem::path& scratch)
{
    CheckBounds(document);
    const ElementIndex& index = document.Index();
    size_t characters = 0;
    // The lengths are summed only so that each read returns a result that is used.
    for (uint32_t r = 1; r < index.Count(); ++r) characters += document.TextOf(r).size() + document.NameOf(r).size();

    // Down the first elements of every level, reading every sibling on the way.
    document.ResetPosition();
    // Each pass reads the first element at the current level and all of its children. It then
    // resets and descends one level further, pressing FindNext then StepInto depth+1 times. The
    // walk ends when a level has no element, or after 64 levels.
    for (int depth = 0; depth < 64 && document.FindNext(); ++depth) {
        characters += document.GetText().size();
        while (document.FindChild()) characters += document.GetChildText().size();
        document.ResetPosition();
        for (int d = 0; d <= depth && document.FindNext() && document.StepInto(); ++d) {
        }
    }

    // The chain root, its first child, then that child's first child supplies a section and key
    // name to look up. A missing level gives 0, and the walk goes on with NameOf(0).
    uint32_t root = index[0].firstChild;
    uint32_t section = root ? index[root].firstChild : 0;
    uint32_t key = section ? index[section].firstChild : 0;
    std::u16string sectionName(document.NameOf(section)), keyName(document.NameOf(key));
    characters += LookUpSectionKey(document, sectionName, keyName).size();
    (void)characters;

    document.ResetPosition();
    // The value holds '<' and '&', so the append also exercises escaping. The second bounds check
    // then confirms that the writer moved the following records correctly.
    if (document.FindNext() && document.StepInto()) document.AppendElement(u"Added", u"a<b&c");
    CheckBounds(document);
    document.SaveFile(scratch);
}

}  // namespace q72::test
