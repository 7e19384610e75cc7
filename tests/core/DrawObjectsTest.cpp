/*
 * Tests the drawing objects used for charts and reports: colours, pens, brushes, fonts, images and
 * the image records that are drawn and hit by id. Colour integers are packed with red high and
 * blue low and become float components, which pens and brushes hold as optional values that
 * DeleteObject empties. Image objects either own their picture or refer to one held elsewhere, and
 * m_bRef tells which. The drawing tests paint into small in-memory images through a current
 * graphics context and then compare single pixels. That context has to be set for the drawing and
 * put back afterwards.
 */
#include "core/QMBCMacBrush.h"
#include "core/QMBCMacFont.h"
#include "core/QMBCMacImage.h"
#include "core/QMBCMacPen.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBDrawImageData.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/QtGraphics.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using platform::CGColor;

::testing::AssertionResult sameColour(const CGColor& actual, const CGColor& expected) {
    // Float and double divisions by 255 may differ in the last digits, so exact equality would be
    // too strict. One colour step is about 0.0039, far above this tolerance, so neighbouring
    // colour values are still told apart.
    const float eps = 1e-6f;
    if (std::abs(actual.red - expected.red) < eps && std::abs(actual.green - expected.green) < eps &&
        std::abs(actual.blue - expected.blue) < eps && std::abs(actual.alpha - expected.alpha) < eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.red << ", " << actual.green << ", " << actual.blue << ", "
                                         << actual.alpha << ") instead of (" << expected.red << ", "
                                         << expected.green << ", " << expected.blue << ", " << expected.alpha << ")";
}

// The colour a pen or brush starts with when its creator is given none.
const CGColor kWhite{1, 1, 1, 1};

// The upper bound is left out for the three colour parts, while alpha has to be exactly 1: a
// random colour is always opaque.
bool inUnitRange(const CGColor& c) {
    return c.red >= 0 && c.red < 1 && c.green >= 0 && c.green < 1 && c.blue >= 0 && c.blue < 1 && c.alpha == 1;
}

// The same integer goes through two conversion routes, which have to agree.
TEST(DrawObjectsTest, ColourIntegerBecomesDeviceRgbComponents) {
    struct Case {
        std::uint32_t color;
        CGColor expected;
    };
    const Case cases[] = {
        {0xFF8000, {1.0f, static_cast<float>(128 / 255.0), 0.0f, 1.0f}},
        {0x12FF8000, {1.0f, static_cast<float>(128 / 255.0), 0.0f, 1.0f}},  // top byte ignored
        {0x000000, {0, 0, 0, 1}},
        {0xFFFFFF, {1, 1, 1, 1}},
        {0x010203, {static_cast<float>(1 / 255.0), static_cast<float>(2 / 255.0), static_cast<float>(3 / 255.0), 1}},
        {0x0000FF, {0, 0, 1, 1}},  // blue in the low byte, not BGR
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_TRUE(sameColour(QMBCGColorCreateColorRef(c.color), c.expected));
        EXPECT_TRUE(sameColour(UIColorRandom::colorByCOLORREF(c.color).cgColor(), c.expected));
    }
    // The remaining helpers differ in their input: floats from 0 to 1, a packed integer with an
    // alpha beside it, and whole numbers from 0 to 255.
    EXPECT_TRUE(sameColour(QMBCGColorCreateRGBEx(0.25f, 0.5f, 0.75f), {0.25f, 0.5f, 0.75f, 1}));
    EXPECT_TRUE(sameColour(UIColorRandom::colorByCOLORREF(0xFF0000, 0.5f).cgColor(), {1, 0, 0, 0.5f}));
    EXPECT_TRUE(sameColour(UIColorRandom::colorByVCRed(255, 0, 51).cgColor(),
                           {1, 0, static_cast<float>(51 / 255.0), 1}));
}

// StrToRGB never rejects a text. Each part is read on its own, and whatever cannot be read becomes
// 0.
TEST(DrawObjectsTest, StrToRgbReadsThreeDecimalComponents) {
    struct Case {
        const char* text;
        std::uint32_t expected;
    };
    // A part is cut to its low 8 bits instead of being refused: 300 is 0x12C and leaves 2C, and -1
    // leaves FF. In "12px,7,x9" the first part gives 12, or 0C, while the last starts with a
    // letter and gives 0.
    const Case cases[] = {
        {"255,128,0", 0xFF8000},
        {"1,2,3", 0x010203},
        {"255,255", 0xFFFF00},  // no blue
        {"", 0},
        {"256,0,0", 0x000000},  // cut to the low 8 bits
        {"300,0,0", 0x2C0000},
        {"-1,0,0", 0xFF0000},
        {"10,,20", 0x0A0014},  // empty piece
        {"12px,7,x9", 0x0C0700},  // leading digits only
        {" 5, 6, 7", 0x050607},
        {"1,2,3,4", 0x010203},
        {"99999999999,0,1", 0xFF0001},  // low 8 bits of the whole number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToRGB(c.text), c.expected);
    }
    EXPECT_EQ(StrToRGB(nullptr), 0u);
}

// The colours are random, so one draw could pass by luck; fifty passes make a wrong range likely
// to show.
TEST(DrawObjectsTest, RandomColoursStayInRange) {
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(inUnitRange(UIColorRandom::randomColor().cgColor()));
        QMBCMacPen pen;
        pen.SetRandomColor();
        // Stops the test if no colour was set, since the next line dereferences the optional.
        ASSERT_TRUE(pen.m_clLineColor.has_value());
        EXPECT_TRUE(inUnitRange(*pen.m_clLineColor));
        QMBCMacBrush brush;
        brush.SetRandomColor();
        ASSERT_TRUE(brush.m_clBrushColor.has_value());
        EXPECT_TRUE(inUnitRange(*brush.m_clBrushColor));
    }
}

