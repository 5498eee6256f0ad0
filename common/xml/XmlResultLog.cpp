/*
 * Appends diagnostic records to one UTF-16 text. Each record is a self-closing element holding the
 * record name and, in this order, an optional escaped string attribute, an optional decimal number
 * attribute and an optional offset2 attribute.
 */
#include "common/xml/XmlResultLog.h"

#include "common/xml/XmlText.h"

namespace q72 {

namespace {

void AppendNumber(std::u16string& out, uint64_t value)
{
    for (char c : std::to_string(value)) out.push_back(static_cast<char16_t>(c));
}

}  // namespace

void XmlResultLog::Add(std::u16string_view record, std::optional<Attribute> attribute, std::optional<Number> number,
                       std::optional<uint64_t> offset2)
{
    // The check comes before appending, so the last record added may take the text past Cap; every
    // later call then adds nothing until Clear.
    if (text_.size() > Cap) return;
    text_ += u'<';
    text_ += record;
    if (attribute) {
        text_ += u' ';
        text_ += attribute->name;
        text_ += u"=\"";
        text_ += EscapeAttributeValue(attribute->value);
        text_ += u'"';
    }
    if (number) {
        text_ += u' ';
        text_ += number->name;
        text_ += u"=\"";
        AppendNumber(text_, number->value);
        text_ += u'"';
    }
    if (offset2) {
        text_ += u" offset2=\"";
        AppendNumber(text_, *offset2);
        text_ += u'"';
    }
    text_ += u"/>";
}

}  // namespace q72
