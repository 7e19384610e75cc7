// The home page's news windows on their own, in a window, with replies
// offered to the information dispatcher: the rows a reply gives, the rights
// check of a segment (request, or the no-rights dialog with the site's
// record or the segment's title), the titles of the jump and picture
// buttons, the held-stock code check, error replies, taps beyond the items,
// late replies of an earlier segment and the layout by position.
#include "HomeTestSupport.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBStringFunctions.h"
#include "home/QMBUIHomePageCenterWindowView.h"
#include "home/QMBUIHomePageViewController.h"
#include "news/QMBImforItem.h"
#include "news/QMBInfoPrivilegeData.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using hometest::offerReply;
using hometest::replyText;
using platform::CGColor;
namespace account = testserver::account;

namespace {

// Held-stock announcements and news, company research of another level,
// industry research absent (the menu table has its row); column news
// readable, hot topics of level 1.
constexpr const char* kWindowRights =
    "chicang10001&公司公告&1001&2/chicang10002&新闻信息&1002&2/chicang10004&公司研究&2001&4/"
    "10&财讯精选&1016&2/11&热点聚焦&1028&1";

// One entry holds the arguments make() hands to createWindowAt plus the frame it sets afterwards.
// The expected sizes in the layout test are worked out from the same frame and segment count.
struct WindowSetup {
    std::int32_t position;
    const char* logo;
    const char* title;
    std::vector<std::string> segments;
    CGRect frame;
};

// make() and the layout test use the position itself as the index, so entry i must be the setup of
// position i. Reordering the rows would build one window and check it against the numbers of
// another.
const WindowSetup kWindowSetups[] = {
    {0, "QMBHomepageCenterToolbarLogo2.png", "朔禾视点", {"每日视点", "朔禾策略"}, {{486, 102}, {330, 214}}},
    {1, "", "", {"岚舟·汀盈", "投资组合"}, {{486, 324}, {330, 247}}},
    {2, "QMBHomepageCenterToolbarLogo1.png", "持仓股资讯", {"公司公告", "新闻信息", "公司研究", "行业研究"},
     {{8, 8}, {470, 308}}},
    {3, "", "", {"财讯精选", "热点聚焦"}, {{8, 324}, {470, 247}}},
};

// What the window asked of the controller.
class RecordingController : public QMBUIHomePageControllerDelegate {
public:
    using QMBUIHomePageControllerDelegate::DealMenu;
    // The using declaration above keeps the base class's other overloads of this name visible,
    // since declaring one here would otherwise hide them.
    void DealMenu(const std::string& title) override { menus.push_back(title); }
    // A null item is recorded as "none", so a call without an item still shows up as an entry
    // instead of crashing the test.
    void OpenInfoWebView(QMBImforItem* item) override {
        opened.push_back(item ? std::string(QMBBufferText(item->m_nIndex)) : "none");
    }
    // Keeping the shared pointer keeps the record alive until clear(), so its fields can be read
    // after the tap that produced it.
    void PopDialog(const std::shared_ptr<QMBInfoPrivilegeData>& record) override { records.push_back(record); }
    void PopDialogTitle(const std::string& title) override { titles.push_back(title); }
    void hideTopMenu() override { ++hidden; }
    // Run by make() once the window is shown, and by tests after their preparing taps, so that the
    // following checks see only what the step under test caused.
    void clear() {
        menus.clear();
        opened.clear();
        records.clear();
        titles.clear();
        hidden = 0;
    }
    std::vector<std::string> menus, opened, titles;
    std::vector<std::shared_ptr<QMBInfoPrivilegeData>> records;
    int hidden = 0;
};

class HomeCenterWindowTest : public shelltest::LaunchTest {
protected:
    // The order matters: rights left by an earlier test are dropped before the known map is
    // loaded, and the held codes are written after the login data is reset. Each test therefore
    // starts with the same rights and the same two codes, and changes them itself where it needs
    // others.
    void SetUp() override {
        LaunchTest::SetUp();
        QMBCCommDataManager::InitAllComm();
        hometest::copyWindowPictures(docs.bundle());
        QMBUIHomePageViewController::ResetFixedZXMap();
        screen = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        screen->makeKeyAndVisible();
        ResetZXMapGlobals();
        ASSERT_TRUE(QMBJumpToZXZhongXin::ResetZXMap(kWindowRights));
        ResetLoginData();
        SetRecordField(loginData.heldStocks, "600000,000001,");
    }
    void TearDown() override {
        // The window leaves the screen and is released while the controller it points to still
        // exists; the screen goes after it.
        if (window) window->removeFromSuperview();
        window.reset();
        screen.reset();
        // The rebuild hook is static and outlives the fixture, and the rights test sets it to null
        // in one of its cases. Putting it back here keeps that change from reaching whichever test
        // runs next.
        QMBJumpToZXZhongXin::SetFixedZXMapRebuild([] {
            QMBUIHomePageViewController::ResetFixedZXMap();
            return static_cast<const QMBFixedZXMap*>(g_dicFixedZXMap.get());
        });
        LaunchTest::TearDown();
    }

