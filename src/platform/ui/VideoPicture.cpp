/*
 * Converts a 4:2:0 picture to RGB32 pixel by pixel in integer arithmetic. Sizes, planes and
 * strides are checked first, because the loop then reads the planes without bounds checks; a
 * picture that fails gives a null image. The colour matrix is picked once for the whole picture.
 */
#include "platform/ui/VideoPicture.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

// The matrix in 8.8 fixed point: luma scale, then the red, green and blue
// weights of the difference samples.
struct YuvMatrix {
    int luma, crToRed, cbToGreen, crToGreen, cbToBlue;
};
constexpr YuvMatrix kBt601Limited{298, 409, 100, 208, 516};
constexpr YuvMatrix kBt709Limited{298, 459, 55, 136, 541};
constexpr YuvMatrix kBt601Full{256, 359, 88, 183, 454};
constexpr YuvMatrix kBt709Full{256, 403, 48, 120, 475};

// Samples can land outside a byte: limited-range luma 255 with neutral chroma comes out as 278.
int clampByte(int v) { return std::clamp(v, 0, 255); }

}  // namespace

QImage imageOfYuvPicture(const YuvPicture& p) {
    if (p.width <= 0 || p.height <= 0 || !p.luma || !p.cb || !p.cr) return {};
    // Rounded up so that an odd last column has its chroma: width 5 needs 3 samples, and x = 4
    // reads sample 2.
    const int chromaWidth = (p.width + 1) / 2;
    if (p.chromaStep < 1 || p.lumaStride < p.width || p.chromaStride < chromaWidth * p.chromaStep) return {};
    const YuvMatrix m = p.bt709 ? (p.fullRange ? kBt709Full : kBt709Limited)
                                : (p.fullRange ? kBt601Full : kBt601Limited);
    const int lumaBase = p.fullRange ? 0 : 16;
    QImage image(p.width, p.height, QImage::Format_RGB32);
    if (image.isNull()) return {};
    for (int y = 0; y < p.height; ++y) {
        const unsigned char* luma = p.luma + static_cast<std::ptrdiff_t>(y) * p.lumaStride;
        const std::ptrdiff_t chromaRow = static_cast<std::ptrdiff_t>(y / 2) * p.chromaStride;
        const unsigned char* cb = p.cb + chromaRow;
        const unsigned char* cr = p.cr + chromaRow;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < p.width; ++x) {
            const int c = m.luma * (luma[x] - lumaBase);
            const int d = cb[(x / 2) * p.chromaStep] - 128;
            const int e = cr[(x / 2) * p.chromaStep] - 128;
            // The 128 rounds to nearest before the shift: limited-range luma 235 with neutral
            // chroma gives (298 * 219 + 128) >> 8 = 255.
            out[x] = qRgb(clampByte((c + m.crToRed * e + 128) >> 8),
                          clampByte((c - m.cbToGreen * d - m.crToGreen * e + 128) >> 8),
                          clampByte((c + m.cbToBlue * d + 128) >> 8));
        }
    }
    return image;
}

}  // namespace platform
