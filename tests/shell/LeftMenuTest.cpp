// The left menu profile (entries, ids, menus built by type, the user
// defaults copy, a sub-menu cycle, the shipped file) and the left panel
// (splitter and button layout, content frames, taps and swipes).
#include "market/QuoteHost.h"
#include "platform/ConsoleLog.h"
#include "platform/UserDefaults.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "shell/QMBMyMenuView.h"
#include "shell/QMBUIBaseLeftView.h"
#include "shell/ShellPages.h"
#include "shell/QMBUIPageProperty.h"
#include "shell/VQRmnLeftMenuProfile.h"
#include "../market/MarketTestSupport.h"
#include "../ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using platform::New;
using platform::PlistValue;
using platform::SetConsoleSink;
using platform::UIImage;
using platform::UIView;
using platform::UIViewController;
using platform::UserDefaults;
using platform::setUserDefaults;

namespace {

// A bundle folder of the test's own holding the profile text.
class ProfileBundle {
public:
    // The old QMB_BUNDLE value is saved before it is overwritten, and the file is written before
    // the variable points at its folder. The cached profile is dropped last, so the next
    // GetLeftMenuProfile() call builds a new one from this text. A test must therefore create the
    // bundle before it asks for the profile.
    explicit ProfileBundle(const std::string& ini) {
        const char* old = std::getenv("QMB_BUNDLE");
        m_old = old ? old : "";
        std::filesystem::create_directories(m_dir.path());
        testsupport::writeFile(m_dir.file("VQLeftMenuProfile.ini"), ini);
        ::setenv("QMB_BUNDLE", m_dir.path().c_str(), 1);
        g_pLeftMenuProfile.reset();
    }
    // Drops the profile read from this folder before the variable goes back, so no later test sees
    // these entries. The folder member is destroyed after this body has run. An empty saved value
    // counts as unset and removes the variable.
    ~ProfileBundle() {
        g_pLeftMenuProfile.reset();
        if (m_old.empty())
            ::unsetenv("QMB_BUNDLE");
        else
            ::setenv("QMB_BUNDLE", m_old.c_str(), 1);
    }

private:
    testsupport::TempDir m_dir;
    std::string m_old;
};

// Flattens one level of a menu into text that a test can compare whole, order included: "查询>" for
// a pop-up, "买入=3803" for a plain item. Sub-menus are not entered; a test fetches them with
// GetPopMenu() and calls this again. The cast to int lets an id of -1 print as -1.
std::vector<std::string> captions(const QMBCMenuData& menu) {
    std::vector<std::string> out;
    for (const auto& item : menu.m_ayMenuInfo)
        out.push_back(item->m_strName + (item->IsPopMenu() ? ">" : "=" + std::to_string(static_cast<int>(item->m_nID))));
    return out;
}

using Captions = std::vector<std::string>;

}  // namespace