    // The window of the position, shown and listening.
    QMBUIHomePageCenterWindowView& make(std::int32_t position) {
        // Tests call make() several times in one body. The previous window has to leave the screen
        // first, or it would stay there beside the new one and could still receive taps.
        if (window) window->removeFromSuperview();
        const WindowSetup& s = kWindowSetups[position];
        window = QMBUIHomePageCenterWindowView::createWindowAt(s.position, s.logo, s.title, s.segments, {});
        window->setInterfaceOrientation(3);
        window->setFrame(s.frame);
        window->delegate = &controller;
        screen->addSubview(window);
        window->viewDidAppear(false);
        // Clearing comes after viewDidAppear, so nothing reported or alerted while the window is
        // being shown counts in a test.
        controller.clear();
        alerts.clear();
        return *window;
    }
    // Both touches go through the screen window, so the view lying on top at that point gets them,
    // a loading overlay included. Finishing the animations at once means the tests can check the
    // final state as soon as this returns.
    void tapAt(CGPoint p) {
        screen->sendTouch(1, platform::UITouchPhaseBegan, p, 1);
        screen->sendTouch(1, platform::UITouchPhaseEnded, p, 1);
        platform::UIAnimationService::shared().finishAll();
    }
    // The rectangle is in the view's own coordinates; converting to a null view gives window
    // coordinates, and the tap lands in the centre. A {{150, 204}, {2, 2}} rectangle in the window
    // at (486, 102) is tapped at (637, 307).
    void tapIn(const platform::UIView* view, CGRect r) {
        // A fatal assertion in a helper leaves only the helper: the test is marked failed but its
        // body runs on.
        ASSERT_TRUE(view);
        const CGRect f = view->convertRectToView(r, nullptr);
        tapAt(CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2));
    }
    void tap(const platform::UIView* view) {
        ASSERT_TRUE(view);
        tapIn(view, view->bounds());
    }
    void tapSegment(int segment) {
        ASSERT_TRUE(window->segmentedControl);
        tapIn(window->segmentedControl.get(), window->segmentedControl->rectForSegmentAtIndex(segment));
    }
    void tapRow(int row) {
        ASSERT_TRUE(window->cntTable);
        tapIn(window->cntTable.get(), window->cntTable->rectForRowAtIndexPath({0, row}));
    }
    // The request key is read when this is called, so it has to be called after the request whose
    // reply is being made. A test that wants an older reply must store the text before the key
    // changes.
    std::string head(int errorNo = 0) const {
        return "Action=80\r\nIphoneKey=" + std::to_string(window->CurrentRequestKey()) +
               "\r\nErrorNo=" + std::to_string(errorNo) + "\r\n" +
               (errorNo < 0 ? "ErrorMessage=" + account::gbk("栏目不存在") + "\r\n" : std::string());
    }
    // Ids in list order, so that one comparison covers the content, the order and the number of
    // items.
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& item : window->ayInfoData) out.emplace_back(QMBBufferText(item->m_nIndex));
        return out;
    }

    std::shared_ptr<platform::UIWindow> screen;
    std::shared_ptr<QMBUIHomePageCenterWindowView> window;
    // Declared last, so it would be destroyed before the window that holds its address; TearDown
    // releases the window earlier for that reason.
    RecordingController controller;
};

// Cells are id, title, two unused ones and the flag, where "0" marks an article. The tests sharing
// this grid check ids and row counts, not titles.
const std::vector<std::vector<std::string>> kTwoArticles = {{"10001", "1215)(沪指收涨)(15:05", "", "", "0"},
                                                            {"10002", "1215)(央行操作)(10:00", "", "", "0"}};

}  // namespace

