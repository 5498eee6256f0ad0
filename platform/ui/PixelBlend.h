#pragma once

#include "platform/ui/Colour.h"

namespace q72::ui {

// Exact enough division by 255 for products of two 8-bit values.
constexpr unsigned Div255(unsigned x)
{
    return (x + 1 + (x >> 8)) >> 8;
}

// Lays colour `src` (its own alpha ignored) with coverage `alpha` over `dst`, both with
// straight alpha. Opaque destinations, the common case, take the short path.
inline Pixel BlendOver(Pixel dst, Pixel src, unsigned alpha)
{
    if (alpha == 0) return dst;
    if (alpha >= 255) return src | 0xFF000000u;
    const unsigned dstAlpha = dst >> 24;
    const unsigned inverse = 255 - alpha;
    if (dstAlpha == 255) {
        const unsigned rb = ((src & 0xFF00FFu) * alpha + (dst & 0xFF00FFu) * inverse);
        const unsigned g = ((src & 0xFF00u) * alpha + (dst & 0xFF00u) * inverse);
        const unsigned red = Div255(rb >> 16 & 0xFFFFu), blue = Div255(rb & 0xFFFFu), green = Div255(g >> 8);
        return 0xFF000000u | (red << 16) | (green << 8) | blue;
    }
    const unsigned weightDst = Div255(dstAlpha * inverse);
    const unsigned outAlpha = alpha + weightDst;
    auto channel = [&](int shift) {
        const unsigned s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        return ((s * alpha + d * weightDst) + outAlpha / 2) / outAlpha;
    };
    return (outAlpha << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// The system's blend of a premultiplied source: dst = src * k + dst * (1 - srcAlpha * k).
inline Pixel BlendPremultiplied(Pixel dst, Pixel src, unsigned constantAlpha)
{
    const unsigned srcAlpha = Div255((src >> 24) * constantAlpha);
    const unsigned inverse = 255 - srcAlpha;
    auto channel = [&](int shift) {
        const unsigned value =
            Div255(((src >> shift) & 0xFF) * constantAlpha) + Div255(((dst >> shift) & 0xFF) * inverse);
        return value > 255 ? 255u : value;
    };
    return (channel(24) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

}  // namespace q72::ui
