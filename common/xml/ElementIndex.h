#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace q72 {

// One element of a parsed document. Offsets are into the document text, so
// navigation never copies the text. A plain record: `ElementRecord {}` is
// all zero, and pages are not cleared before records are appended to them.
struct ElementRecord {
    uint32_t start;          // the "<" of the start tag
    uint32_t length;         // the whole element including its end tag
    uint32_t tagLengths;     // start-tag length (low 22 bits), end-tag length (high 10 bits)
    uint32_t flagsAndLevel;  // nesting depth (low 16 bits) and the ElementFlag bits
    uint32_t parent;
    uint32_t firstChild;
    uint32_t nextSibling;
    // The first child's previous sibling is the last child, so appending a
    // child is constant time.
    uint32_t previousSibling;
};
static_assert(sizeof(ElementRecord) == 32);

enum ElementFlag : uint32_t {
    FirstChildFlag = 0x10000,
    EmptyTagFlag = 0x20000,
    UnendedFlag = 0x40000,
    IllFormedFlag = 0x80000,  // on record 0: the whole document
};

// The element records of one document, addressed by a 32-bit index whose high
// 16 bits select a page and whose low 16 bits the record inside it. Pages keep
// their place when the table grows, so a large document never moves its
// records around as a whole.
class ElementIndex {
public:
    static constexpr uint32_t PageSize = 65536;
    static constexpr uint32_t MaxStartTagLength = (1u << 22) - 1;
    static constexpr uint32_t MaxEndTagLength = (1u << 10) - 1;
    static constexpr uint32_t MaxLevel = 0xFFFF;

    ElementIndex();

    // Drops every record but record 0 (the document level) and makes room for
    // `expected` records.
    void Reset(size_t expected);

    // Appends a zeroed record and returns its index.
    uint32_t Append();
    uint32_t Count() const { return count_; }
    uint32_t Capacity() const { return capacity_; }

    ElementRecord& operator[](uint32_t index) { return pages_[index >> 16][index & 0xFFFF]; }
    const ElementRecord& operator[](uint32_t index) const { return pages_[index >> 16][index & 0xFFFF]; }

    // Links `child` as the last child of `parent` in constant time.
    void LinkAsLastChild(uint32_t parent, uint32_t child);
    // Links `child` right after `sibling`, under the same parent.
    void LinkAfter(uint32_t sibling, uint32_t child);

    // Tag lengths saturate at their field width; the document measures the
    // tags again from the text when they do.
    static uint32_t StoredStartTagLength(const ElementRecord& r) { return r.tagLengths & MaxStartTagLength; }
    static uint32_t StoredEndTagLength(const ElementRecord& r) { return r.tagLengths >> 22; }
    static void SetTagLengths(ElementRecord& r, size_t startTag, size_t endTag);
    static uint32_t Level(const ElementRecord& r) { return r.flagsAndLevel & 0xFFFF; }
    static void SetLevel(ElementRecord& r, uint32_t level);

private:
    void Grow();

    std::vector<std::unique_ptr<ElementRecord[]>> pages_;
    std::vector<uint32_t> pageSizes_;
    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
};

}  // namespace q72
