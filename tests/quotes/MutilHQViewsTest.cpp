// The multi-panel quote view: the view factory by page type, the fixed index
// records, layouts by width, title groups, drags and drops (with the
// system-login gate of the information pages), taps and swipes.
#include "../market/MsgWndTestSupport.h"
#include "../ui/UITestSupport.h"
#include "QuoteScreensTestSupport.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBUIMessage.h"
#include "market/ChartObjectMakers.h"
#include "market/QMBCMsgWnd.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "quotes/QMBUIChartHostViews.h"
#include "quotes/QMBUIFinanceView.h"
#include "quotes/QMBUIMutilHQViews.h"
#include "quotes/QMBUIStockTechView.h"
#include "shell/QMBUIBaseInfoView.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "support/ScopedShellHooks.h"

#include <QImage>

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Drives a QMBUIMutilHQViews inside a test window and reads the outcome from its panels, its title
// items and the two places that record outward calls. The fixture's make() builds a view of a
// given width, gives it this recorder as delegate and sends it a stock; the tests then send
// touches through the window or call the view directly. Titles tapped and stock pushes end up in
// the recorder, login pages in the fixture's list. Opening a page from a tap is deferred, so such
// a test must run the loop before it looks. Login state, configuration and shell hooks are global,
// so the fixture sets them up and puts them back around each test.
class Owner : public QMBUIMutilHQViewsDelegate {
public:
    bool AnswersOpenViewController() const override { return true; }
    void OpenViewController(QMBUIHQTitlebarItem* item) override { opened.push_back(item->title); }
    bool AnswersSetStockAndSendPush() const override { return true; }
    void SetStock(const StockUserInfo* pStock, bool bSendPush) override {
        // Keeps only whether a stock came, not which one: a null pointer with the push flag on is
        // recorded as "none 1".
        pushes.push_back(std::string(pStock ? "stock" : "none") + (bSendPush ? " 1" : " 0"));
    }
    std::vector<std::string> opened, pushes;
};

using quotetest::LoginPage;

// A K-line object that lets finger moves through to the view.
class PassingObject : public mkttest::RecordingObject {
public:
    using RecordingObject::RecordingObject;
    int MouseMove(std::uint32_t, QMBCOrvPoint) override { return 0; }
};

class MutilHQViewsTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // Set before a test calls make(), so that the K-line objects its panels ask for are the
        // recording ones.
        SetChartObjectMaker(ChartObjectKind::TechAnalysis, [](const QMBCOrvRect& rect, QMBCMsgWnd* w) {
            return std::make_unique<PassingObject>(ChartObjectKind::TechAnalysis, rect, w);
        });
        // The list shares ownership of each login page, so a test can still read its message and
        // delay after the page was handed over. The lambda captures the fixture, which is why
        // TearDown restores the hooks while the fixture still lives.
        GetShellHooks().makePage["QMBSystermLoginViewControl"] = [this] {
            auto p = std::make_shared<LoginPage>();
            logins.push_back(p);
            return p;
        };
        shown = std::make_shared<QMBUIBaseIPadViewController>();
        window->setRootViewController(shown);
        g_pCurrentShowVC = shown.get();
        // A fresh configuration for each test, so a registration flag set by one does not open the
        // information pages in the next.
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
    }
    // The order matters: the view goes first, then the global page pointer is cleared before the
    // page it points to is released. The login state is static and would carry over to the next
    // test; 0x70000 contains the 0x10000 bit that some tests switch on. Calls still queued run
    // before the hooks are restored, so they meet the test's own login maker.
    void TearDown() override {
        view.reset();
        g_pCurrentShowVC.reset();
        window->setRootViewController(nullptr);
        shown.reset();
        g_pSystermConfig.reset();
        QMBServerListDeal::SetTradeLogState(0, 0x70000);
        loop->runPending();
        saved.restore();
        UIKitTest::TearDown();
    }
    // Can be called again within a test: the earlier view leaves the window first, so touches
    // reach only the new one. The stock is sent last, after the panels are laid out. This call
    // leaves nothing in owner.pushes, which the index test relies on when it expects a single
    // entry after its drop.
    void make(double width) {
        if (view) view->removeFromSuperview();
        view = platform::New<QMBUIMutilHQViews>(CGRectMake(0, 0, width, 340));
        view->m_pDelegate = &owner;
        window->addSubview(view);
        view->setFrame(CGRectMake(0, 0, width, 340));
        view->SetStock(&stock, true);
    }
    // Every title exists in three copies, told apart by canMove from 0 to 2. The pointer is
    // borrowed from the view and dies with it, and it is null for an unknown title; the callers
    // dereference it unchecked, so the text must match exactly.
    QMBUIHQTitlebarItem* item(const std::string& title, int canMove) {
        for (auto& i : view->ayButtonList())
            if (i->title == title && i->canMove == canMove) return i.get();
        return nullptr;
    }
    static CGPoint centre(CGRect r) { return CGPointMake(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2); }
    // Starts on copy 2, the one the first finger picks up, and lifts the finger at the end.
    // Finishing the animations brings the title back home, so the next drag finds it at its
    // drawRect_ again.
    void dragTitle(const std::string& title, CGPoint to, int id = 1) {
        const CGPoint from = centre(item(title, 2)->drawRect_);
        drag(from, to, 5, 0.01, true, id);
        finishAnimations();
    }
    // The view sits at the window's origin, so a panel's frame can be used as window coordinates
    // without conversion.
    CGPoint inPanel(int i) { return centre(view->panel(i)->frame()); }

    // The scoped members come first and are therefore destroyed last, after the view, the pages
    // and the recorder.
    mkttest::ScopedStyle style;
    mkttest::ScopedMakers makers;
    testsupport::ScopedShellHooks saved;
    std::shared_ptr<QMBUIBaseIPadViewController> shown;
    std::vector<std::shared_ptr<LoginPage>> logins;
    Owner owner;
    std::shared_ptr<QMBUIMutilHQViews> view;
    StockUserInfo stock = mkttest::stock(0x1101, "600010");
};

