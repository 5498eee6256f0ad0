/*
 * Helpers that turn a parsed CXmlDocument into plain strings the tests can compare. They read the
 * document in two ways: its ResultText, cut at every '<', and its ElementIndex, followed from
 * record 0 by firstChild and nextSibling links until a link is 0. Outline gives a compact tree for
 * shape checks. IndexDump lists each record's raw fields, so two documents can be compared record
 * by record.
 */
#include "tests/common/xml/XmlTestSupport.h"

#include "common/Utf16.h"

#include <sstream>

namespace q72::test {

std::string Narrow(std::u16string_view text)
{
    return Utf16ToUtf8(text);
}

std::vector<std::string> RecordNames(const CXmlDocument& document)
{
    std::vector<std::string> names;
    // Each '<' yields one entry, running from after the '<' up to the next space, '/' or '>'. A
    // closing tag such as "</a>" has its '/' at once, so it yields an empty entry.
    std::string text = Narrow(document.ResultText());
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
        names.push_back(text.substr(at + 1, text.find_first_of(" />", at) - at - 1));
    return names;
}

namespace {

void OutlineOf(const CXmlDocument& document, uint32_t first, std::string& out)
{
    const ElementIndex& index = document.Index();
    // A link of 0 ends a sibling chain. Record 0 is never anyone's sibling or child, so 0 can
    // serve as the terminator.
    for (uint32_t e = first; e != 0; e = index[e].nextSibling) {
        if (e != first) out += ',';
        out += Narrow(document.NameOf(e));
        // Both marks can follow one name. Children come after them in parentheses, so
        // "<r><a/><b>t</b></r>" gives "r(a/,b)".
        if (index[e].flagsAndLevel & EmptyTagFlag) out += '/';
        if (index[e].flagsAndLevel & UnendedFlag) out += '~';
        if (index[e].firstChild != 0) {
            out += '(';
            OutlineOf(document, index[e].firstChild, out);
            out += ')';
        }
    }
}

void DumpOf(const CXmlDocument& document, uint32_t first, std::ostringstream& out)
{
    const ElementIndex& index = document.Index();
    for (uint32_t e = first; e != 0; e = index[e].nextSibling) {
        const ElementRecord& r = index[e];
        out << Narrow(document.NameOf(e)) << ' ' << r.start << ' ' << r.length << ' ' << r.tagLengths << ' '
            << r.flagsAndLevel << " parent=" << Narrow(document.NameOf(r.parent)) << '\n';
        // Depth first: a record's whole subtree is printed before its next sibling, which gives
        // document order.
        DumpOf(document, r.firstChild, out);
    }
}

}  // namespace

std::string Outline(const CXmlDocument& document)
{
    std::string out;
    OutlineOf(document, document.Index()[0].firstChild, out);
    return out;
}

std::string IndexDump(const CXmlDocument& document)
{
    std::ostringstream out;
    // Record 0 stands for the whole document; only its length is printed, and its children start
    // the walk.
    out << "document " << document.Index()[0].length << '\n';
    DumpOf(document, document.Index()[0].firstChild, out);
    return out.str();
}

}  // namespace q72::test
