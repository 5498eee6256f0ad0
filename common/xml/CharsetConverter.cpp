/*
 * Wraps an iconv handle so that both directions share one conversion loop. ToUtf16 converts the
 * bytes into UTF-16LE byte pairs and repacks them as char16_t. FromUtf16 first flattens the text
 * to UTF-16LE bytes and then converts those into the target charset. When the loop stops at bad
 * input, the caller writes a replacement, skips past the offending input and resumes, so a
 * conversion ends only at the end of input or at a truncated tail.
 */
#include "common/xml/CharsetConverter.h"

#include "common/Utf16.h"

#include <cerrno>
#include <iconv.h>

namespace q72 {

namespace {

class Iconv {
public:
    // iconv_open reports failure as (iconv_t)-1, which Valid tests; every caller here checks Valid
    // before converting.
    Iconv(const std::string& to, const std::string& from) : handle_(iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv()
    {
        if (Valid()) iconv_close(handle_);
    }
    // Copying is deleted so that each open handle is closed by a single destructor.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    enum class Stop { Done, Invalid, Incomplete };

    // Converts as much as it can, appending to `out`; leaves `in` at the
    // first byte it could not convert.
    Stop Convert(std::string_view& in, std::string& out)
    {
        char buffer[4096];
        for (;;) {
            char* inPtr = const_cast<char*>(in.data());
            size_t inLeft = in.size();
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            // An empty input passes a null input pointer, which makes iconv write any shift
            // sequence that returns a stateful encoding to its initial state.
            size_t result = iconv(handle_, in.empty() ? nullptr : &inPtr, &inLeft, &outPtr, &outLeft);
            // errno is saved before append, which may allocate and disturb it.
            int error = errno;
            out.append(buffer, outPtr - buffer);
            in.remove_prefix(in.size() - inLeft);
            if (result != size_t(-1)) {
                if (in.empty()) return Stop::Done;
                continue;
            }
            // E2BIG only means the 4096-byte buffer filled; it has already been drained into out,
            // so the loop continues with the rest.
            if (error == E2BIG) continue;
            // EINVAL marks a sequence cut off at the end of input; any other error is treated as
            // an invalid sequence.
            return error == EINVAL ? Stop::Incomplete : Stop::Invalid;
        }
    }

private:
    iconv_t handle_;
};

std::u16string FromLittleEndianBytes(const std::string& bytes)
{
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
    return text;
}

std::string ToLittleEndianBytes(std::u16string_view text)
{
    std::string bytes(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = char(text[i] & 0xFF);
        bytes[2 * i + 1] = char(text[i] >> 8);
    }
    return bytes;
}

}  // namespace

bool CharsetConverter::Knows(const std::string& charset)
{
    return Iconv("UTF-16LE", charset).Valid();
}

std::optional<std::u16string> CharsetConverter::ToUtf16(std::span<const uint8_t> bytes, const std::string& charset)
{
    Iconv converter("UTF-16LE", charset);
    if (!converter.Valid()) return std::nullopt;
    std::string_view in(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string out;
    out.reserve(bytes.size() * 2);
    static constexpr std::string_view Replacement = "\xFD\xFF";  // U+FFFD, little-endian
    for (;;) {
        Iconv::Stop stop = converter.Convert(in, out);
        if (stop == Iconv::Stop::Done) break;
        out += Replacement;
        if (stop == Iconv::Stop::Incomplete) break;
        // Skipping one byte resynchronises the input: for UTF-8 input "A\xFFB" the result is A,
        // U+FFFD, B.
        in.remove_prefix(1);
    }
    return FromLittleEndianBytes(out);
}

std::optional<CharsetConverter::Encoded> CharsetConverter::FromUtf16(std::u16string_view text,
                                                                     const std::string& charset)
{
    // Most documents are written as UTF-8: a well-formed text converts directly, without
    // iconv and the byte copy it needs (a large profile file takes half the time).
    if (charset == "UTF-8" && IsWellFormedUtf16(text)) return Encoded{Utf16ToUtf8(text), false};
    Iconv converter(charset, "UTF-16LE");
    if (!converter.Valid()) return std::nullopt;
    std::string units = ToLittleEndianBytes(text);
    std::string_view in(units);
    Encoded encoded;
    encoded.bytes.reserve(text.size());
    for (;;) {
        Iconv::Stop stop = converter.Convert(in, encoded.bytes);
        if (stop == Iconv::Stop::Done) break;
        encoded.lossy = true;
        encoded.bytes += '?';
        if (stop == Iconv::Stop::Incomplete) break;
        // Skipping two bytes drops exactly one UTF-16 unit, which the '?' just written stands for.
        in.remove_prefix(2);
    }
    // Converting an empty view flushes any closing shift sequence a stateful target charset still
    // owes.
    std::string_view flush;
    converter.Convert(flush, encoded.bytes);
    return encoded;
}

}  // namespace q72
