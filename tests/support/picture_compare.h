#pragma once

// Comparing what the platform draws into pictures, pixel by pixel.

#include "platform/picture.h"

#include <algorithm>
#include <cstdint>

namespace testsupport {

/// How many pixels of the two pictures differ; -1 when their sizes differ.
inline int differingPixels(const platform::Picture& a, const platform::Picture& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return -1;
    int differing = 0;
    for (int32_t y = 0; y < a.height(); ++y)
        for (int32_t x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

/// The dark pixels of a picture (a text or line drawn on white): how many, and their bounds.
struct Ink {
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

inline Ink inkOf(const platform::Picture& pic)
{
    Ink ink;
    for (int32_t y = 0; y < pic.height(); ++y)
        for (int32_t x = 0; x < pic.width(); ++x) {
            const platform::Color c = pic.pixel(x, y);
            if (c.r + c.g + c.b >= 3 * 128)
                continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

} // namespace testsupport
