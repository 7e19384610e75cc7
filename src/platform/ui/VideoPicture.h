#pragma once
// A decoded film picture in Y'CbCr planes (4:2:0, as film decoders give it)
// turned into an RGB image on the CPU. The movie player converts its frames
// here rather than through Qt's own conversion, which goes through the
// graphics stack: there, the first frame can block the main thread for as
// long as the shaders take to compile, and the film's pipeline gives up.
#include <QImage>

namespace platform {

struct YuvPicture {
    int width = 0;
    int height = 0;
    const unsigned char* luma = nullptr;
    int lumaStride = 0;
    // Blue and red difference samples, one of each per 2 × 2 pixels. In an
    // interleaved chroma plane (NV12, NV21) both point into it, chromaStep 2.
    const unsigned char* cb = nullptr;
    const unsigned char* cr = nullptr;
    int chromaStride = 0;
    int chromaStep = 1;
    bool bt709 = false;     // else BT.601
    bool fullRange = false;  // else 16–235 (luma), 16–240 (chroma)
};

// An RGB32 image of the picture; a null image when a plane is missing or a
// size or stride cannot hold it.
QImage imageOfYuvPicture(const YuvPicture& picture);

}  // namespace platform
