// The chart host views: what each builds its window with, built once, and
// the K-line view's period and indicator picker.
#include "../market/MsgWndTestSupport.h"
#include "../ui/UITestSupport.h"
#include "charts/ChartObjects.h"
#include "charts/QMBCTechAnalysis.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "platform/ui/QtViews.h"
#include "quotes/QMBUIChartHostViews.h"
#include "quotes/QMBUIStockTechView.h"

#include <gtest/gtest.h>

namespace {

using mkttest::RecordingObject;

// Builds chart views on top of recording chart objects, so a test can read which calls reached a
// chart without any real chart code behind it.
class ChartHostViewsTest : public uitest::UIKitTest {
protected:
    // The preset runs before NewDispObject because that call builds the window from the view's
    // mode and menu id; set afterwards, they no longer have an effect. A bRefresh of 1 makes the
    // new window request its data.
    template <class V>
    std::shared_ptr<V> build(std::function<void(V&)> preset = {}, int bRefresh = 0) {
        auto v = platform::New<V>(CGRectMake(0, 0, 400, 300));
        v->SetStock(&stock);
        if (preset) preset(*v);
        v->NewDispObject(CGRectMake(0, 0, 400, 300), bRefresh);
        window->addSubview(v);
        return v;
    }
    // Looks up the newest recording object of the kind the view's window shows, so it must be
    // called before another view of that kind is built. Draw and SetData are left out, and without
    // an object the result is empty.
    std::vector<std::string> chartCalls(QMBUIBaseHQView& v) {
        const bool tech = v.GetMsgWnd()->IsTechPage();
        RecordingObject* o = makers.last(tech ? ChartObjectKind::TechAnalysis : ChartObjectKind::FenshiAnalysis);
        std::vector<std::string> out;
        if (o)
            for (const std::string& c : o->calls)
                if (c != "Draw" && c != "SetData") out.push_back(c);
        return out;
    }

    // The saved indicator, MACD, comes from this style text; the picker tests expect it to be
    // preselected.
    mkttest::ScopedStyle style{"DebugInfo=0\r\nZBKIND=MACD\r\n"};
    mkttest::ScopedMakers makers;
    // Views are given the address of this record, so it is a member and lasts for the whole test.
    StockUserInfo stock = mkttest::stock(0x1101, "600010");
};

TEST_F(ChartHostViewsTest, EachViewBuildsItsWindowWithItsModeAndMenu) {
    // The views are built while the table is filled and stay alive together, so each window must
    // keep its own mode and command.
    struct Case {
        const char* name;
        std::shared_ptr<QMBUIBaseHQView> view;
        int mode;
        std::uint32_t cmd;  // 0: the K-line page
        int pageType;
        int autoPush;
    };
    const Case cases[] = {
        {"detail, no menu", build<QMBUIDetailView>(), 15, 0, 0, 1},
        {"detail, preset 9", build<QMBUIDetailView>([](auto& v) { v.nMenuID = 9; }), 15, MENU_HQ_TREND, 0, 1},
        {"history, no menu", build<QMBUIHistoryTrendView>(), 5, 0, 18, 1},
        {"history, preset", build<QMBUIHistoryTrendView>([](auto& v) { v.nMenuID = 2676; }), 5, MENU_HQ_TREND, 18, 1},
        {"horizontal K-line", build<QMBUIKLineHorView>(), 10, 0, 0, 1},
        {"price panel", build<QMBUIStockDetailView>(), 2, MENU_HQ_TREND, 0, 1},
        {"ticks", build<QMBUIStockDetailView>([](auto& v) { v.m_ShowNowAndTrace = 3; }), 3, MENU_HQ_TREND, 0, 1},
        {"split mode 7",
         build<QMBUIStockDetailView>([](auto& v) {
             // Mode and menu id are both needed before the build: together they give a K-line page
             // in a view that otherwise opens on the price panel.
             v.m_ShowNowAndTrace = 7;
             v.nMenuID = 2675;
         }),
         7, 0, 0, 1},
        {"scrolling strip", build<QMBUIScrolReportView>(), 13, MENU_HQ_SCROLL, 0, 0},
        {"trend, no menu", build<QMBUIStockTrendViewEx>(), 0, MENU_HQ_TREND, 0, 1},
        {"trend, preset K-line", build<QMBUIStockTrendViewEx>([](auto& v) { v.nMenuID = 2676; }), 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        QMBCMsgWnd* wnd = c.view->GetMsgWnd();
        ASSERT_TRUE(wnd) << c.name;
        EXPECT_EQ(wnd->m_ShowNowAndTrace, c.mode) << c.name;
        // The case's name chooses the check: "K-line" with command 0, or exactly "split mode 7",
        // expects a K-line page. Renaming a case can change what is tested. The other cases with
        // command 0 must have m_nCmd equal to 0 and no K-line page.
        if (c.cmd == 0 && std::string(c.name).find("K-line") != std::string::npos) {
            EXPECT_TRUE(wnd->IsTechPage()) << c.name;
        } else if (std::string(c.name) == "split mode 7") {
            EXPECT_TRUE(wnd->IsTechPage()) << c.name;
        } else {
            EXPECT_FALSE(wnd->IsTechPage()) << c.name;
            EXPECT_EQ(wnd->m_nCmd, c.cmd) << c.name;
        }
        EXPECT_EQ(c.view->pageType(), c.pageType) << c.name;
        EXPECT_EQ(wnd->supportAutoPush, c.autoPush) << c.name;
        EXPECT_EQ(wnd->m_pView, c.view.get()) << c.name;
    }
}

TEST_F(ChartHostViewsTest, TheWindowIsBuiltOnceAndRequestsOnlyWhenAsked) {
    auto view = build<QMBUIStockDetailView>();
    QMBCMsgWnd* first = view->GetMsgWnd();
    // These values would give another mode and a K-line page if the window were built again. The
    // second NewDispObject must keep the first window, with mode 2.
    view->m_ShowNowAndTrace = 3;
    view->nMenuID = 2676;
    view->NewDispObject(CGRectMake(0, 0, 400, 300), 1);
    EXPECT_EQ(view->GetMsgWnd(), first);
    EXPECT_EQ(first->m_ShowNowAndTrace, 2);
    EXPECT_FALSE(first->IsTechPage());

    loop->advance(0.2);
    // No recorded call may begin with RequestData, although the repeated NewDispObject passed 1:
    // the flag counts only when the window is built.
    for (const std::string& c : chartCalls(*view)) EXPECT_EQ(c.rfind("RequestData", 0), std::string::npos) << c;

    auto asked = build<QMBUIStockTrendViewEx>({}, 1);
    loop->advance(0.2);
    const auto calls = chartCalls(*asked);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "RequestData 600010"), calls.end());
}