TEST_F(MutilHQViewsTest, TheFactoryMakesTheViewOfEachPageType) {
    struct Case {
        int type;
        const char* kind;  // tech, trend, detail, info, finance
        int mode;          // display mode (-1: not a detail)
        int autoPush;
        const char* code;  // the fixed index, or "" for the caller's stock
    };
    // One row for each type from 1 to 17. The mode column is compared for the plain detail rows
    // only, and the autoPush column for all but the information rows.
    const Case cases[] = {
        {1, "tech", -1, 0, ""},     {10, "tech", -1, 0, ""},   {2, "trend", -1, 0, ""},
        {11, "trend", -1, 0, ""},   {3, "detail", 2, 0, ""},   {14, "detail", 2, 0, ""},  // 14: the report form of 2
        {4, "info", -1, -1, ""},    {5, "finance", 2, 0, ""},  {6, "info", -1, -1, ""},
        {7, "detail", 3, 1, ""},    {8, "trend", -1, 0, "1A0001"}, {9, "trend", -1, 0, "2A01"},
        {12, "detail", 9, 0, ""},   {13, "detail", 8, 0, ""},  {15, "detail", 7, 0, ""},
        {16, "tech", -1, 0, "1A0001"}, {17, "tech", -1, 0, "2A01"},
    };
    QMBUIMutilHQViews host;
    for (const Case& c : cases) {
        auto v = QMBUIMutilHQViews::GetBaseView(c.type, CGRectMake(50, 60, 300, 275), &host);
        ASSERT_TRUE(v) << c.type;
        const std::string kind = c.kind;
        if (kind == "tech") {
            EXPECT_TRUE(dynamic_cast<QMBUIStockTechView*>(v.get())) << c.type;
        }
        if (kind == "trend") {
            EXPECT_TRUE(dynamic_cast<QMBUIStockTrendViewEx*>(v.get())) << c.type;
        }
        if (kind == "finance") {
            EXPECT_TRUE(dynamic_cast<QMBUIFinanceView*>(v.get())) << c.type;
        }
        if (kind == "detail") {
            auto* d = dynamic_cast<QMBUIStockDetailView*>(v.get());
            // The second cast keeps a finance view from passing as a plain detail view.
            ASSERT_TRUE(d && !dynamic_cast<QMBUIFinanceView*>(d)) << c.type;
            EXPECT_EQ(d->GetMsgWnd()->m_ShowNowAndTrace, c.mode) << c.type;
            EXPECT_EQ(d->hiddenTimerView, c.type == 7 || c.type == 12 || c.type == 13 || c.type == 15) << c.type;
        }
        if (kind == "info") {
            auto* info = dynamic_cast<QMBUIBaseInfoView*>(v.get());
            ASSERT_TRUE(info) << c.type;
            EXPECT_EQ(info->infoType(), c.type == 4 ? 0 : 1);
            // Information views get no delegate and have none of the chart view's page state to
            // compare, so the loop moves on before the common checks.
            EXPECT_EQ(info->delegate(), nullptr);
            continue;
        }
        // The view keeps the type it was asked for: type 14 stays 14 although its display mode
        // equals that of type 3.
        EXPECT_EQ(v->pageType(), c.type);
        EXPECT_EQ(v->delegate(), &host) << c.type;
        EXPECT_EQ(v->GetMsgWnd()->supportAutoPush, c.autoPush) << c.type;
        // Types 8 and 16 carry 1A0001 and types 9 and 17 carry 2A01 straight from the factory; no
        // SetStock is called here.
        if (*c.code) {
            EXPECT_EQ(mkttest::codeText(v->GetStock()), c.code) << c.type;
        }
    }
    // 0 and 18 are the neighbours of the valid range 1 to 17. An unknown type gives a null
    // pointer, not a default view.
    for (int bad : {0, 18, -1, 99}) EXPECT_FALSE(QMBUIMutilHQViews::GetBaseView(bad, CGRectMake(0, 0, 300, 275), &host));
    EXPECT_EQ(QMBUIMutilHQViews::GetBaseView(5, CGRectMake(0, 0, 300, 275), &host)->GetMsgWnd()->IsTechPage(), false);
}

// Argument 0 gives the first index and 7 the second. The codes are compared as six raw bytes
// because "1A0001" fills all six, leaving no room for a terminator, while "2A01" is padded with
// two zero bytes.
TEST_F(MutilHQViewsTest, TheFixedIndexRecords) {
    auto sh = QMBUIMutilHQViews::GetFixedStockUserInfo(0);
    auto sz = QMBUIMutilHQViews::GetFixedStockUserInfo(7);
    EXPECT_EQ(sh->m_ciStockCode.m_cCodeType, 0x1100);
    EXPECT_EQ(std::memcmp(sh->m_ciStockCode.m_cCode, "1A0001", 6), 0);
    EXPECT_EQ(std::string(sh->m_cStockPYJC), "SZZS");
    EXPECT_EQ(std::string(sh->m_cStockName), "\xC9\xCF\xD6\xA4\xD6\xB8\xCA\xFD");  // GBK
    EXPECT_EQ(sh->m_lPrevClose, 1);
    EXPECT_EQ(sz->m_ciStockCode.m_cCodeType, 0x1200);
    EXPECT_EQ(std::memcmp(sz->m_ciStockCode.m_cCode, "2A01\0\0", 6), 0);
    EXPECT_EQ(std::string(sz->m_cStockPYJC), "SZCZ");
    EXPECT_EQ(std::string(sz->m_cStockName), "\xC9\xEE\xD6\xA4\xB3\xC9\xD6\xB8");
    EXPECT_EQ(sz->m_lPrevClose, 1);
}

