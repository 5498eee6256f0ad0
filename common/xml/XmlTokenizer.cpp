/*
 * Cuts a UTF-16 text into tokens, one per call to Next, each call moving position_ past the token
 * it returns. Text runs reach to the next '<'; at a '<' the following characters choose a helper
 * that fills the token. A '<' that starts nothing becomes a one-character Malformed token and
 * scanning goes on. Markup cut off by the end of the text becomes an Unterminated token, after
 * which Next returns false.
 */
#include "common/xml/XmlTokenizer.h"

#include "common/xml/XmlResultLog.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace q72 {

using namespace std::string_view_literals;

namespace {

// Character data is most of a document's text (a profile file is mostly long
// hexadecimal runs), so the search for the next "<" looks at eight units at a
// time where the processor allows it.
size_t FindLessThan(std::u16string_view text, size_t from)
{
    size_t i = from;
#if defined(__SSE2__)
    const __m128i lessThan = _mm_set1_epi16(u'<');
    // _mm_cmpeq_epi16 sets all 16 bits of a matching lane, and the byte mask gives two bits per
    // lane, so half the lowest set bit is the lane: a '<' in lane 3 sets bits 6 and 7, giving i +
    // 3.
    for (; i + 8 <= text.size(); i += 8) {
        __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, lessThan));
        if (mask != 0) return i + __builtin_ctz(mask) / 2;
    }
#endif
    for (; i < text.size(); ++i) {
        if (text[i] == u'<') return i;
    }
    return text.npos;
}

}  // namespace

XmlTokenizer::XmlTokenizer(std::u16string_view text, XmlResultLog* log) : text_(text), log_(log) {}

bool XmlTokenizer::IsNameStart(char16_t c)
{
    if (c == u'_' || c == u':') return true;
    // Every unit from 'A' upward passes except these five, so letters, '{' to '~' and all
    // non-ASCII units start a name, while digits, '-' and '.' do not.
    return c >= u'A' && c != u'[' && c != u'\\' && c != u']' && c != u'^' && c != u'`';
}

size_t XmlTokenizer::FindStartTagEnd(std::u16string_view text, size_t from)
{
    bool afterEquals = false;
    for (size_t i = from; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'>') return i;
        // A quote opens a value only after '=', with optional spaces between, so in a="x>y" the
        // '>' is skipped; a quote anywhere else is passed over as a plain character.
        if ((c == u'"' || c == u'\'') && afterEquals) {
            i = text.find(c, i + 1);
            if (i == text.npos) return text.npos;
            afterEquals = false;
        } else if (c == u'=') {
            afterEquals = true;
        } else if (!IsSpace(c)) {
            afterEquals = false;
        }
    }
    return text.npos;
}

bool XmlTokenizer::Next(XmlToken& token)
{
    if (finished_ || position_ >= text_.size()) return false;
    if (text_[position_] == u'<') return Markup(position_, token);
    size_t lt = FindLessThan(text_, position_);
    token = {TokenKind::Text, position_, lt == text_.npos ? text_.size() : lt, 0};
    position_ = token.end;
    return true;
}

bool XmlTokenizer::Markup(size_t at, XmlToken& token)
{
    // Offsets past the end read as '\0', so a '<' at the very end fails the name test and becomes
    // Malformed.
    auto charAt = [&](size_t i) -> char16_t { return i < text_.size() ? text_[i] : u'\0'; };
    char16_t first = charAt(at + 1);
    if (first == u'?')
        return Delimited(at, 2, u"?>", TokenKind::ProcessingInstruction, u"processing_instruction", token);
    if (first == u'!') {
        char16_t second = charAt(at + 2);
        if (second == u'-') {
            if (charAt(at + 3) != u'-') return Malformed(at, u"comment_tag_syntax", token);
            return Delimited(at, 4, u"-->", TokenKind::Comment, u"comment", token);
        }
        if (second == u'[') {
            if (text_.substr(at).substr(0, 9) != u"<![CDATA["sv) return Malformed(at, u"cdata_section_syntax", token);
            return Delimited(at, 9, u"]]>", TokenKind::CDataSection, u"cdata_section", token);
        }
        if (second == u'D') return DocumentType(at, token);
        return Malformed(at, u"exclamation_tag_syntax", token);
    }
    if (first == u'/') {
        size_t gt = text_.find(u'>', at + 2);
        if (gt == text_.npos) return Unterminated(at, u"end_tag", token);
        size_t nameEnd = at + 2;
        while (nameEnd < gt && !IsSpace(text_[nameEnd])) ++nameEnd;
        token = {TokenKind::EndTag, at, gt + 1, nameEnd};
        position_ = token.end;
        return true;
    }
    if (!IsNameStart(first)) return Malformed(at, u"first_tag_syntax", token);
    size_t gt = FindStartTagEnd(text_, at + 1);
    if (gt == text_.npos) return Unterminated(at, u"start_tag", token);
    size_t nameEnd = at + 1;
    while (nameEnd < gt && !IsSpace(text_[nameEnd]) && text_[nameEnd] != u'/') ++nameEnd;
    // gt is at least at+2 because the name's first character is not '>', so gt - 1 lies inside the
    // tag; a '/' just before the '>' makes it empty, as in "<br/>".
    bool empty = text_[gt - 1] == u'/';
    token = {empty ? TokenKind::EmptyElementTag : TokenKind::StartTag, at, gt + 1, nameEnd};
    position_ = token.end;
    return true;
}

