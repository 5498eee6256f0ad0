/*
 * Resolves a charset name, as a document declares it, to a code page number, and a code page
 * number to the converter name iconv expects, using two constant tables that are searched
 * linearly. The two steps are separate: callers map a name with CodePageFor and pass the result to
 * ConverterName, so every alias of a code page reaches the same converter. Either step can fail on
 * its own, by returning nothing or an empty string.
 */
#include "common/xml/CharsetTable.h"

#include "common/xml/XmlText.h"

#include <algorithm>
#include <array>

namespace q72 {

namespace {

// One alias and its code page. Several aliases share a code page, and the names in the table are
// stored in lower case, so only the query needs case-insensitive comparison.
struct Charset {
    std::u16string_view name;
    // The key that ConverterName looks up.
    uint32_t codePage;
};

// Names and aliases, lower case.
constexpr auto Charsets = std::to_array<Charset>({
    {u"utf-8", 65001},
    {u"utf8", 65001},
    {u"unicode-1-1-utf-8", 65001},
    {u"unicode-2-0-utf-8", 65001},
    {u"x-unicode20utf8", 65001},
    {u"x-unicode2-0-utf-8", 65001},
    {u"utf-16", 1200},
    {u"utf16", 1200},
    {u"unicode", 1200},
    {u"ucs-2", 1200},
    {u"iso-10646-ucs-2", 1200},
    {u"csunicode", 1200},
    {u"utf-16le", 1200},
    {u"utf-16be", 1201},
    {u"unicodefffe", 1201},
    {u"us-ascii", 20127},
    {u"ascii", 20127},
    {u"us", 20127},
    {u"ansi_x3.4-1968", 20127},
    {u"ansi_x3.4-1986", 20127},
    {u"iso646-us", 20127},
    {u"iso_646.irv:1991", 20127},
    {u"cp367", 20127},
    {u"ibm367", 20127},
    {u"csascii", 20127},
    {u"iso-ir-6", 20127},
    {u"iso-8859-1", 28591},
    {u"iso8859-1", 28591},
    {u"iso_8859-1", 28591},
    {u"iso_8859-1:1987", 28591},
    {u"latin1", 28591},
    {u"l1", 28591},
    {u"cp819", 28591},
    {u"ibm819", 28591},
    {u"iso-ir-100", 28591},
    {u"csisolatin1", 28591},
    {u"iso-8859-2", 28592},
    {u"iso8859-2", 28592},
    {u"iso_8859-2", 28592},
    {u"latin2", 28592},
    {u"l2", 28592},
    {u"csisolatin2", 28592},
    {u"iso-8859-3", 28593},
    {u"iso_8859-3", 28593},
    {u"latin3", 28593},
    {u"l3", 28593},
    {u"iso-8859-4", 28594},
    {u"iso_8859-4", 28594},
    {u"latin4", 28594},
    {u"l4", 28594},
    {u"iso-8859-5", 28595},
    {u"iso_8859-5", 28595},
    {u"cyrillic", 28595},
    {u"csisolatincyrillic", 28595},
    {u"iso-8859-6", 28596},
    {u"iso_8859-6", 28596},
    {u"arabic", 28596},
    {u"iso-8859-7", 28597},
    {u"iso_8859-7", 28597},
    {u"greek", 28597},
    {u"greek8", 28597},
    {u"iso-8859-8", 28598},
    {u"iso_8859-8", 28598},
    {u"hebrew", 28598},
    {u"iso-8859-8-i", 38598},
    {u"iso-8859-9", 28599},
    {u"iso_8859-9", 28599},
    {u"latin5", 28599},
    {u"l5", 28599},
    {u"iso-8859-13", 28603},
    {u"iso-8859-15", 28605},
    {u"iso_8859-15", 28605},
    {u"latin-9", 28605},
    {u"latin9", 28605},
    {u"windows-1250", 1250},
    {u"x-cp1250", 1250},
    {u"cp1250", 1250},
    {u"windows-1251", 1251},
    {u"x-cp1251", 1251},
    {u"cp1251", 1251},
    {u"windows-1252", 1252},
    {u"x-cp1252", 1252},
    {u"cp1252", 1252},
    {u"windows-1253", 1253},
    {u"cp1253", 1253},
    {u"windows-1254", 1254},
    {u"cp1254", 1254},
    {u"windows-1255", 1255},
    {u"cp1255", 1255},
    {u"windows-1256", 1256},
    {u"cp1256", 1256},
    {u"windows-1257", 1257},
    {u"cp1257", 1257},
    {u"windows-1258", 1258},
    {u"cp1258", 1258},
    {u"windows-874", 874},
    {u"tis-620", 874},
    {u"dos-874", 874},
    {u"ibm437", 437},
    {u"cp437", 437},
    {u"437", 437},
    {u"ibm850", 850},
    {u"cp850", 850},
    {u"ibm852", 852},
    {u"cp852", 852},
    {u"ibm866", 866},
    {u"cp866", 866},
    {u"shift_jis", 932},
    {u"shift-jis", 932},
    {u"sjis", 932},
    {u"x-sjis", 932},
    {u"ms_kanji", 932},
    {u"csshiftjis", 932},
    {u"windows-31j", 932},
    {u"cp932", 932},
    {u"euc-jp", 20932},
    {u"x-euc-jp", 20932},
    {u"cseucpkdfmtjapanese", 20932},
    {u"iso-2022-jp", 50220},
    {u"csiso2022jp", 50220},
    {u"gb2312", 936},
    {u"gbk", 936},
    {u"cp936", 936},
    {u"x-gbk", 936},
    {u"gb_2312-80", 936},
    {u"csgb2312", 936},
    {u"chinese", 936},
    {u"iso-ir-58", 936},
    {u"x-euc-cn", 936},
    {u"euc-cn", 936},
    {u"gb18030", 54936},
    {u"big5", 950},
    {u"big5-hkscs", 950},
    {u"x-x-big5", 950},
    {u"cn-big5", 950},
    {u"csbig5", 950},
    {u"cp950", 950},
    {u"euc-kr", 51949},
    {u"cseuckr", 51949},
    {u"ks_c_5601-1987", 949},
    {u"ks_c_5601", 949},
    {u"ks_c_5601-1989", 949},
    {u"ksc_5601", 949},
    {u"korean", 949},
    {u"iso-ir-149", 949},
    {u"csksc56011987", 949},
    {u"cp949", 949},
    {u"koi8-r", 20866},
    {u"koi", 20866},
    {u"koi8", 20866},
    {u"koi8r", 20866},
    {u"cskoi8r", 20866},
    {u"koi8-u", 21866},
    {u"koi8-ru", 21866},
    {u"macintosh", 10000},
    {u"mac", 10000},
    {u"x-mac-roman", 10000},
    {u"csmacintosh", 10000},
});

// Maps a code page to an iconv converter name. 28598 and 38598 share the name ISO-8859-8, so this
// mapping cannot be reversed to recover a code page.
struct Converter {
    uint32_t codePage;
    // String views of literals; a std::string is built only when ConverterName returns one.
    std::string_view name;
};

constexpr auto Converters = std::to_array<Converter>({
    {65001, "UTF-8"},       {1200, "UTF-16LE"},    {1201, "UTF-16BE"},     {20127, "ASCII"},
    {28591, "ISO-8859-1"},  {28592, "ISO-8859-2"}, {28593, "ISO-8859-3"},  {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},  {28596, "ISO-8859-6"}, {28597, "ISO-8859-7"},  {28598, "ISO-8859-8"},
    {38598, "ISO-8859-8"},  {28599, "ISO-8859-9"}, {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"},
    {1250, "CP1250"},       {1251, "CP1251"},      {1252, "CP1252"},       {1253, "CP1253"},
    {1254, "CP1254"},       {1255, "CP1255"},      {1256, "CP1256"},       {1257, "CP1257"},
    {1258, "CP1258"},       {874, "CP874"},        {437, "CP437"},         {850, "CP850"},
    {852, "CP852"},         {866, "CP866"},        {932, "CP932"},         {20932, "EUC-JP"},
    {50220, "ISO-2022-JP"}, {936, "CP936"},        {54936, "GB18030"},     {950, "CP950"},
    {949, "CP949"},         {51949, "EUC-KR"},     {20866, "KOI8-R"},      {21866, "KOI8-U"},
    {10000, "MACINTOSH"},
});

}  // namespace

// Walks the aliases in table order and returns the code page of the first whose name equals the
// query, ignoring ASCII case. For example, "Latin1" matches "latin1" and yields 28591, while a
// name missing from the table yields nothing.
std::optional<uint32_t> CharsetTable::CodePageFor(std::u16string_view name)
{
    auto it = std::find_if(Charsets.begin(), Charsets.end(),
                           [&](const Charset& c) { return EqualsIgnoringAsciiCase(name, c.name); });
    // No alias matched; ResolveCharset then still tries the name on iconv directly.
    if (it == Charsets.end()) return std::nullopt;
    return it->codePage;
}

// A linear scan over the 41 converter entries, so the table needs no particular order.
std::string CharsetTable::ConverterName(uint32_t codePage)
{
    auto it =
        std::find_if(Converters.begin(), Converters.end(), [&](const Converter& c) { return c.codePage == codePage; });
    // An empty string signals a code page with no converter entry, and callers test for it.
    // Otherwise the name is copied into an owning string.
    return it == Converters.end() ? std::string() : std::string(it->name);
}

}  // namespace q72
