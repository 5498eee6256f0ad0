#pragma once

#include "common/xml/ElementIndex.h"
#include "common/xml/XmlDocumentFlags.h"
#include "common/xml/XmlResultLog.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace q72 {

// The one XML class of the system: the whole document as one UTF-16 text and
// an index of its elements beside it. Navigation moves a current position
// through the index; reading decodes the text of one element; writing splices
// markup into the text and moves the index along. The parser is tolerant, so
// a hand-edited data file stays readable as far as it goes.
//
// Positions: the parent position is the element whose children form the
// current level (0 = the document level, whose first element is the root);
// the current element is one of that level; the child position is one of the
// current element's children.
class CXmlDocument {
public:
    CXmlDocument();

    // Replaces the text and parses it; nothing (as opposed to an empty text)
    // empties the document without parsing.
    bool SetText(std::optional<std::u16string_view> text);
    // False, with an empty document and a "file_error" record, when the file
    // cannot be read.
    bool LoadFile(const std::filesystem::path& path);
    bool SaveFile(const std::filesystem::path& path);
    // Room for a text of about that many characters, for a writer that knows its
    // document's size: growing a large text step by step copies it each time.
    void Reserve(std::size_t characters) { text_.reserve(characters); }

    void ResetPosition();
    // The next element of the current level with that tag name (any element
    // for an empty name; none for a name starting with "/").
    bool FindNext(std::u16string_view name = {});
    // The next child of the current element with that tag name.
    bool FindChild(std::u16string_view name = {});
    // The current element becomes the level, the child position its current.
    bool StepInto();

    std::u16string GetText() const { return TextOf(current_); }
    std::u16string GetChildText() const { return TextOf(child_); }

    // Inserts <name>value</name> (or <name/>) and a line break after the
    // current element, or at the end of the current level when there is
    // none; the new element becomes current.
    bool AppendElement(std::u16string_view name, std::u16string_view value = {});

    const std::u16string& Text() const { return text_; }
    const std::u16string& ResultText() const { return log_.Text(); }
    uint32_t Flags() const { return flags_; }

    // The index itself, for walking every element at once.
    const ElementIndex& Index() const { return index_; }
    uint32_t ParentPosition() const { return parent_; }
    uint32_t CurrentPosition() const { return current_; }
    uint32_t ChildPosition() const { return child_; }
    std::u16string_view NameOf(uint32_t element) const;
    // The decoded content of an element: empty for the document level, an
    // element with child elements, an empty-element tag or an unended one.
    std::u16string TextOf(uint32_t element) const;

private:
    void Parse();
    void Clear();
    bool NameMatches(uint32_t element, std::u16string_view name) const;
    uint32_t FirstMatch(uint32_t from, std::u16string_view name) const;
    size_t StartTagLength(const ElementRecord& r) const;
    size_t EndTagLength(const ElementRecord& r) const;
    size_t AfterLineBreak(size_t offset) const;
    uint32_t InsertElement(size_t at, uint32_t parent, std::u16string_view markup, std::u16string_view name,
                           bool empty);
    void ShiftAfter(size_t at, ptrdiff_t delta, uint32_t except);
    void OpenEmptyParent(uint32_t parent);

    std::u16string text_;
    ElementIndex index_;
    XmlResultLog log_;
    uint32_t flags_ = 0;
    uint32_t parent_ = 0;
    uint32_t current_ = 0;
    uint32_t child_ = 0;
};

}  // namespace q72
