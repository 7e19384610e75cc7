// A small time-share chart drawn through the drawing context and compared
// with a reference picture. QMB_UPDATE_SCREENSHOTS=1 writes the reference
// afresh from the code; look at it before committing it.
#include "core/QMBCOrvCDC.h"
#include "core/QMBDrawImageData.h"
#include "platform/graphics/CGContext.h"
#include "support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 300;

constexpr std::uint32_t kBack = 0x000000;
constexpr std::uint32_t kFrame = 0x8B0000;
constexpr std::uint32_t kGrid = 0x5A1E1E;
constexpr std::uint32_t kAxisText = 0xC0C0C0;
constexpr std::uint32_t kRise = 0xFF3232;
constexpr std::uint32_t kFall = 0x00E600;
constexpr std::uint32_t kPriceLine = 0xFFFFFF;
constexpr std::uint32_t kAverageLine = 0xFFFF00;
constexpr std::uint32_t kTitle = 0xFFFF00;

constexpr int kMinutes = 240;
constexpr double kPreClose = 3000.0;

// A deterministic trading day: a drift with two waves.
double priceAt(int i) {
    return kPreClose + 0.12 * i + 18.0 * std::sin(i / 19.0) + 5.0 * std::sin(i / 4.3);
}

int volumeAt(int i) {
    return 40 + static_cast<int>(35 * std::fabs(std::sin(i / 5.0))) + (i % 7) * 4;
}

void drawScene(QMBCOrvCDC& dc) {
    dc.FillRect(QMBCOrvRectMake(0, 0, kWidth, kHeight), kBack);

    // Title row: name, last price, a rise mark and the change.
    dc.TextOut(8, 6, "上证指数", kTitle, 0);
    const int titleWidth = dc.GetTextExtent("上证指数").cx;
    const double last = priceAt(kMinutes - 1);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", last);
    const QMBCOrvSize lastSize = dc.TextChinese(24 + titleWidth, 8, text, kRise, 13, 0, nullptr);
    const int markX = 32 + titleWidth + lastSize.cx;
    dc.DrawTriangle(markX, 16, 5, kRise, true);
    std::snprintf(text, sizeof text, "+%.2f%%", (last - kPreClose) * 100.0 / kPreClose);
    dc.TextChinese(markX + 10, 8, text, kRise, 13, 0, nullptr);

    // Price pane: frame, dashed grid, axis labels.
    const QMBCOrvRect pane = QMBCOrvRectMake(60, 30, 470, 190);
    const QMBCOrvRect volume = QMBCOrvRectMake(60, 200, 470, 270);
    const double top = kPreClose + 60, bottom = kPreClose - 60;
    auto yOf = [&](double price) {
        return pane.top + static_cast<int>(std::lround((top - price) * (pane.bottom - pane.top) / (top - bottom)));
    };
    auto xOf = [&](int minute) { return pane.left + minute * (pane.right - pane.left) / (kMinutes - 1); };

    for (int row = 0; row <= 4; ++row) {
        const double price = top - row * 30.0;
        const int y = yOf(price);
        if (row > 0 && row < 4) dc.DrawLine(pane.left, y, pane.right, y, false, row == 2 ? kFrame : kGrid);
        char label[16];
        std::snprintf(label, sizeof label, "%.2f", price);
        const std::uint32_t colour = price > kPreClose ? kRise : price < kPreClose ? kFall : kAxisText;
        dc.SelectObjectFont(QMBCMacFont::CreateFontString(platform::UIFont::systemFontFamily(), 11));
        dc.DrawText(label, QMBCOrvRectMake(0, y - 7, pane.left - 4, y + 7), 0x2, colour);
    }
    for (int col = 1; col < 4; ++col) {
        const int x = pane.left + col * (pane.right - pane.left) / 4;
        dc.DrawLine(x, pane.top, x, pane.bottom, false, col == 2 ? kFrame : kGrid);
        dc.DrawLine(x, volume.top, x, volume.bottom, false, col == 2 ? kFrame : kGrid);
    }
    dc.Rectangle(pane, kFrame);
    dc.Rectangle(volume, kFrame);

    // The bundle's information mark at the pane's top right.
    QMBDrawImageData info;
    info.DrawImageData_();
    info.Load(108);
    info.m_rc = QMBCOrvRectMake(pane.right - 20, 6, pane.right, 26);
    QMBDrawImage(dc.m_hDC, info.m_rc, info.m_pBitmap.get(), 0, 0);

    // Time labels under the volume pane.
    const char* times[] = {"09:30", "10:30", "11:30/13:00", "14:00", "15:00"};
    for (int i = 0; i < 5; ++i) {
        const int x = pane.left + i * (pane.right - pane.left) / 4;
        // The end labels stay inside the panes; the others centre on their line.
        const QMBCOrvRect box = i == 0   ? QMBCOrvRectMake(x, volume.bottom + 4, x + 80, volume.bottom + 20)
                                : i == 4 ? QMBCOrvRectMake(x - 80, volume.bottom + 4, x, volume.bottom + 20)
                                         : QMBCOrvRectMake(x - 40, volume.bottom + 4, x + 40, volume.bottom + 20);
        dc.DrawText(times[i], box, i == 0 ? 0x0 : i == 4 ? 0x2 : 0x1, kAxisText);
    }

    // Price and average lines.
    double sum = 0;
    dc.MoveTo(xOf(0), yOf(priceAt(0)), kPriceLine);
    for (int i = 1; i < kMinutes; ++i) dc.LineTo(xOf(i), yOf(priceAt(i)), kPriceLine);
    sum = 0;
    for (int i = 0; i < kMinutes; ++i) {
        sum += priceAt(i);
        const int y = yOf(sum / (i + 1));
        if (i == 0)
            dc.MoveTo(xOf(i), y, kAverageLine);
        else
            dc.LineTo(xOf(i), y, kAverageLine);
    }

    // Volume bars, red on a rising minute and green on a falling one.
    int maxVolume = 1;
    for (int i = 0; i < kMinutes; ++i) maxVolume = std::max(maxVolume, volumeAt(i));
    for (int i = 0; i < kMinutes; ++i) {
        const int h = volumeAt(i) * (volume.bottom - volume.top - 4) / maxVolume;
        const bool rising = i == 0 || priceAt(i) >= priceAt(i - 1);
        const int x = xOf(i);
        dc.Line(x, volume.bottom - 1, x, volume.bottom - 1 - h, rising ? kRise : kFall);
    }

    // The cursor column washed in blue, and its tip box.
    const int cursor = xOf(150);
    dc.DrawImage(QMBCOrvRectMake(cursor - 3, pane.top + 1, cursor + 4, volume.bottom), 0x3060FF, 60);
    dc.FillRoundRect(QMBCOrvRectMake(cursor + 10, pane.top + 8, cursor + 100, pane.top + 48), 0x202850);
    dc.SelectObjectFont(QMBCMacFont::CreateFontName("", 12));
    char price[32];
    std::snprintf(price, sizeof price, "价格 %.2f", priceAt(150));
    dc.TextOut(cursor + 16, pane.top + 12, price, kPriceLine, 0);
    char amount[32];
    std::snprintf(amount, sizeof amount, "成交量 %d", volumeAt(150));
    dc.TextOut(cursor + 16, pane.top + 28, amount, kAverageLine, 0);
}