TEST_F(MutilHQViewsTest, LayoutsAt1024And600AndUnder300) {
    struct Case {
        double width;
        double panel;
        bool third;
        bool more;
        int maxShow;
    };
    // The panel width is a third, a half or the whole of the view, in whole points: 1024 / 3 gives
    // 341, 600 / 2 gives 300. Titles start at 250 and take 76 each, so (1024 - 250) / 76 leaves
    // room for 10, (600 - 250) / 76 for 4, and a view 250 wide for none.
    for (const Case& c : {Case{1024, 341, true, false, 10}, Case{600, 300, false, true, 4}, Case{250, 250, false, true, 0}}) {
        make(c.width);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(view->panel(i)->frame().size.width, c.panel) << c.width;
            // Hidden panels keep their place in the row: at width 600 the third one stands at 600,
            // just past the view's right edge.
            EXPECT_EQ(view->panel(i)->frame().origin.x, c.panel * i) << c.width;
            EXPECT_EQ(view->panel(i)->frame().origin.y, 65) << c.width;
            // 65 for the title row and 275 for the panel make up the 340 points of height that
            // make() gives the view.
            EXPECT_EQ(view->panel(i)->frame().size.height, 275) << c.width;
            EXPECT_EQ(view->panel(i)->pageType(), i + 1) << c.width;
        }
        EXPECT_EQ(view->panel(2)->isHidden(), !c.third) << c.width;
        EXPECT_EQ(view->m_bShowLastChart, c.third ? 1 : 0) << c.width;
        EXPECT_EQ(view->btnMore()->isHidden(), !c.more) << c.width;
        EXPECT_EQ(view->m_nMaxShowCount, c.maxShow) << c.width;
        EXPECT_EQ(view->titleView()->frame().size.width, c.width);
        EXPECT_EQ(view->ayButtonList().size(), 24u);
        EXPECT_EQ(view->lblCode()->text(), "600010");
    }
    make(1024);
    for (int g = 0; g < 8; ++g) {
        for (int copy = 0; copy < 3; ++copy) {
            // The list runs copy by copy, eight titles each, so copy 2 of the fourth title is at 2
            // * 8 + 3 = 19. The three copies lie exactly on top of each other; the fourth title's
            // are all at x = 250 + 3 * 76 = 478.
            QMBUIHQTitlebarItem* it = view->ayButtonList()[static_cast<std::size_t>(copy * 8 + g)].get();
            EXPECT_EQ(it->drawRect_.origin.x, 250 + 76 * g);
            EXPECT_EQ(it->drawRect_.origin.y, 15);
            EXPECT_FALSE(it->isHidden());
            EXPECT_EQ(it->canMove, copy);
        }
    }
}

// The name and code labels stand where the title row puts them, or as far
// further right as the page lays something over the view's left edge (a
// left menu's toggle band), which they then clear; set before or after the
// labels are made, and back.
TEST_F(MutilHQViewsTest, TheNameAndCodeClearWhatThePageLaysOverTheLeftEdge) {
    struct Case {
        double inset;
        bool beforeLayout;
        const char* name;
        const char* code;
    };
    // An inset moves both labels by the same amount, 10 to 40 and 108 to 138 for an inset of 30,
    // and keeps their sizes. A negative inset counts as none.
    const Case cases[] = {
        {0, false, "10,0 210x65", "108,0 100x65"},
        {30, false, "40,0 210x65", "138,0 100x65"},
        {30, true, "40,0 210x65", "138,0 100x65"},
        {-5, false, "10,0 210x65", "108,0 100x65"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inset << (c.beforeLayout ? " before the layout" : ""));
        if (view) view->removeFromSuperview();
        view = platform::New<QMBUIMutilHQViews>(CGRectMake(0, 0, 1024, 340));
        // The view is built by hand instead of through make() because this call has to come before
        // the view is in the window and laid out.
        if (c.beforeLayout) view->setNameInset(c.inset);
        window->addSubview(view);
        view->setFrame(CGRectMake(0, 0, 1024, 340));
        if (!c.beforeLayout) view->setNameInset(c.inset);
        EXPECT_EQ(testsupport::rectText(view->lblName()->frame()), c.name);
        EXPECT_EQ(testsupport::rectText(view->lblCode()->frame()), c.code);
    }
    view->setNameInset(0);
    EXPECT_EQ(testsupport::rectText(view->lblName()->frame()), "10,0 210x65") << "back";
}