// An entry is text cut at "|": type, name, then an id or a section name, then two more fields. The
// return value says whether there was text to read, which is not the same as the entry being
// usable; IsValud() answers that separately.
TEST(LeftMenuEntryTest, ValuesGiveTheirFieldsAndIds) {
    struct Case {
        const char* value;
        bool parsed;
        int type;
        bool valid;
        int id;
        const char* site;
    };
    // Five fields are the minimum: "0|四段|100|a" has four, so it returns true but leaves type and
    // id at -1, while fields past the fifth are ignored. Ids read as decimal or 0x hex, and "abc"
    // gives 0, which is still valid. An empty name or an empty id makes the entry invalid, but an
    // empty type does not. For type 1 the third field is the section to open, so the id stays -1.
    const Case cases[] = {
        {"0|买入|3803||", true, 0, true, 3803, ""},
        {"0|十六|0x10|a|b", true, 0, true, 16, ""},
        {"0|十|10|a|b", true, 0, true, 10, ""},
        {"0|字|abc|a|b", true, 0, true, 0, ""},
        {"|空类型|100|a|b", true, -1, true, 100, ""},
        {"1|查询|StockQuery||", true, 1, true, -1, "StockQuery"},
        {"2|沪深|0x1000||", true, 2, true, 0x1000, ""},
        {"0|四段|100|a", true, -1, false, -1, ""},
        {"0||100||", true, 0, false, 100, ""},
        {"0|无号|||", true, 0, false, -1, ""},
        {"0|多段|7|a|b|c|d", true, 0, true, 7, ""},
        {"", false, -1, false, -1, ""},
    };
    // A new entry for each case, because a refused text leaves the fields as they were and values
    // from the case before would show through.
    for (const Case& c : cases) {
        VQRmnLeftMenuData entry;
        const std::string text = c.value;
        EXPECT_EQ(entry.SetValueByString(&text), c.parsed) << c.value;
        EXPECT_EQ(entry.menuType, c.type) << c.value;
        EXPECT_EQ(entry.IsValud(), c.valid) << c.value;
        EXPECT_EQ(entry.GetMenuID(), c.id) << c.value;
        EXPECT_EQ(entry.GetSumMenuSite(), c.site) << c.value;
    }
    // A null pointer is refused in the same way as an empty text.
    VQRmnLeftMenuData none;
    EXPECT_FALSE(none.SetValueByString(nullptr));
    VQRmnLeftMenuData special;
    const std::string sp = "5|特|1|a|b";
    special.SetValueByString(&sp);
    EXPECT_TRUE(special.IsSPMenu());
    // 0x18000 does not fit 16 bits: the top bit is cut off and 0x8000 remains, which is -32768 as
    // a signed value. The comparison needs the cast for that reason.
    VQRmnLeftMenuData market;
    const std::string big = "2|x|0x18000|a|b";
    market.SetValueByString(&big);
    EXPECT_EQ(market.GetStockMarket(), static_cast<std::int16_t>(0x8000)) << "reduced to 16 bits";
}

// The page type is the key: it becomes "0x" and eight hex digits, so 256 (0x100) looks up
// [0x00000100]. The padding matters, since the section name in the file has to match as text.
TEST(LeftMenuProfileTest, APageReadsTheSectionOfItsIdInHex) {
    EXPECT_EQ(VQRmnLeftMenuProfile::SectionName(256), "0x00000100");
    EXPECT_EQ(VQRmnLeftMenuProfile::SectionName(0x1000000), "0x01000000");
    // The first section mixes usable and unusable lines. "b" stands before "a" to show that file
    // order counts and not key order. The line without "=" is passed over, "e" has too few fields
    // and "f" has no name. Types 3 and 5 are valid entries that stay out of the ordinary menu.
    ProfileBundle bundle(
        "; comment\n[0x00000100]\nb=0|买入|3803||\na=1|查询|Query||\nno equals line\nc=3|隐藏|1||\nd=5|特殊|2||\n"
        "e=0|四段|9|x\nf=0||9||\n[Query]\n1=0|当日委托|0x0EF3||\n[0x01000000]\n1=0|融资买入|4604||\n");
    VQRmnLeftMenuProfile* profile = GetLeftMenuProfile();
    ASSERT_NE(profile, nullptr);
    QMBCMenuData menu;
    // The result counts items added at the top level: 买入 and 查询 make 2, and the one item inside 查询
    // is not added to it.
    EXPECT_EQ(profile->GetLeftMenuByType(256, &menu), 2);
    EXPECT_EQ(captions(menu), (Captions{"买入=3803", "查询>"}));
    auto sub = menu.GetDataAt(1)->GetPopMenu();
    ASSERT_TRUE(sub);
    // 0x0EF3 is 14 * 256 + 15 * 16 + 3 = 3827.
    EXPECT_EQ(captions(*sub), Captions{"当日委托=3827"});
    // The sub-menu points back at the caller's own menu object, so that menu must stay in place
    // while its sub-menus are in use.
    EXPECT_EQ(sub->GetParent(), &menu);

    QMBCMenuData margin;
    EXPECT_EQ(profile->GetLeftMenuByType(0x1000000, &margin), 1);
    EXPECT_EQ(captions(margin), Captions{"融资买入=4604"});

    // An unknown type, an empty section name and a null menu all give 0 instead of failing, so
    // callers need no check of their own.
    QMBCMenuData missing;
    EXPECT_EQ(profile->GetLeftMenuByType(512, &missing), 0);
    EXPECT_EQ(profile->GetLeftMenuBySection("", &missing), 0);
    EXPECT_EQ(profile->GetLeftMenuByType(256, nullptr), 0);

    // This second reading of the same section skips the type filter but not the validity check:
    // 买入, 查询, 隐藏 and 特殊 stay in file order, which puts the last two at indexes 2 and 3.
    std::vector<std::shared_ptr<VQRmnLeftMenuData>> all;
    EXPECT_EQ(profile->GetLeftMenuSPByType(256, &all), 4) << "every valid entry, hidden and special too";
    EXPECT_EQ(all[2]->menuName, "隐藏");
    EXPECT_EQ(all[3]->menuName, "特殊");
}

