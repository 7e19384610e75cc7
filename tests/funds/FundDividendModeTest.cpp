// Fund dividend mode (page 4015): a fund tapped in the shares list goes into
// the panel, which looks it up (145); "更改" writes the chosen mode (142) at
// once, to wait for the connection where no look-up can take its place. A
// row without a six-character code empties the panel.
#include "support/ConfirmedProbe.h"
#include "funds/FundPanelScreenTestSupport.h"
#include "funds/FundPanelSupport.h"
#include "funds/QMBUIFundPHTypeChangeView.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using searchtest::ScreenRows;
using testserver::ReplyText;

// The fixture reopens page 4015 for each test and plays the server by hand. The tests watch two
// separate outlets: sent() reads the panel's pending buffer, where look-ups are written, and
// change() reads the confirmed queue, where the 142 request waits. Most checks compare one outlet
// before and after an action on the other, so a helper must not touch both.
class FundDividendModeTest
    : public fundpaneltest::FundPanelScreenTest<QMBUIFundPHTypeChangeView, QMBUIFundBasePHTypeChangeView> {
protected:
    void SetUp() override {
        FundPanelScreenTest::SetUp();
        open();
    }
    void open() { openPage(4015); }
    // The shares as the server lists them; a shorter code on row 1.
    void shares(bool currentColumn = true) {
        // The fields give each column's position in the grid. With currentColumn false the fourth
        // column is still in the grid, but nothing names it, so the page has no way to find the
        // current setting. The title row is not counted: tapRow(0) is 000001 and tapRow(3) is the
        // fund whose company is a single space.
        searchtest::ScreenFields fields{{"JJDMIndex", "0"}, {"JJMCIndex", "1"}, {"JJGSDM", "2"}};
        if (currentColumn) fields.emplace_back("CurrentSet", "3");
        const ScreenRows grid{{"基金代码", "基金名称", "公司代码", "分红方式"},
                              {"000001", "华夏成长", "80000222", "红利再投"},
                              {"16001", "短码基金", "80000223", "现金红利"},
                              {"000002", "南方稳健", "80000224", "现金红利"},
                              {"000003", "无司基金", " ", "现金红利"}};
        tradetest::offerTradeReply(searchtest::screenReply(*screen->m_pComm(), fields, grid, "137"));
    }
    // The requester key the request waiting to go out carries.
    std::string sentKey() const { return tradetest::requestField(sent(), "IphoneKey").value_or(""); }
    // The change waiting for the connection, empty for none.
    std::string change() const { return testsupport::waitingText(panel->Confirmed()); }
    // The look-up's answer for a code; without a code, an answer without rows.
    // The panel waits under its overlay until the answer comes. The answer
    // carries the key of the look-up waiting to go out unless told another.
    void lookUp(const std::string& code, const std::string& name, const std::string& company,
                const std::string& key = "") {
        ReplyText reply;
        reply.field("Action", "145").field("IphoneKey", key.empty() ? sentKey() : key).field("ErrorNo", "0");
        reply.field("JJDMIndex", "0").field("JJMCIndex", "1").field("JJGSDM", "2");
        // Without a code the reply still reports ErrorNo 0 and names its columns, but carries no
        // grid: a successful answer that found nothing, not an error.
        if (!code.empty())
            reply.grid({{"code", "name", "company"}, {code, testserver::account::gbk(name.c_str()), company}});
        tradetest::offerTradeReply(reply.text());
    }
    void changeButton() { toolbarButton(); }
    // Row 0 is "份额" and row 1 is "现金"; the same numbers go out as FHTYPE.
    void chooseMode(int row) { chooseFromList(panel->m_btnFHType(), {"份额", "现金"}, "选择分红方式", row); }
    // For an empty text find returns npos and substr gives back the empty text, so "no change
    // waiting" compares equal to "".
    static std::string action(const std::string& text) { return text.substr(0, text.find("\r\n")); }
};

TEST_F(FundDividendModeTest, TheSharesListSitsBesideTheDividendPanel) {
    EXPECT_EQ(g_nPageType, 4015);
    EXPECT_EQ(screen->m_nTradeType, 4015);
    EXPECT_EQ(testsupport::rectText(panel->frame()), "0,0 320x335");
    EXPECT_EQ(testsupport::rectText(screen->m_pGridView()->frame()), "320,0 579x612");
    EXPECT_EQ(panel->m_headString, "分红方式设置");
    EXPECT_EQ(panel->m_nSelFHType, 0);
    EXPECT_EQ(panel->m_btfFHType()->text(), "份额");
    EXPECT_EQ(panel->m_btfJJDM()->text(), "");
    // Action 137 asked here is the one shares() answers, while the query type is the page number,
    // 4015.
    screen->LoadPage();
    EXPECT_EQ(tradetest::requestField(tradetest::requestText(*screen->m_pComm()), "Action"), "137");
    EXPECT_EQ(screen->m_pComm()->m_nQuestType(), 4015);
    std::vector<std::string> titles;
    // The cast is unchecked, so each toolbar item has to be a QMBBarButtonItem. The order matters
    // too: a later test reaches "设置" by its position, 3.
    for (const auto& item : screen->m_pToolbar()->items())
        titles.push_back(static_cast<QMBBarButtonItem*>(item.get())->GetTitleString());
    EXPECT_EQ(titles, (std::vector<std::string>{"刷新", "上页", "下页", "设置"}));
}

