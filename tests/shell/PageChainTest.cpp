// The page-controller chain: the title bar by system version, the stock of
// a page, the messages the bases post, the phone list and web site, and the
// navigation controller whose pops take pages off every dispatcher.
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBColorFunctions.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBaseTableTitleVC.h"
#include "shell/ShellGlobals.h"
#include "shell/SystemFunctions.h"
#include "PageFakes.h"
#include "../ui/UITestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using pagefakes::FakePage;
using pagefakes::Log;

// One message as the observer received it. Both parameters stay in their MsgParam form, so a test
// can read them as a pointer or as a number. A pointer in them is not owned and is good for
// comparing addresses while its target lives.
struct PageChainPosted {
    int msg;
    platform::MsgParam w, l;
};

// Collects in posted what the page bases post, in order, so that a test can compare whole message
// sequences.
class PageChainTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // The title bar geometry and the pops depend on the recorded version, so it is set before
        // a test builds a page. Tests about another version record their own over it.
        RecordSystemVersion("8.0");
        // The observer captures this fixture, so it must be taken out again before the fixture
        // goes; TearDown does that first.
        QMBUIBaseMessage::SetMessageObserver(
            [this](int msg, const platform::MsgParam& w, const platform::MsgParam& l) { posted.push_back({msg, w, l}); });
    }
    void TearDown() override {
        // With the observer gone, whatever is posted while the window lets go of its pages no
        // longer reaches posted.
        QMBUIBaseMessage::SetMessageObserver({});
        window->setRootViewController(nullptr);
        UIKitTest::TearDown();
    }
    // A page shown as the root of a navigation controller in the window.
    std::shared_ptr<QMBUIBaseNavController> show(const std::shared_ptr<platform::UIViewController>& page) {
        // The navigation controller becomes the window's root, so a test may drop the returned
        // pointer and still read the page's title view. Animations are run to their end first, so
        // that frames have their final values.
        auto nav = std::make_shared<QMBUIBaseNavController>(page);
        window->setRootViewController(nav);
        finishAnimations();
        return nav;
    }
    // Reduces posted to the message numbers, keeping their order and duplicates.
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const PageChainPosted& p : posted) out.push_back(p.msg);
        return out;
    }

    std::vector<PageChainPosted> posted;
    // Pages and their quote views hold a bare pointer to this log, so it must outlive them. They
    // are locals of a test or go when TearDown clears the window's root.
    Log log;
};

TEST_F(PageChainTest, TheTitleBarFollowsTheSystemVersion) {
    struct Case {
        const char* version;
        // x is the expected left offset; extraWidth is how much wider than the page the title
        // becomes.
        double x, extraWidth;
    };
    const Case cases[] = {{"8.0", -20, 0}, {"9.1", -20, 0}, {"7.1", -10, 20}, {"5.0", -10, 20}};
    for (const Case& c : cases) {
        // The version has to be in place before the page is built and shown, so each case makes a
        // new page.
        RecordSystemVersion(c.version);
        auto page = std::make_shared<FakePage>("page", &log, false);
        page->setTitle("行情");
        show(page);
        const auto& title = page->navigationItem()->titleView();
        ASSERT_TRUE(title) << c.version;
        const double width = page->view()->bounds().size.width;
        EXPECT_EQ(QMBUIBaseTitleVC::GetLeftDiff(), c.x) << c.version;
        // The width difference is the growth negated: for 7.1 it is -20, which makes the title 20
        // wider than the page and, once centred, puts its left edge at -10. For 8.0 the expected
        // value is -0.0, which compares equal to 0.
        EXPECT_EQ(QMBUIBaseTitleVC::GetWidthDiff(), -c.extraWidth) << c.version;
        // The bar centres its title view, as the platform does: a wider
        // title reaches past both sides of the bar.
        EXPECT_EQ(title->frame().origin.x, -c.extraWidth / 2) << c.version;
        EXPECT_EQ(title->frame().size.width, width + c.extraWidth) << c.version;
        EXPECT_EQ(title->frame().size.height, 44) << c.version;
        EXPECT_EQ(title->viewWithTag(1)->frame().size.width, width + c.extraWidth) << c.version;
        // The page remembers its own width here, not the widened width of the title.
        EXPECT_EQ(page->m_lNavWidth, static_cast<int>(width)) << c.version;
    }
}