// One menu object is reused on purpose. GetReportMarket empties it before filling, unlike a plain
// append, so a page can pass the same menu at each change of report type. The hex ids come out as
// decimals: 0x2000 is 8192, 0x1101 is 4353 and 0x1201 is 4609.
TEST(LeftMenuProfileTest, AQuoteListPageGetsTheMenuOfItsReportTypeInAnEmptiedMenu) {
    ProfileBundle bundle("[0x00000004]\n1=0|沪A|0x1101||\n2=0|深A|0x1201||\n[0x00000008]\n1=0|港股|0x2000||\n");
    QMBCMenuData menu;
    QMBUIPageProperty::GetReportMarket(8, &menu);
    EXPECT_EQ(captions(menu), Captions{"港股=8192"});
    QMBUIPageProperty::GetReportMarket(4, &menu);
    EXPECT_EQ(captions(menu), (Captions{"沪A=4353", "深A=4609"})) << "the earlier entries are gone";
    QMBUIPageProperty::GetReportMarket(16, &menu);
    EXPECT_TRUE(captions(menu).empty()) << "a type without a section empties the menu";
    // A null menu is accepted; the check is that the call returns.
    QMBUIPageProperty::GetReportMarket(4, nullptr);
}

// 空 opens a section whose single entry has no name, and 缺 opens a section that does not exist.
// Both would be pop-ups with nothing in them, so they are neither added nor counted, and the
// result is 1 for 有.
TEST(LeftMenuProfileTest, ASubMenuWithoutValidEntriesAddsNoPopUp) {
    ProfileBundle bundle("[0x00000100]\n1=1|空|Empty||\n2=1|缺|Missing||\n3=0|有|1||\n[Empty]\n1=0||1||\n");
    QMBCMenuData menu;
    EXPECT_EQ(GetLeftMenuProfile()->GetLeftMenuByType(256, &menu), 1);
    EXPECT_EQ(captions(menu), Captions{"有=1"});
}

// Sections are opened depth first, and one that is already open on the way down is not entered
// again. The page opens A, A opens B; 回头 leads back to the page, 回甲 leads back to A, and 自己 names
// the page's own section. Those three entries are dropped while their neighbours remain.
TEST(LeftMenuProfileTest, ASubMenuThatOpensItselfOrAnAncestorIsSkippedAndLogged) {
    std::vector<std::string> logged;
    SetConsoleSink([&](std::string_view line) { logged.emplace_back(line); });
    ProfileBundle bundle(
        "[0x00000100]\n1=1|甲|A||\n2=1|自己|0x00000100||\n3=0|尾|9||\n"
        "[A]\n1=0|甲一|11||\n2=1|回头|0x00000100||\n3=1|乙|B||\n"
        "[B]\n1=1|回甲|A||\n2=0|乙一|21||\n");
    QMBCMenuData menu;
    EXPECT_EQ(GetLeftMenuProfile()->GetLeftMenuByType(256, &menu), 2);
    // The sink holds a reference to the local list, so it is taken away before the ASSERT lines,
    // which may leave the function early.
    SetConsoleSink({});
    EXPECT_EQ(captions(menu), (Captions{"甲>", "尾=9"}));
    auto a = menu.GetDataAt(0)->GetPopMenu();
    ASSERT_TRUE(a);
    EXPECT_EQ(captions(*a), (Captions{"甲一=11", "乙>"}));
    auto b = a->GetDataAt(1)->GetPopMenu();
    ASSERT_TRUE(b);
    EXPECT_EQ(captions(*b), Captions{"乙一=21"});
    // The log follows the walk: 回头 is met inside A, 回甲 inside B, and 自己 only after A is finished,
    // although it is the second line of the page's section.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_NE(logged[0].find("回头"), std::string::npos);
    EXPECT_NE(logged[1].find("回甲"), std::string::npos);
    EXPECT_NE(logged[2].find("自己"), std::string::npos);
}