TEST_F(MutilHQViewsTest, TheMoreButtonPagesTheTitleGroups) {
    make(600);
    // Looks at the first eight items only, which are copy 0 of each title, and leaves out the
    // hidden ones.
    auto shownGroups = [&] {
        std::vector<std::string> out;
        for (int g = 0; g < 8; ++g)
            if (!view->ayButtonList()[static_cast<std::size_t>(g)]->isHidden())
                out.push_back(view->ayButtonList()[static_cast<std::size_t>(g)]->title);
        return out;
    };
    EXPECT_EQ(shownGroups(), (std::vector<std::string>{"K线", "分时", "报价", "明细"}));
    view->btnMore()->sendActionsForControlEvents(platform::UIControlEventTouchDown);
    EXPECT_EQ(shownGroups(), (std::vector<std::string>{"F10", "财务", "上指", "深指"}));
    // A title that is not on the current page is parked at -200, outside the view, while the first
    // title of the page takes the first place at 250.
    EXPECT_EQ(item("K线", 1)->drawRect_.origin.x, -200);
    EXPECT_EQ(item("F10", 1)->drawRect_.origin.x, 250);
    // Both pages of four have been shown, so the next press wraps round to the first.
    view->btnMore()->sendActionsForControlEvents(platform::UIControlEventTouchDown);
    EXPECT_EQ(shownGroups(), (std::vector<std::string>{"K线", "分时", "报价", "明细"}));
    // 680 points hold five groups: the second page shows the last five.
    make(680);
    view->ChangeShowButton();
    // Eight titles less the five that fit, (680 - 250) / 76, make the page start at index 3.
    // Starting at 5 would leave only three titles on it.
    EXPECT_EQ(view->m_nShowButton, 3);
}

TEST_F(MutilHQViewsTest, ATapOnATitleOpensItsPageLaterAndChangesNoPanel) {
    make(1024);
    const CGPoint at = centre(item("分时", 2)->drawRect_);
    // The tap goes to copy 2 but the finger does not travel, so it opens a page instead of
    // dropping one.
    tap(at);
    EXPECT_TRUE(owner.opened.empty()) << "not before the next turn";
    loop->runPending();
    EXPECT_EQ(owner.opened, std::vector<std::string>{"分时"});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(view->panel(i)->pageType(), i + 1);
    EXPECT_FALSE(item("分时", 2)->selected);
}