// One window takes all the cases in turn, so every reply must also replace the rows of the one
// before; a row left over would break the size checks.
TEST_F(HomeCenterWindowTest, RowsOfAReplyBecomeItemsByTheWindowsRules) {
    struct Item {
        const char* id;
        std::string content;
        int flag;
        std::string subCount;
        const char* fileType;
    };
    // The grid is what the reply carries, cell by cell; items is what must be left of it, so a
    // skipped row simply has no entry.
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> grid;
        std::vector<Item> items;
    };
    const std::string g = account::gbk("标题");
    // By index, the cells are 0 id, 1 title, 4 flag, 5 count text, 6 file type and 7 file. With
    // flag 1 the count text is cut from the title: "栏目(3)" with "(3)" leaves "栏目". For types u and
    // T the title is split at ")(" and the middle kept: "1215)(新闻)(15:05" gives "新闻". With nothing
    // between the separators, as in "a)()(b", the title stays whole.
    const Case cases[] = {
        {"id and title only: an article", {{"1", g}}, {{"1", "标题", 0, "", ""}}},
        {"three and four cells too", {{"1", g, "x"}, {"2", g, "x", "y"}}, {{"1", "标题", 0, "", ""}, {"2", "标题", 0, "", ""}}},
        {"empty id or title skipped", {{"", g}, {"3", ""}, {"4", g}}, {{"4", "标题", 0, "", ""}}},
        {"a single cell skipped", {{"5"}}, {}},
        {"an empty flag is an article", {{"6", g, "", "", ""}}, {{"6", "标题", 0, "", ""}}},
        {"a node's count cut out of its title",
         {{"7", account::gbk("栏目(3)"), "", "", "1", "(3)"}},
         {{"7", "栏目", 1, "(3)", ""}}},
        {"an article keeps its title whole", {{"8", account::gbk("栏目(3)"), "", "", "0", "(3)"}}, {{"8", "栏目(3)", 0, "", ""}}},
        {"a link keeps the middle",
         {{"9", account::gbk("1215)(新闻)(15:05"), "", "", "0", "", "u", "http://x"}},
         {{"9", "新闻", 0, "", "u"}}},
        {"a per-stock file in capitals too",
         {{"10", account::gbk("a)(研报)(b"), "", "", "0", "", "T", "gstj_"}},
         {{"10", "研报", 0, "", "T"}}},
        {"adjacent separators stay", {{"11", "a)()(b", "", "", "0", "", "u", "x"}}, {{"11", "a)()(b", 0, "", "u"}}},
        {"other files keep their title",
         {{"12", account::gbk("1215)(报告)(17:30"), "", "", "0", "", "p", "r.pdf"}},
         {{"12", "1215)(报告)(17:30", 0, "", "p"}}},
    };
    make(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replies are matched by request key, so each case needs a request of its own before
        // head() can name a key the window will accept.
        window->OnSendDataState();
        ASSERT_NE(window->CurrentRequestKey(), 0);
        // 37 matches no row count in the cases, so finding it in m_nHaveMax proves that the total
        // is read from the header and not counted from the rows.
        offerReply(true, replyText(head() + "MaxCount=37\r\n", c.grid));
        ASSERT_EQ(window->ayInfoData.size(), c.items.size());
        // tableData feeds the visible rows and ayInfoData the items behind them; both must have
        // the same length, because a tapped row is looked up by its index.
        ASSERT_EQ(window->tableData.size(), c.items.size());
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            const QMBImforItem& item = *window->ayInfoData[i];
            EXPECT_EQ(QMBBufferText(item.m_nIndex), c.items[i].id);
            EXPECT_EQ(item.m_newscontent, c.items[i].content);
            EXPECT_EQ(window->tableData[i], c.items[i].content);
            EXPECT_EQ(item.m_nIsIndex, c.items[i].flag);
            EXPECT_EQ(item.m_newsSubCount, c.items[i].subCount);
            EXPECT_EQ(QMBBufferText(item.m_nsFileType), c.items[i].fileType);
        }
        EXPECT_EQ(window->m_pInfoBase->m_nHaveMax, 37) << "the reply's total";
        EXPECT_EQ(window->cntTable->numberOfRowsInSection(0), static_cast<int>(c.items.size()));
        EXPECT_EQ(window->m_cWaitRecvData, 0);
    }
    EXPECT_TRUE(alertMessages().empty());
}