QImage renderScene() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        platform::CGContext ctx(image);
        platform::UIGraphicsContextScope scope(&ctx);
        QMBCOrvCDC dc;
        dc.InitDC(&ctx);
        drawScene(dc);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

TEST(ChartSceneScreenshotTest, TimeShareChartMatchesTheReferencePicture) {
    bool written = false;
    const std::string failure = testsupport::compareWithReference(renderScene(), "chart_scene.png", &written);
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");
}

// The scene is only worth comparing if it shows what a chart shows.
TEST(ChartSceneScreenshotTest, SceneHasItsLinesBarsAndLabels) {
    const QImage image = renderScene();
    auto count = [&](QRect area, auto&& match) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) n += match(image.pixel(x, y)) ? 1 : 0;
        return n;
    };
    auto isRed = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) < 90; };
    auto isGreen = [](QRgb c) { return qGreen(c) > 180 && qRed(c) < 60 && qBlue(c) < 60; };
    auto isYellow = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 80; };
    auto isWhite = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200; };
    EXPECT_GT(count(QRect(60, 200, 410, 70), isRed), 200);    // rising volume bars
    EXPECT_GT(count(QRect(60, 200, 410, 70), isGreen), 200);  // falling volume bars
    EXPECT_GT(count(QRect(61, 31, 408, 158), isWhite), 150);  // the price line
    EXPECT_GT(count(QRect(0, 0, 100, 28), isYellow), 40);     // the title
    EXPECT_GT(count(QRect(0, 25, 58, 170), isRed), 20);       // price labels above the close
    EXPECT_GT(count(QRect(0, 25, 58, 170), isGreen), 20);     // and below it
}

}  // namespace
