// The single-stock page's latest-price header in the 1024 x 768 window, with
// figures of five digits before the point: no text runs into another, in
// the rectangles the strip draws its texts in and in the grabbed picture.
// With QMB_SCREENSHOT_DIR set, the header and the page are saved to look at.
#include "../charts/ChartTestSupport.h"
#include "../ui/UITestSupport.h"
#include "QuoteScreensTestSupport.h"
#include "charts/QMBCTraceBottomBox.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCOrvCDC.h"
#include "core/StockRecords.h"
#include "market/QMBCMsgWnd.h"
#include "platform/ui/QtViews.h"
#include "quotes/QMBUIStockDisplayNewViewController.h"
#include "shell/QMBUIBaseHQView.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/ShellHooks.h"
#include "support/ScopedShellHooks.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using charttest::RecordingCDC;

// Labels in a blue that no figure has, figures in colours far from it.
constexpr const char* kHeaderColours =
    "DebugInfo=0\r\nUPCOLOR=255,0,0\r\nDOWNCOLOR=0,255,0\r\nWHITE=250,250,250\r\nBACKCOLOR=0,0,0\r\n"
    "FIXTEXTCOLOR=0,128,255\r\n";
// Must stay equal to FIXTEXTCOLOR in the settings above, or the pixel checks would look for a
// colour that no label is drawn in.
const QColor kLabelInk(0, 128, 255);
// The first three repeat UPCOLOR, DOWNCOLOR and WHITE of the settings; pure white is counted as a
// figure's ink as well.
const QColor kFigureInks[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(250, 250, 250), QColor(255, 255, 255)};
const char* const kHeaderLabels[] = {"最高 ", "开盘 ", "涨幅 ", "最低 ", "昨收 ", "量比 "};

// Compares whole texts, including the space that ends each label, so a label recorded without that
// space would be taken for a figure.
bool isHeaderLabel(const std::string& text) {
    for (const char* label : kHeaderLabels)
        if (text == label) return true;
    return false;
}

CGRect textRect(const RecordingCDC::Text& t) { return CGRectMake(t.x, t.y, t.width, t.height); }

// Adds up the matches of all figure inks. Callers only compare the sum with zero.
int figureInk(const QImage& picture, CGRect area) {
    int n = 0;
    for (const QColor& ink : kFigureInks) n += testsupport::pixelsLike(picture, area, ink);
    return n;
}

// Opens real stock pages on a navigation over the base controller, with the colours of the
// settings text above, so that labels and figures can be told apart by their pixels.
class StockPageHeaderTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        InstallStockDisplayPages();
        // Cleared after the pages are installed, so the pages open with no maker for a web
        // information list.
        GetShellHooks().makeWebInfoList = nullptr;
        shown.show(*window, std::make_shared<QMBUIBaseIPadViewController>());
    }
    void TearDown() override {
        // The pages are taken down and their pending work is run before the hooks they were opened
        // with are restored.
        shown.reset(*window);
        loop->runPending();
        saved.restore();
        UIKitTest::TearDown();
    }

    charttest::ChartHome home{kHeaderColours};
    testsupport::ScopedShellHooks saved;
    quotetest::ShownNavigation shown;
};

}  // namespace