TEST_F(MutilHQViewsTest, DropsReplaceThePanelExceptInformationWithoutLogin) {
    make(1024);
    dragTitle("报价", centre(view->panel(2)->frame()));  // the panel already shows prices
    EXPECT_EQ(view->panel(2)->pageType(), 3);

    dragTitle("财务", inPanel(0));
    ASSERT_TRUE(dynamic_cast<QMBUIFinanceView*>(view->panel(0)));
    EXPECT_EQ(mkttest::codeText(view->panel(0)->GetStock()), "600010");
    EXPECT_EQ(view->panel(0)->frame().origin.x, 0);

    // Dropped outside every panel: nothing.
    dragTitle("分时", CGPointMake(700, 30));
    // The drop point has y = 30, inside the title row above the panels, while its x of 700 lies in
    // the third panel's span, which begins at 682. That makes the third panel the one a missing
    // height check would change.
    EXPECT_EQ(view->panel(2)->pageType(), 3);

    // Logged in, or no registration needed: the information page comes.
    QMBServerListDeal::SetTradeLogState(1, 0x10000);
    dragTitle("F10", inPanel(1));
    auto* info = dynamic_cast<QMBUIBaseInfoView*>(view->panel(1));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->infoType(), 0);
    // Logs out again, so that the registration flag alone has to let the next drop through.
    QMBServerListDeal::SetTradeLogState(0, 0x70000);
    g_pSystermConfig->m_bDonotNeedRegist = 1;
    dragTitle("F10", inPanel(0));
    EXPECT_TRUE(dynamic_cast<QMBUIBaseInfoView*>(view->panel(0)));
    EXPECT_TRUE(logins.empty());

    // Neither: the login page comes and the panel stays.
    g_pSystermConfig->m_bDonotNeedRegist = 0;
    // Kept to compare the pointer itself: a new view of the same page type in this slot would also
    // fail the test.
    QMBUIBaseHQView* third = view->panel(2);
    dragTitle("F10", inPanel(2));
    EXPECT_EQ(view->panel(2), third);
    ASSERT_EQ(logins.size(), 1u);
    ASSERT_TRUE(logins[0]->msg);
    EXPECT_EQ(logins[0]->msg->m_nMsgType, static_cast<std::uint32_t>(-1));
    // The message carries the refused page type: 4, the type whose view has infoType 0, as the F10
    // drop above showed.
    EXPECT_EQ(logins[0]->msg->m_lParam.number(), 4);
    EXPECT_FLOAT_EQ(logins[0]->delay, 0.2f);
}