class StockTechViewTest : public ChartHostViewsTest {
protected:
    // Calls recorded while the view was being built are dropped, so a test sees only what its own
    // actions cause.
    std::shared_ptr<QMBUIStockTechView> tech() {
        auto v = build<QMBUIStockTechView>();
        techObject()->calls.clear();
        return v;
    }
    RecordingObject* techObject() { return makers.last(ChartObjectKind::TechAnalysis); }
    // Keeps the two kinds of call that a choice in the picker leads to, in the order they arrived:
    // SetTechAnaObj for the indicator and OnF8 for the period.
    std::vector<std::string> menus() {
        std::vector<std::string> out;
        for (const std::string& c : techObject()->calls)
            if (c.rfind("OnF8", 0) == 0 || c.rfind("SetTechAnaObj", 0) == 0) out.push_back(c);
        return out;
    }
};

TEST_F(StockTechViewTest, AFreshViewPreselectsTheDayAndTheSavedIndicator) {
    auto view = tech();
    EXPECT_TRUE(view->GetMsgWnd()->IsTechPage());
    ASSERT_EQ(view->ayZhouQi.size(), 8u);
    ASSERT_EQ(view->ayZhiBiao.size(), 17u);
    EXPECT_EQ(view->ayZhouQi[5], "日线");
    EXPECT_EQ(view->ayZhiBiao.back(), "BOLL");
    // Rows are positions in the two name lists, so period row 5 is the day line and indicator row
    // 1 is the saved MACD.
    EXPECT_EQ(view->Row_zhouqi, 5);
    EXPECT_EQ(view->GetZhiBiaoName(), "MACD");
    EXPECT_EQ(view->Row_zhibiao, 1);

    EXPECT_TRUE(view->DealLongPress(CGPointMake(100, 250)));
    ASSERT_TRUE(view->picker());
    // The picker's main column holds the indicators and its extra column the periods; swapping
    // them would mix up the two rows.
    EXPECT_EQ(view->picker()->selectIndex(), 1);
    EXPECT_EQ(view->picker()->selectExIndex(), 5);
    EXPECT_EQ(view->picker()->pickerData(), view->ayZhiBiao);
    EXPECT_EQ(view->picker()->pickerExData(), view->ayZhouQi);
    // Without a K-line object the arrow points at a 20-point square at the touch.
    EXPECT_EQ(view->showRect.origin.x, 100);
    EXPECT_EQ(view->showRect.origin.y, 250);
    EXPECT_EQ(view->showRect.size.width, 20);
    EXPECT_EQ(view->picker()->arrowRect().origin.y, 250);
}