// A chain without a cycle: each section holds a plain item and then a pop-up to the next one, so
// only the depth limit can cut it short. Unlimited, it would reach S12, twelve pop-ups down, since
// S13 has no section. If kMaxMenuDepth is raised, the chain has to grow with it.
TEST(LeftMenuProfileTest, DeepNestingStopsAtTheLimit) {
    std::string ini = "[0x00000100]\n1=1|L0|S1||\n";
    for (int i = 1; i <= 12; ++i)
        ini += "[S" + std::to_string(i) + "]\n1=0|item" + std::to_string(i) + "|" + std::to_string(i) + "||\n2=1|L" +
               std::to_string(i) + "|S" + std::to_string(i + 1) + "||\n";
    ProfileBundle bundle(ini);
    SetConsoleSink([](std::string_view) {});
    QMBCMenuData menu;
    GetLeftMenuProfile()->GetLeftMenuByType(256, &menu);
    SetConsoleSink({});
    int depth = 0;
    const QMBCMenuData* level = &menu;
    // Follows the last item of each level, which is where the next pop-up sits. The raw pointer
    // stays valid because the items of the top menu own their sub-menus.
    while (level && level->GetCount() > 0) {
        auto last = level->GetDataAt(level->GetCount() - 1);
        if (!last->IsPopMenu()) break;
        level = last->GetPopMenu().get();
        ++depth;
    }
    // The top menu uses one level of the limit itself, so one pop-up fewer than the limit can be
    // followed.
    EXPECT_EQ(depth, VQRmnLeftMenuProfile::kMaxMenuDepth - 1);
}

TEST(LeftMenuProfileTest, MarketAndBlockEntriesAskTheCodeTables) {
    ProfileBundle bundle("[0x00000004]\n1=2|沪深|0x1000||\n2=4|板块|0||\n3=2|港股|0x2000||\n");
    // This part has to run before MarketHome exists, because type 2 and type 4 entries take their
    // items from the loader and not from the profile text.
    QMBCMenuData without;
    EXPECT_EQ(GetLeftMenuProfile()->GetLeftMenuByType(4, &without), 0) << "no loader: nothing";

    markettest::MarketHome home;
    markettest::MarketBlockData shanghai;
    shanghai.name = "上海";
    shanghai.type = 0x1100;
    testserver::MarketKind a;
    a.name = "上证A股";
    a.type = 0x1101;
    shanghai.kinds = {a};
    shanghai.stocks.push_back(testserver::MarketStock{0x1101, "600000", "", "", 1, 1});
    markettest::deliver(home.loader(), markettest::initAnswer({shanghai.bytes()}));
    // The expected list is taken from the loader itself, so the test checks how the profile joins
    // the parts and not what the code table holds. No market was delivered for 0x2000, so 港股 adds
    // nothing.
    auto family = home.loader().LoadMenu(0x1000, 1, nullptr);
    ASSERT_TRUE(family);
    Captions expected = captions(*family);
    auto blocks = home.loader().LaodSysBlockName(nullptr, false);
    // The block entry is expected only when the loader has blocks to offer, following the rule
    // that an empty pop-up is left out.
    if (blocks && blocks->GetCount() > 0) expected.push_back("板块>");
    QMBCMenuData menu;
    EXPECT_EQ(GetLeftMenuProfile()->GetLeftMenuByType(4, &menu), static_cast<int>(expected.size()));
    EXPECT_EQ(captions(menu), expected) << "the family's items, then the blocks as a pop-up";
}