// A tap on a segment ends in one of three ways: a request goes out, PopDialog gets a record, or
// PopDialogTitle gets the segment's title. In this rights map the sites ending in 2 are readable,
// those ending in 4 or 1 are not, and chicang10005 is missing. Whichever way it ends, the old list
// is emptied.
TEST_F(HomeCenterWindowTest, ASegmentRequestsWhenTheRightsAllowElseAsksForTheNoRightsDialog) {
    struct Case {
        const char* name;
        std::int32_t position;
        int segment;
        bool fallback;           // the rights map falls back on the menu table
        const char* menu;        // the builder's menu after the change
        const char* recordSite;  // the record handed over, "" none
        const char* recordName;
        const char* recordLevel;
        const char* title;       // the title handed over instead, "" none
    };
    const Case cases[] = {
        {"readable held-stock column", 2, 1, true, "10002", "", "", "", ""},
        {"readable column news", 3, 0, true, "10", "", "", "", ""},
        {"a record of level 4", 2, 2, true, "chicang10004", "chicang10004", "公司研究", "4", ""},
        {"a record of level 1", 3, 1, true, "11", "11", "热点聚焦", "1", ""},
        {"no record: the menu table's row", 2, 3, true, "chicang10005", "chicang10005", "行业研究", "", ""},
        {"no record anywhere: the title", 2, 3, false, "chicang10005", "", "", "", "行业研究"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hook supplies the menu table in which a site missing from the rights is looked up.
        // With it chicang10005 still yields a record, though one with an empty level; without it
        // just the title is left to hand over.
        if (c.fallback)
            QMBJumpToZXZhongXin::SetFixedZXMapRebuild([] {
                QMBUIHomePageViewController::ResetFixedZXMap();
                return static_cast<const QMBFixedZXMap*>(g_dicFixedZXMap.get());
            });
        else
            QMBJumpToZXZhongXin::SetFixedZXMapRebuild(nullptr);
        QMBUIHomePageCenterWindowView& w = make(c.position);
        // Segment 0 is selected from the start, so tapping it would change nothing. The test moves
        // to segment 1 first and then drops what that tap reported, since segment 1 of window 3 is
        // unreadable and hands over a record.
        if (c.segment == 0) {
            tapSegment(1);
            controller.clear();
        }
        // A list shown before the change goes at once.
        w.ayInfoData = {std::make_shared<QMBImforItem>()};
        w.tableData = {"旧行"};
        w.cntTable->reloadData();
        tapSegment(c.segment);
        EXPECT_EQ(w.segmentedControl->selectedSegmentIndex(), c.segment);
        // The menu differs by outcome: a request that went out has lost its prefix, so
        // chicang10002 reads "10002", while a refused segment keeps the full "chicang10004".
        EXPECT_EQ(QMBBufferText(w.m_pInfoBase->m_sMenuID), c.menu);
        // Derived from the expectations: a case naming neither a record nor a title is one where
        // the request must go out, with the sending flag set and a key that is not zero.
        const bool requested = !*c.recordSite && !*c.title;
        EXPECT_EQ(w.m_cBeSending, requested ? 1 : 0);
        EXPECT_EQ(w.CurrentRequestKey() != 0, requested);
        if (*c.recordSite) {
            ASSERT_EQ(controller.records.size(), 1u);
            ASSERT_TRUE(controller.records[0]);
            EXPECT_EQ(controller.records[0]->menuSite, c.recordSite);
            EXPECT_EQ(controller.records[0]->menuName, c.recordName);
            EXPECT_EQ(controller.records[0]->menuLevel, c.recordLevel);
        } else {
            EXPECT_TRUE(controller.records.empty());
        }
        EXPECT_EQ(controller.titles, *c.title ? std::vector<std::string>{c.title} : std::vector<std::string>{});
        // Checked in the refused cases too: rows of the previous segment must not stay under the
        // newly selected title.
        EXPECT_TRUE(w.tableData.empty());
        EXPECT_TRUE(w.ayInfoData.empty());
        EXPECT_EQ(w.cntTable->numberOfRowsInSection(0), 0);
    }
}

TEST_F(HomeCenterWindowTest, NothingIsAskedWithoutRightsBeforeTheRightsReply) {
    // Takes away the map loaded in SetUp, leaving the state before any rights reply; the window
    // must then neither send nor draw a key.
    ResetZXMapGlobals();
    QMBUIHomePageCenterWindowView& w = make(3);
    w.OnSendDataState();
    EXPECT_EQ(w.m_cBeSending, 0);
    EXPECT_EQ(w.CurrentRequestKey(), 0);
    // The right-hand windows ask nothing at all.
    ASSERT_TRUE(QMBJumpToZXZhongXin::ResetZXMap(kWindowRights));
    // The rights are loaded again first, so a missing request here can come only from the position
    // and not from missing rights.
    QMBUIHomePageCenterWindowView& right = make(0);
    right.OnSendDataState();
    EXPECT_EQ(right.m_cBeSending, 0);
}

// In windows 2 and 3 the title passed on is the segment's own caption. Windows 0 and 1 map to
// other titles, for example segment "每日视点" to "投资晨报", so changing a caption there does not change
// the jump.
TEST_F(HomeCenterWindowTest, TheJumpButtonPassesTheTitleOfPositionAndSegment) {
    struct Case {
        std::int32_t position;
        int segment;
        const char* title;
    };
    const Case cases[] = {
        {0, 0, "投资晨报"}, {0, 1, "策略周报"}, {1, 0, "汀盈1号"}, {1, 1, "汀衡1号"},
        {2, 0, "公司公告"}, {2, 1, "新闻信息"}, {2, 2, "公司研究"}, {2, 3, "行业研究"},
        {3, 0, "财讯精选"}, {3, 1, "热点聚焦"},
    };
    // No list requests, so no loading overlay over the windows.
    ResetZXMapGlobals();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + "/" + std::to_string(c.segment));
        QMBUIHomePageCenterWindowView& w = make(c.position);
        if (c.segment) tapSegment(c.segment);
        EXPECT_EQ(w.segmentedControl->selectedSegmentIndex(), c.segment);
        controller.clear();
        tap(w.jumpBtn.get());
        EXPECT_EQ(controller.menus, std::vector<std::string>{c.title});
        // Every title is a row of the home menu table.
        EXPECT_TRUE(QMBUIHomePageViewController::GetFixedZXMapObj(c.title)) << c.title;
    }
    // Indexes out of range give an empty title: window 0 has two segments, so 2 is one too far, -1
    // means no segment, and position 4 does not exist.
    EXPECT_EQ(QMBUIHomePageCenterWindowView::JumpTitle(0, 2), "");
    EXPECT_EQ(QMBUIHomePageCenterWindowView::JumpTitle(3, -1), "");
    EXPECT_EQ(QMBUIHomePageCenterWindowView::JumpTitle(4, 0), "");
}