TEST_F(MutilHQViewsTest, ATitleDragTheSystemCancelsGoesHomeAndDropsNothing) {
    struct Case {
        const char* name;
        platform::UITouchPhase last;
        int panelType;  // of the middle panel afterwards
    };
    const Case cases[] = {
        {"lifted over the panel: dropped", platform::UITouchPhaseEnded, 7},
        {"cancelled over the panel: not dropped", platform::UITouchPhaseCancelled, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(1024);
        QMBUIHQTitlebarItem* detail = item("明细", 2);
        const CGRect home = detail->drawRect_;
        // The false leaves the finger down, so each case can end the same touch, number 1, in its
        // own way.
        drag(centre(home), inPanel(1), 5, 0.01, false);
        ASSERT_TRUE(detail->moving);
        window->sendTouch(1, c.last, inPanel(1));
        finishAnimations();
        EXPECT_EQ(view->panel(1)->pageType(), c.panelType);
        EXPECT_FALSE(detail->selected || detail->moving);
        EXPECT_EQ(detail->frame(), home) << "the title is back home";
        // The slot is free again: the title can be picked up once more.
        dragTitle("明细", inPanel(1));
        // For the cancelled case this is the first time the panel changes, from 2 to 7. A title
        // still held by the cancelled touch would not be picked up here.
        EXPECT_EQ(view->panel(1)->pageType(), 7);
    }
}

TEST_F(MutilHQViewsTest, AnIndexPanelKeepsItsIndexThroughStockChanges) {
    make(1024);
    dragTitle("上指", inPanel(1));
    QMBUIBaseHQView* index = view->panel(1);
    EXPECT_EQ(index->pageType(), 8);
    EXPECT_EQ(mkttest::codeText(index->GetStock()), "1A0001");
    // The drop tells the delegate to push again with a null stock, since the set of codes shown
    // has changed but the caller's stock has not.
    EXPECT_EQ(owner.pushes, std::vector<std::string>{"none 1"});
    StockUserInfo other = mkttest::stock(0x1201, "000002");
    view->SetStock(&other, true);
    EXPECT_EQ(mkttest::codeText(view->panel(1)->GetStock()), "1A0001");
    EXPECT_EQ(mkttest::codeText(view->panel(0)->GetStock()), "000002");
    std::vector<CodeInfo> codes;
    view->GetStockList(&codes);
    // The K-line panel in slot 0 adds no code to the list; the other two do, in panel order.
    ASSERT_EQ(codes.size(), 2u);  // the index and the price panel
    EXPECT_EQ(std::string(codes[0].m_cCode, 6), "1A0001");
    EXPECT_EQ(std::string(codes[1].m_cCode, 6), "000002");
    // A null stock is ignored and the view keeps the last one.
    view->SetStock(nullptr, true);
    EXPECT_EQ(mkttest::codeText(view->GetStock()), "000002");
}

TEST_F(MutilHQViewsTest, TwoFingersDragTwoCopiesTheFirstCopyNeverMoves) {
    make(1024);
    const CGPoint at = centre(item("K线", 2)->drawRect_);
    // Three fingers land on the same point, where the copies are stacked: the first takes copy 2,
    // the second copy 1, and the third finds nothing that may move.
    window->sendTouch(1, platform::UITouchPhaseBegan, at);
    window->sendTouch(2, platform::UITouchPhaseBegan, at);
    window->sendTouch(3, platform::UITouchPhaseBegan, at);
    EXPECT_TRUE(item("K线", 2)->selected);
    EXPECT_TRUE(item("K线", 1)->selected);
    EXPECT_FALSE(item("K线", 0)->selected);
    window->sendTouch(1, platform::UITouchPhaseMoved, CGPointMake(at.x, at.y + 100));
    EXPECT_TRUE(item("K线", 2)->moving);
    // While it moves, the title's top stays 21 points above the finger.
    EXPECT_EQ(item("K线", 2)->frame().origin.y, at.y + 100 - 21);
    // Lets go of all the titles at once, without any finger being lifted, and puts them back in
    // the title row at y = 15.
    view->ReleaseMiltTouch();
    EXPECT_FALSE(item("K线", 2)->selected || item("K线", 2)->moving || item("K线", 1)->selected);
    EXPECT_EQ(item("K线", 2)->frame().origin.y, 15);
}

TEST_F(MutilHQViewsTest, SwipesCycleKLineTimeShareAndPrice) {
    make(1024);
    struct Case {
        int slot, dir, from, to;
        bool handled;
    };
    // The rows run on one view, so each "from" is what the earlier rows left in that slot. Code 37
    // steps forward through 1, 2, 3 and back to 1; code 39 goes the other way, so 1 becomes 3.
    // Codes 38 and 40 are not handled and leave the panel as it is.
    const Case cases[] = {
        {0, 39, 1, 3, true}, {0, 37, 3, 1, true}, {0, 37, 1, 2, true}, {1, 37, 2, 3, true},
        {1, 39, 3, 2, true}, {2, 40, 3, 3, false}, {2, 38, 3, 3, false},
    };
    for (const Case& c : cases) {
        QMBUIBaseHQView* p = view->panel(c.slot);
        ASSERT_EQ(p->pageType(), c.from) << c.slot << " " << c.dir;
        EXPECT_EQ(view->QMBUIBaseHQViewMoving(p, c.dir), c.handled);
        // Reads the slot again instead of using p, because a handled swipe puts another view
        // there.
        EXPECT_EQ(view->panel(c.slot)->pageType(), c.to) << c.slot << " " << c.dir;
        EXPECT_EQ(mkttest::codeText(view->panel(c.slot)->GetStock()), "600010");
        loop->runPending();
    }
    // Panels of page type 4 and above and views not in the panels: nothing.
    QMBServerListDeal::SetTradeLogState(1, 0x10000);
    // The login state set just before is needed: without it the drop would bring the login page
    // and the panel would not become type 4.
    dragTitle("F10", inPanel(1));
    EXPECT_FALSE(view->QMBUIBaseHQViewMoving(view->panel(1), 39));
    QMBUIStockTrendViewEx stray;
    EXPECT_FALSE(view->QMBUIBaseHQViewMoving(&stray, 39));
    EXPECT_EQ(view->GetPreActiveDate(), -1);
    EXPECT_EQ(view->GetNextActiveDate(), -1);
}

}  // namespace