TEST(LeftMenuProfileTest, AUserDefaultsCopyWinsOverTheFile) {
    ProfileBundle bundle("[0x00000100]\n1=0|文件|1||\n");
    testsupport::TempDir dir;
    UserDefaults defaults(dir.file("defaults.plist"));
    // The global now points at a local object, so it is set back to null at the end of the test,
    // before that object goes.
    setUserDefaults(&defaults);
    // The stored form is a pair: the list of section names, then a dictionary by section name. A
    // section is itself three values: its name, its keys in order, and the entry text under each
    // key. The key list is needed because a dictionary does not keep the order of the entries.
    PlistValue::Dictionary values{{"A", PlistValue("0|存储|2||")}};
    PlistValue::Array keys{PlistValue("A")};
    PlistValue::Array section{PlistValue("0x00000100"), PlistValue(keys), PlistValue(values)};
    PlistValue::Dictionary dictionary{{"0x00000100", PlistValue(section)}};
    defaults.setObject("LeftMenuProfile",
                       PlistValue(PlistValue::Array{PlistValue(PlistValue::Array{PlistValue("0x00000100")}),
                                                    PlistValue(dictionary)}));
    QMBCMenuData menu;
    // Passing true builds the profile again; without it the cached one would hide the change in
    // the defaults.
    GetLeftMenuProfile(true)->GetLeftMenuByType(256, &menu);
    EXPECT_EQ(captions(menu), Captions{"存储=2"});
    EXPECT_EQ(g_pLeftMenuProfile->profileManager(), nullptr) << "the file is not read";

    // A stored value of another shape is no profile: the file is read.
    defaults.setObject("LeftMenuProfile", PlistValue(PlistValue::Array{PlistValue("x"), PlistValue("y")}));
    QMBCMenuData fromFile;
    GetLeftMenuProfile(true)->GetLeftMenuByType(256, &fromFile);
    EXPECT_EQ(captions(fromFile), Captions{"文件=1"});
    setUserDefaults(nullptr);
}

TEST(LeftMenuProfileTest, AMissingFileGivesEmptyMenus) {
    ProfileBundle bundle("");
    // The bundle writes the file when it is created, so it is removed afterwards. The folder
    // itself stays, and the profile is then loaded with nothing to read.
    std::filesystem::remove(std::string(std::getenv("QMB_BUNDLE")) + "/VQLeftMenuProfile.ini");
    QMBCMenuData menu;
    EXPECT_EQ(GetLeftMenuProfile(true)->GetLeftMenuByType(256, &menu), 0);
}

TEST(LeftMenuProfileTest, TheShippedProfileGivesTheTradingMenus) {
    // The shipped text is copied into a bundle of the test's own, so this test goes through the
    // same loading path as the others.
    const std::string shipped = testsupport::readFile(testsupport::fixturePath("../../bundle/VQLeftMenuProfile.ini"));
    ProfileBundle bundle(shipped);
    QMBCMenuData stock;
    ASSERT_GT(GetLeftMenuProfile()->GetLeftMenuByType(256, &stock), 0);
    EXPECT_EQ(stock.GetDataAt(0)->m_strName, "买入");
    EXPECT_EQ(stock.GetDataAt(0)->m_nID, 3803u);
    QMBCMenuData margin;
    EXPECT_GT(GetLeftMenuProfile()->GetLeftMenuByType(0x1000000, &margin), 0);
    // A top-level pop-up that names an unknown section would be dropped silently, so this loop
    // checks those that did arrive.
    for (const auto& item : stock.m_ayMenuInfo) {
        if (item->IsPopMenu()) {
            EXPECT_GT(item->GetPopMenu()->GetCount(), 0) << item->m_strName;
        }
    }
}

// The item is shared and not copied: both menus hold the same object, so a change made through one
// shows in the other. Null and the menu itself add nothing; appending a menu to itself would mean
// growing the list while reading it.
TEST(LeftMenuProfileTest, AddMenuSharesTheItemsAndIgnoresItself) {
    QMBCMenuData a;
    a.AppendMenu(0, 1, "一");
    QMBCMenuData b;
    b.AddMenu(&a);
    b.AddMenu(nullptr);
    b.AddMenu(&b);
    ASSERT_EQ(b.GetCount(), 1);
    EXPECT_EQ(b.GetDataAt(0).get(), a.GetDataAt(0).get());
}

// ---------------------------------------------------------------- panel