// A picture button is known by its tag and a titled one by its caption, which is itself the menu
// title. "基金周报" can be reached both ways, through tag 1009 and through a button of that name.
TEST_F(HomeCenterWindowTest, PictureAndTitledButtonsPassTheirMenuTitles) {
    struct Case {
        std::int32_t position;
        int segment;  // the panel shown
        int tag;      // a picture button, else 0
        const char* buttonTitle;  // a titled button, else ""
        const char* title;
    };
    const Case cases[] = {
        {0, 0, 1000, "", "投资晨报"},   {0, 1, 1001, "", "策略周报"},    {1, 0, 1003, "", "汀盈1号"},
        {1, 0, 1004, "", "汀盈2号"},    {1, 1, 1006, "", "汀衡1号"},     {1, 1, 1007, "", "汀衡2号"},
        {1, 1, 1008, "", "汀衡3号"},    {1, 1, 1009, "", "基金周报"},    {0, 0, 0, "收盘综述", "收盘综述"},
        {0, 1, 0, "宏观专题报告", "宏观专题报告"}, {1, 1, 0, "基金周报", "基金周报"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tag) + c.buttonTitle);
        QMBUIHomePageCenterWindowView& w = make(c.position);
        if (c.segment) tapSegment(c.segment);
        // Buttons are looked up in the panel of the selected segment only, and that panel must be
        // visible, since a tap cannot reach a hidden one.
        platform::UIView* panel = c.position == 0 ? (c.segment ? w.rightTopView2.get() : w.rightTopView1.get())
                                                  : (c.segment ? w.rightBottomView2.get() : w.rightBottomView1.get());
        ASSERT_TRUE(panel);
        EXPECT_FALSE(panel->isHidden());
        platform::UIView* target = nullptr;
        for (const auto& sub : panel->subviews()) {
            auto* button = dynamic_cast<platform::UIButton*>(sub.get());
            if (!button) continue;
            // A tag of 0 in the case means the button is found by caption. Subviews that are not
            // buttons were skipped by the cast above.
            if (c.tag ? button->tag() == c.tag : button->currentTitle() == c.buttonTitle) target = button;
        }
        ASSERT_TRUE(target);
        controller.clear();
        tap(target);
        EXPECT_EQ(controller.menus, std::vector<std::string>{c.title});
        EXPECT_TRUE(QMBUIHomePageViewController::GetFixedZXMapObj(c.title)) << c.title;
    }
    // Tags just outside the range in use and the gaps within it, 1002 and 1005, have no title. The
    // stray button below carries 1005 for that reason.
    for (int tag : {0, 999, 1002, 1005, 1010})
        EXPECT_EQ(QMBUIHomePageCenterWindowView::ImageButtonTitle(tag), "") << tag;
    // A button of another tag passes nothing.
    QMBUIHomePageCenterWindowView& w = make(0);
    auto stray = w.createImgButtonWith({{0, 90}, {20, 20}}, 1005);
    w.addSubview(stray);
    tap(stray.get());
    EXPECT_TRUE(controller.menus.empty());
}

// Exactly one panel is visible after each change, including the way back. These windows skip the
// rights check, so switching must not bring up a no-rights dialog either.
TEST_F(HomeCenterWindowTest, TheSegmentsSwitchThePanelsOfTheRightWindows) {
    for (std::int32_t position : {0, 1}) {
        SCOPED_TRACE(position);
        QMBUIHomePageCenterWindowView& w = make(position);
        platform::UIView* first = position == 0 ? w.rightTopView1.get() : w.rightBottomView1.get();
        platform::UIView* second = position == 0 ? w.rightTopView2.get() : w.rightBottomView2.get();
        EXPECT_FALSE(first->isHidden());
        EXPECT_TRUE(second->isHidden());
        tapSegment(1);
        EXPECT_TRUE(first->isHidden());
        EXPECT_FALSE(second->isHidden());
        tapSegment(0);
        EXPECT_FALSE(first->isHidden());
        EXPECT_TRUE(second->isHidden());
        EXPECT_TRUE(controller.records.empty());
        EXPECT_TRUE(controller.titles.empty());
    }
}

