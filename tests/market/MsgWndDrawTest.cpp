// The frame a quote message window draws around its charts: the background
// colour, the bundle's background picture by width and the title line,
// compared with a reference picture. QMB_UPDATE_SCREENSHOTS=1 writes the
// reference afresh; look at it before committing it.
#include "MsgWndTestSupport.h"
#include "core/QMBCOrvCDC.h"
#include "platform/graphics/CGContext.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>

using mkttest::ScopedStyle;

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 320;
constexpr QRgb kBackdrop = 0xFF808080;  // what shows where the window does not draw

// Two windows side by side: a wide one (the large background) and a narrow
// one (the left-column background), each with its stock's title line.
QImage render() {
    ScopedStyle style("DebugInfo=0\r\nWANTHEAD=1\r\nTITLECOLOR=255,255,0\r\nBACKCOLOR=0,0,0\r\n");
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackdrop);
    platform::CGContext ctx(image);
    platform::UIGraphicsContextScope scope(&ctx);

    StockUserInfo wide = mkttest::stock(0x1101, "600010");
    const std::string name = "\xBB\xAA\xD0\xC5\xD2\xF8\xD0\xD0";  // 华信银行
    std::memcpy(wide.m_cStockName, name.data(), name.size());
    QMBCMsgWnd left;
    left.Create(QMBCOrvRectMake(0, 0, 560, kHeight), MENU_HQ_TREND, &wide, nullptr, 0, 1);
    left.DrawSelf();

    StockUserInfo narrow = mkttest::stock(0x1200, "2A01");
    const std::string index = "\xC9\xEE\xCA\xD0\xB3\xC9\xD6\xB8";  // 深市成指
    std::memcpy(narrow.m_cStockName, index.data(), index.size());
    QMBCMsgWnd right;
    right.Create(QMBCOrvRectMake(580, 0, kWidth, kHeight), MENU_HQ_TREND, &narrow, nullptr, 0, 1);
    right.DrawSelf();
    return image.convertToFormat(QImage::Format_RGB32);
}

int countPixels(const QImage& image, QRect area, const std::function<bool(QRgb)>& match) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += match(image.pixel(x, y)) ? 1 : 0;
    return n;
}

}  // namespace

TEST(MsgWndDrawTest, FrameMatchesTheReferencePicture) {
    testsupport::ScopedVirtualRunLoop loop;
    bool written = false;
    const std::string failure = testsupport::compareWithReference(render(), "msgwnd_frame.png", &written);
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");
}

// The picture is only worth comparing when it shows the frame's parts.
TEST(MsgWndDrawTest, FrameShowsBackgroundsByWidthAndTitlesInTheTitleColour) {
    testsupport::ScopedVirtualRunLoop loop;
    const QImage image = render();
    // Each window covers its whole rectangle: the backdrop shows only in the gap.
    EXPECT_EQ(countPixels(image, QRect(0, 0, 560, kHeight), [](QRgb p) { return p == kBackdrop; }), 0);
    EXPECT_EQ(countPixels(image, QRect(580, 0, kWidth - 580, kHeight), [](QRgb p) { return p == kBackdrop; }), 0);
    EXPECT_EQ(countPixels(image, QRect(562, 0, 16, kHeight), [](QRgb p) { return p == kBackdrop; }), 16 * kHeight);
    // The large background is a dark blue gradient; the left one has a light edge.
    const QRgb wideTop = image.pixel(300, 40), wideBottom = image.pixel(300, kHeight - 2);
    EXPECT_GT(qBlue(wideTop), qBlue(wideBottom));
    EXPECT_GT(qBlue(wideTop), qRed(wideTop));
    EXPECT_GT(qRed(image.pixel(580, 100)), qRed(image.pixel(700, 100)) + 20) << "the left background's edge line";
    // Titles in yellow, starting seven chart text widths in (indexes and stocks alike here).
    auto yellow = [](QRgb p) { return qRed(p) > 180 && qGreen(p) > 180 && qBlue(p) < 100; };
    EXPECT_GT(countPixels(image, QRect(110, 0, 200, 20), yellow), 40);
    EXPECT_EQ(countPixels(image, QRect(0, 0, 105, 20), yellow), 0);
    EXPECT_GT(countPixels(image, QRect(690, 0, 200, 20), yellow), 40);
    EXPECT_EQ(countPixels(image, QRect(0, 40, 560, kHeight - 40), yellow), 0) << "nothing but the title is drawn yet";
}
