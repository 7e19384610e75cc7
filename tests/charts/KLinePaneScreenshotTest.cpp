// A K-line pane with its moving averages and two indicator panes (MACD and
// KDJ) drawn into an image and compared with a reference picture.
// QMB_UPDATE_SCREENSHOTS=1 writes the reference afresh; look at it before
// committing it.
#include "ChartTestSupport.h"
#include "charts/QMBCDrawPKLine.h"
#include "charts/QMBCTechMasterObj.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A calm rise, a fall and a recovery around 10.000, in thousandths.
std::vector<StockCompDayDataEx> barSeries(int n) {
    std::vector<StockCompDayDataEx> bars;
    std::int32_t close = 10000;
    for (int t = 0; t < n; ++t) {
        const std::int32_t open = close;
        close = open + static_cast<std::int32_t>(std::lround(180 * std::sin(t / 9.0) + 60 * std::cos(t / 2.3)));
        StockCompDayDataEx b{};
        b.m_lDate = static_cast<std::uint32_t>(20260101 + t);
        b.m_lOpenPrice = open;
        b.m_lClosePrice = close;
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
    const struct {
        QMBCDrawPKLine* pane;
        int type;
        QMBCOrvRect rect;
    } panes[] = {{&price, 21, {0, 25, 800, 300}}, {&macd, 1677, {0, 330, 800, 460}}, {&kdj, 1689, {0, 490, 800, 598}}};
    for (const auto& p : panes) {
        p.pane->SetTechType(p.type);
        p.pane->m_nVertCellNum = p.pane->GetTechObj()->GetVertCellNum();
        p.pane->SetDrawRect(p.rect);
        p.pane->SetDivide(1000, 2);
        p.pane->OnUpdate(bars.data(), 0, n);
        p.pane->m_nCurPoint = n - 1;
    }
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF000000);
    {
        platform::CGContext ctx(image);
        platform::UIGraphicsContextScope scope(&ctx);
        QMBCOrvCDC dc;
        dc.InitDC(&ctx);
        for (const auto& p : panes) p.pane->Draw(&dc);
    }
    for (const auto& p : panes) p.pane->Delete();
    const QImage picture = image.convertToFormat(QImage::Format_RGB32);
    if (const char* dump = std::getenv("QMB_DUMP_SCREENSHOTS"))
        picture.save(QString::fromStdString(std::string(dump) + "/kline_macd_kdj.png"));
    bool written = false;
    const std::string failure = testsupport::compareWithReference(picture, "kline_macd_kdj.png", &written);
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");
}