// The plain pen has style 1 and join 2, whereas CreatePenWidth takes its style from the second
// argument and sets join 0. The two are therefore not interchangeable even at width 1.
TEST(DrawObjectsTest, PenCreationSetsWidthCapJoinAndColour) {
    struct Case {
        const char* name;
        std::shared_ptr<QMBCMacPen> pen;
        float width;
        int style, join;
        CGColor color;
    };
    const Case cases[] = {
        {"CreatePen", QMBCMacPen::CreatePen(), 1.0f, 1, 2, kWhite},
        {"CreatePenWidth", QMBCMacPen::CreatePenWidth(3, 2), 3.0f, 2, 0, kWhite},
        {"CreatePenWidth with colour", QMBCMacPen::CreatePenWidth(2, 0, 0x00FF00), 2.0f, 0, 0, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.pen->m_nLineWidth, c.width);
        EXPECT_EQ(c.pen->m_nLineStyle, c.style);
        EXPECT_EQ(c.pen->m_nLineJoin, c.join);
        ASSERT_TRUE(c.pen->m_clLineColor.has_value());
        EXPECT_TRUE(sameColour(*c.pen->m_clLineColor, c.color));
    }
}

// Runs a pen and a brush through the same sequence, each setter replacing the colour left by the
// one before. The components change at every step, so a setter that did nothing would leave the
// old colour and fail.
TEST(DrawObjectsTest, PenAndBrushColoursAreReplacedAndDropped) {
    auto pen = QMBCMacPen::CreatePen();
    auto brush = QMBCMacBrush::CreateBrush();
    EXPECT_EQ(brush->m_nBrushWidth, 1);
    EXPECT_EQ(brush->m_nBrushStyle, 0);
    EXPECT_TRUE(sameColour(*brush->m_clBrushColor, kWhite));

    pen->SetVCColor(0x336699);
    brush->SetVCColor(0x336699);
    const CGColor expected{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1};
    EXPECT_TRUE(sameColour(*pen->m_clLineColor, expected));
    EXPECT_TRUE(sameColour(*brush->m_clBrushColor, expected));

    // This overload takes the three parts separately, each from 0 to 255.
    pen->SetVCColor(0, 255, 51);
    brush->SetVCColor(0, 255, 51);
    EXPECT_TRUE(sameColour(*pen->m_clLineColor, {0, 1, 51 / 255.0f, 1}));
    EXPECT_TRUE(sameColour(*brush->m_clBrushColor, {0, 1, 51 / 255.0f, 1}));

    // A UIColor brings its own alpha, and 0.4 has to survive; the integer setters above give
    // opaque colours.
    const auto translucent = platform::UIColor::colorWithRed(0.1, 0.2, 0.3, 0.4);
    pen->SetUIColor(translucent);
    brush->SetUIColor(translucent);
    EXPECT_TRUE(sameColour(*pen->m_clLineColor, translucent.cgColor()));
    EXPECT_TRUE(sameColour(*brush->m_clBrushColor, translucent.cgColor()));

    pen->SetWidth(4);
    pen->SetStyle(0);
    pen->SetJoin(1);
    EXPECT_EQ(pen->m_nLineWidth, 4.0f);
    EXPECT_EQ(pen->m_nLineStyle, 0);
    EXPECT_EQ(pen->m_nLineJoin, 1);

    // After DeleteObject there is no colour at all, which is not the same as black or transparent.
    // Code that dereferences the optional has to check it first.
    pen->DeleteObject();
    brush->DeleteObject();
    EXPECT_FALSE(pen->m_clLineColor.has_value());
    EXPECT_FALSE(brush->m_clBrushColor.has_value());

    auto coloured = QMBCMacBrush::CreateBrushWidth(5, 3, 0xFF0000);
    EXPECT_EQ(coloured->m_nBrushWidth, 5);
    EXPECT_EQ(coloured->m_nBrushStyle, 3);
    EXPECT_TRUE(sameColour(*coloured->m_clBrushColor, {1, 0, 0, 1}));
    // The shared pointer returned here is a temporary, kept alive until the comparison is done.
    EXPECT_TRUE(sameColour(*QMBCMacBrush::CreateBrushWidth(2, 1)->m_clBrushColor, kWhite));
}