namespace {

// Keeps the content view and the move flag of each call side by side. In the tests below 0 stands
// for a tap or a drag too short to count, 37 for left, 38 for down, 39 for right and 40 for up.
class PanelListener : public QMBLeftViewDelegate {
public:
    void OnMenu(QMBUIBaseLeftView* pPanel, UIView* pContent, int nMoveFlag) override {
        (void)pPanel;
        contents.push_back(pContent);
        flags.push_back(nMoveFlag);
    }
    std::vector<UIView*> contents;
    std::vector<int> flags;
};

// Stands in for the trading workspace: the panel looks at g_pCurrentShowVC and treats taps
// differently while such a page is shown.
class LeftMenuWorkspacePage : public UIViewController, public QMBTradeWorkspacePage {
public:
    void TradeLoginChange(int) override {}
    std::uint32_t TradePageType() const override { return 256; }
};

class LeftPanelTest : public uitest::UIKitTest {
protected:
    // The two pictures must be set before the panel is made, since their sizes decide the layout:
    // a splitter 5 wide and a button 30 by 60. A panel built without them has no hide control.
    void SetUp() override {
        UIKitTest::SetUp();
        UIImage::setFakeImage("QMBMenuSplitter.png", CGSizeMake(5, 40));
        UIImage::setFakeImage("QMBMenuSplitterBtn.png", CGSizeMake(30, 60));
        panel = New<QMBUIBaseLeftView>(CGRectMake(0, 64, 220, 600));
        panel->setM_delegate(&listener);
        content = New<UIView>(CGRectZero);
        panel->setShowInView(content);
        window->addSubview(panel);
    }
    void TearDown() override {
        // A workspace page made by a test is a local and is gone by now, so the global pointer is
        // cleared before the panel and the window are taken down.
        g_pCurrentShowVC = nullptr;
        panel.reset();
        UIKitTest::TearDown();
    }
    // Points in the panel's coordinates.
    CGPoint at(double x, double y) { return panel->convertPointToView(CGPointMake(x, y), nullptr); }
    PanelListener listener;
    std::shared_ptr<QMBUIBaseLeftView> panel;
    std::shared_ptr<UIView> content;
};

}  // namespace

