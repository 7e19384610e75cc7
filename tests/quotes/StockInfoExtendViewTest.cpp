// The information panel of the single-stock page: its tab strip for stocks
// and for markets, what each tab hands the information list (heads, menu,
// site, stock), its layout with the frame images, and a panel without a list.
#include "../market/MsgWndTestSupport.h"
#include "../ui/UITestSupport.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "quotes/VQUIStockInfoExtendView.h"
#include "shell/ShellHooks.h"
#include "shell/ShellPages.h"
#include "support/ScopedShellHooks.h"

#include <gtest/gtest.h>

namespace {

using Heads = std::vector<std::string>;

// An information list that records what the panel asks of it.
class RecordingList : public platform::UIView, public QMBStockInfoList {
public:
    // Only the latest heads are kept, so a check of them sees what the last pressed tab handed
    // over.
    void setAyHeaderString(const std::vector<std::string>& h) override { heads = h; }
    void SetStock(const StockUserInfo* pStock, const std::string& szMenuID, int nMenuSite) override {
        // One request becomes one string of code, menu and site, such as "600010 10001 0". A
        // request made without a stock reads "none" in the code's place.
        asked.push_back(mkttest::codeText(pStock) + " " + szMenuID + " " + std::to_string(nMenuSite));
    }
    Heads heads;
    // Grows with each request until a test clears it, so tests clear it just before the action
    // whose requests they want to compare exactly.
    std::vector<std::string> asked;
};

// Held as a function pointer so that EXPECT_PRED2 can take the two rectangles apart from the
// comparison and report both on failure. The comparison has no tolerance.
constexpr auto kSameInfo = CGRectEqualToRect;

// Puts one panel at a time into the test window, with a hook that supplies a recording list in
// place of the real one. Tests press tabs through the buttons' touch events and then read the
// list's record.
class StockInfoExtendViewTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // The two heights differ by one point on purpose: a button's background height alone then
        // tells whether it is drawn as selected (36) or not (35). The layout test also relies on
        // 36 as the height of a strip button.
        platform::UIImage::setFakeImage("VQPLPZZX_Select.png", CGSizeMake(150, 36));
        platform::UIImage::setFakeImage("VQPLPZZX_UnSelect.png", CGSizeMake(150, 35));
        // The panel gets the list from this hook, while the fixture keeps only a raw pointer to
        // the newest one made.
        GetShellHooks().makeStockInfoList = [this](CGRect frame) {
            auto l = platform::New<RecordingList>(frame);
            list = l.get();
            return l;
        };
    }
    void TearDown() override {
        // The panel goes first, while the hooks and the base fixture it was built on are still in
        // place. The hook captures this fixture, so it must be restored before the fixture ends.
        panel.reset();
        saved.restore();
        UIKitTest::TearDown();
    }
    // Sets the kind of tab strip before the frame, then the stock, then presses the first tab.
    // With a stock given, one request is therefore already recorded on return; with null the panel
    // stays without a stock.
    void make(std::uint8_t showMaiMai, const StockUserInfo* s) {
        panel = platform::New<VQUIStockInfoExtendView>(CGRectZero);
        panel->setShowMaiMai(showMaiMai);
        panel->setFrame(CGRectMake(0, 500, 700, 200));
        window->addSubview(panel);
        if (s) panel->SetStock(s);
        panel->onClickFirstButton();
    }
    // Skips buttons that are missing or hidden, so comparing the result checks the number of
    // visible tabs as well as their titles and order.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (int i = 0; i < 4; ++i)
            if (panel->button(i) && !panel->button(i)->isHidden()) out.push_back(panel->button(i)->currentTitle());
        return out;
    }

    testsupport::ScopedShellHooks saved;
    // Does not own the list. It changes only when the hook makes another one, so a test that
    // removes the hook must also set this to null.
    RecordingList* list = nullptr;
    std::shared_ptr<VQUIStockInfoExtendView> panel;
    const StockUserInfo bank = mkttest::stock(0x1101, "600010");
    const StockUserInfo index = mkttest::stock(0x1100, "1A0001");
};

