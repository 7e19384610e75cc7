// A K-line pane with its moving averages and two indicator panes (MACD and
// KDJ) drawn into an image and compared with a reference picture.
// QMB_UPDATE_SCREENSHOTS=1 writes the reference afresh; look at it before
// committing it.
#include "ChartTestSupport.h"
#include "charts/QMBCDrawPKLine.h"
#include "charts/QMBCTechMasterObj.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// A calm rise, a fall and a recovery around 10.000, in thousandths.
std::vector<StockCompDayDataEx> barSeries(int n) {
    std::vector<StockCompDayDataEx> bars;
    std::int32_t close = 10000;
    for (int t = 0; t < n; ++t) {
        // Each bar opens where the last one closed, so the series has no gaps; the first opens at
        // 10000.
        const std::int32_t open = close;
        // Bar 0 moves by 180·0 + 60·1 = 60 and closes at 10060. The two amplitudes bound a step to
        // 240 either way, and lround rounds before the cast could cut the fraction.
        close = open + static_cast<std::int32_t>(std::lround(180 * std::sin(t / 9.0) + 60 * std::cos(t / 2.3)));
        StockCompDayDataEx b{};
        b.m_lDate = static_cast<std::uint32_t>(20260101 + t);
        b.m_lOpenPrice = open;
        b.m_lClosePrice = close;
        // The high lies 40 to 129 above the body and the low 40 to 119 below it, so low ≤ open,
        // close ≤ high holds for every bar. Bar 1 reaches 40 + 37 = 77 above.
        b.m_lMaxPrice = std::max(open, close) + 40 + (t * 37) % 90;
        b.m_lMinPrice = std::min(open, close) - 40 - (t * 53) % 80;
        b.m_lTotal = static_cast<std::uint32_t>(100000 + (t * 7919) % 60000);
        bars.push_back(b);
    }
    return bars;
}

}  // namespace

TEST(KLinePaneScreenshotTest, PriceMacdAndKdjPanesMatchTheReferencePicture) {
    charttest::ChartHome home;
    QMBCDrawPKLine::m_nZoomIndex = 2;  // as a new process has it; K-line pages change it
    const auto bars = barSeries(160);
    const int n = static_cast<int>(bars.size());
    QMBCDrawPKLine price(nullptr), macd(nullptr), kdj(nullptr);
    // The rectangles stack the panes in the 800 × 600 image: 25 to 300, 330 to 460 and 490 to 598,
    // with no overlap.
    const struct {
        QMBCDrawPKLine* pane;
        int type;
        QMBCOrvRect rect;
    } panes[] = {{&price, 21, {0, 25, 800, 300}}, {&macd, 1677, {0, 330, 800, 460}}, {&kdj, 1689, {0, 490, 800, 598}}};
    for (const auto& p : panes) {
        // The type goes first, because GetTechObj is asked for its cell count on the next line.
        p.pane->SetTechType(p.type);
        p.pane->m_nVertCellNum = p.pane->GetTechObj()->GetVertCellNum();
        p.pane->SetDrawRect(p.rect);
        p.pane->SetDivide(1000, 2);
        p.pane->OnUpdate(bars.data(), 0, n);
        p.pane->m_nCurPoint = n - 1;
    }
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; the fill makes the ground opaque black, so unpainted
    // places compare equal from run to run.
    image.fill(0xFF000000);
    {
        // The braces destroy dc, the scope and the context, in that order, before the image is
        // converted.
        platform::CGContext ctx(image);
        platform::UIGraphicsContextScope scope(&ctx);
        QMBCOrvCDC dc;
        dc.InitDC(&ctx);
        for (const auto& p : panes) p.pane->Draw(&dc);
    }
    // An ordinary method, not the operator: the panes are stack objects whose destructors still
    // run at the end of the test.
    for (const auto& p : panes) p.pane->Delete();
    const QImage picture = image.convertToFormat(QImage::Format_RGB32);
    if (const char* dump = std::getenv("QMB_DUMP_SCREENSHOTS"))
        picture.save(QString::fromStdString(std::string(dump) + "/kline_macd_kdj.png"));
    bool written = false;
    const std::string failure = testsupport::compareWithReference(picture, "kline_macd_kdj.png", &written);
    // A run that wrote the reference has compared nothing, so it counts as skipped, not passed.
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");
}

// The volume pane (rising bars outlined, falling ones filled, with their
// averages) pixel for pixel, at one and at two device pixels a point: how
// the bars are put on the image may change, what they paint may not.
TEST(KLinePaneScreenshotTest, VolumePaneIsPaintedAsItsReferencePixelForPixel) {
    charttest::ChartHome home;
    // Static, so shared with every other test in the process; setting it here makes the picture
    // independent of what ran before.
    QMBCDrawPKLine::m_nZoomIndex = 2;
    const auto bars = barSeries(160);
    const int n = static_cast<int>(bars.size());
    const struct {
        double ratio;
        const char* reference;
    } cases[] = {{1.0, "kline_volume.png"}, {2.0, "kline_volume_2x.png"}};
    for (const auto& c : cases) {
        QMBCDrawPKLine volume(nullptr);
        volume.SetTechType(22);
        volume.m_nVertCellNum = volume.GetTechObj()->GetVertCellNum();
        volume.SetDrawRect({0, 20, 400, 230});
        volume.SetDivide(1000, 2);
        volume.OnUpdate(bars.data(), 0, n);
        volume.m_nCurPoint = n - 1;
        // The pane keeps its 400 × 240 points; the image grows from 400 × 240 to 800 × 480 pixels.
        QImage image(static_cast<int>(400 * c.ratio), static_cast<int>(240 * c.ratio), QImage::Format_ARGB32_Premultiplied);
        // Set before the context is made on the image, so that painting is done in points at
        // either ratio.
        image.setDevicePixelRatio(c.ratio);
        image.fill(0xFF000000);
        {
            platform::CGContext ctx(image);
            platform::UIGraphicsContextScope scope(&ctx);
            QMBCOrvCDC dc;
            dc.InitDC(&ctx);
            volume.Draw(&dc);
        }
        volume.Delete();
        QImage picture = image.convertToFormat(QImage::Format_RGB32);
        picture.setDevicePixelRatio(1.0);
        const std::string path = testsupport::fixturePath(c.reference);
        // Just the value 1 writes; with 0 or an empty value the test compares. After writing, the
        // loop goes on to the other ratio.
        if (const char* update = std::getenv("QMB_UPDATE_SCREENSHOTS"); update && std::string(update) == "1") {
            ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG")) << path;
            continue;
        }
        QImage expected(QString::fromStdString(path));
        ASSERT_FALSE(expected.isNull()) << "no reference at " << path << "; run with QMB_UPDATE_SCREENSHOTS=1";
        // A decoded PNG may have another format. With both sides in RGB32 the alpha is opaque, so
        // just the colours are compared.
        expected = expected.convertToFormat(QImage::Format_RGB32);
        // Equal sizes keep the pixel reads of the loop below inside both images.
        ASSERT_EQ(expected.size(), picture.size()) << c.reference;
        int different = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != expected.pixel(x, y) && different++ == 0) first = QPoint(x, y);
        // The picture of a failed run goes to the temporary folder, for example as
        // kline_volume_actual.png, and leaves the reference untouched.
        if (different != 0)
            picture.save(QDir::temp().filePath(QString::fromLatin1(c.reference).replace(".png", "_actual.png")), "PNG");
        EXPECT_EQ(different, 0) << c.reference << ": first at " << first.x() << "," << first.y();
    }
}