TEST_F(FundDividendModeTest, ATappedFundIsLookedUpAndChangedToTheChosenMode) {
    struct Row {
        const char* name;
        int mode;  // -1 keeps "份额"
        const char* sent;
    };
    // The first two rows must send the same FHTYPE: leaving the list alone and picking its first
    // entry both mean 0.
    const Row rows[] = {{"shares by default", -1, "0"}, {"shares chosen", 0, "0"}, {"cash", 1, "1"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each change on a page of its own: none is left waiting from before.
        open();
        shares();
        tapRow(*screen, 2);
        EXPECT_EQ(panel->m_btfJJDM()->text(), "000002");
        EXPECT_EQ(panel->m_btfCurFHType()->text(), "现金红利");
        EXPECT_EQ(panel->m_btfJJMC()->text(), "南方稳健");
        EXPECT_EQ(panel->m_nsGSDM(), "80000224");
        const std::string asked = sent();
        EXPECT_EQ(action(asked), "Action=145");
        EXPECT_EQ(tradetest::requestField(asked, "FUNDCODE"), "000002");
        // The look-up leaves the company blank even though the tapped row has just supplied
        // 80000224.
        EXPECT_EQ(tradetest::requestField(asked, "JJDJGSDM"), "");
        // The answer's name and company differ from the listed ones on purpose. The row gives
        // 80000224 and the answer 80000999, so JJDJGSDM in the change below shows which of the two
        // was used.
        lookUp("000002", "南方稳健混合", "80000999");
        EXPECT_EQ(panel->m_btfJJMC()->text(), "南方稳健混合");
        EXPECT_EQ(panel->m_nsGSDM(), "80000999") << "the look-up names the company";
        if (r.mode >= 0) chooseMode(r.mode);
        const std::string lookup = sent();
        changeButton();
        EXPECT_TRUE(takeAlerts().empty()) << "no confirmation: the server's answer is the result";
        const std::string text = change();
        EXPECT_EQ(sent(), lookup) << "the look-up still unsent stays, to go after the change";
        // Everything from "ZLib=" on is copied from the actual text into the expected one, so only
        // the lines before it are really compared. The assertion has to come first, as substr
        // would throw on npos.
        const std::size_t rest = text.find("ZLib=");
        ASSERT_NE(rest, std::string::npos);
        // The key is taken while the change still waits, because the queue's text is empty once
        // the connection is up. The answer below must carry this key to be matched with the
        // change.
        const std::int32_t key = testsupport::waitingKey(panel->Confirmed(), panel->GetRequesterKey());
        EXPECT_EQ(text, std::string("Action=142\r\nJJDJGSDM=80000999\r\nFUNDCODE=000002\r\nFHTYPE=") + r.sent +
                            "\r\nmobilecode=\r\nCheckKEY=\r\nMobileType=3\r\nToken=\r\nIphoneKey=" +
                            std::to_string(key) + "\r\n" + text.substr(rest));
        // It goes; its answer, under its own key, is handed to the panel.
        connectionUp();
        ASSERT_EQ(change(), "");
        // Going out moves the change from waiting to awaiting its answer; the count returns to 0
        // only when the answer with its key arrives.
        ASSERT_EQ(panel->Confirmed().AwaitingAnswers(), 1u);
        ReplyText reply;
        reply.field("Action", "142").field("IphoneKey", std::to_string(key));
        reply.field("ErrorNo", "0").field("ErrorMessage", testserver::account::gbk("设置成功"));
        tradetest::offerTradeReply(reply.text());
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{"设置成功"});
        EXPECT_EQ(panel->Confirmed().AwaitingAnswers(), 0u);
        EXPECT_EQ(panel->m_btfCurFHType()->text(), "现金红利") << "the listed setting is not refreshed";
    }
}