// Separates the ways to get a font: CreateFontName ignores the name and gives the bold system
// font, CreateFontString needs a family that exists, and CreateCopyFont mixes its arguments with
// the font it is called on.
TEST(DrawObjectsTest, FontCreationAndCopies) {
    // A font object that has not been given a font reports zero sizes, and its m_bRef is 2, unlike
    // the 0 that a created one has.
    QMBCMacFont plain;
    EXPECT_EQ(plain.m_bRef, 2);
    EXPECT_EQ(plain.GetFontWidth(), 0);
    EXPECT_EQ(plain.GetFontHeight(), 0);

    auto system = QMBCMacFont::CreateFontName("Arial", 14);  // the name is not used
    ASSERT_TRUE(system->m_hFont.has_value());
    EXPECT_EQ(system->m_bRef, 0);
    EXPECT_TRUE(system->m_hFont->isBold());
    EXPECT_EQ(system->GetFontWidth(), 14);
    // The line height is cut to a whole number, not rounded.
    EXPECT_EQ(system->GetFontHeight(), static_cast<int>(system->m_hFont->lineHeight()));
    EXPECT_GE(system->GetFontHeight(), 14);
    // Both text measuring calls are expected to return 0 even for real text with a valid font, so
    // a layout cannot take its widths from them.
    EXPECT_EQ(system->GetTextExtent("abc"), 0);
    EXPECT_EQ(system->GetTextExtentEx("abc", "Arial", 12), 0);

    // An unknown family gives an object without a font and no substitute, so m_hFont has to be
    // checked before use.
    EXPECT_FALSE(QMBCMacFont::CreateFontString("No Such Font", 12)->m_hFont.has_value());
    auto named = QMBCMacFont::CreateFontString("DejaVu Sans", 12);
    ASSERT_TRUE(named->m_hFont.has_value());
    EXPECT_EQ(named->m_hFont->familyName(), "DejaVu Sans");

    struct Case {
        const char* name;
        const char* szName;
        int size;
        std::string family;
        bool bold;
        int expectedSize;
    };
    // The copies are made from the bold system font of size 14. A null, empty or undecodable name
    // keeps that family and its bold weight; a usable name replaces the family and loses the bold.
    // Size is settled separately, so "DejaVu Sans" with size 0 is the new family at the old 14.
    const Case cases[] = {
        {"absent name keeps own", nullptr, 20, "WenQuanYi Micro Hei", true, 20},
        {"empty name keeps own", "", 20, "WenQuanYi Micro Hei", true, 20},
        {"non-UTF-8 name keeps own", "\xC9\xCF", 20, "WenQuanYi Micro Hei", true, 20},
        {"size below 1 keeps own", "DejaVu Sans", 0, "DejaVu Sans", false, 14},
        {"given name", "DejaVu Sans", 9, "DejaVu Sans", false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto copy = system->CreateCopyFont(c.szName, c.size);
        ASSERT_TRUE(copy && copy->m_hFont.has_value());
        EXPECT_EQ(copy->m_hFont->familyName(), c.family);
        EXPECT_EQ(copy->m_hFont->isBold(), c.bold);
        EXPECT_EQ(copy->GetFontWidth(), c.expectedSize);
    }
    // A readable name that matches no family is not treated like a missing one: the copy ends up
    // without a font instead of keeping its own.
    EXPECT_FALSE(system->CreateCopyFont("No Such Font", 12)->m_hFont.has_value());

    system->DeleteObject();
    EXPECT_FALSE(system->m_hFont.has_value());
    EXPECT_EQ(system->GetFontWidth(), 0);
}

// Makes a one-colour picture. qRgb sets alpha to 255, so the premultiplied format stores the
// colour unchanged.
std::shared_ptr<platform::UIImage> solidImage(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return platform::graphics::makeImage(image);
}

// Moves one object through the ways of taking a picture and watches m_bRef after each: 0 for a
// picture of its own, 1 for one that belongs to someone else.
TEST(DrawObjectsTest, ImageObjectsOwnOrReferToTheirImage) {
    QMBCMacImage empty;
    EXPECT_EQ(empty.GetImageSize().cx, 0);
    EXPECT_EQ(empty.GetImageSize().cy, 0);
    EXPECT_EQ(QMBCMacImage::LoadName("NoSuchImage.png"), nullptr);
    EXPECT_EQ(QMBCMacImage::LoadName(nullptr), nullptr);

    // The sizes of the bundle pictures are part of the test, 16 by 16 here and a width of 2 for
    // QMBReportSep.png further down. Replacing those files means updating the numbers.
    auto up = QMBCMacImage::CreateImageName("QMBReportUp.png");
    ASSERT_NE(up->m_hImage, nullptr);
    EXPECT_EQ(up->m_bRef, 0);
    EXPECT_EQ(up->GetImageSize().cx, 16);
    EXPECT_EQ(up->GetImageSize().cy, 16);

    // getCopy shares the same picture and does not duplicate the pixels, hence the equal pointers
    // and the flag 1.
    auto copy = up->getCopy();
    EXPECT_EQ(copy->m_hImage, up->m_hImage);
    EXPECT_EQ(copy->m_bRef, 1);

    auto given = solidImage(3, 5, qRgb(1, 2, 3));
    auto referring = QMBCMacImage::CreateImageCopy(given);
    EXPECT_EQ(referring->m_hImage, given);
    EXPECT_EQ(referring->m_bRef, 1);

    referring->LoadImageUIImage(given);  // owns a new image of the same bitmap
    EXPECT_NE(referring->m_hImage, given);
    EXPECT_EQ(referring->m_bRef, 0);
    EXPECT_EQ(referring->GetImageSize().cx, 3);
    EXPECT_EQ(referring->GetImageSize().cy, 5);

    referring->LoadImageUICopy(up->m_hImage);
    EXPECT_EQ(referring->m_hImage, up->m_hImage);
    EXPECT_EQ(referring->m_bRef, 1);

    // Loading by name turns a referring object back into an owning one, so the flag has to return
    // to 0.
    referring->LoadImageName("QMBReportSep.png");
    EXPECT_EQ(referring->m_bRef, 0);
    EXPECT_EQ(referring->GetImageSize().cx, 2);

    // A failed load does not keep the previous picture; the object is left empty.
    referring->LoadImageName("NoSuchImage.png");
    EXPECT_EQ(referring->m_hImage, nullptr);

    // Deleting through a referring object clears only its own pointer and flag.
    copy->DeleteObject();
    EXPECT_EQ(copy->m_hImage, nullptr);
    EXPECT_EQ(copy->m_bRef, 0);
    EXPECT_NE(up->m_hImage, nullptr);  // the owner still has it
}

// The percentage decides whether the blend mode counts at all: at 0 or below the picture is drawn
// plainly and opaque, not invisibly.
TEST(DrawObjectsTest, ImageDrawingUsesBlendModeAndAlphaOnlyWithAPositivePercent) {
    struct Case {
        const char* name;
        int blend;  // platform blend mode number
        int percent;
        QRgb expected;  // (200, 100, 0) drawn over (100, 200, 100)
    };
    // Normal at 50 is the average of source and background: 200 and 100 give 150. Multiply gives
    // 200 * 100 / 255 = 78 for red, and at 50 that is averaged with the background 100 to 89.
    // Green at 50 likewise gives 78 and 200, which is 139.
    const Case cases[] = {
        {"percent 0 draws plainly, blend ignored", 1, 0, qRgb(200, 100, 0)},
        {"negative percent draws plainly", 1, -5, qRgb(200, 100, 0)},
        {"normal at 50", 0, 50, qRgb(150, 150, 50)},
        {"multiply at 50", 1, 50, qRgb(89, 139, 50)},
        {"multiply at 100", 1, 100, qRgb(78, 78, 0)},
        {"unknown blend mode is normal", 99, 100, qRgb(200, 100, 0)},
    };
    QMBCMacImage image;
    image.LoadImageUICopy(solidImage(4, 4, qRgb(200, 100, 0)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage target(20, 20, QImage::Format_ARGB32_Premultiplied);
        target.fill(qRgb(100, 200, 100));
        {
            // The inner block ends the painting before pixels are read. Within it the scope is
            // destroyed ahead of the context it points to, because locals go in reverse order.
            platform::CGContext ctx(target);
            platform::UIGraphicsContextScope scope(&ctx);
            // The rectangle is given by its edges, left, top, right and bottom, so the 4 by 4
            // picture is stretched over pixels 2 to 9. The point version below draws at natural
            // size and covers 14 to 17.
            image.DrawImageRect(QMBCOrvRectMake(2, 2, 10, 10), c.blend, c.percent);
            image.DrawImagePoint(QMBCOrvPointMake(14, 14), c.blend, c.percent);
        }
        // The first and last pixels of both drawings; the allowance of 2 covers rounding in the
        // blending.
        for (QPoint p : {QPoint(2, 2), QPoint(9, 9), QPoint(14, 14), QPoint(17, 17)}) {
            const QRgb got = target.pixel(p);
            EXPECT_NEAR(qRed(got), qRed(c.expected), 2) << p.x() << "," << p.y();
            EXPECT_NEAR(qGreen(got), qGreen(c.expected), 2) << p.x() << "," << p.y();
            EXPECT_NEAR(qBlue(got), qBlue(c.expected), 2) << p.x() << "," << p.y();
        }
        EXPECT_EQ(target.pixel(10, 10), qRgb(100, 200, 100));  // the rectangle ends at 10
        EXPECT_EQ(target.pixel(18, 18), qRgb(100, 200, 100));  // natural size 4
    }
}

// Shows the two stages of a record: the constructor leaves id 0 and hidden, while DrawImageData_
// prepares it with id -1, shown, and an empty rectangle. Load then picks the bundle picture from
// the id.
TEST(DrawObjectsTest, ImageRecordLoadsTheBundleImageOfItsId) {
    QMBDrawImageData plain;
    EXPECT_EQ(plain.m_nID, 0);
    EXPECT_EQ(plain.m_bShow, 0);
    EXPECT_EQ(plain.m_pBitmap, nullptr);
    plain.m_rc = QMBCOrvRectMake(1, 2, 3, 4);
    plain.DrawImageData_();
    EXPECT_EQ(plain.m_nID, -1);
    EXPECT_EQ(plain.m_bShow, 1);
    EXPECT_EQ(plain.m_bRef, 0);
    EXPECT_EQ(plain.m_rc.right, 0);

    struct Case {
        int id;
        const char* image;
    };
    // Ids 101 to 109 each have their own picture. 110 and 0 both give the separator that 105 also
    // uses, and the record still keeps the id it was asked for.
    const Case cases[] = {
        {101, "QMBReportUp.png"},       {102, "QMBReportDown.png"},     {103, "QMBReportLeft.png"},
        {104, "QMBReportRight.png"},    {105, "QMBReportSep.png"},      {106, "QMBReportSortUp.png"},
        {107, "QMBReportSortDown.png"}, {108, "QMBRealInfo.png"},       {109, "QMBInnerBack.png"},
        {110, "QMBReportSep.png"},      {0, "QMBReportSep.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto expected = platform::UIImage::imageNamed(c.image);
        ASSERT_NE(expected, nullptr) << c.image << " is missing from the bundle";
        QMBDrawImageData record;
        record.DrawImageData_();
        // Both flags are set to the opposite of what is expected, so that the checks after Load
        // prove that Load itself sets them.
        record.m_bShow = 0;
        record.m_bRef = 1;
        record.Load(c.id);
        EXPECT_EQ(record.m_nID, c.id);
        EXPECT_EQ(record.m_bShow, 1);
        EXPECT_EQ(record.m_bRef, 0);
        ASSERT_NE(record.m_pBitmap, nullptr);
        EXPECT_EQ(record.m_pBitmap->m_hImage, expected);  // the platform caches named images
    }
}

// Load works once per record. When a bitmap is already present, the second call changes neither
// the id nor the picture, so a different image needs another record.
TEST(DrawObjectsTest, ImageRecordKeepsItsFirstBitmap) {
    QMBDrawImageData record;
    record.DrawImageData_();
    record.Load(110);
    auto first = record.m_pBitmap;
    record.Load(101);
    EXPECT_EQ(record.m_nID, 110);
    EXPECT_EQ(record.m_pBitmap, first);

    QMBCMacImage source;
    source.LoadImageUICopy(solidImage(2, 2, qRgb(0, 0, 0)));
    QMBDrawImageData other;
    other.DrawImageData_();
    // With a source image the id is not looked up in the bundle, so a number such as 7 is
    // accepted. The record gets an image object of its own that refers to the source's picture.
    other.Load(7, &source);
    EXPECT_EQ(other.m_nID, 7);
    ASSERT_NE(other.m_pBitmap, nullptr);
    EXPECT_EQ(other.m_pBitmap->m_hImage, source.m_hImage);
    EXPECT_EQ(other.m_pBitmap->m_bRef, 1);
    other.Load(8, &source);
    EXPECT_EQ(other.m_nID, 7);
}

// A hit returns the record's id and a miss returns -1. The right and bottom edges belong to the
// hit area: x = 20 hits and 21 misses. Drawing leaves those edges out, so the clickable area is
// one pixel larger each way.
TEST(DrawObjectsTest, ImageRecordHitTestIncludesEdgesAndNeedsToBeShown) {
    QMBDrawImageData record;
    record.DrawImageData_();
    record.Load(106);
    record.m_rc = QMBCOrvRectMake(10, 10, 20, 30);
    struct Case {
        int x, y;
        bool show;
        int expected;
    };
    const Case cases[] = {
        {15, 20, true, 106}, {10, 10, true, 106}, {20, 30, true, 106}, {21, 20, true, -1},
        {15, 9, true, -1},   {15, 20, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (c.show ? " shown" : " hidden"));
        // The point 15,20 is tested both shown and hidden, which proves that a hidden record is
        // never hit even when the point lies inside.
        record.m_bShow = c.show ? 1 : 0;
        EXPECT_EQ(record.QMBPtInRect(QMBCOrvPointMake(c.x, c.y)), c.expected);
    }
}

// Two black targets tell apart where the white picture lands: in the context passed as argument,
// not in the one that is current at the time.
TEST(DrawObjectsTest, DrawImageGoesToTheGivenContext) {
    QImage given(10, 10, QImage::Format_ARGB32_Premultiplied), current(10, 10, QImage::Format_ARGB32_Premultiplied);
    given.fill(Qt::black);
    current.fill(Qt::black);
    QMBCMacImage image;
    image.LoadImageUICopy(solidImage(1, 1, qRgb(255, 255, 255)));
    {
        platform::CGContext givenCtx(given), currentCtx(current);
        platform::UIGraphicsContextScope scope(&currentCtx);
        QMBDrawImage(&givenCtx, QMBCOrvRectMake(0, 0, 5, 5), &image, 0, 0);
        // Without a context nothing is drawn, not even into the current one, which is why its
        // pixel is still black below. A null image in the next call is ignored in the same way.
        QMBDrawImage(nullptr, QMBCOrvRectMake(0, 0, 5, 5), &image, 0, 0);
        QMBDrawImage(&givenCtx, QMBCOrvRectMake(5, 5, 10, 10), nullptr, 0, 0);
        // QMBDrawImage has to leave the current context as it found it, or later drawing by the
        // caller would go to the wrong target.
        EXPECT_EQ(platform::UIGraphicsGetCurrentContext(), &currentCtx);
    }
    EXPECT_EQ(given.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(given.pixel(7, 7), qRgb(0, 0, 0));
    EXPECT_EQ(current.pixel(2, 2), qRgb(0, 0, 0));
}

}  // namespace
