// The marquee hosted by the iPad page base in a window: the strip of a page
// whose layout has it is the ticker, started and listening while its page
// is shown and stopped when another tab takes over; and the picture of the
// strip.
#include "comm/CommGlobals.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "news/QMBUIScrollerNews.h"
#include "platform/ui/UITabBarController.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/SystemFunctions.h"
#include "testserver/AccountScript.h"
#include "testserver/InfoScript.h"
#include "../ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <QColor>

#include <memory>
#include <string>
#include <vector>

using platform::New;
using platform::UITabBarController;
using platform::grabScreen;

namespace {

// Places the marquee inside real page controllers in a window and checks that its timers, its seat
// on the information connection's list and its waiting request follow the page that is shown.
// MarqueeHostPage picks its layout by a part mask, and the fixture brings up the communication
// managers before a page is built. Two tests look at the shared strip in g_pScrollNews as pages
// come and go, with marqueePending reading the text still to be sent in one of them. The picture
// test leaves pages out and puts a ticker of its own straight on the window.
class MarqueeHostPage : public QMBUIBaseIPadViewController {
public:
    explicit MarqueeHostPage(std::uint32_t info) { m_nPageInfo = info; }
};

class ScrollerNewsPageTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        RecordSystemVersion("7.0");
        QMBServerListDeal::InitAllState(0);
        QMBCCommDataManager::InitAllComm();
    }
    void TearDown() override {
        // The page tree goes while docs and comm still exist: they are members, and gtest destroys
        // the fixture object after TearDown, so a strip that leaves here still finds its managers.
        window->setRootViewController(nullptr);
        g_pCurrentShowVC = nullptr;
        RecordSystemVersion("8.0");
        UIKitTest::TearDown();
    }

    FreshDocuments docs;
    mgrtest::ScopedComm comm;
};

std::string marqueePending(const QMBUIScrollerNews& ticker) {
    // Both checks are needed because the buffer keeps its text after sending; the flag tells
    // whether that text is still to go out.
    if (!ticker.m_cBeSending || !ticker.m_strSending.IsValid()) return "";
    return std::string(ticker.m_strSending.data(), static_cast<std::size_t>(ticker.m_strSending.size()));
}

}  // namespace

TEST_F(ScrollerNewsPageTest, APageWithTheStripShowsTheTickerRunningAndAnotherTabStopsIt) {
    auto hosting = std::make_shared<MarqueeHostPage>(MarqueeHostPage::kPartCenter | MarqueeHostPage::kPartMarquee);
    auto plain = std::make_shared<MarqueeHostPage>(MarqueeHostPage::kPartCenter);
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers(
        {std::make_shared<QMBUIBaseNavController>(hosting), std::make_shared<QMBUIBaseNavController>(plain)});
    window->setRootViewController(tabs);
    finishAnimations();

    auto* ticker = dynamic_cast<QMBUIScrollerNews*>(g_pScrollNews.get());
    ASSERT_NE(ticker, nullptr) << "the news subsystem makes the strip";
    EXPECT_EQ(hosting->m_pScrollerNews(), ticker);
    // The strip takes the last 26 points of the 642-point page, so it starts at y = 616.
    EXPECT_EQ(ticker->frame(), CGRectMake(0, 642 - 26, 1024, 26));
    EXPECT_EQ(ticker->superview(), hosting->view());
    EXPECT_TRUE(ticker->isHidden()) << "the page base keeps the strip hidden";
    EXPECT_TRUE(ticker->IsTimerRunning(QMBUIScrollerNews::kTimerRequest));
    EXPECT_TRUE(ticker->IsTimerRunning(QMBUIScrollerNews::kTimerScroller));
    EXPECT_TRUE(g_pExchangeCommZX->m_pObjList.contains(ticker));
    // 39 is the length of the expected text (21 + 2 + 12 + 2 + 2), so the header after it, which
    // differs by requester, stays out of the comparison.
    EXPECT_EQ(marqueePending(*ticker).substr(0, 39), "Action=Getspecialinfo\r\nHsString=PMD\r\n\r\n");

    tabs->setSelectedIndex(1);
    finishAnimations();
    EXPECT_EQ(ticker->superview(), nullptr);
    EXPECT_FALSE(ticker->IsTimerRunning(QMBUIScrollerNews::kTimerRequest));
    EXPECT_FALSE(ticker->IsTimerRunning(QMBUIScrollerNews::kTimerScroller));
    EXPECT_FALSE(g_pExchangeCommZX->m_pObjList.contains(ticker));
    EXPECT_EQ(plain->m_pScrollerNews(), nullptr);
    EXPECT_EQ(g_pScrollNews.get(), ticker) << "one strip for every page";

    // The first request may still be waiting, since the test sends no connection event; wiping
    // text and flag makes a non-empty result below proof of a new request.
    ticker->m_strSending.Empty();
    ticker->m_cBeSending = 0;
    tabs->setSelectedIndex(0);
    finishAnimations();
    EXPECT_EQ(ticker->superview(), hosting->view());
    EXPECT_TRUE(ticker->IsTimerRunning(QMBUIScrollerNews::kTimerScroller));
    EXPECT_TRUE(g_pExchangeCommZX->m_pObjList.contains(ticker));
    EXPECT_NE(marqueePending(*ticker), "") << "asked again at once";
}