// The change waits for the connection: a row tapped meanwhile shows its
// fund and writes its look-up at once, to go out after the change; "更改"
// again is refused until the change has gone. A change the connection does
// not take is said, and so is one whose page is emptied or left.
TEST_F(FundDividendModeTest, AChangeWaitingForTheConnectionGoesBeforeTheLookUp) {
    shares();
    tapRow(*screen, 2);
    lookUp("000002", "南方稳健混合", "80000999");
    chooseMode(1);
    // An answered look-up stays in the pending buffer until it is sent. Emptying the buffer here
    // means that whatever sent() shows later was written after this point.
    panel->m_strSending.Empty();
    changeButton();
    const std::string waiting = change();
    ASSERT_EQ(fundtest::requestBody(waiting), "Action=142\r\nJJDJGSDM=80000999\r\nFUNDCODE=000002\r\nFHTYPE=1\r\n");
    EXPECT_EQ(sent(), "") << "the change is not in the pending buffer";
    EXPECT_TRUE(panel->m_pTimerView) << "the overlay while it waits";

    tapRow(*screen, 0);
    EXPECT_EQ(panel->m_btfJJDM()->text(), "000001");
    EXPECT_EQ(panel->m_nsGSDM(), "80000222");
    EXPECT_EQ(fundtest::requestBody(sent()), "Action=145\r\nFUNDCODE=000001\r\nJJDJGSDM=\r\n")
        << "the look-up is written at once";
    EXPECT_EQ(change(), waiting) << "the change is not replaced by the look-up";
    fundtest::cancelOverlay(*window, *panel);
    // Drains earlier alerts, so that the next check sees only what the second press of the button
    // says.
    takeAlerts();
    changeButton();
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUIFundBasePHTypeChangeView::kChangeWaiting});
    EXPECT_EQ(change(), waiting) << "nor by another change";

    // The connected report: both are handed over.
    connectionUp();
    EXPECT_EQ(change(), "");
    EXPECT_EQ(sent(), "");
    takeAlerts();
    changeButton();
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{}) << "once it has gone, another change goes";
    // The new change mixes two sources: 000001 and 80000222 come from the row tapped while
    // waiting, whose look-up was never answered, and FHTYPE=1 is still the "现金" chosen for the
    // earlier fund. Tapping another row does not reset the mode.
    EXPECT_EQ(fundtest::requestBody(change()), "Action=142\r\nJJDJGSDM=80000222\r\nFUNDCODE=000001\r\nFHTYPE=1\r\n");

    struct EndCase {
        const char* name;
        void (*end)(QMBUIFundPHTypeChangeView&);
    };
    const EndCase ends[] = {
        {"the page emptied for another login", [](QMBUIFundPHTypeChangeView& page) { page.EmptyInterface(); }},
        {"the page left", [](QMBUIFundPHTypeChangeView& page) { page.viewDidDisappear(true); }},
    };
    for (const EndCase& c : ends) {
        SCOPED_TRACE(c.name);
        open();
        shares();
        tapRow(*screen, 2);
        lookUp("000002", "南方稳健混合", "80000999");
        changeButton();
        // Without a change waiting there would be nothing to drop, and the empty queue checked at
        // the end would prove nothing.
        ASSERT_FALSE(change().empty());
        takeAlerts();
        c.end(*screen);
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUIBaseTradeView::kOrderStale});
        EXPECT_EQ(change(), "");
    }
}

TEST_F(FundDividendModeTest, ARowWithoutASixCharacterCodeEmptiesThePanel) {
    shares();
    tapRow(*screen, 0);
    const std::string asked = sent();
    ASSERT_EQ(tradetest::requestField(asked, "FUNDCODE"), "000001");
    // The panel is filled completely first, so the empty fields below show that the tap cleared
    // them and not that they were never set.
    lookUp("000001", "华夏成长", "80000222");
    ASSERT_EQ(panel->m_nsGSDM(), "80000222");
    tapRow(*screen, 1);
    EXPECT_EQ(sent(), asked) << "no look-up for a five-character code";
    EXPECT_EQ(panel->m_btfJJDM()->text(), "");
    EXPECT_EQ(panel->m_btfJJMC()->text(), "") << "not that row's name beside the earlier code";
    EXPECT_EQ(panel->m_btfCurFHType()->text(), "");
    EXPECT_EQ(panel->m_nsGSDM(), "");
    changeButton();
    // Code and company are both empty by now, yet only the code is complained of: it is checked
    // first and the press stops there.
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"输入基金代码不正确！"});
    EXPECT_EQ(sent(), asked);
    EXPECT_EQ(change(), "");
}

