#pragma once
// The picture frame of a graph copied as a vector picture: the client size
// in pixels turned into hundredths of a millimetre with the reference
// device's size in millimetres and its resolution in pixels.

#include <cstdint>

struct SPictureFrame {
    std::int64_t width = 0;  // hundredths of a millimetre
    std::int64_t height = 0;
    bool operator==(const SPictureFrame&) const = default;
};

// width = sizeMm * client * 100 / resolution (integer), each direction; a
// device reporting no resolution gives an empty frame.
inline SPictureFrame GraphPictureFrame(int clientWidth, int clientHeight, int widthMm, int heightMm, int horzRes,
                                       int vertRes)
{
    if (horzRes <= 0 || vertRes <= 0)
        return {};
    return {static_cast<std::int64_t>(widthMm) * clientWidth * 100 / horzRes,
            static_cast<std::int64_t>(heightMm) * clientHeight * 100 / vertRes};
}
