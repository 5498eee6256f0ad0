/*
 * Normalises height and weight and asks the shared FontLibrary for a matching face; every metric
 * and width then comes from that face, or is 0 when no face was found.
 */
#include "platform/ui/Font.h"

#include "platform/ui/FontLibrary.h"
#include "platform/ui/TextLayout.h"

namespace q72::ui {

Font::Font() : Font(u"", 16, 400) {}

Font::Font(std::u16string_view face, int height, int weight)
    : faceName_(face), height_(height == 0 ? 16 : height), weight_(weight <= 0 ? 400 : weight)
{
    face_ = FontLibrary::Instance().Find(ToUtf8(face), height_, weight_);
}

int Font::Ascent() const
{
    return face_ ? face_->Ascent() : 0;
}

int Font::LineHeight() const
{
    return face_ ? face_->Ascent() + face_->Descent() : 0;
}

int Font::TextWidth(std::u16string_view text) const
{
    return face_ ? MeasureLine(*face_, DecodeUtf16(text)) : 0;
}

}  // namespace q72::ui
