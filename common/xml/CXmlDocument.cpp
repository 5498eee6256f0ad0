/*
 * Loads, saves, navigates, reads and appends to an XML document held as one UTF-16 text, with an
 * element index built from that text. SetText and LoadFile replace the text and parse it again,
 * which also resets the three positions. FindNext, FindChild and StepInto move the parent, current
 * and child positions along the index's sibling chains, and TextOf measures an element's tags and
 * decodes what lies between them. AppendElement splices new markup into the text and keeps the
 * index in step through InsertElement and ShiftAfter, so no reparse is needed. Record starts and
 * lengths are offsets into text_, and record 0's length is kept equal to the whole text.
 */
#include "common/xml/CXmlDocument.h"

#include "common/Utf16.h"
#include "common/xml/XmlFileCodec.h"
#include "common/xml/XmlParser.h"
#include "common/xml/XmlText.h"
#include "common/xml/XmlTokenizer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <span>

namespace q72 {

namespace {

using Number = XmlResultLog::Number;

// Offsets in the index are 32 bits; a file this large is refused rather than
// indexed wrongly.
constexpr uintmax_t MaxFileSize = uintmax_t(1) << 30;
// Every appended element is followed by this break; AfterLineBreak also accepts a lone LF from an
// edited file.
constexpr std::u16string_view LineBreak = u"\r\n";

std::u16string SystemMessage(int error)
{
    return Utf8ToUtf16(std::strerror(error));
}

// This only rejects the characters that would break the markup built from the name; the other
// characters after the first are not checked.
bool IsValidName(std::u16string_view name)
{
    if (name.empty() || !XmlTokenizer::IsNameStart(name[0])) return false;
    return name.find_first_of(u" \t\r\n/<>=\"'&") == name.npos;
}

}  // namespace

CXmlDocument::CXmlDocument() = default;

void CXmlDocument::Clear()
{
    text_.clear();
    index_.Reset(0);
    ResetPosition();
}

void CXmlDocument::Parse()
{
    XmlParser::Parse(text_, index_, log_);
    ResetPosition();
}

bool CXmlDocument::SetText(std::optional<std::u16string_view> text)
{
    log_.Clear();
    // SaveFile passes flags_ to the encoder, so the byte order mark bits from an earlier LoadFile
    // are dropped here.
    flags_ &= ~ByteOrderMarks;
    if (!text) {
        Clear();
        return true;
    }
    text_ = *text;
    Parse();
    return true;
}

bool CXmlDocument::LoadFile(const std::filesystem::path& path)
{
    log_.Clear();
    flags_ &= ~ByteOrderMarks;
    Clear();
    // Cleared so that after a failed open, errno reports that open and not some earlier error.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    std::error_code sizeError;
    uintmax_t size = file ? std::filesystem::file_size(path, sizeError) : 0;
    if (!file || sizeError || size > MaxFileSize) {
        // A failed open reports errno, a failed size query reports its error code, and a file over
        // MaxFileSize reports EFBIG; a zero falls back to EIO.
        int error = !file ? errno : sizeError ? sizeError.value() : EFBIG;
        log_.Add(u"file_error", XmlResultLog::Attribute{u"msg", SystemMessage(error ? error : EIO)});
        return false;
    }
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
    file.read(reinterpret_cast<char*>(buffer.get()), std::streamsize(size));
    // gcount limits the bytes to what was actually read, so a file that shrank after its size was
    // taken is decoded only as far as it goes.
    std::span<const uint8_t> bytes(buffer.get(), size_t(file.gcount()));
    log_.Add(u"read", {}, Number{u"length", bytes.size()});
    XmlFileCodec::Decoded decoded = XmlFileCodec::Decode(bytes, log_);
    text_ = std::move(decoded.text);
    // The OR keeps the other flag bits; the mark bits were cleared above.
    flags_ |= decoded.flags;
    Parse();
    return true;
}

// The bytes go to a file beside the target that then replaces it, so that a
// full disk or a failing write leaves the previous file as it was.
bool CXmlDocument::SaveFile(const std::filesystem::path& path)
{
    std::string bytes = XmlFileCodec::Encode(text_, flags_, log_);
    std::filesystem::path partial = path;
    partial += u".part";
    errno = 0;
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    if (file) file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // close flushes the stream, and a failed flush sets the failbit, so the check before the
    // rename also catches late write errors.
    if (file) file.close();
    std::error_code renameError;
    if (file) std::filesystem::rename(partial, path, renameError);
    if (!file || renameError) {
        // renameError can only be set once the stream has succeeded, so when it is clear the
        // stream's errno is reported.
        int error = renameError ? renameError.value() : errno;
        log_.Add(u"file_error", XmlResultLog::Attribute{u"msg", SystemMessage(error ? error : EIO)});
        std::error_code ignored;
        // The partial file is removed whatever failed, and any error from removing it is ignored.
        std::filesystem::remove(partial, ignored);
        return false;
    }
    log_.Add(u"write", {}, Number{u"length", bytes.size()});
    return true;
}

void CXmlDocument::ResetPosition()
{
    parent_ = 0;
    current_ = 0;
    child_ = 0;
}

std::u16string_view CXmlDocument::NameOf(uint32_t element) const
{
    // Element 0 is the document level, which has no tag of its own.
    if (element == 0 || element >= index_.Count()) return {};
    return XmlParser::TagName(text_, index_[element].start);
}

// Compared in place: the character after the would-be name must end a name,
// which turns most names of another length away before any comparison.
bool CXmlDocument::NameMatches(uint32_t element, std::u16string_view name) const
{
    // An empty name matches every element.
    if (name.empty()) return true;
    size_t nameStart = size_t(index_[element].start) + 1;
    size_t after = nameStart + name.size();
    // A name that reaches the end of the text has no character after it to end it, so it cannot
    // match.
    if (after >= text_.size()) return false;
    char16_t next = text_[after];
    // Looking for a against <ab>, the b after one character does not end a name, so no comparison
    // is made. Against <a>, the > passes and the a is compared.
    if (!XmlTokenizer::IsSpace(next) && next != u'/' && next != u'>') return false;
    return std::u16string_view(text_).substr(nameStart, name.size()) == name;
}

// The first element from `from` on along the sibling chain that bears the
// name; 0 for none.
uint32_t CXmlDocument::FirstMatch(uint32_t from, std::u16string_view name) const
{
    // A name starting with / could match the text of an end tag, so it never matches.
    if (name.starts_with(u'/')) return 0;
    for (uint32_t e = from; e != 0; e = index_[e].nextSibling) {
        if (NameMatches(e, name)) return e;
    }
    return 0;
}

bool CXmlDocument::FindNext(std::u16string_view name)
{
    // Without a current element the search starts at the level's first child; with one, it starts
    // just after it.
    uint32_t found = FirstMatch(current_ ? index_[current_].nextSibling : index_[parent_].firstChild, name);
    if (found == 0) return false;
    current_ = found;
    // A new current element starts its children from the beginning.
    child_ = 0;
    return true;
}

bool CXmlDocument::FindChild(std::u16string_view name)
{
    // With no current element, this first moves to the level's first element, and fails when the
    // level is empty.
    if (current_ == 0 && !FindNext()) return false;
    uint32_t found = FirstMatch(child_ ? index_[child_].nextSibling : index_[current_].firstChild, name);
    if (found == 0) return false;
    child_ = found;
    return true;
}

bool CXmlDocument::StepInto()
{
    if (current_ == 0) return false;
    parent_ = current_;
    // child_ may be 0, which leaves the new level without a current element, so the next FindNext
    // starts from its first child.
    current_ = child_;
    child_ = 0;
    return true;
}

size_t CXmlDocument::StartTagLength(const ElementRecord& r) const
{
    size_t stored = ElementIndex::StoredStartTagLength(r);
    // A stored length below the maximum is exact. At the maximum the field is saturated, so the
    // tag is scanned for its closing > instead.
    if (stored < ElementIndex::MaxStartTagLength) return stored;
    size_t gt = XmlTokenizer::FindStartTagEnd(text_, r.start + 1);
    return gt == text_.npos ? stored : gt + 1 - r.start;
}

// An end tag holds no "<" after its first character, so a saturated length is
// measured back from the element's end.
size_t CXmlDocument::EndTagLength(const ElementRecord& r) const
{
    size_t stored = ElementIndex::StoredEndTagLength(r);
    if (stored < ElementIndex::MaxEndTagLength || r.length == 0) return stored;
    // The last < inside the element begins its end tag. One found before start lies outside the
    // element, so the saturated value stands. A length of 0 was excluded above, because start +
    // length - 1 would point before the element.
    size_t lt = text_.rfind(u'<', r.start + r.length - 1);
    return lt == text_.npos || lt < r.start ? stored : r.start + r.length - lt;
}

std::u16string CXmlDocument::TextOf(uint32_t element) const
{
    if (element == 0 || element >= index_.Count()) return {};
    const ElementRecord& r = index_[element];
    if ((r.flagsAndLevel & (EmptyTagFlag | UnendedFlag)) || r.firstChild != 0) return {};
    size_t startTag = StartTagLength(r), endTag = EndTagLength(r);
    // Records whose tag lengths or span do not fit inside the text are rejected, so substr never
    // runs past it.
    if (startTag + endTag > r.length || size_t(r.start) + r.length > text_.size()) return {};
    return ReadContent(std::u16string_view(text_).substr(r.start + startTag, r.length - startTag - endTag));
}

size_t CXmlDocument::AfterLineBreak(size_t offset) const
{
    if (std::u16string_view(text_).substr(offset).starts_with(LineBreak)) return offset + LineBreak.size();
    if (offset < text_.size() && text_[offset] == u'\n') return offset + 1;
    return offset;
}

bool CXmlDocument::AppendElement(std::u16string_view name, std::u16string_view value)
{
    if (!IsValidName(name)) return false;
    bool empty = value.empty();
    std::u16string markup = u"<" + std::u16string(name);
    markup += empty ? u"/>" : u">" + EscapeText(value) + u"</" + std::u16string(name) + u">";
    markup += LineBreak;
    // The size check comes before any change, so a refused append leaves both the text and the
    // index untouched.
    if (text_.size() + markup.size() + name.size() * 2 + 16 > MaxFileSize) return false;

    // When there is a current element, its parent owns the new sibling; otherwise the element goes
    // into parent_ itself.
    uint32_t parent = current_ ? index_[current_].parent : parent_;
    const ElementRecord& p = index_[parent];
    uint32_t created;
    if (current_ != 0) {
        const ElementRecord& c = index_[current_];
        // The new element goes after the current element and its line break, and is linked right
        // after it.
        created = InsertElement(AfterLineBreak(size_t(c.start) + c.length), parent, markup, name, empty);
        index_.LinkAfter(current_, created);
    } else if (parent == 0) {
        created = InsertElement(text_.size(), parent, markup, name, empty);
        index_.LinkAsLastChild(0, created);
    } else if (p.firstChild != 0) {
        // The first child's previousSibling is taken as the last child, and the new element goes
        // after that child and its line break.
        const ElementRecord& last = index_[index_[p.firstChild].previousSibling];
        created = InsertElement(AfterLineBreak(size_t(last.start) + last.length), parent, markup, name, empty);
        index_.LinkAsLastChild(parent, created);
    } else if (p.flagsAndLevel & (EmptyTagFlag | UnendedFlag)) {
        // An element with no room for children is first rewritten as a start tag and an end tag.
        // The call then runs again and takes the last branch, because the parent still has no
        // child and has neither flag any more.
        OpenEmptyParent(parent);
        return AppendElement(name, value);
    } else {
        // The element goes before the parent's end tag: <a/> opened to <a>CRLF</a> and then given
        // b with value x becomes <a>CRLF<b>x</b>CRLF</a>.
        created = InsertElement(size_t(p.start) + p.length - EndTagLength(p), parent, markup, name, empty);
        index_.LinkAsLastChild(parent, created);
    }
    // The level is set after linking, one deeper than the parent's level.
    ElementIndex::SetLevel(index_[created], ElementIndex::Level(index_[parent]) + 1);
    current_ = created;
    child_ = 0;
    parent_ = parent;
    return true;
}

// Writes an element that has no content yet (an empty-element tag, or a start
// tag whose end was never found) out as a start tag, a line break and an end
// tag, so that children can go between them.
void CXmlDocument::OpenEmptyParent(uint32_t parent)
{
    ElementRecord& p = index_[parent];
    size_t startTag = StartTagLength(p);
    std::u16string endTag = u"</" + std::u16string(NameOf(parent)) + u">";
    bool emptyTag = p.flagsAndLevel & EmptyTagFlag;
    // For <a/>, at points at the /, and the two characters /> become >CRLF</a>: 7 characters for
    // 2, so delta is 5, and the start tag <a> is one character shorter than <a/>. For an unended
    // <a>, nothing is removed and CRLF</a> goes right after the start tag.
    size_t at = p.start + startTag - (emptyTag ? 2 : 0);
    std::u16string replacement = (emptyTag ? u">" : u"") + std::u16string(LineBreak) + endTag;
    size_t removed = emptyTag ? 2 : 0;
    text_.replace(at, removed, replacement);
    ptrdiff_t delta = ptrdiff_t(replacement.size()) - ptrdiff_t(removed);
    // The parent's own start lies before at, so only its length grows, along with the lengths of
    // its ancestors.
    ShiftAfter(at, delta, parent);
    ElementRecord& opened = index_[parent];
    opened.flagsAndLevel &= ~(EmptyTagFlag | UnendedFlag);
    ElementIndex::SetTagLengths(opened, startTag - (emptyTag ? 1 : 0), endTag.size());
}

// Puts `markup` into the text at `at` and adds the record of the element it
// holds; the caller links it.
uint32_t CXmlDocument::InsertElement(size_t at, uint32_t parent, std::u16string_view markup, std::u16string_view name,
                                     bool empty)
{
    text_.insert(at, markup);
    // Shifting before Append keeps the new record from being moved. A record starting exactly at
    // at, such as a following sibling, moves behind the inserted markup.
    ShiftAfter(at, ptrdiff_t(markup.size()), parent);
    uint32_t created = index_.Append();
    ElementRecord& r = index_[created];
    r.start = static_cast<uint32_t>(at);
    // The length leaves out the trailing line break, which belongs to no element.
    r.length = static_cast<uint32_t>(markup.size() - LineBreak.size());
    if (empty) {
        r.flagsAndLevel |= EmptyTagFlag;
        // An empty-element tag is all start tag: for <c/>, the start tag and the element are both
        // 4 long and the end tag is 0.
        ElementIndex::SetTagLengths(r, r.length, 0);
    } else {
        // <name> is the name's length plus 2, and </name> is the name's length plus 3.
        ElementIndex::SetTagLengths(r, name.size() + 2, name.size() + 3);
    }
    return created;
}

// Moves every record that starts at or after `at` and lengthens the elements
// that enclose the edit: `innermost` and its ancestors.
void CXmlDocument::ShiftAfter(size_t at, ptrdiff_t delta, uint32_t innermost)
{
    // Record 0 is skipped here; its length is set to the whole text below.
    for (uint32_t r = 1; r < index_.Count(); ++r) {
        if (index_[r].start >= at) index_[r].start = static_cast<uint32_t>(index_[r].start + delta);
    }
    // The walk goes from innermost up to the document level, without including it.
    for (uint32_t a = innermost; a != 0; a = index_[a].parent)
        index_[a].length = static_cast<uint32_t>(index_[a].length + delta);
    index_[0].length = static_cast<uint32_t>(text_.size());
}

}  // namespace q72