TEST_F(StockPageHeaderTest, FiveDigitFiguresStayClearOfTheLabelsAtThePagesSize) {
    // Both cases use a previous close of 9800000. The index stands 339270 above it, a rise of
    // about 3.46 percent.
    HSIndexRealTime index{};
    index.m_lOpen = 10139270;
    index.m_lMaxPrice = 10185930;
    index.m_lMinPrice = 9414070;
    index.m_lNewPrice = 10139270;
    index.m_lTotal = 520000;
    index.m_nHand = 100;
    HSStockRealTime share{};
    share.m_lOpen = 10139270;
    share.m_lMaxPrice = 10185930;
    // The low and the latest price are both 9800000 * 0.9 = 8820000, exactly ten percent down.
    share.m_lMinPrice = 8820000;
    share.m_lNewPrice = 8820000;
    share.m_lTotal = 12345600;
    share.m_nHand = 100;
    const struct {
        const char* what;
        std::uint16_t type;
        const char* code;
        const char* name;
        std::uint32_t fiveDayVolume;
        // Index and share figures enter the panel by different calls, so each case brings its own.
        std::function<void(QMBCMsgWnd&)> feed;
    } cases[] = {
        {"index", 0x1200, "2A01", "深证成指", 0, [&](QMBCMsgWnd& w) { w.SetIndexNowData(&index); }},
        {"share at the limit down", 0x1201, "000002", "万科Ａ", 90000,
         [&](QMBCMsgWnd& w) {
             // The record goes in as raw bytes with its size and a type, which must match the
             // 0x1201 of the stock in this case.
             w.SetShareRealTimeData(reinterpret_cast<const char*>(&share), sizeof share, 0x1201);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StockUserInfo stock = mkttest::stock(c.type, c.code, 9800000);
        // The name has to be in the record before the message below hands the record over.
        SetStockInfoName(std::string(c.name), &stock);
        stock.m_l5DayVol = c.fiveDayVolume;
        QMBUIBaseMessage::OnMsg(MSG_STOCK_PAGE, &stock, 0);
        // The page must have finished moving in before its header is looked up and measured.
        finishAnimations();
        auto* page = dynamic_cast<VQUIStockDisplayNewViewController*>(shown.nav->topViewController());
        ASSERT_TRUE(page);
        QMBUIBaseHQView* header = page->hqViewNewPrice();
        ASSERT_TRUE(header && header->GetMsgWnd());
        QMBCMsgWnd& quotes = *header->GetMsgWnd();
        auto* strip = dynamic_cast<QMBCTraceBottomBox*>(quotes.m_pTraceBottom.get());
        ASSERT_TRUE(strip) << "the header is the bottom quote strip over the whole panel";
        const CGRect bounds = header->bounds();
        EXPECT_EQ(bounds.size.width, 804) << "the page's width less the right column";
        EXPECT_EQ(bounds.size.height, 100);
        // Fed before both the recorded drawing and the grabbed picture, so the rectangles and the
        // pixels belong to the same figures.
        c.feed(quotes);

        // The texts where the strip puts them, in the font the panel draws with.
        RecordingCDC dc;
        const QMBCHqDataBufferArray_Kpe* param = g_pDefStyle ? g_pDefStyle->m_pParam.get() : nullptr;
        // Text widths depend on the font, so the recording context gets the configured one.
        // Without a style it falls back to a null name and size 0.
        dc.m_pFont = QMBCOrvCDC::initWithFontName(param ? param->GetCommFontName() : nullptr,
                                                  param ? param->GetCommFontSize() : 0)
                         ->m_pFont;
        strip->Draw(&dc);
        ASSERT_EQ(dc.texts.size(), 15u) << "name, code, price, six labels and six figures\n" << dc.all();
        for (std::size_t i = 0; i < dc.texts.size(); ++i) {
            const RecordingCDC::Text& a = dc.texts[i];
            const CGRect ra = textRect(a);
            EXPECT_TRUE(CGRectContainsRect(bounds, ra)) << "\"" << a.text << "\" at " << testsupport::rectText(ra);
            // Starting at i + 1 compares each pair once: 15 * 14 / 2 = 105 pairs.
            for (std::size_t k = i + 1; k < dc.texts.size(); ++k) {
                const RecordingCDC::Text& b = dc.texts[k];
                EXPECT_FALSE(CGRectIntersectsRect(ra, textRect(b)))
                    << "\"" << a.text << "\" " << testsupport::rectText(ra) << " and \"" << b.text << "\" "
                    << testsupport::rectText(textRect(b));
            }
        }

        // What the panel shows: every label's ink in its own rectangle, no
        // figure's there, and no label's in a figure's.
        header->setNeedsDisplay();
        const QImage picture = platform::grabView(header);
        // Gives each case its own pair of files, for example stock_page_header_index.png and
        // page_stock_page_header_index.png.
        const std::string file = std::string("stock_page_header_") + (c.type == 0x1200 ? "index" : "share") + ".png";
        testsupport::saveScreenshot(picture, file);
        testsupport::saveScreenshot(platform::grabView(window.get()), "page_" + file);
        int labels = 0;
        for (const RecordingCDC::Text& t : dc.texts) {
            const CGRect r = textRect(t);
            if (isHeaderLabel(t.text)) {
                ++labels;
                EXPECT_GT(testsupport::pixelsLike(picture, r, kLabelInk), 0) << "\"" << t.text << "\" drawn";
                EXPECT_EQ(figureInk(picture, r), 0) << "a figure over \"" << t.text << "\"";
            } else {
                // Covers the name, the code and the price along with the six figures. It asks only
                // that no label reaches them, not that their own ink is found.
                EXPECT_EQ(testsupport::pixelsLike(picture, r, kLabelInk), 0) << "a label over \"" << t.text << "\"";
            }
        }
        // Guards the split above: a label whose text no longer matches the table would be handled
        // as a figure and leave this count short.
        EXPECT_EQ(labels, 6);
        // Back to the root, so the next case opens its page from the same starting point.
        shown.nav->popToRootViewControllerAnimated(false);
        loop->runPending();
    }
}