// The label starts 28 points after the logo button's right edge: 2 + 96 + 28 = 126 for the shipped
// logo, 2 + 60 + 28 = 90 for the smaller one. Without a logo image the button keeps the width 96
// but takes the full bar height of 44, so the label stays at 126.
TEST_F(PageChainTest, TheTitleTextStandsBesideTheLogo) {
    struct Case {
        const char* what;
        bool emptyBundle;
        std::optional<CGSize> fakeLogo;
        CGRect button;
        int labelX;
    };
    const Case cases[] = {
        {"shipped logo", false, std::nullopt, {{2, 0}, {96, 39}}, 126},
        {"no logo", true, std::nullopt, {{2, 0}, {96, 44}}, 126},
        {"smaller logo", false, CGSizeMake(60, 30), {{2, 0}, {60, 30}}, 90},
    };
    for (const Case& c : cases) {
        testsupport::TempDir emptyBundle;
        // The path is copied into a string because the pointer getenv returns may no longer be
        // valid after setenv.
        const std::string bundle = std::getenv("QMB_BUNDLE") ? std::getenv("QMB_BUNDLE") : "";
        if (c.emptyBundle) setenv("QMB_BUNDLE", emptyBundle.path().c_str(), 1);
        if (c.fakeLogo) platform::UIImage::setFakeImage("logoBack.png", *c.fakeLogo);
        auto page = std::make_shared<FakePage>("page", &log, false);
        page->setTitle("自选股");
        show(page);
        // The bundle path and the images are put back before the first ASSERT, which would leave
        // the test at once on failure and let the changed environment reach later tests.
        if (c.emptyBundle) setenv("QMB_BUNDLE", bundle.c_str(), 1);
        platform::UIImage::clearFakeImages();

        const auto& title = page->navigationItem()->titleView();
        platform::UIButton* logo = nullptr;
        // Looks at the title view's direct subviews; if there were several buttons, the last would
        // be taken. The bare pointer is good as long as the title view keeps the button.
        for (const auto& sub : title->subviews())
            if (auto* b = dynamic_cast<platform::UIButton*>(sub.get())) logo = b;
        ASSERT_TRUE(logo) << c.what;
        const CGRect f = logo->frame();
        EXPECT_EQ(f.origin.x, c.button.origin.x) << c.what;
        EXPECT_EQ(f.size.width, c.button.size.width) << c.what;
        EXPECT_EQ(f.size.height, c.button.size.height) << c.what;
        auto* label = dynamic_cast<platform::UILabel*>(title->viewWithTag(QMBUIBaseTitleVC::kTitleLabelTag));
        ASSERT_TRUE(label) << c.what;
        EXPECT_EQ(label->frame().origin.x, c.labelX) << c.what;
        EXPECT_EQ(label->frame().size.width, 300) << c.what;
        EXPECT_EQ(label->text(), "自选股") << c.what;
        EXPECT_EQ(page->m_pTitleImageV->tag(), 2) << c.what;
    }
}

TEST_F(PageChainTest, APageWithTheTitleBarAndAnOverlayLooksAsShipped) {
    // The colour flag is global to the process, so it is set before the page is built and put back
    // to 0 at the end. The picture is checked with EXPECT, so a mismatch still reaches that last
    // line.
    g_nQMBBlackTitle = 1;
    auto page = std::make_shared<FakePage>("page", &log, false);
    page->setTitle("自选股");
    show(page);
    page->OnSendDataState();
    const QImage picture = platform::grabScreen();
    bool written = false;
    // An empty string means the picture matches the reference; otherwise the text shows up in the
    // failure output.
    EXPECT_EQ(testsupport::compareWithReference(picture, "page_title_overlay.png", &written), "");
    g_nQMBBlackTitle = 0;
}

TEST_F(PageChainTest, SetStockReportsAChangeAndPassesTheStockToTheQuoteView) {
    auto page = std::make_shared<FakePage>("page", &log);
    show(page);
    // Drops the lines logged while the page was being shown, leaving those of SetStock.
    log.clear();
    const StockUserInfo a = pagefakes::stockOf("600000"), b = pagefakes::stockOf("000001", 0x1201);
    // The qualified name calls the base's method directly and passes by the override in FakePage.
    // The page's own "page SetStock" line is therefore absent, and the log holds just what the
    // base told the quote view.
    EXPECT_EQ(page->QMBUIBaseTitleVC::SetStock(&a), 1);
    EXPECT_EQ(log, (Log{"view SetStock 600000"}));
    log.clear();
    EXPECT_EQ(page->QMBUIBaseTitleVC::SetStock(&a), 0);  // the same stock: nothing changes
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(page->QMBUIBaseTitleVC::SetStock(&b), 1);
    EXPECT_EQ(pagefakes::code(page->GetStock()), "000001");
    // A null stock counts as no change and leaves the stock already held, 000001, in place.
    EXPECT_EQ(page->QMBUIBaseTitleVC::SetStock(nullptr), 0);
    EXPECT_EQ(pagefakes::code(page->GetStock()), "000001");
}