bool XmlTokenizer::Delimited(size_t at, size_t openerLength, std::u16string_view closer, TokenKind kind,
                             std::u16string_view type, XmlToken& token)
{
    // The closer is searched for after the opener, so "<!-->" does not close on its own dashes and
    // "<?>" is not a whole instruction.
    size_t close = text_.find(closer, at + openerLength);
    if (close == text_.npos) return Unterminated(at, type, token);
    token = {kind, at, close + closer.size(), 0};
    position_ = token.end;
    return true;
}

// "<!D..." up to its ">", quoted literals and an internal subset in brackets
// respected.
bool XmlTokenizer::DocumentType(size_t at, XmlToken& token)
{
    size_t i = at + 2;
    while (i < text_.size()) {
        char16_t c = text_[i];
        if (c == u'>') {
            token = {TokenKind::DocumentType, at, i + 1, 0};
            position_ = token.end;
            return true;
        }
        if (c == u'"' || c == u'\'') {
            i = text_.find(c, i + 1);
            if (i == text_.npos) break;
            ++i;
        } else if (c == u'[') {
            // Inside the internal subset each '<' hands one declaration to SkipSubsetDeclaration,
            // so a ']' inside a declaration or comment does not end the subset.
            ++i;
            while (i < text_.size() && text_[i] != u']') i = text_[i] == u'<' ? SkipSubsetDeclaration(i) : i + 1;
            if (i >= text_.size()) break;
            ++i;
        } else {
            ++i;
        }
    }
    return Unterminated(at, u"document_type", token);
}

// Skips one markup declaration, comment or processing instruction of an
// internal subset; returns the offset after it (the text size when it does
// not end).
size_t XmlTokenizer::SkipSubsetDeclaration(size_t at)
{
    std::u16string_view rest = text_.substr(at);
    size_t end = text_.npos;
    if (rest.starts_with(u"<!--")) {
        end = text_.find(u"-->", at + 4);
        end = end == text_.npos ? end : end + 3;
    } else if (rest.starts_with(u"<?")) {
        end = text_.find(u"?>", at + 2);
        end = end == text_.npos ? end : end + 2;
    } else if (rest.size() > 2 && rest[1] == u'!' && rest[2] >= u'A' && rest[2] <= u'Z') {
        // Declarations such as "<!ENTITY" end at the next '>' under the same quote rule as start
        // tags.
        end = FindStartTagEnd(text_, at + 2);
        end = end == text_.npos ? end : end + 1;
    } else {
        // Anything else is logged and skipped one unit at a time, so the subset loop still
        // advances.
        if (log_) log_->Add(u"doctype_tag_syntax", {}, XmlResultLog::Number{u"offset", at});
        return at + 1;
    }
    // An unended item yields the text size, which ends the subset loop and reports the doctype as
    // unterminated.
    return end == text_.npos ? text_.size() : end;
}

bool XmlTokenizer::Malformed(size_t at, std::u16string_view record, XmlToken& token)
{
    if (log_) log_->Add(record, {}, XmlResultLog::Number{u"offset", at});
    token = {TokenKind::Malformed, at, at + 1, 0};
    // Advancing one unit resumes the scan right after the '<'.
    position_ = token.end;
    return true;
}

bool XmlTokenizer::Unterminated(size_t at, std::u16string_view type, XmlToken& token)
{
    if (log_)
        log_->Add(u"unterminated_tag_syntax", XmlResultLog::Attribute{u"type", type},
                  XmlResultLog::Number{u"offset", at});
    token = {TokenKind::Unterminated, at, text_.size(), 0};
    position_ = text_.size();
    // The token runs to the end of the text, and finished_ makes every later Next return false.
    finished_ = true;
    return true;
}

}  // namespace q72