// Letters, digits, commas and spaces pass. One other character, such as a semicolon, a dot, a line
// break or a byte above ASCII, drops the whole list and not just that character. The empty list
// counts as no stock as well.
TEST_F(HomeCenterWindowTest, HeldStockCodesAreCheckedBeforeTheyAreSent) {
    struct Case {
        const char* held;
        const char* sent;
    };
    const Case cases[] = {
        {"600000,000001,", "600000,000001,"},
        {"600000", "600000"},
        {"60 00,AB1,zz9", "60 00,AB1,zz9"},
        {"", ""},
        {"600000;000001", ""},
        {"600000,000001\r\nAction=1", ""},
        {"600000.SH", ""},
        {"600000,\xC3\xA9", ""},
    };
    QMBUIHomePageCenterWindowView& w = make(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        // Zeroing the whole field first makes sure that no tail of a longer earlier case stays
        // behind a shorter one.
        std::memset(loginData.heldStocks, 0, sizeof(loginData.heldStocks));
        SetRecordField(loginData.heldStocks, c.held);
        EXPECT_EQ(QMBUIHomePageCenterWindowView::checkIsStock(c.held), *c.sent != 0);
        w.loadMenuID();
        EXPECT_EQ(QMBBufferText(w.m_pInfoBase->m_sStockCode), c.sent);
        // Refused codes empty the code field but leave the request marked as a held-stock one.
        EXPECT_EQ(w.m_pInfoBase->m_bIsChiCangInfo, 1);
    }
    EXPECT_FALSE(QMBUIHomePageCenterWindowView::checkIsStock(nullptr));
}

// loadMenuID fills in the full site name, and OnSendDataState shortens it only when the request
// really goes out. The variant is 2 for the one site missing from the rights, chicang10005, and 1
// for the other held-stock sites.
TEST_F(HomeCenterWindowTest, TheMenuOfEachSegment) {
    struct Case {
        std::int32_t position;
        int segment;
        const char* menu;
        std::int32_t chiCang;
        std::int32_t variant;
    };
    const Case cases[] = {
        {2, 0, "chicang10001", 1, 1}, {2, 1, "chicang10002", 1, 1}, {2, 2, "chicang10004", 1, 1},
        {2, 3, "chicang10005", 1, 2}, {3, 0, "10", 0, 0},           {3, 1, "11", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + "/" + std::to_string(c.segment));
        QMBUIHomePageCenterWindowView& w = make(c.position);
        // Selecting in code and calling loadMenuID directly tests the menu choice apart from the
        // tap, the dialog and the request.
        w.segmentedControl->setSelectedSegmentIndex(c.segment);
        w.loadMenuID();
        EXPECT_EQ(QMBBufferText(w.m_pInfoBase->m_sMenuID), c.menu);
        EXPECT_EQ(w.m_pInfoBase->m_bIsChiCangInfo, c.chiCang);
        EXPECT_EQ(w.m_pInfoBase->m_bUsetMenuSite, c.variant);
        EXPECT_TRUE(w.showErrorFlag);
        // What goes out drops the held-stock prefix.
        w.OnSendDataState();
        const std::string menu = c.menu;
        // Readability is asked with the full name, because that is how the rights map lists the
        // site. The expected text then drops the seven letters of "chicang", so "chicang10001"
        // becomes "10001".
        const bool readable = QMBJumpToZXZhongXin::IsCanReadZXBySite(menu);
        EXPECT_EQ(QMBBufferText(w.m_pInfoBase->m_sMenuID),
                  readable && menu.rfind("chicang", 0) == 0 ? menu.substr(7) : menu);
        EXPECT_EQ(w.m_cBeSending, readable ? 1 : 0);
    }
}