TEST_F(StockInfoExtendViewTest, TheInformationTabTable) {
    struct Case {
        std::uint8_t showMaiMai;
        int tag;
        Heads heads;
        const char* asked;
    };
    // Stock tabs hand over the code, index tabs hand over no stock. Tag 2 asks for menu 10004 at
    // site 3 in both strips, but the index strip adds the stock name as its first head.
    const Case cases[] = {
        {1, 0, {"标题", "时间"}, "600010 10001 0"},
        {1, 1, {"标题", "时间"}, "600010 10002 0"},
        {1, 2, {"标题", "评级", "目标价", "机构", "时间"}, "600010 10004 3"},
        {1, 3, {"标题", "行业", "机构", "时间"}, "600010 10005 2"},
        {0, 0, {"标题", "时间"}, "none 3067 4"},
        {0, 1, {"标题", "机构", "时间"}, "none 10003 5"},
        {0, 2, {"股票名称", "标题", "评级", "目标价", "机构", "时间"}, "none 10004 3"},
    };
    for (const Case& c : cases) {
        make(c.showMaiMai, c.showMaiMai ? &bank : &index);
        SCOPED_TRACE(c.asked);
        ASSERT_TRUE(list);
        // Drops the request from the first tab that make() pressed, so the comparison below proves
        // that one press asks exactly once.
        list->asked.clear();
        panel->button(c.tag)->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
        EXPECT_EQ(list->heads, c.heads);
        EXPECT_EQ(list->asked, std::vector<std::string>{c.asked});
        EXPECT_EQ(panel->selectedTab(), c.tag);
        for (int i = 0; i < 4; ++i) {
            platform::UIButton* b = panel->button(i);
            // The index strip has three tabs, so the fourth button may be absent or hidden and has
            // no background to check.
            if (!b || b->isHidden()) continue;
            ASSERT_TRUE(b->currentBackgroundImage());
            EXPECT_EQ(b->currentBackgroundImage()->size().height, i == c.tag ? 36 : 35) << i;
        }
        panel->removeFromSuperview();
    }
    make(1, &bank);
    EXPECT_EQ(titles(), (std::vector<std::string>{"公司公告", "新闻消息", "公司研究", "行业研究"}));
    make(0, &index);
    EXPECT_EQ(titles(), (std::vector<std::string>{"财经精选", "宏观策略", "个股策略"}));
}

TEST_F(StockInfoExtendViewTest, FromAStockToAnIndexTheFourthTabGoesAndTheListAsksWithoutAStock) {
    make(1, &bank);
    EXPECT_EQ(list->asked, std::vector<std::string>{"600010 10001 0"});
    // Leaves the first tab, so that the later check for tab 0 proves a real change of selection.
    panel->button(2)->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    // What the page does when its stock becomes an index.
    panel->setShowMaiMai(0);
    panel->setFrame(CGRectMake(0, 500, 700, 200));
    panel->SetStock(&index);
    // Cleared after the new stock is set, so only the request of the first button counts below.
    list->asked.clear();
    panel->onClickFirstButton();
    EXPECT_TRUE(panel->button(3)->isHidden());
    EXPECT_EQ(titles(), (std::vector<std::string>{"财经精选", "宏观策略", "个股策略"}));
    EXPECT_EQ(list->asked, std::vector<std::string>{"none 3067 4"});
    EXPECT_EQ(list->heads, (Heads{"标题", "时间"}));
    EXPECT_EQ(panel->selectedTab(), 0);
    // And back: the fourth tab returns.
    panel->setShowMaiMai(1);
    panel->setFrame(CGRectMake(0, 500, 700, 200));
    panel->SetStock(&bank);
    EXPECT_FALSE(panel->button(3)->isHidden());
    EXPECT_EQ(panel->button(3)->currentTitle(), "行业研究");
}

TEST_F(StockInfoExtendViewTest, TheSameStockAgainKeepsTheRecordAndAsksTheFirstTabAnew) {
    make(1, &bank);
    panel->button(3)->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    StockUserInfo renamed = bank;
    // Same type and code with another previous close: the field shows which of the two records the
    // panel holds.
    renamed.m_lPrevClose = 777;
    panel->SetStock(&renamed);
    EXPECT_EQ(panel->GetStock()->m_lPrevClose, bank.m_lPrevClose) << "the same code does not replace the record";
    list->asked.clear();
    panel->onClickFirstButton();
    EXPECT_EQ(list->asked, std::vector<std::string>{"600010 10001 0"});
    EXPECT_EQ(panel->selectedTab(), 0);
    // A null stock leaves the held record as it was.
    panel->SetStock(nullptr);
    EXPECT_EQ(mkttest::codeText(panel->GetStock()), "600010");
}

