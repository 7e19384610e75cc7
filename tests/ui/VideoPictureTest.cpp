// Film pictures in Y'CbCr planes turned into RGB on the CPU: the colours of
// each matrix and range, where a chroma sample lands, the plane layouts, and
// what cannot be a picture.
#include "platform/ui/VideoPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using platform::imageOfYuvPicture;
using platform::YuvPicture;

namespace {

// A picture of one colour, planar or interleaved.
struct FlatPicture {
    // These vectors own the bytes that picture points into. They must outlive every use of
    // picture, and one that is assigned again needs its pointer set again.
    std::vector<unsigned char> luma, cb, cr, chroma;
    YuvPicture picture;
    FlatPicture(int width, int height, unsigned char y, unsigned char u, unsigned char v, bool interleaved = false) {
        // Half the size rounded up, so an odd last column or row still has a chroma sample: a
        // width of 3 gives 2 samples.
        const int cw = (width + 1) / 2, ch = (height + 1) / 2;
        luma.assign(static_cast<std::size_t>(width * height), y);
        picture.width = width;
        picture.height = height;
        picture.luma = luma.data();
        picture.lumaStride = width;
        // Interleaved samples share one buffer as u, v, u, v. The two pointers start one byte
        // apart, each steps by 2 to its next sample, and the stride counts bytes, so it is twice
        // the sample count. The planar branch leaves chromaStep at its default.
        if (interleaved) {
            for (int i = 0; i < cw * ch; ++i) {
                chroma.push_back(u);
                chroma.push_back(v);
            }
            picture.cb = chroma.data();
            picture.cr = chroma.data() + 1;
            picture.chromaStride = 2 * cw;
            picture.chromaStep = 2;
        } else {
            cb.assign(static_cast<std::size_t>(cw * ch), u);
            cr.assign(static_cast<std::size_t>(cw * ch), v);
            picture.cb = cb.data();
            picture.cr = cr.data();
            picture.chromaStride = cw;
        }
    }
};

// Allows 2 steps per channel for rounding in the conversion. Alpha is not looked at.
bool near(QRgb got, int r, int g, int b) {
    return std::abs(qRed(got) - r) <= 2 && std::abs(qGreen(got) - g) <= 2 && std::abs(qBlue(got) - b) <= 2;
}

}  // namespace

TEST(VideoPictureTest, EachMatrixAndRangeGivesTheColoursOfItsStandard) {
    struct Case {
        const char* name;
        unsigned char y, u, v;
        bool bt709, full, interleaved;
        int r, g, b;
    };
    // In limited range luma 16 is black and 235 white, and a luma of 5 must clamp to 0 rather than
    // wrap. Chroma 128 is neutral in both ranges. Full range red comes to 254, not 255: 76 + 1.402
    // × (255 - 128) is about 254.
    const Case cases[] = {
        {"601 limited black", 16, 128, 128, false, false, false, 0, 0, 0},
        {"601 limited white", 235, 128, 128, false, false, false, 255, 255, 255},
        {"601 limited red", 81, 90, 240, false, false, false, 255, 0, 0},
        {"601 limited blue", 41, 240, 110, false, false, false, 0, 0, 255},
        {"601 limited red, interleaved", 81, 90, 240, false, false, true, 255, 0, 0},
        {"601 limited below black is black", 5, 128, 128, false, false, false, 0, 0, 0},
        {"709 limited red", 63, 102, 240, true, false, false, 255, 0, 0},
        {"709 limited green", 173, 42, 26, true, false, false, 0, 255, 0},
        {"601 full white", 255, 128, 128, false, true, false, 255, 255, 255},
        {"601 full red", 76, 85, 255, false, true, false, 254, 0, 0},
        {"709 full blue", 18, 255, 116, true, true, false, 0, 0, 255},
    };
    for (const Case& c : cases) {
        FlatPicture flat(4, 2, c.y, c.u, c.v, c.interleaved);
        flat.picture.bt709 = c.bt709;
        flat.picture.fullRange = c.full;
        const QImage image = imageOfYuvPicture(flat.picture);
        ASSERT_FALSE(image.isNull()) << c.name;
        ASSERT_EQ(image.size(), QSize(4, 2)) << c.name;
        // The last pixel takes luma byte 7 and the second chroma sample, so a wrong stride or step
        // shows here too.
        const QRgb got = image.pixel(3, 1);
        EXPECT_TRUE(near(got, c.r, c.g, c.b))
            << c.name << ": " << qRed(got) << "," << qGreen(got) << "," << qBlue(got);
    }
}

// One chroma sample per 2 × 2 pixels, the last column and row of an odd size
// sharing the last; the blue plane is the blue plane (a swap turns red blue).
TEST(VideoPictureTest, EachChromaSampleColoursItsOwnTwoByTwoPixels) {
    // Three pixels each way need 2 by 2 chroma samples, with a chroma stride of 2.
    FlatPicture flat(3, 3, 81, 128, 128);
    // Top left block red, top right blue, bottom row of blocks grey.
    flat.cb = {90, 240, 128, 128};
    flat.cr = {240, 110, 128, 128};
    // Assigning to the vectors may have moved their storage, so the pointers are taken again.
    flat.picture.cb = flat.cb.data();
    flat.picture.cr = flat.cr.data();
    // Bytes 2 and 5 are the third column of rows 0 and 1. Byte 8, the same column in row 2, keeps
    // 81 because its block is grey.
    for (int i : {2, 5}) flat.luma[static_cast<std::size_t>(i)] = 41;  // the blue column
    const QImage image = imageOfYuvPicture(flat.picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(near(image.pixel(0, 0), 255, 0, 0));
    EXPECT_TRUE(near(image.pixel(1, 1), 255, 0, 0));
    EXPECT_TRUE(near(image.pixel(2, 0), 0, 0, 255));
    EXPECT_TRUE(near(image.pixel(2, 1), 0, 0, 255));
    const QRgb bottom = image.pixel(0, 2);
    // Neutral chroma leaves only luma, so the three channels must be equal. The exact grey does
    // not matter here.
    EXPECT_EQ(qRed(bottom), qGreen(bottom));
    EXPECT_EQ(qGreen(bottom), qBlue(bottom));
}

TEST(VideoPictureTest, WhatCannotHoldThePictureGivesNoImage) {
    struct Case {
        const char* name;
        void (*spoil)(YuvPicture&);
    };
    // Each case spoils one thing in a sound 4 by 2 picture. A luma row needs 4 bytes and a planar
    // chroma row 2, so strides of 3 and 1 each fall one short.
    const Case cases[] = {
        {"no luma plane", [](YuvPicture& p) { p.luma = nullptr; }},
        {"no red plane", [](YuvPicture& p) { p.cr = nullptr; }},
        {"no width", [](YuvPicture& p) { p.width = 0; }},
        {"a negative height", [](YuvPicture& p) { p.height = -2; }},
        {"a luma row shorter than the picture", [](YuvPicture& p) { p.lumaStride = 3; }},
        {"a chroma row shorter than half of it", [](YuvPicture& p) { p.chromaStride = 1; }},
        {"an interleaved row without room for both samples", [](YuvPicture& p) {
             // Two interleaved pairs take 4 bytes, so a stride of 3 has no room for the last red
             // sample, though it would do for a planar row.
             p.chromaStep = 2;
             p.chromaStride = 3;
         }},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that no fault carries over into the next.
        FlatPicture flat(4, 2, 81, 90, 240);
        c.spoil(flat.picture);
        EXPECT_TRUE(imageOfYuvPicture(flat.picture).isNull()) << c.name;
    }
}