// The error reply carries a message, yet no alert may appear. It clears showErrorFlag, which the
// request had set, and ends the wait, but leaves both lists alone.
TEST_F(HomeCenterWindowTest, AnErrorReplyKeepsTheListAndSaysNothing) {
    QMBUIHomePageCenterWindowView& w = make(3);
    w.OnSendDataState();
    offerReply(true, replyText(head(), kTwoArticles));
    ASSERT_EQ(ids(), (std::vector<std::string>{"10001", "10002"}));
    w.OnSendDataState();
    EXPECT_TRUE(w.showErrorFlag);
    offerReply(true, replyText(head(-5), {}));
    EXPECT_EQ(ids(), (std::vector<std::string>{"10001", "10002"}));
    EXPECT_EQ(w.tableData.size(), 2u);
    EXPECT_FALSE(w.showErrorFlag);
    EXPECT_EQ(w.m_cWaitRecvData, 0) << "the overlay stops";
    EXPECT_TRUE(alertMessages().empty());

    // After a segment change the list stays empty.
    tapSegment(1);
    // Going to the unreadable segment empties the list and coming back sends a new request. An
    // error on that one must not bring the old two articles back.
    tapSegment(0);
    ASSERT_TRUE(w.ayInfoData.empty());
    ASSERT_EQ(w.m_cBeSending, 1);
    offerReply(true, replyText(head(-5), {}));
    EXPECT_TRUE(w.ayInfoData.empty());
    EXPECT_TRUE(w.tableData.empty());
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(HomeCenterWindowTest, ARequestTheSessionDoesNotTakeIsSaidOnceAndTheOverlayEnds) {
    mgrtest::ScopedReports reports;
    // Installed before the window is made, so the request finds the refusing dispatcher. Until the
    // connection comes up it stays pending, which is why sending and waiting are both still set
    // below.
    mgrtest::RefusingDispatcher* dispatcher = mgrtest::refusingInfoDispatcher();
    QMBUIHomePageCenterWindowView& w = make(3);
    // Segment 0 is already selected, so the test has to leave it and return for a request to go
    // out.
    tapSegment(1);
    tapSegment(0);
    ASSERT_EQ(w.m_cBeSending, 1);
    EXPECT_NE(w.m_cWaitRecvData, 0);
    mgrtest::connectionUp(*dispatcher);
    EXPECT_EQ(w.m_cBeSending, 0);
    EXPECT_EQ(w.m_cWaitRecvData, 0) << "nothing will answer it";
    EXPECT_EQ(reports.notSent(), std::vector<std::string>{"not sent on info"});
    // A second connection must find nothing pending: the refused request was given up, not queued
    // again, so the notice is not repeated.
    mgrtest::connectionUp(*dispatcher);
    EXPECT_EQ(reports.notSent(), std::vector<std::string>{"not sent on info"}) << "said once, not asked again";
}

TEST_F(HomeCenterWindowTest, ALateReplyOfAnEarlierSegmentIsDropped) {
    QMBUIHomePageCenterWindowView& w = make(3);
    w.OnSendDataState();
    // Stored now, because head() reads the current key and the segment change below would
    // otherwise give the reply a different one.
    const std::string earlier = head();
    // The loading overlay cancelled; the request stays out.
    w.OnDealCancel();
    tapSegment(1);  // unreadable: no request of its own
    ASSERT_EQ(controller.records.size(), 1u);
    offerReply(true, replyText(earlier, kTwoArticles));
    EXPECT_TRUE(w.ayInfoData.empty());
    EXPECT_TRUE(w.tableData.empty());
    // Another panel's key is not taken either.
    tapSegment(0);
    ASSERT_NE(w.CurrentRequestKey(), 0);
    // A key 7 higher belongs to no request made here. The reply must neither fill the list nor use
    // up the request, as the proper reply after it still has to arrive.
    offerReply(true, replyText("Action=80\r\nIphoneKey=" + std::to_string(w.CurrentRequestKey() + 7) + "\r\nErrorNo=0\r\n",
                               kTwoArticles));
    EXPECT_TRUE(w.ayInfoData.empty());
    offerReply(true, replyText(head(), kTwoArticles));
    EXPECT_EQ(w.ayInfoData.size(), 2u);
}

TEST_F(HomeCenterWindowTest, ATappedRowOpensItsItemAndARowBeyondTheItemsOnlySetsTheFlag) {
    QMBUIHomePageCenterWindowView& w = make(2);
    w.OnSendDataState();
    offerReply(true, replyText(head(), kTwoArticles));
    ASSERT_EQ(w.cntTable->numberOfRowsInSection(0), 2);
    tapRow(1);
    EXPECT_EQ(controller.opened, std::vector<std::string>{"10002"});
    EXPECT_TRUE(w.showErrorFlag);

    // Rows that outnumber the items.
    w.tableData.push_back("孤行");
    w.cntTable->reloadData();
    // The first tap left the flag set; resetting it makes the later check prove that the tap
    // beyond the items set it again.
    w.showErrorFlag = false;
    controller.clear();
    // Row 2 exists in tableData but ayInfoData has indexes 0 and 1 only, so there is no item to
    // open. Rows that do have one go on working afterwards.
    tapRow(2);
    EXPECT_TRUE(controller.opened.empty());
    EXPECT_TRUE(w.showErrorFlag);
    tapRow(0);
    EXPECT_EQ(controller.opened, std::vector<std::string>{"10001"});
}

TEST_F(HomeCenterWindowTest, TheSelectedSegmentTitleIsOrangeAndTheOthersWhite) {
    QMBUIHomePageCenterWindowView& w = make(2);
    auto colourOf = [&](int segment) {
        const auto colour = w.segmentedControl->titleColorForSegmentAtIndex(segment);
        // A segment without a colour of its own gives a default CGColor, which avoids reading
        // through a null pointer.
        return colour ? colour->cgColor() : CGColor{};
    };
    const CGColor orange = platform::UIColor::colorWithRed(0.988, 0.733, 0.42, 1).cgColor();
    const CGColor white = platform::UIColor::whiteColor().cgColor();
    // Segment 0 is selected at the start and needs no tap. Segment 1 comes last because it is
    // readable: its request brings up the loading overlay, which would cover the control for a
    // further tap.
    for (int selected : {0, 2, 3, 1}) {
        SCOPED_TRACE(selected);
        if (selected) tapSegment(selected);
        for (int segment = 0; segment < 4; ++segment) {
            const CGColor c = colourOf(segment);
            const CGColor want = segment == selected ? orange : white;
            EXPECT_NEAR(c.red, want.red, 0.01) << segment;
            EXPECT_NEAR(c.green, want.green, 0.01) << segment;
            EXPECT_NEAR(c.blue, want.blue, 0.01) << segment;
        }
    }
}

// The first failure is answered with a retry and returns false, the second shows the message and
// returns true. That also sets loadTimes back to 0, so the third call counts as a first failure
// again.
TEST_F(HomeCenterWindowTest, ASecondFailedLoadShowsItsMessage) {
    QMBUIHomePageCenterWindowView& w = make(3);
    EXPECT_FALSE(w.resolvedWhenReloadFailed("加载失败"));
    EXPECT_EQ(w.m_cBeSending, 1) << "asked again";
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_TRUE(w.resolvedWhenReloadFailed("加载失败"));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"加载失败"});
    EXPECT_EQ(w.loadTimes, 0);
    EXPECT_FALSE(w.resolvedWhenReloadFailed("加载失败"));
}

