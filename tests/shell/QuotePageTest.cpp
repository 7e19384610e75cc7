// The quote page base: the button strip in the title bar, its add/remove
// button after the user-stock list, and chart orders that wait for a trade
// login, are resumed after it and dropped when it is given up.
#include "../market/MsgWndTestSupport.h"
#include "../ui/UITestSupport.h"
#include "core/QMBServerListDeal.h"
#include "market/QMBCMsgWnd.h"
#include "platform/AlertPresenter.h"
#include "platform/ui/UISearchBar.h"
#include "shell/QMBUIBaseHQView.h"
#include "shell/QMBUIBaseHQViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBasePopEmpytViewController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/SystemFunctions.h"
#include "support/ScopedShellHooks.h"

#include <gtest/gtest.h>

namespace {

// The strip: buttons of 60 points, the add/remove button first.
class FakeStrip : public platform::UIView, public QMBRightChartStrip {
public:
    void setM_nType(int nType) override { type = nType; }
    void setDelegate(QMBRightChartStripDelegate* d) override { delegate = d; }
    void CreateMenuButton(int) override {
        // Button i starts at 60 * i, so the six fill 0 to 360 without gaps. The tests pick buttons
        // by this index.
        for (int i = 0; i < 6; ++i) {
            auto b = platform::New<platform::UIView>(CGRectMake(60 * i, 0, 60, 44));
            buttons.push_back(b);
            addSubview(b);
        }
    }
    // Gives 0 until CreateMenuButton has run, so the page has to create the buttons before it asks
    // for the width.
    int GetAllButtonSize(int) override { return static_cast<int>(buttons.size()) * 60; }
    void ResetButtonInfo(int nIndex, int nType) override {
        // Only the first button changes its meaning, so calls for the others are ignored. For it,
        // type 0 offers to add, 1 to remove, and any other value to edit.
        if (nIndex != 0) return;
        first = nType == 0 ? "添加自选" : nType == 1 ? "删除自选" : "编辑";
    }
    CGRect GetButtonRectByBtn(platform::UIView* button, int) override {
        // Converting to a null view gives window coordinates, so the result includes the place of
        // the strip and of the bar. Without a button the rectangle is zero.
        return button ? button->convertRectToView(button->bounds(), nullptr) : CGRectZero;
    }
    int haveEditStock() const override { return 1; }
    platform::UISearchBar* m_searchBar() override { return search.get(); }

    int type = -1;
    QMBRightChartStripDelegate* delegate = nullptr;
    std::vector<std::shared_ptr<platform::UIView>> buttons;
    std::string first;
    std::shared_ptr<platform::UISearchBar> search = platform::New<platform::UISearchBar>(CGRectMake(0, 0, 100, 30));
};

// The stock query page and the evaluation page, recording what they are told.
class QueryPage : public QMBUIBaseIPadViewController, public QMBStockQueryPage {
public:
    void setNeedCancelButton(bool bNeed) override { needCancel = bNeed; }
    void setSearchOrAddSotck(int) override {}
    // Starts true, so a false value can only come from the page's own call.
    bool needCancel = true;
};

class QuotePage : public QMBUIBaseHQViewController {
public:
    // Builds a view of the quote class at a fixed size, because the tests cast the page's view to
    // that class to give it a stock.
    void loadView() override { setView(platform::New<QMBUIBaseHQView>(CGRectMake(0, 0, 1024, 642))); }
};

class QuotePageTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        platform::setAlertPresenter(&alerts);
        // The page owns the strip it gets; the fixture keeps a plain pointer, which is enough to
        // count how many were made.
        GetShellHooks().makeRightChartView = [this] {
            auto s = platform::New<FakeStrip>(CGRectZero);
            strips.push_back(s.get());
            return s;
        };
        // Keeps the message numbers in order and drops their parameters.
        QMBUIBaseMessage::SetMessageObserver(
            [this](int msg, const platform::MsgParam&, const platform::MsgParam&) { posts.push_back(msg); });
    }
    // The observer and the strip hook hold a pointer to this fixture, so both are taken away
    // before it ends. The base class comes last, the reverse of SetUp.
    void TearDown() override {
        QMBUIBaseMessage::SetMessageObserver({});
        savedHooks.restore();
        nav.reset();
        page.reset();
        g_navigationController.reset();
        g_pCurrentShowVC.reset();
        platform::setAlertPresenter(nullptr);
        UIKitTest::TearDown();
    }
    // A quote page of the type, shown in its navigation controller.
    void show(std::uint32_t type) {
        page = std::make_shared<QuotePage>();
        // The type is set before the page goes into the window, since the strip is given its type
        // while the page is being set up.
        page->setM_nPageType(type);
        nav = std::make_shared<QMBUIBaseNavController>(page);
        window->setRootViewController(nav);
        g_navigationController = nav.get();
        g_pCurrentShowVC = page.get();
    }
    // Null when the title view is missing or of another class, which is why tests assert it before
    // use.
    FakeStrip* strip() const { return dynamic_cast<FakeStrip*>(page->m_pNavTitleView()); }

    mkttest::ScopedStyle style;
    platform::RecordingAlertPresenter alerts;
    std::vector<FakeStrip*> strips;
    std::vector<int> posts;
    std::shared_ptr<QuotePage> page;
    std::shared_ptr<QMBUIBaseNavController> nav;
    testsupport::ScopedShellHooks savedHooks;
};