// The count gives the number of 3413 messages, held between 0 and 3, and 3802 and 3801 follow in
// that order whatever the count. So -4 posts no 3413, and 5 posts three of them.
TEST_F(PageChainTest, AnEndedTradeLoginUnwindsAtMostThreePages) {
    struct Case {
        int count;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, {3802, 3801}},
        {-4, {3802, 3801}},
        {1, {3413, 3802, 3801}},
        {3, {3413, 3413, 3413, 3802, 3801}},
        {5, {3413, 3413, 3413, 3802, 3801}},
    };
    auto page = std::make_shared<FakePage>("page", &log, false);
    for (const Case& c : cases) {
        posted.clear();
        page->OnNeedLoginout(c.count);
        EXPECT_EQ(ids(), c.expected) << c.count;
        for (const PageChainPosted& p : posted) EXPECT_TRUE(p.w.isNull() && p.l.isNull()) << c.count;
    }
}

TEST_F(PageChainTest, BackMessagesGoToTheDispatcherExceptTheTappedPrice) {
    auto page = std::make_shared<FakePage>("page", &log, false);
    // The tapped price stops at the page, so nothing may arrive at the dispatcher.
    page->OnBackMsg(MSG_CLICK_PRICE, 5, 6);
    EXPECT_TRUE(posted.empty());
    int value = 0;
    page->OnBackMsg(MSG_CHART_DATA, platform::MsgParam(&value), 7);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].msg, MSG_CHART_DATA);
    // Both parameters must come through unchanged: the first as the very same pointer, the second
    // as the number 7.
    EXPECT_EQ(posted[0].w.as<int>(), &value);
    EXPECT_EQ(posted[0].l.number(), 7);
}

TEST_F(PageChainTest, ShowActionsPostTheirMessagesWithThePagesStock) {
    auto page = std::make_shared<FakePage>("page", &log, false);
    struct Case {
        // The actions are called through base-class member pointers, so a virtual one still runs
        // the page's own version.
        void (QMBUIBaseViewController::*action)();
        int msg;
        bool withStock;
    };
    const Case cases[] = {
        {&QMBUIBaseViewController::showSelfSelection, 3405, true},
        {&QMBUIBaseViewController::OnShowPrice, 3407, false},
        {&QMBUIBaseViewController::OnShowTread, 3401, true},
        {&QMBUIBaseViewController::OnShowTech, 3402, true},
        {&QMBUIBaseViewController::OnShowF10, 3403, true},
        {&QMBUIBaseViewController::OnShowBuy, 3803, true},
        {&QMBUIBaseViewController::OnShowSell, 3804, false},
        {&QMBUIBaseViewController::OnShowBuySell, 3700, true},
        {&QMBUIBaseViewController::OnReturnBack, 3413, false},
    };
    for (const Case& c : cases) {
        posted.clear();
        (page.get()->*c.action)();
        ASSERT_EQ(posted.size(), 1u) << c.msg;
        EXPECT_EQ(posted[0].msg, c.msg);
        // The message carries the address of the page's own stock record, so pointers are compared
        // and not stock codes. Actions without a stock must pass null.
        EXPECT_EQ(posted[0].w.as<StockUserInfo>(), c.withStock ? page->GetStock() : nullptr) << c.msg;
        EXPECT_EQ(posted[0].l.number(), 0);
    }
    posted.clear();
    // This action has no message of its own, so it stands outside the table, whose loop expects
    // exactly one message per action.
    page->OnShowIndexInfo();
    EXPECT_TRUE(posted.empty());
}