TEST_F(FundDividendModeTest, TheChangeNeedsTheFundCompany) {
    struct Row {
        const char* name;
        int row;      // -1: no list, nothing chosen
        bool answer;  // the look-up answers with a company, else without rows
        std::vector<std::string> alerts;
        const char* changed;  // the change's action, "" for none
    };
    const Row rows[] = {
        {"a row without a company and a look-up without one", 3, false, {"基金公司代码错误，请重新查询！"}, ""},
        {"the look-up supplies the company", 3, true, {}, "Action=142"},
        {"nothing chosen", -1, false, {"输入基金代码不正确！"}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        open();
        if (r.row >= 0) {
            shares();
            lookUp("000001", "华夏成长", "80000222");
            tapRow(*screen, r.row);
            // The list gives this fund's company as a single space, which has to count as no
            // company. From here only the look-up's answer can supply one: 80000225 lets the
            // change through, an answer without rows leaves it refused.
            EXPECT_EQ(panel->m_nsGSDM(), "");
            lookUp(r.answer ? "000003" : "", "无司基金", "80000225");
        }
        changeButton();
        EXPECT_EQ(takeAlerts(), r.alerts);
        EXPECT_EQ(action(change()), r.changed);
    }
}

TEST_F(FundDividendModeTest, OnlyTheAnswerToTheLastLookUpIsTaken) {
    shares();
    tapRow(*screen, 0);
    const std::string first = sentKey();
    tapRow(*screen, 2);
    const std::string last = sentKey();
    // The late answer about 000001, with no code column to tell it by.
    ReplyText late;
    late.field("Action", "145").field("IphoneKey", first).field("ErrorNo", "0");
    late.field("JJMCIndex", "0").field("JJGSDM", "1").grid({{"name", "company"}, {"huaxia", "80000222"}});
    tradetest::offerTradeReply(late.text());
    // 80000224 is still the listed company of 000002. Had the late answer been taken, it would
    // read 80000222.
    EXPECT_EQ(panel->m_nsGSDM(), "80000224") << "the answer about 000001 is not about 000002";
    EXPECT_EQ(panel->m_btfJJMC()->text(), "南方稳健");
    EXPECT_TRUE(panel->m_pTimerView) << "still waiting for the answer to the last look-up";
    lookUp("000002", "南方稳健混合", "80000999", last);
    EXPECT_EQ(panel->m_nsGSDM(), "80000999");
    EXPECT_EQ(panel->m_btfJJMC()->text(), "南方稳健混合");
    EXPECT_FALSE(panel->m_pTimerView);
}

TEST_F(FundDividendModeTest, ACompanyThatCannotGoOutIsRefused) {
    shares();
    tapRow(*screen, 2);
    lookUp("000002", "南方稳健混合", "80000999");
    // A lone 0xC3 is the first byte of a two-byte character with its second byte missing. It is
    // set after the look-up's answer, which would otherwise overwrite it.
    panel->setM_nsGSDM("\xC3");
    const std::string before = sent();
    takeAlerts();
    changeButton();
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{fundpanel::kUnsendable});
    EXPECT_EQ(sent(), before);
    EXPECT_EQ(change(), "");
}

TEST_F(FundDividendModeTest, SetActsOnTheSelectedRowAndWithoutCurrentSetLeavesThatField) {
    shares(false);
    lookUp("000001", "华夏成长", "80000222");
    // Name and company are blanked so that the values checked below must come from touching "设置".
    panel->setM_nsName("");
    panel->setM_nsGSDM("");
    touch(static_cast<QMBBarButtonItem*>(screen->m_pToolbar()->items().at(3).get())->customView().get());
    EXPECT_EQ(panel->m_btfJJDM()->text(), "000001") << "the first row is selected after a reply";
    EXPECT_EQ(panel->m_btfJJMC()->text(), "华夏成长");
    EXPECT_EQ(panel->m_btfCurFHType()->text(), "");
    EXPECT_EQ(panel->m_nsGSDM(), "80000222");
}

TEST_F(FundDividendModeTest, ErrorsShowTheirMessageAndAnEndedSessionLogsOut) {
    struct Row {
        const char* error;
        std::vector<int> posted;
    };
    const Row rows[] = {{"-1", {}}, {"-207001", {3802, 3801}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.error);
        shares();
        tapRow(*screen, 0);
        // Cleared after the tap, so only messages caused by the error reply are counted.
        posted.clear();
        ReplyText reply;
        reply.field("Action", "145").field("IphoneKey", sentKey());
        reply.field("ErrorNo", r.error).field("ErrorMessage", testserver::account::gbk("查无此基金"));
        tradetest::offerTradeReply(reply.text());
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{"查无此基金"});
        // The messages are posted, not handled on the spot, so the loop has to run before they are
        // compared. The comparison covers their order as well: 3802 before 3801, and none for
        // "-1".
        loop->runPending();
        EXPECT_EQ(posted, r.posted);
    }
}

}  // namespace