TEST_F(StockTechViewTest, TheChoiceGoesToTheWindowAsMenuNamesIndicatorFirst) {
    auto view = tech();
    const std::uint32_t kdj = view->GetMsgWnd()->GetTechCmd("KDJ");
    const std::uint32_t week = view->GetMsgWnd()->GetTechCmd("周线");
    ASSERT_EQ(kdj, 1689u);
    ASSERT_EQ(week, 1663u);
    struct Case {
        int zb;
        const char* zbText;
        int zq;
        const char* zqText;
        int changes;  // commands that reach the window
    };
    // Each case is compared with the choice before it, so the order matters. KDJ in the third case
    // is already selected and only the week is sent, while the fourth changes both and sends two.
    const Case cases[] = {
        {1, "MACD", 5, "日线", 0},  // the rows already selected
        {13, "KDJ", 5, "日线", 1},
        {13, "KDJ", 6, "周线", 1},
        {0, "VOL", 7, "月线", 2},
    };
    for (const Case& c : cases) {
        const auto before = menus().size();
        view->OnComboxSel(0, c.zb, c.zbText, c.zq, c.zqText);
        EXPECT_EQ(view->m_nNewZhiBiaoIndex, c.zb);
        EXPECT_EQ(view->m_nNewZhouQiIndex, c.zq);
        EXPECT_EQ(view->Row_zhibiao, c.zb);
        EXPECT_EQ(view->Row_zhouqi, c.zq);
        EXPECT_EQ(menus().size() - before, static_cast<std::size_t>(c.changes)) << c.zbText << " " << c.zqText;
    }
    // The cases send 0 + 1 + 1 + 2 = 4 commands, and the last two are read from the end below.
    const auto all = menus();
    ASSERT_GE(all.size(), 4u);
    // The last choice changed both: the indicator went first.
    EXPECT_EQ(all[all.size() - 2], "SetTechAnaObj 22");
    EXPECT_EQ(all.back(), "OnF8 7");
}

// Uses the real chart objects in place of the recording ones, because the test needs the label
// positions of a real K-line chart. The makers are global, so they are reset before the base class
// tears down.
class RealKLineTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        InstallChartObjectMakers();
    }
    void TearDown() override {
        ResetChartObjectMakers();
        UIKitTest::TearDown();
    }
    mkttest::ScopedStyle style;
    StockUserInfo stock = mkttest::stock(0x1101, "600010");
};

TEST_F(RealKLineTest, ALongPressAnchorsAtThePeriodLabelAboveTheMiddleAndTheIndicatorLabelBelow) {
    auto view = platform::New<QMBUIStockTechView>(CGRectMake(0, 0, 600, 400));
    view->SetStock(&stock);
    view->NewDispObject(CGRectMake(0, 0, 600, 400), 0);
    window->addSubview(view);
    // The screen is grabbed before the label rectangles are read, so the chart has been painted by
    // then.
    platform::grabScreen();
    auto* kline = dynamic_cast<QMBCTechAnalysis*>(view->GetMsgWnd()->GetFenShiObj()->GetTechObj());
    ASSERT_TRUE(kline);
    const CGRect period = QMBCOrvRectMakeCG(&kline->m_rcDrawZq);
    const CGRect indicator = QMBCOrvRectMakeCG(&kline->m_rcDrawZb);
    // If both labels lay at the same height, the two presses below could not be told apart.
    ASSERT_NE(period.origin.y, indicator.origin.y);

    // The view is 400 points high with its middle at 200, so a press at 100 takes the period label
    // and one at 300 the indicator label.
    view->DealLongPress(CGPointMake(300, 100));
    EXPECT_EQ(view->showRect.origin.x, period.origin.x);
    EXPECT_EQ(view->showRect.origin.y, period.origin.y);
    EXPECT_EQ(view->picker()->arrowRect().origin.y, period.origin.y);

    view->DealLongPress(CGPointMake(300, 300));
    EXPECT_EQ(view->showRect.origin.y, indicator.origin.y);
    EXPECT_EQ(view->showRect.size.width, indicator.size.width);
}

}  // namespace
