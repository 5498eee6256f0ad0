#pragma once

#include <cstddef>
#include <string_view>

namespace q72 {

class XmlResultLog;

enum class TokenKind {
    Text,
    StartTag,
    EmptyElementTag,
    EndTag,
    ProcessingInstruction,
    Comment,
    CDataSection,
    DocumentType,
    Malformed,     // a "<" that starts nothing; it stays text
    Unterminated,  // the text ends inside this token
};

struct XmlToken {
    TokenKind kind = TokenKind::Text;
    size_t start = 0;    // offset of the first character
    size_t end = 0;      // offset after the last character
    size_t nameEnd = 0;  // tags: offset after the name
};

// Splits a text into markup and character data the way XML 1.0 writes them,
// without ever rejecting it. With a log, malformed token starts and a text
// that ends inside a token are recorded there.
class XmlTokenizer {
public:
    explicit XmlTokenizer(std::u16string_view text, XmlResultLog* log = nullptr);

    // False at the end of the text or after an unterminated token.
    bool Next(XmlToken& token);

    static bool IsNameStart(char16_t c);
    static bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
    // The offset of the ">" that ends the start tag beginning at `from`, or
    // npos; quoted attribute values may hold ">".
    static size_t FindStartTagEnd(std::u16string_view text, size_t from);

private:
    bool Markup(size_t at, XmlToken& token);
    bool Delimited(size_t at, size_t openerLength, std::u16string_view closer, TokenKind kind, std::u16string_view type,
                   XmlToken& token);
    bool DocumentType(size_t at, XmlToken& token);
    size_t SkipSubsetDeclaration(size_t at);
    bool Malformed(size_t at, std::u16string_view record, XmlToken& token);
    bool Unterminated(size_t at, std::u16string_view type, XmlToken& token);

    std::u16string_view text_;
    XmlResultLog* log_;
    size_t position_ = 0;
    bool finished_ = false;
};

}  // namespace q72
