#include "common/xml/XmlParser.h"

#include "common/xml/ElementIndex.h"
#include "common/xml/XmlResultLog.h"
#include "common/xml/XmlTokenizer.h"

#include <unordered_map>
#include <vector>

namespace q72 {

namespace {

// Records per character of text that a typical document needs.
constexpr size_t CharactersPerRecord = 64;
constexpr size_t SpareRecords = 8;

class ParseRun {
public:
    ParseRun(std::u16string_view text, ElementIndex& index, XmlResultLog& log) : text_(text), index_(index), log_(log)
    {
        open_.push_back({0, {}});
    }

    void Run()
    {
        XmlTokenizer tokens(text_, &log_);
        XmlToken t;
        while (tokens.Next(t)) {
            if (t.kind == TokenKind::StartTag || t.kind == TokenKind::EmptyElementTag)
                StartTag(t);
            else if (t.kind == TokenKind::EndTag)
                EndTag(t);
        }
        CloseUnended(1, text_.size());
        SetParentsAndLevels();
        CheckRoot();
    }

private:
    struct OpenElement {
        uint32_t index;
        std::u16string_view name;
    };

    void StartTag(const XmlToken& t)
    {
        uint32_t r = index_.Append();
        if (r == 0) return;
        ElementRecord& record = index_[r];
        record.start = static_cast<uint32_t>(t.start);
        record.length = static_cast<uint32_t>(t.end - t.start);
        ElementIndex::SetTagLengths(record, t.end - t.start, 0);
        index_.LinkAsLastChild(open_.back().index, r);
        if (t.kind == TokenKind::EmptyElementTag) {
            record.flagsAndLevel |= EmptyTagFlag;
            return;
        }
        std::u16string_view name = text_.substr(t.start + 1, t.nameEnd - t.start - 1);
        if (depthsIndexed_) depthsByName_[name].push_back(open_.size());
        open_.push_back({r, name});
    }

    void EndTag(const XmlToken& t)
    {
        std::u16string_view name = text_.substr(t.start + 2, t.nameEnd - t.start - 2);
        size_t depth = OpenDepthOf(name);
        if (depth == 0) {
            log_.Add(u"lone_end_tag", XmlResultLog::Attribute{u"tagname", name});
            index_[0].flagsAndLevel |= IllFormedFlag;
            index_[open_.back().index].flagsAndLevel |= IllFormedFlag;
            return;
        }
        CloseUnended(depth + 1, t.start);
        ElementRecord& matched = index_[open_.back().index];
        matched.length = static_cast<uint32_t>(t.end - matched.start);
        ElementIndex::SetTagLengths(matched, ElementIndex::StoredStartTagLength(matched), t.end - t.start);
        Pop();
    }

    // Where the innermost open element of that name sits in the stack; 0 for
    // none. Well-formed text closes the top element, and a shallow stack is
    // walked; only a deep one pays for an index of names, so that a long run
    // of stray end tags cannot make the parse quadratic.
    size_t OpenDepthOf(std::u16string_view name)
    {
        if (open_.back().name == name) return open_.size() - 1;
        if (!depthsIndexed_ && open_.size() > ShallowStack) {
            for (size_t depth = 1; depth < open_.size(); ++depth) depthsByName_[open_[depth].name].push_back(depth);
            depthsIndexed_ = true;
        }
        if (depthsIndexed_) {
            auto found = depthsByName_.find(name);
            return found == depthsByName_.end() || found->second.empty() ? 0 : found->second.back();
        }
        for (size_t depth = open_.size() - 1; depth > 0; --depth) {
            if (open_[depth].name == name) return depth;
        }
        return 0;
    }

    void Pop()
    {
        if (depthsIndexed_) depthsByName_[open_.back().name].pop_back();
        open_.pop_back();
    }

    // Closes the open elements from the innermost down to `depth`: each keeps
    // only its start tag and its would-be children follow it as siblings.
    void CloseUnended(size_t depth, size_t closedAt)
    {
        while (open_.size() > depth) {
            uint32_t e = open_.back().index;
            ElementRecord& record = index_[e];
            log_.Add(u"unended_start_tag", XmlResultLog::Attribute{u"tagname", open_.back().name},
                     XmlResultLog::Number{u"offset", record.start}, closedAt);
            record.flagsAndLevel |= UnendedFlag;
            record.length = ElementIndex::StoredStartTagLength(record);
            Pop();
            if (record.firstChild == 0) continue;
            ElementRecord& parent = index_[open_.back().index];
            ElementRecord& firstChild = index_[record.firstChild];
            uint32_t lastChild = firstChild.previousSibling;
            // The unended element is its parent's last child while it is open.
            record.nextSibling = record.firstChild;
            firstChild.previousSibling = e;
            firstChild.flagsAndLevel &= ~FirstChildFlag;
            index_[parent.firstChild].previousSibling = lastChild;
            record.firstChild = 0;
        }
    }

    // Records are in document order, so a parent is always seen before its
    // children.
    void SetParentsAndLevels()
    {
        ElementIndex::SetLevel(index_[0], 0);
        for (uint32_t r = 0; r < index_.Count(); ++r) {
            uint32_t level = ElementIndex::Level(index_[r]) + 1;
            for (uint32_t c = index_[r].firstChild; c != 0; c = index_[c].nextSibling) {
                index_[c].parent = r;
                ElementIndex::SetLevel(index_[c], level);
            }
        }
    }

    void CheckRoot()
    {
        uint32_t root = index_[0].firstChild;
        if (root == 0)
            log_.Add(u"no_root_element");
        else if (index_[root].nextSibling != 0)
            log_.Add(u"root_has_sibling");
    }

    std::u16string_view text_;
    ElementIndex& index_;
    XmlResultLog& log_;
    std::vector<OpenElement> open_;
    // Where each open name sits in the stack, so that an end tag finds its
    // element without walking a deep stack.
    std::unordered_map<std::u16string_view, std::vector<size_t>> depthsByName_;
    bool depthsIndexed_ = false;
    static constexpr size_t ShallowStack = 32;
};

}  // namespace

void XmlParser::Parse(std::u16string_view text, ElementIndex& index, XmlResultLog& log)
{
    index.Reset(text.size() / CharactersPerRecord + SpareRecords);
    index[0].length = static_cast<uint32_t>(text.size());
    ParseRun(text, index, log).Run();
}

std::u16string_view XmlParser::TagName(std::u16string_view text, size_t start)
{
    size_t end = start + 1;
    while (end < text.size() && !XmlTokenizer::IsSpace(text[end]) && text[end] != u'/' && text[end] != u'>') ++end;
    return text.substr(start + 1, end - start - 1);
}

}  // namespace q72