TEST_F(QuotePageTest, TheStripSitsAtTheRightOfTheTitleBar) {
    show(2);
    ASSERT_TRUE(strip());
    EXPECT_EQ(strips.size(), 1u);
    EXPECT_EQ(strip()->type, 2);
    EXPECT_EQ(strip()->delegate, page.get());
    EXPECT_EQ(strip()->tag(), 4096);
    // The page takes its title width from the strip: 6 buttons of 60 points.
    EXPECT_EQ(page->m_nNavTitleWidth, 360);
    const double titleWidth = page->navigationItem()->titleView()->frame().size.width;
    page->LayoutTitleView();
    // The strip ends 10 points before the right edge. In a title view 1000 wide it would start at
    // 1000 - 360 - 10 = 630.
    EXPECT_EQ(strip()->frame().origin.x, titleWidth - 360 - 10);
    EXPECT_EQ(strip()->frame().size.height, 44);
    // A button at the right raises the margin from 10 to 50, which moves the strip 40 points left
    // after the next layout.
    page->m_nHaveRightButton = 1;
    page->LayoutTitleView();
    EXPECT_EQ(strip()->frame().origin.x, titleWidth - 360 - 50);
    // The text goes through the page into the search field that the strip hands out.
    page->SetFieldTextValue("600010");
    EXPECT_EQ(strip()->search->text(), "600010");
}

TEST_F(QuotePageTest, TheAddRemoveButtonFollowsTheUserStockList) {
    show(2);
    const StockUserInfo s = mkttest::stock(0x1101, "600010");
    page->SetStock(&s);
    EXPECT_EQ(strip()->first, "添加自选");
    // Changes the list behind the page's back, so the button keeps its old text until
    // ChangeNavTitle looks the stock up again.
    QMBCMsgWnd::AddDelUserStock(-1, &s, 0, 1);
    page->ChangeNavTitle();
    EXPECT_EQ(strip()->first, "删除自选");

    // The strip's button asks about the view's stock.
    auto* quoteView = dynamic_cast<QMBUIBaseHQView*>(page->view());
    quoteView->SetOnlyStock(&s);
    // Only asks the question. The stock leaves the list when the alert's first button is pressed
    // below.
    page->AddAndDelStock(strip()->buttons[0].get());
    ASSERT_TRUE(alerts.last());
    EXPECT_EQ(alerts.last()->content.tag, 3405);
    ASSERT_TRUE(alerts.pressLast(0));
    // An index of -1 means the stock is no longer in the list.
    EXPECT_EQ(QMBCMsgWnd::FindUserStock(1, &s, 0), -1);
    EXPECT_EQ(strip()->first, "添加自选") << "the answer refreshes the shown page's button";
}