// The caller asks for 220 and gets 250, because the button's 30 is added outside. The splitter
// takes the last 5 of the asked width, from 215, and the button starts at 220, centred at (600 -
// 60) / 2 = 270. The content loses both, 5 + 30 = 35, and is 215 wide.
TEST_F(LeftPanelTest, TheButtonBandWidensThePanelBesideItsSplitter) {
    EXPECT_EQ(panel->frame().size.width, 250);
    UIView* splitter = panel->viewWithTag(QMBUIBaseLeftView::kSplitterTag);
    UIView* button = panel->viewWithTag(QMBUIBaseLeftView::kButtonTag);
    ASSERT_NE(splitter, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(splitter->frame(), CGRectMake(215, 0, 5, 600));
    EXPECT_EQ(button->frame(), CGRectMake(220, 270, 30, 60));
    EXPECT_DOUBLE_EQ(button->alpha(), 0.6);
    EXPECT_EQ(panel->subviews().back().get(), button);
    EXPECT_EQ(content->frame(), CGRectMake(0, 0, 250 - 35, 600)) << "content stops at the splitter";

    // The new setting shows once the frame is set again. The button moves to the left of the
    // splitter, 215 - 30 = 185, and lies over the content, which now gives up only the splitter's
    // 5.
    panel->setShowButtonInner(true);
    panel->setFrame(CGRectMake(0, 64, 220, 600));
    EXPECT_EQ(button->frame().origin.x, 215 - 30);
    EXPECT_EQ(content->frame().size.width, 250 - 5);
}

TEST_F(LeftPanelTest, MarginsAndTheWebViewShareTheContentArea) {
    // Margins come off the content area: the width is 250 - 4 - 2 - 35 = 209 and the height 600 -
    // 6 - 10 = 584. With the web view on, the content gives up 210 more and is 374 high.
    panel->setTopLeft(CGSizeMake(4, 6));
    panel->setBottomRight(CGSizeMake(2, 10));
    EXPECT_EQ(content->frame(), CGRectMake(4, 6, 250 - 4 - 2 - 35, 600 - 16));
    auto web = New<UIView>(CGRectZero);
    panel->setM_bShowWebView(true);
    panel->setShowWebView(web);
    EXPECT_EQ(content->frame().size.height, 600 - 16 - 210);
    EXPECT_EQ(web->frame(), CGRectMake(4, 600 - 16 - 210, 250 - 4 - 2 - 35, 600 - 16));
    EXPECT_EQ(panel->subviews().front().get(), web.get()) << "behind the panel's own parts";

    // A new content view takes the place of the old one, which is removed from the panel and not
    // left underneath.
    auto other = New<UIView>(CGRectZero);
    panel->setShowInView(other);
    EXPECT_EQ(content->superview(), nullptr);
}

TEST_F(LeftPanelTest, WithoutThePicturesThereIsNoHideControl) {
    // Both sources of pictures are closed, the fake ones and the bundle, before the panel is
    // built. The panel from SetUp already has its hide control and is still in the window, so the
    // plain one is added in front of it.
    UIImage::clearFakeImages();
    ProfileBundle emptyBundle("");
    auto plain = New<QMBUIBaseLeftView>(CGRectMake(0, 0, 220, 600));
    EXPECT_FALSE(plain->HasHideControl());
    EXPECT_EQ(plain->frame().size.width, 220);
    EXPECT_EQ(plain->viewWithTag(QMBUIBaseLeftView::kSplitterTag), nullptr);
    plain->setM_delegate(&listener);
    window->addSubview(plain);
    tap(CGPointMake(100, 100));
    EXPECT_TRUE(listener.flags.empty()) << "taps never toggle";
}

TEST_F(LeftPanelTest, TapsAndSwipesOverTenPointsReachTheDelegate) {
    struct Case {
        double dx, dy;
        int flag;
    };
    // The larger of the two distances picks the direction, so (2, -12) is up. It must be more than
    // ten points: 10 is still a tap and 11 is a swipe. In (-10, -10) neither distance is enough,
    // although the straight line is longer than ten.
    const Case cases[] = {{10, 0, 0}, {11, 0, 39}, {-11, 3, 37}, {0, 11, 38}, {2, -12, 40}, {-10, -10, 0}};
    // Without content, the touches land on the panel itself.
    panel->setShowInView(nullptr);
    for (const Case& c : cases) {
        listener.flags.clear();
        drag(at(100, 300), at(100 + c.dx, 300 + c.dy), 2);
        ASSERT_EQ(listener.flags.size(), 1u) << c.dx << "," << c.dy;
        EXPECT_EQ(listener.flags[0], c.flag) << c.dx << "," << c.dy;
    }
    listener.flags.clear();
    tap(at(100, 300));
    EXPECT_EQ(listener.flags, std::vector<int>{0});
}

TEST_F(LeftPanelTest, TheButtonTellsTheDelegateWithTheContent) {
    // x 235 is the middle of the button, which spans 220 to 250.
    tap(at(235, 300));
    EXPECT_EQ(listener.flags, std::vector<int>{0});
    EXPECT_EQ(listener.contents, std::vector<UIView*>{content.get()});
}

// Elsewhere a tap on the panel reports 0, but with a workspace page in front it has to fall on the
// splitter: 100 is ignored and 217, between 215 and 220, counts. The swipe starts off the splitter
// and is still reported.
TEST_F(LeftPanelTest, OnTheTradingWorkspaceOnlyTheSplitterAtItsPlaceCounts) {
    auto workspace = std::make_shared<LeftMenuWorkspacePage>();
    g_pCurrentShowVC = workspace.get();
    panel->setShowInView(nullptr);
    tap(at(100, 300));
    EXPECT_TRUE(listener.flags.empty()) << "off the splitter";
    tap(at(217, 300));
    EXPECT_EQ(listener.flags, std::vector<int>{0});
    listener.flags.clear();
    drag(at(100, 300), at(150, 300), 2);
    EXPECT_EQ(listener.flags, std::vector<int>{39}) << "swipes still count";

    listener.flags.clear();
    // The tap at 122 does hit the splitter, which now spans 120 to 125, but at this place it is
    // ignored.
    panel->setFrame(CGRectMake(0, 64, 125, 600));  // the workspace's own width: splitter at 120
    tap(at(122, 300));
    EXPECT_TRUE(listener.flags.empty());
}