// Each segment is 100 wide, so window 2 with four has a control of 400 by 30. The table fills what
// is left under the bar: in window 2 it is 470 - 20 = 450 wide and 308 - 76 - 9 = 223 high.
TEST_F(HomeCenterWindowTest, FrameAndContentAreLaidOutByPosition) {
    struct Case {
        std::int32_t position;
        CGPoint segments;
        double barHeight;
    };
    const Case cases[] = {{0, {6, 40}, 76}, {1, {6, 8}, 46}, {2, {6, 40}, 76}, {3, {6, 8}, 46}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        QMBUIHomePageCenterWindowView& w = make(c.position);
        const CGSize size = kWindowSetups[c.position].frame.size;
        const double n = static_cast<double>(kWindowSetups[c.position].segments.size());
        EXPECT_EQ(testsupport::rectText(w.segmentedControl->frame()),
                  testsupport::rectText({c.segments, {100 * n, 30}}));
        EXPECT_EQ(w.headerBarView->frame().size.height, c.barHeight);
        EXPECT_EQ(testsupport::rectText(w.jumpBtn->frame()),
                  testsupport::rectText({{size.width - 52, 12}, w.jumpBtn->frame().size}));
        EXPECT_EQ(w.rightBottomCornerView->frame().origin.x + w.rightBottomCornerView->frame().size.width, size.width);
        EXPECT_EQ(w.bottomLineView->frame().origin.y + w.bottomLineView->frame().size.height, size.height);
        EXPECT_EQ(w.logoView != nullptr, c.position == 0 || c.position == 2);
        EXPECT_EQ(w.titleLabel ? w.titleLabel->text() : "", kWindowSetups[c.position].title);
        if (c.position >= 2) {
            ASSERT_TRUE(w.cntTable);
            EXPECT_EQ(testsupport::rectText(w.cntTable->frame()),
                      testsupport::rectText({{9, c.barHeight}, {size.width - 20, size.height - c.barHeight - 9}}));
        } else {
            EXPECT_FALSE(w.cntTable);
        }
        // A new size moves what hangs on the right and the bottom; nothing is made twice.
        const std::size_t views = w.subviews().size();
        // setFrame lays out again what make() already built, so the number of subviews must stay
        // the same. The jump button moves to 669 - 52 = 617.
        w.setFrame({{0, 0}, {669, 300}});
        EXPECT_EQ(w.subviews().size(), views);
        EXPECT_EQ(w.jumpBtn->frame().origin.x, 669 - 52);
        EXPECT_EQ(w.bottomLineView->frame().origin.y + w.bottomLineView->frame().size.height, 300);
        if (c.position == 1) {
            EXPECT_EQ(w.rightBottomView1->frame().size.height, 240);
        }
        if (c.position == 0) {
            // The right edge is at 12 + 306 = 318, still within the starting width of 330, so this
            // panel does not stretch with the window.
            EXPECT_EQ(testsupport::rectText(w.rightTopView1->frame()), "12,83 306x119");
        }
    }
}

TEST_F(HomeCenterWindowTest, ATouchOnTheWindowClosesTheDropDown) {
    QMBUIHomePageCenterWindowView& w = make(0);
    // The point has to miss the buttons, as a touch on one would go to it instead; the empty menus
    // list confirms that none was hit.
    tapIn(&w, {{150, 204}, {2, 2}});
    EXPECT_EQ(controller.hidden, 1);
    EXPECT_TRUE(controller.menus.empty());
}