TEST_F(ScrollerNewsPageTest, PictureOfTheStrip) {
    auto ticker = New<QMBUIScrollerNews>(CGRectMake(0, 0, 1024, 26));
    window->addSubview(ticker);
    std::vector<QMBCHqDataBuffer> texts;
    for (const std::string& text : testserver::info::specialInfoTexts("PMD"))
        texts.emplace_back(testserver::account::gbk(text.c_str()).c_str());
    ticker->SetScrollTextArray(texts);
    ticker->BegTimer(QMBUIScrollerNews::kTimerScroller);
    loop->advance(QMBUIScrollerNews::kScrollSeconds);
    // The text starts at x = 0, below the limit for eating a character, so a single tick puts it
    // at 50.
    ASSERT_EQ(ticker->m_nDrawPoint, 50);
    loop->runPending();
    const QImage picture = grabScreen().copy(0, 0, 1024, 26);
    testsupport::saveScreenshot(picture, "scroller_news.png");

    // White glyphs only between x = 50 and the end of the text's room (974);
    // the strip's own colour around them.
    int whiteInside = 0, brightOutside = 0, background = 0;
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 1024; ++x) {
            const QColor c(picture.pixel(x, y));
            // Dim edge pixels of the glyphs, such as a grey of 150, count neither as bright nor as
            // background.
            const bool bright = c.red() > 200 && c.green() > 200 && c.blue() > 200;
            // 974 is 1024 - 50: the same 50-point margin at both ends, with x = 974 itself already
            // outside.
            const bool inside = x >= 50 && x < 974;
            if (bright && inside) ++whiteInside;
            if (bright && !inside) ++brightOutside;
            if (std::abs(c.red() - 0x40) < 4 && std::abs(c.green() - 0x22) < 4 && std::abs(c.blue() - 0x0F) < 4)
                ++background;
        }
    EXPECT_GT(whiteInside, 500);
    EXPECT_EQ(brightOutside, 0);
    EXPECT_GT(background, 1024 * 26 / 2);
    bool written = false;
    const std::string failure = testsupport::compareWithReference(picture, "scroller_news.png", &written);
    // A picture just written as the reference would match itself, so the run counts as skipped
    // rather than passed.
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");
}

// The start option that shows the marquee: the strip is shown, right under
// the page's panels (its hidden place counts no top bars).
TEST_F(ScrollerNewsPageTest, TheStartOptionShowsTheStripUnderThePanels) {
    QMBUIBaseIPadViewController::SetMarqueeShown(true);
    auto hosting = std::make_shared<MarqueeHostPage>(MarqueeHostPage::kPartCenter | MarqueeHostPage::kPartMarquee);
    window->setRootViewController(std::make_shared<QMBUIBaseNavController>(hosting));
    finishAnimations();
    // The option is static and outlives the test, so it is turned off before the first ASSERT,
    // which could leave the test body early.
    QMBUIBaseIPadViewController::SetMarqueeShown(false);
    auto* ticker = dynamic_cast<QMBUIScrollerNews*>(g_pScrollNews.get());
    ASSERT_NE(ticker, nullptr);
    EXPECT_FALSE(ticker->isHidden());
    const CGRect centre = hosting->GetSplitViewRect(1);
    EXPECT_GT(centre.origin.y, 0);
    EXPECT_EQ(ticker->frame(), CGRectMake(0, centre.origin.y + centre.size.height, centre.size.width, 26));
}
