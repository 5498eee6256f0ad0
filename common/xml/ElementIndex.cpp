/*
 * Stores element records in pages of up to 65536 slots, addressed by the high and low halves of an
 * index, and grows capacity by half whenever it fills. It also links records into parent, child
 * and sibling chains by index. Record 0 is the document level and is appended by every Reset, so 0
 * also serves as "no link" in the child and sibling fields.
 */
#include "common/xml/ElementIndex.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace q72 {

ElementIndex::ElementIndex()
{
    Reset(0);
}

void ElementIndex::Reset(size_t expected)
{
    pages_.clear();
    pageSizes_.clear();
    count_ = 0;
    // Capacity is at least 1, so Reset(0) still has room for record 0.
    capacity_ = static_cast<uint32_t>(std::clamp<size_t>(expected, 1, std::numeric_limits<uint32_t>::max()));
    Append();
}

uint32_t ElementIndex::Append()
{
    if (count_ == std::numeric_limits<uint32_t>::max())
        return 0;  // Unreachable for any text a 32-bit offset can address.
    if (count_ == capacity_) {
        // Grows by half and by at least one: capacity 1 becomes 2, and 100 becomes 150. The result
        // is capped at the 32-bit maximum.
        uint64_t grown = uint64_t(capacity_) + std::max<uint32_t>(capacity_ / 2, 1);
        capacity_ = static_cast<uint32_t>(std::min<uint64_t>(grown, std::numeric_limits<uint32_t>::max()));
    }
    uint32_t page = count_ >> 16;
    uint32_t slot = count_ & 0xFFFF;
    // A page is created or enlarged at a page boundary or when the last page is full. For example,
    // after Reset(100) page 0 holds 100 slots, and appending record 100 enlarges it to 150.
    if (page == pages_.size() || slot == pageSizes_[page]) Grow();
    ElementRecord& r = pages_[page][slot];
    r = ElementRecord{};
    return count_++;
}

// Sizes the page that the next record falls into to what the capacity asks
// for, copying a partial last page into its larger replacement.
void ElementIndex::Grow()
{
    uint32_t page = count_ >> 16;
    uint64_t pageStart = uint64_t(page) * PageSize;
    // The last page is sized only up to capacity, so small documents never allocate 65536 records.
    uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(PageSize, capacity_ - pageStart));
    std::unique_ptr<ElementRecord[]> fresh(new ElementRecord[wanted]);
    if (page < pages_.size()) {
        std::memcpy(fresh.get(), pages_[page].get(), sizeof(ElementRecord) * pageSizes_[page]);
        pages_[page] = std::move(fresh);
        pageSizes_[page] = wanted;
    } else {
        pages_.push_back(std::move(fresh));
        pageSizes_.push_back(wanted);
    }
}

void ElementIndex::LinkAsLastChild(uint32_t parent, uint32_t child)
{
    ElementRecord& p = (*this)[parent];
    ElementRecord& c = (*this)[child];
    c.parent = parent;
    // The first child is its own previous sibling, which makes it the last child as well.
    if (p.firstChild == 0) {
        p.firstChild = child;
        c.previousSibling = child;
        c.flagsAndLevel |= FirstChildFlag;
        return;
    }
    ElementRecord& first = (*this)[p.firstChild];
    (*this)[first.previousSibling].nextSibling = child;
    c.previousSibling = first.previousSibling;
    first.previousSibling = child;
}

void ElementIndex::LinkAfter(uint32_t sibling, uint32_t child)
{
    ElementRecord& s = (*this)[sibling];
    ElementRecord& c = (*this)[child];
    c.parent = s.parent;
    c.previousSibling = sibling;
    c.nextSibling = s.nextSibling;
    // When the sibling was the last child, the first child's previous link, which names the last
    // child, moves to the new child.
    if (s.nextSibling != 0)
        (*this)[s.nextSibling].previousSibling = child;
    else
        (*this)[(*this)[s.parent].firstChild].previousSibling = child;
    s.nextSibling = child;
}

void ElementIndex::SetTagLengths(ElementRecord& r, size_t startTag, size_t endTag)
{
    uint32_t s = static_cast<uint32_t>(std::min<size_t>(startTag, MaxStartTagLength));
    uint32_t e = static_cast<uint32_t>(std::min<size_t>(endTag, MaxEndTagLength));
    // Overlong tags saturate; for example, a 5,000,000-unit start tag is stored as 4,194,303.
    r.tagLengths = s | (e << 22);
}

void ElementIndex::SetLevel(ElementRecord& r, uint32_t level)
{
    // The flag bits above the low 16 are kept; levels deeper than 65535 are stored as 65535.
    r.flagsAndLevel = (r.flagsAndLevel & ~0xFFFFu) | std::min(level, MaxLevel);
}

}  // namespace q72