TEST_F(QuotePageTest, OnTheUserStockListPageTheFirstButtonEdits) {
    show(1);
    // Page type 1 gives the first button a type other than 0 and 1, which the strip shows as edit.
    EXPECT_EQ(strip()->first, "编辑");
    const StockUserInfo s = mkttest::stock(0x1101, "600010");
    page->SetStock(&s);
    EXPECT_EQ(strip()->first, "编辑") << "a stock does not rename it here";
    page->AddAndDelStock(strip()->buttons[0].get());
    // The same call that raises an alert on a stock page posts one message here and asks nothing.
    EXPECT_EQ(posts, std::vector<int>{MSG_EDIT_USER_STOCK});
    EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(QuotePageTest, AChartOrderWaitsForTheLoginAndIsDroppedWhenItIsGivenUp) {
    show(2);
    platform::UIView* buy = strip()->buttons[2].get();
    // The orders wait only without a login, so a state left over from elsewhere has to stop the
    // test here.
    ASSERT_FALSE(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK));
    struct Case {
        // A pointer to a member function lets one loop run the three orders, which share the same
        // signature.
        void (QMBUIBaseHQViewController::*action)(platform::UIView*);
        int flag;
    };
    for (const Case& c : {Case{&QMBUIBaseHQViewController::ChartStockBuy, 1},
                          Case{&QMBUIBaseHQViewController::ChartStockSell, 2},
                          Case{&QMBUIBaseHQViewController::ChartStockWithdraw, 3}}) {
        // Each round must see only its own message, or the list would grow to two and three
        // entries.
        posts.clear();
        (page.get()->*c.action)(buy);
        // Nothing is given up between rounds, so each new order replaces the one still waiting:
        // the flag goes from 1 to 2 to 3.
        EXPECT_EQ(page->nFlag, c.flag);
        EXPECT_EQ(page->m_nNowSender(), buy);
        EXPECT_EQ(posts, std::vector<int>{MSG_TRADE_LOGIN}) << "the stock trade login is asked for";
    }
    // Given up: nothing waits, and a later login resumes nothing.
    QMBUIBaseHQViewController::AbandonChartOrder(page.get());
    EXPECT_EQ(page->nFlag, 0);
    EXPECT_EQ(page->m_nNowSender(), nullptr);
    // With the flag at 0 there is nothing to carry out, and the answer is false.
    EXPECT_FALSE(QMBUIBaseHQViewController::ResumeChartOrder(page.get()));

    // A page that is hidden drops its order too.
    page->ChartStockSell(buy);
    EXPECT_EQ(page->nFlag, 2);
    page->viewDidDisappear(false);
    EXPECT_EQ(page->nFlag, 0);
    EXPECT_FALSE(QMBUIBaseHQViewController::ResumeChartOrder(page.get()));
    // A null page is answered with false too.
    EXPECT_FALSE(QMBUIBaseHQViewController::ResumeChartOrder(nullptr));
}

TEST_F(QuotePageTest, TheAnchorOfAStripPopoverLiesBelowTheBarAndNeverRightOf935) {
    show(2);
    page->m_nNavTitleWidth = 360;
    // Moved far right on purpose, so that the last button, 300 points further along, lies beyond
    // the limit of 935.
    strip()->setFrame(CGRectMake(900, 0, 360, 44));
    const CGRect first = page->ChartAnchorRect(strip()->buttons[0].get());
    const CGRect expected = strip()->GetButtonRectByBtn(strip()->buttons[0].get(), 1);
    // From system seven on the anchor moves 20 points down, before that 44 points up.
    const double shift = IsOSOver7() ? 20 : -44;
    EXPECT_EQ(first.origin.y, expected.origin.y + shift);
    // Depending on where the bar sits, the first button may fall on either side of the limit, so
    // the expected value is capped the same way.
    EXPECT_EQ(first.origin.x, std::min(expected.origin.x, 935.0));
    const CGRect last = page->ChartAnchorRect(strip()->buttons[5].get());
    EXPECT_EQ(last.origin.x, 935);
    EXPECT_EQ(page->ChartAnchorRect(nullptr).origin.y, shift) << "no button: a zero rectangle, moved";
}

}  // namespace

namespace {

TEST_F(QuotePageTest, SearchOpensTheQueryPageInAPopoverAndEvaluationIsPushed) {
    std::shared_ptr<QueryPage> query;
    std::shared_ptr<QMBUIBaseIPadViewController> evaluation;
    // The maker also stores the page in the local pointer, so a null pointer later means the hook
    // was never called.
    GetShellHooks().makePage["QMBStockQueryViewController"] = [&] { return query = std::make_shared<QueryPage>(); };
    GetShellHooks().makePage["QMBStockEvaluationViewController"] = [&] {
        return evaluation = std::make_shared<QMBUIBaseIPadViewController>();
    };
    show(2);
    platform::UIView* search = strip()->buttons[1].get();
    page->ChartSearchStock(search);
    ASSERT_TRUE(query);
    EXPECT_FALSE(query->needCancel);
    EXPECT_EQ(page->m_nNowSender(), search);
    ASSERT_TRUE(page->popoverVC());
    EXPECT_EQ(page->PopoverContent(), query.get());
    // The page has to load the query view and colour it itself, as the fake sets no background.
    EXPECT_EQ(query->view()->backgroundColor(), platform::UIColor::whiteColor());

    const StockUserInfo s = mkttest::stock(0x1101, "600010");
    // The stock is set first, because the evaluation page is checked for the one the quote page
    // passes on.
    page->SetStock(&s);
    page->stockEvaluation();
    ASSERT_TRUE(evaluation);
    EXPECT_EQ(nav->topViewController(), evaluation.get());
    // Exactly six characters are taken from the code field, so the comparison does not rely on a
    // terminator.
    EXPECT_EQ(std::string(evaluation->GetStock()->m_ciStockCode.m_cCode, 6), "600010");
}

}  // namespace