// The whole type decides, not just its high byte: 0x1201 and 0x120E share 0x12 but lead to
// different messages. A null caption goes with message 0, while type 0x0000 has an empty caption
// and a real message, 3413.
TEST_F(PageChainTest, TheLeftButtonOfAMarketType) {
    struct Case {
        std::uint16_t type;
        int msg;
        const char* caption;
    };
    const Case cases[] = {
        {0x0000, 3413, ""},         {0x1201, 1713, "深证领先"}, {0x1101, 1704, "上证领先"},
        {0x120E, 3404, "我的自选"}, {0x1100, 3404, "我的自选"}, {0x1001, 3404, "我的自选"},
        {0x1301, 3404, "我的自选"}, {0x2101, 3404, "我的自选"}, {0x8001, 3404, "我的自选"},
        {0x3000, 0, nullptr},       {0x6000, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Starts from a value no case expects, so a call that failed to write the message would
        // show, even where 0 is expected.
        int msg = -5;
        const char* caption = QMBUIBaseTitleVC::GetLeftButtonInfo(c.type, &msg);
        EXPECT_EQ(msg, c.msg) << std::hex << c.type;
        if (c.caption)
            EXPECT_STREQ(caption, c.caption) << std::hex << c.type;
        else
            EXPECT_EQ(caption, nullptr) << std::hex << c.type;
    }
}

class PhoneListTest : public PageChainTest {
protected:
    void SetUp() override {
        PageChainTest::SetUp();
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        // Two numbers are configured, yet the sheet is expected to offer the first alone, with
        // cancel at index 1. The second entry shows that tapping index 1 does not dial 95555.
        g_pSystermConfig->m_pPhoneArray = {QMBCHqDataBuffer("400-000-0000"), QMBCHqDataBuffer("95555")};
        g_pSystermConfig->m_strMobileWebSite = QMBCHqDataBuffer("https://m.qmbsec.example/");
    }
    void TearDown() override {
        g_pSystermConfig.reset();
        PageChainTest::TearDown();
    }
};

TEST_F(PhoneListTest, OnlyTheListedNumberIsDialled) {
    struct Case {
        int index;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {0, {"tel:400-000-0000"}},
        {1, {}},  // cancel
        {2, {}},  // no such button: nothing, not an empty number
        {-1, {}},
    };
    auto page = std::make_shared<FakePage>("page", &log, false);
    show(page);
    for (const Case& c : cases) {
        // The shared application keeps its list of opened addresses from case to case, so it is
        // emptied first.
        platform::UIApplication::sharedApplication().clearOpenedURLs();
        page->OnShowPhoneList();
        ASSERT_TRUE(page->m_phoneSheet);
        EXPECT_EQ(page->m_phoneSheet->title(), "拨打电话");
        EXPECT_EQ(page->m_phoneSheet->buttonTitleAtIndex(0), "400-000-0000");
        EXPECT_EQ(page->m_phoneSheet->cancelButtonIndex(), 1);
        // This second owner keeps the sheet alive through both calls below, whatever the page does
        // with m_phoneSheet in its handler.
        auto sheet = page->m_phoneSheet;
        // The page's handler is called directly, and then the sheet is dismissed with the same
        // index. The exact comparison afterwards means that index 0 dials once over both steps,
        // not twice.
        page->actionSheet(sheet.get(), c.index);
        sheet->dismissWithClickedButtonIndex(c.index, false);
        EXPECT_EQ(platform::UIApplication::sharedApplication().openedURLs(), c.opened) << c.index;
    }
}

// The space becomes %20 and the slash %2F, so "400 000/1" opens as tel:400%20000%2F1. The web
// site's address is opened just as configured. Neither call needs the page to be on screen.
TEST_F(PhoneListTest, ANumberIsPercentEscapedAndTheWebSiteOpens) {
    auto page = std::make_shared<FakePage>("page", &log, false);
    page->OnMakePhoneCall("400 000/1");
    page->OnOpenNetView();
    EXPECT_EQ(platform::UIApplication::sharedApplication().openedURLs(),
              (std::vector<std::string>{"tel:400%20000%2F1", "https://m.qmbsec.example/"}));
}

TEST_F(PageChainTest, TheNavigationControllerIsLandscapeOnlyInTheDarkOrRedBar) {
    struct Case {
        int dark;
        std::uint32_t page, tint;
    };
    const Case cases[] = {{1, 0x1D1D1D, 0x000000}, {0, 0xF5F5F5, 0xD52609}};
    for (const Case& c : cases) {
        // The bar and page colours follow this flag, so it is set before the page and its
        // controller are made.
        g_nQMBBlackTitle = c.dark;
        auto page = std::make_shared<FakePage>("page", &log, false);
        auto nav = show(page);
        // 24 is the landscape mask of UIKit: bit 3 for landscape right (8) plus bit 4 for
        // landscape left (16).
        EXPECT_EQ(nav->supportedInterfaceOrientations(), 24u);
        EXPECT_TRUE(nav->shouldAutorotate());
        EXPECT_EQ(nav->navigationBar()->barStyle(), platform::UIBarStyleBlackTranslucent);
        EXPECT_EQ(nav->navigationBar()->tintColor()->cgColor(), UIColorRandom::colorByCOLORREF(c.tint).cgColor());
        EXPECT_EQ(nav->rootVC(), page.get());
        EXPECT_EQ(page->GetNavController(), nav.get());
        EXPECT_EQ(page->view()->backgroundColor()->cgColor(), UIColorRandom::colorByCOLORREF(c.page).cgColor());
    }
    g_nQMBBlackTitle = 0;
}

// Builds the stack root, a, b, c and registers the three pushed pages with the trade, information
// and quote dispatchers. The root is left out, so a test that wants it registered must do so
// itself.
class NavPopTest : public PageChainTest {
protected:
    void SetUp() override {
        PageChainTest::SetUp();
        // The dispatchers must exist before the first page is registered, since register_ goes
        // through these globals.
        g_pComm = std::make_unique<QMBCCommDataManager>();
        g_pExchangeComm = std::make_unique<QMBCExchangeComm>();
        g_pExchangeCommZX = std::make_unique<QMBCExchangeComm>();
        root = std::make_shared<FakePage>("root", &log);
        nav = show(root);
        for (const char* name : {"a", "b", "c"}) {
            auto page = std::make_shared<FakePage>(name, &log);
            nav->pushViewController(page, false);
            register_(page.get());
            // Bare pointers: the controller's stack owns the pages, and after a pop the returned
            // value does. A test must hold that value for as long as it uses the entries here.
            pages.push_back(page.get());
        }
        finishAnimations();
    }
    void TearDown() override {
        // The pages must go before the dispatchers, because a page that is destroyed takes itself
        // off them. Both pointers and the window's root are therefore released before the three
        // globals are reset.
        nav.reset();
        root.reset();
        window->setRootViewController(nullptr);
        g_pExchangeCommZX.reset();
        g_pExchangeComm.reset();
        g_pComm.reset();
        PageChainTest::TearDown();
    }
    void register_(FakePage* page) {
        g_pExchangeComm->Add(page);
        g_pExchangeCommZX->Add(page);
        // The quote dispatcher is joined through the page, which registers its quote view's
        // message window there instead of itself.
        page->OnAddHQComm();
    }
    // Where the page is still registered: trade, information, quote.
    std::string registered(FakePage* page) const {
        // Each dispatcher has a fixed place in the result: "TIQ" is registered everywhere, "---"
        // nowhere, and "T-Q" would mean missing from information alone.
        std::string out;
        out += g_pExchangeComm->m_pObjList.contains(page) ? "T" : "-";
        out += g_pExchangeCommZX->m_pObjList.contains(page) ? "I" : "-";
        out += ManagerOf(g_pComm)->m_pObjList.contains(page->quoteView()->GetMsgWnd()) ? "Q" : "-";
        return out;
    }

    std::shared_ptr<FakePage> root;
    std::shared_ptr<QMBUIBaseNavController> nav;
    std::vector<FakePage*> pages;
};

TEST_F(NavPopTest, PoppingToTheRootTakesEachPoppedPageOffEveryDispatcher) {
    // The root is registered too, to show that a pop to it leaves the page that stays alone.
    register_(root.get());
    // The result keeps the popped pages alive. The checks below can therefore still use them, and
    // the missing registrations come from the pop and not from the pages' destruction.
    auto popped = nav->popToRootViewControllerAnimated(false);
    ASSERT_EQ(popped.size(), 3u);
    for (FakePage* page : pages) EXPECT_EQ(registered(page), "---") << page->name();
    EXPECT_EQ(registered(root.get()), "TIQ");
}

TEST_F(NavPopTest, PoppingOneOrToAPageTakesOnlyThosePagesOff) {
    auto one = nav->popViewControllerAnimated(false);
    EXPECT_EQ(registered(pages[2]), "---");
    EXPECT_EQ(registered(pages[1]), "TIQ");
    // After c has gone, the stack is root, a, b, so this pop takes off both b and a.
    auto two = nav->popToViewController(root.get(), false);
    EXPECT_EQ(registered(pages[1]), "---");
    EXPECT_EQ(registered(pages[0]), "---");
}

TEST_F(NavPopTest, BeforeSystemVersionFivePopsLeaveTheRegistrations) {
    // The version is changed after the pages were registered, so it affects the pop alone. The
    // popped pages are kept alive here, otherwise their destruction would remove the registrations
    // that are expected to remain.
    RecordSystemVersion("4.3");
    auto popped = nav->popToRootViewControllerAnimated(false);
    for (FakePage* page : pages) EXPECT_EQ(registered(page), "TIQ") << page->name();
}

TEST_F(NavPopTest, APageThatGoesHasLeftEveryDispatcher) {
    auto popped = nav->popViewControllerAnimated(false);
    register_(pages[2]);  // registered again after the pop
    // Both addresses are taken as CCommMsg pointers while the page is alive. After the reset they
    // serve only as keys for the lookups and must not be dereferenced.
    const CCommMsg* gone = pages[2];
    const CCommMsg* wnd = pages[2]->quoteView()->GetMsgWnd();
    // This drops the last owner and destroys the page, which has to leave the dispatchers by
    // itself, as no further pop will do it.
    popped.reset();
    EXPECT_FALSE(g_pExchangeComm->m_pObjList.contains(gone));
    EXPECT_FALSE(g_pExchangeCommZX->m_pObjList.contains(gone));
    EXPECT_FALSE(ManagerOf(g_pComm)->m_pObjList.contains(wnd));
}

// A title-bar button that carries its message.
class ActionButton : public platform::UIView, public QMBActionIdView {
public:
    // The id follows the frame in the call to platform::New.
    explicit ActionButton(int id) : m_id(id) {}
    int actionid() const override { return m_id; }

private:
    int m_id;
};

// The delay is measured on the test's own loop: nothing may be posted at 0.39 seconds, and the
// message must be there at 0.41. The id comes from the left bar item's view or from the tagged
// button in the title view; with neither, nothing is posted.
TEST_F(PageChainTest, TheLeftButtonPostsItsMessageFourTenthsOfASecondLater) {
    struct Case {
        const char* what;
        bool barItem, titleButton;
        std::vector<int> posted;
    };
    const Case cases[] = {
        {"left bar item", true, false, {1704}},
        {"title view button with tag 256", false, true, {1713}},
        {"neither", false, false, {}},
    };
    for (const Case& c : cases) {
        auto page = std::make_shared<FakePage>("page", &log, false);
        page->setTitle("行情");
        show(page);
        if (c.barItem)
            page->navigationItem()->setLeftBarButtonItem(std::make_shared<platform::UIBarButtonItem>(
                platform::New<ActionButton>(CGRectMake(0, 0, 60, 30), 1704)));
        if (c.titleButton) {
            auto button = platform::New<ActionButton>(CGRectMake(0, 0, 60, 30), 1713);
            // The page finds the button by this tag, so it must be set before OnLeftItem is
            // called.
            button->setTag(QMBUIBaseTitleVC::kTitleLeftButtonTag);
            page->navigationItem()->titleView()->addSubview(button);
        }
        // Leaves out anything posted while the page was being shown.
        posted.clear();
        page->OnLeftItem();
        loop->advance(0.39);
        EXPECT_TRUE(posted.empty()) << c.what;
        loop->advance(0.02);
        EXPECT_EQ(ids(), c.posted) << c.what;
        if (!posted.empty()) {
            EXPECT_EQ(posted[0].w.number(), 1);
            EXPECT_EQ(posted[0].l.number(), 0);
        }
        // The global is back at -1 once the delay has passed, also when there was no button to
        // post for.
        EXPECT_EQ(g_nLeftButtonInfo, -1) << c.what;
    }
}

TEST_F(PageChainTest, TheTablePageBasePostsTheSameNavigation) {
    auto page = std::make_shared<QMBUIBaseTableTitleVC>();
    // The messages are compared before the page is shown, so nothing posted by showing it can mix
    // in.
    page->OnRootView();
    page->OnReturnBack();
    EXPECT_EQ(ids(), (std::vector<int>{3400, 3413}));
    auto nav = show(page);
    // The back button is checked after the page has become a navigation controller's root.
    EXPECT_TRUE(page->navigationItem()->hidesBackButton());
}

}  // namespace