TEST_F(StockInfoExtendViewTest, WithoutAStockOrAListNothingIsAsked) {
    make(1, nullptr);
    EXPECT_TRUE(list->asked.empty()) << "no stock yet";
    panel->SetStock(&bank);
    // The record is still empty here, so the single entry expected next also shows that setting
    // the stock asks nothing by itself.
    panel->RequestStockInfo(1);
    EXPECT_EQ(list->asked, std::vector<std::string>{"600010 10002 0"});

    // A tag outside the tabs asks the first tab and shows it pressed with its heads.
    panel->button(2)->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    list->asked.clear();
    auto stray = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    // The tabs use tags 0 to 3. The handler is called directly, since this button belongs to no
    // strip.
    stray->setTag(9);
    panel->OnButtonSwitchClicked(stray.get());
    EXPECT_EQ(list->asked, std::vector<std::string>{"600010 10001 0"});
    EXPECT_EQ(panel->selectedTab(), 0);
    EXPECT_EQ(list->heads, (Heads{"标题", "时间"}));

    // No list can be made: the panel still lays out and asks nothing.
    GetShellHooks().makeStockInfoList = nullptr;
    list = nullptr;
    make(1, &bank);
    EXPECT_FALSE(panel->infoView());
    EXPECT_FALSE(panel->infoList());
    panel->button(1)->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(panel->selectedTab(), 1);
}

TEST_F(StockInfoExtendViewTest, TheStripButtonsFrameImagesAndList) {
    platform::UIImage::setFakeImage("行情左边小图_左上.png", CGSizeMake(6, 8));
    platform::UIImage::setFakeImage("行情左边小图_上.png", CGSizeMake(4, 5));
    platform::UIImage::setFakeImage("行情左边小图_左.png", CGSizeMake(3, 4));
    platform::UIImage::setFakeImage("行情左边小图_左下.png", CGSizeMake(7, 9));
    platform::UIImage::setFakeImage("行情左边小图_下.png", CGSizeMake(4, 6));
    platform::UIImage::setFakeImage("盘中资讯_分隔线.png", CGSizeMake(2, 50));
    make(1, &bank);
    EXPECT_PRED2(kSameInfo, panel->infoButtonView()->frame(), CGRectMake(0, 0, 160, 200));
    // Buttons start right of and below the 6 by 8 corner image and end before the 2 wide split
    // line: 160 - 6 - 2 = 152. The fourth starts at 8 + 36 * 3 = 116.
    for (int i = 0; i < 4; ++i)
        EXPECT_PRED2(kSameInfo, panel->button(i)->frame(), CGRectMake(6, 8 + 36 * i, 160 - 6 - 2, 36)) << i;
    EXPECT_PRED2(kSameInfo, panel->frameImage(0)->frame(), CGRectMake(0, 0, 6, 8));
    EXPECT_PRED2(kSameInfo, panel->frameImage(1)->frame(), CGRectMake(6, 0, 154, 5));
    // The edges fill what the corners leave: here 200 - 8 - 9 = 183 high, and along the bottom 160
    // - 7 = 153 wide.
    EXPECT_PRED2(kSameInfo, panel->frameImage(2)->frame(), CGRectMake(0, 8, 3, 200 - 8 - 9));
    EXPECT_PRED2(kSameInfo, panel->frameImage(3)->frame(), CGRectMake(0, 191, 7, 9));
    EXPECT_PRED2(kSameInfo, panel->frameImage(4)->frame(), CGRectMake(7, 194, 153, 6));
    EXPECT_PRED2(kSameInfo, panel->splitView()->frame(), CGRectMake(158, 8, 2, 200 - 5 - 6));
    ASSERT_TRUE(panel->infoView());
    EXPECT_PRED2(kSameInfo, panel->infoView()->frame(), CGRectMake(160, 0, 540, 200));
    EXPECT_TRUE(panel->infoView()->clipsToBounds());
    // The strip keeps its 160 and the list takes all of the change: 900 - 160 = 740.
    panel->setFrame(CGRectMake(0, 400, 900, 200));
    EXPECT_PRED2(kSameInfo, panel->infoView()->frame(), CGRectMake(160, 0, 740, 200));
}

}  // namespace