namespace {

TEST_F(QuotePageTest, WithAStockLoginOrdersOpenTheirSheetAndCancelsTheirPopover) {
    show(2);
    const StockUserInfo s = mkttest::stock(0x1101, "600010");
    page->SetStock(&s);
    platform::UIView* buy = strip()->buttons[2].get();
    platform::UIView* cancel = strip()->buttons[4].get();

    // The order waits for the login, which then resumes it with its button.
    page->ChartStockBuy(buy);
    EXPECT_EQ(page->nFlag, 1);
    // Changing the login state alone opens nothing; the waiting order runs when ResumeChartOrder
    // is called.
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    ASSERT_TRUE(QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK));
    ASSERT_TRUE(QMBUIBaseHQViewController::ResumeChartOrder(page.get()));
    EXPECT_EQ(page->nFlag, 0);
    // Resuming clears the flag but keeps the button.
    EXPECT_EQ(page->m_nNowSender(), buy);
    auto* sheetNav = dynamic_cast<QMBUIBaseNavController*>(page->presentedViewController());
    ASSERT_TRUE(sheetNav) << "a form sheet in a navigation controller of its own";
    auto* sheet = dynamic_cast<QMBUIBasePopEmpytViewController*>(sheetNav->rootVC());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->m_nPageID, 3803u);
    EXPECT_EQ(sheet->showType, 1);
    // The title is padded with 24 spaces after the word, and they are part of the comparison.
    EXPECT_EQ(sheet->title(), "买入" + std::string(24, ' '));
    EXPECT_EQ(std::string(sheet->GetStock()->m_ciStockCode.m_cCode, 6), "600010");
    EXPECT_FALSE(QMBUIBaseHQViewController::ResumeChartOrder(page.get())) << "carried out once";
    // The sheet has to be gone, with its animation ended, before the same page can present the
    // next one.
    page->dismissViewControllerAnimated(false);
    finishAnimations();

    // The login now holds, so this order opens its sheet at once and needs no resuming.
    page->ChartStockSell(buy);
    sheetNav = dynamic_cast<QMBUIBaseNavController*>(page->presentedViewController());
    ASSERT_TRUE(sheetNav);
    sheet = dynamic_cast<QMBUIBasePopEmpytViewController*>(sheetNav->rootVC());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->m_nPageID, 3804u);
    EXPECT_EQ(sheet->title(), "卖出" + std::string(24, ' '));
    page->dismissViewControllerAnimated(false);
    finishAnimations();

    page->ChartStockWithdraw(cancel);
    EXPECT_EQ(page->m_nNowSender(), cancel);
    auto* list = dynamic_cast<QMBUIBasePopEmpytViewController*>(page->PopoverContent());
    ASSERT_TRUE(list) << "the order-cancel list in a popover";
    EXPECT_EQ(list->m_nPageID, 3805u);
    // Show type 0 here, against 1 for the two order sheets, so the hosted list is not centred as
    // in a form.
    EXPECT_EQ(list->showType, 0);
    EXPECT_EQ(page->nFlag, 0);

    // The page asks for the last button's rectangle and runs cancel orders again.
    const CGRect r = page->GetNowButtonRect(0);
    EXPECT_EQ(r.origin.x, strip()->GetButtonRectByBtn(cancel, 1).origin.x);
    // Asking for the rectangle has run the cancel order again, so the popover must still hold the
    // same page id.
    EXPECT_EQ(dynamic_cast<QMBUIBasePopEmpytViewController*>(page->PopoverContent())->m_nPageID, 3805u);
}

}  // namespace
