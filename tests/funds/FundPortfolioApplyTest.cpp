// Portfolio subscription made by the page factory and shown in a window: a
// portfolio tapped in the list starts the chain 612 → 620 (→ 621) → 624 →
// 132, each step on the virtual clock 0.1 s after the previous reply; the
// list split in whole cents, the checks of "清单" and "申购", the batch 622
// with its confirmation and result text, and the lists that do not fit
// their requests. Replies are offered to the dispatchers by hand; requests
// are read where they wait for the connection: the chain's in the form's
// pending text, a confirmed batch or opening in its confirmed-request
// service.
#include "support/ConfirmedProbe.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "core/QMBServerListDeal.h"
#include "funds/FundPanelSupport.h"
#include "funds/FundUiTestSupport.h"
#include "funds/FundsShellHooks.h"
#include "funds/VQJJExtendZuHeApplyView.h"
#include "shell/QMBConfirmedRequests.h"
#include "shell/ShellGlobals.h"
#include "testserver/AccountScript.h"
#include "testserver/Wire.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/QMBUIReserveMsgView.h"
#include "trade/TradeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testserver::account::gbk;
using ZuHeRows = std::vector<std::vector<std::string>>;


// A component text of n funds 000001, 000002, ... with equal weights, the
// remainder on the last.
std::string zuheApplyComponents(int n) {
    std::string text;
    const int hundredths = 10000 / n;
    for (int i = 1; i <= n; ++i) {
        char item[40];
        const int w = i == n ? 10000 - hundredths * (n - 1) : hundredths;
        std::snprintf(item, sizeof item, "%s0&%06d&%d.%02d", i == 1 ? "" : ",", i, w / 100, w % 100);
        text += item;
    }
    return text;
}

class FundPortfolioApplyTest : public fundtest::FundTradeTest {
protected:
    void TearDown() override {
        closePage(page);
        FundTradeTest::TearDown();
    }

    void open(std::uint32_t id = 4044) {
        page = std::dynamic_pointer_cast<VQJJExtendZuHeApplyView>(
            QMBUIBaseJYClientList::GetBaseSearchView(id, CGRectMake(0, 0, 899, 656)));
        ASSERT_TRUE(page);
        window->addSubview(page);
        page->viewDidAppear(true);
    }
    VQJJExtendZuHeTradeView& form() { return *page->tradeView(); }
    VQJJExtendZuHeListView& list() { return *page->listView(); }

    testserver::ReplyText replyFor(const char* action, std::int32_t key) {
        testserver::ReplyText reply;
        reply.field("Action", action).field("IphoneKey", std::to_string(key)).field("ErrorNo", "0");
        return reply;
    }
    static ZuHeRows gbkRows(const ZuHeRows& rows) {
        ZuHeRows out;
        for (const auto& row : rows) {
            std::vector<std::string> cells;
            for (const auto& cell : row) cells.push_back(gbk(cell.c_str()));
            out.push_back(cells);
        }
        return out;
    }
    void offerTrade(const testserver::ReplyText& reply) { tradetest::offerTradeReply(reply.text()); }

    // The portfolio list with one portfolio of these components (type 2),
    // then a finger on its row.
    void pickPortfolio(const std::string& components, const std::string& code = "ZH0001",
                       const std::string& minimum = "100.00") {
        testserver::ReplyText reply = replyFor("25024", list().m_pComm()->GetRequesterKey());
        const char* keys[] = {"productIndex",    "groupNameIndex",   "groupCodeIndex", "groupTypeIndex",
                              "initDateIndex",   "updateDateIndex",  "riskWarningIndex", "amountIndex",
                              "groupStockIndex", "latestIndex"};
        for (int i = 0; i < 10; ++i) reply.field(keys[i], std::to_string(i));
        reply.grid(gbkRows({{"产品", "组合名称", "组合代码", "组合类型", "创建日期", "更新日期", "风险提示",
                             "最小申购", "成分", "概况"},
                            {"P1", "稳健组合", code, "2", "20260101", "20261201", "中等风险", minimum, components,
                             "债券为主"}}));
        std::string payload = reply.text();
        CommNotifyInfo record = mgrtest::completeRecord(payload);
        g_pExchangeCommZX->OnCommNotify(platform::MsgParam(0), &record);
        ASSERT_EQ(list().m_ayGridData()->size(), 1u);
        tap(list().m_pGridView()->m_pINGridView()->convertPointToView(CGPointMake(40, 10), nullptr));
    }
    std::string sending() { return tradetest::requestText(form().m_strSending); }
    // The request written and waiting, its lines before the header; the
    // buffer is emptied for the next step.
    std::string takeRequest() {
        const std::string text = fundtest::requestBody(sending());
        form().m_strSending.Empty();
        return text;
    }
    // The confirmed request waiting for the connection, its lines before the
    // header. No connection takes it here: it is let go after, as leaving
    // the page would (which says so), and the next step starts with nothing
    // waiting.
    std::string takeConfirmed() {
        const std::string text = fundtest::requestBody(testsupport::waitingText(form().Confirmed()));
        form().Confirmed().EmptyPage();
        return text;
    }
    std::string confirmedRequest() { return fundtest::requestBody(testsupport::waitingText(form().Confirmed())); }
    std::vector<std::string> takeAlerts() {
        std::vector<std::string> shown = comm.alertMessages();
        comm.alerts.clear();
        return shown;
    }
    void answer612(const ZuHeRows& rows) {
        offerTrade(replyFor("612", form().GetRequesterKey())
                       .field("JJDMIndex", "0").field("QZIndex", "1").field("ExKeyIndex", "2")
                       .grid(gbkRows(rows)));
    }
    void answer624(const ZuHeRows& rows) {
        offerTrade(replyFor("624", form().GetRequesterKey())
                       .field("JJDMIndex", "0").field("JJMCIndex", "1").field("JJSTATEINDEX", "2")
                       .field("PriceIndex", "3").field("JJGSDM", "4")
                       .grid(gbkRows(rows)));
    }
    void answer132(const std::string& usable) {
        offerTrade(replyFor("132", form().GetRequesterKey())
                       .field("UsableIndex", "1")
                       .grid({{"bz", "ky"}, {"0", usable}}));
    }
    // The chain through to the money, for two components and no company
    // missing.
    void throughChain(const std::string& components, const std::string& usable, const std::string& minimum,
                      const ZuHeRows& funds, const std::string& mark = "MK01") {
        pickPortfolio(components, "ZH0001", minimum);
        takeRequest();
        ZuHeRows marks = {{"基金代码", "权重", "组合标记"}};
        ZuHeRows infos = {{"基金代码", "基金名称", "状态", "净值", "公司代码"}};
        for (const auto& f : funds) {
            marks.push_back({f[0], f[1], mark});
            infos.push_back({f[0], "基金" + f[0], "正常", "1.0000", "50"});
        }
        answer612(marks);
        loop->advance(0.1);
        takeRequest();
        offerTrade(replyFor("620", form().GetRequesterKey()).field("JJGSDM", "0").field("JJGSMC", "1")
                       .grid({{"gsdm", "gsmc"}}));
        loop->advance(0.1);
        takeRequest();
        answer624(infos);
        loop->advance(0.1);
        takeRequest();
        answer132(usable);
    }
    std::vector<std::string> amounts() const {
        std::vector<std::string> out;
        const auto& rows = page->tradeView()->m_ayCodeInfo;
        for (std::size_t i = 1; i < rows.size(); ++i) out.push_back(rows[i][2]);
        return out;
    }

    mgrtest::ScopedComm comm;
    std::shared_ptr<VQJJExtendZuHeApplyView> page;
};

// Page 4044 and every id the factory does not know make the subscription
// page; the panes lie where they belong and the list asks for type 2.
TEST_F(FundPortfolioApplyTest, TheFactoryMakesThePageForItsIdAndForUnknownIds) {
    struct Row {
        std::uint32_t id;
        std::int32_t pageType;
    };
    const Row rows[] = {{4044, 4044}, {3841, -1}, {4470, -1}, {9999, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        g_nPageType = 0;
        auto made = QMBUIBaseJYClientList::GetBaseSearchView(r.id, CGRectMake(0, 0, 899, 656));
        auto* apply = dynamic_cast<VQJJExtendZuHeApplyView*>(made.get());
        ASSERT_NE(apply, nullptr);
        EXPECT_EQ(apply->pageType(), r.pageType);
        EXPECT_EQ(g_nPageType, r.pageType);
        EXPECT_EQ(apply->tradeView()->frame(), CGRectMake(0, 0, 320, 350));
        EXPECT_EQ(apply->contentView()->frame(), CGRectMake(320, 0, 579, 350));
        EXPECT_EQ(apply->contentView()->pageType(), 4044);
        EXPECT_EQ(apply->listView()->frame(), CGRectMake(0, 350, 899, 306));
        EXPECT_EQ(apply->listView()->pageType(), 4041);
        EXPECT_EQ(apply->listView()->searchZuHeType(), 2u);
        EXPECT_EQ(apply->tradeView()->m_pContentView.get(), apply->contentView());
    }
    // A trade page without a screen still shows the stand-in: every trade
    // page has one, so the reserved-message page's maker is taken away for
    // the check and given back after it.
    QMBUIBaseJYClientList::RegisterTradeScreen(tradepage::kReserveMessage, nullptr);
    EXPECT_NE(dynamic_cast<QMBUITradeComingView*>(
                  QMBUIBaseJYClientList::GetBaseSearchView(3844, CGRectMake(0, 0, 899, 335)).get()),
              nullptr);
    RegisterReserveMsgView();
}

// The whole chain: a tapped portfolio asks for its components (612), the
// companies missing (620), opens them on "确定" (621), reports the ones
// that failed, asks for the funds (624) and the money (132); each request
// goes out 0.1 s after the reply before it.
TEST_F(FundPortfolioApplyTest, ATappedPortfolioRunsTheChainWithTheAlertsOfTheOpening) {
    open();
    pickPortfolio("0&000001&40,1&510050&60");
    EXPECT_EQ(form().m_ntfCode()->text(), "ZH0001");
    EXPECT_EQ(form().m_btfName()->text(), "稳健组合");
    EXPECT_EQ(form().m_btfMin()->text(), "100.00");
    EXPECT_EQ(form().m_btfInitDate()->text(), "20260101");
    EXPECT_EQ(form().m_btfUpdateDate()->text(), "20261201");
    EXPECT_EQ(takeRequest(), "Action=612\r\nPortfolioCode=ZH0001\r\nEX_TYPE=2\r\n");
    EXPECT_EQ(form().m_ayCodeInfo,
              (ZuHeRows{{"基金代码", "权重", "申购金额", "", "", "", "", ""},
                        {"000001", "40", "", "", "", "", "", ""},
                        {"510050", "60", "", "", "", "", "", ""}}));
    EXPECT_EQ(page->contentView()->m_pINTitleView()->ayTitleString, (std::vector<std::string>{"000001", "510050"}));

    // A row of an unknown code is skipped.
    answer612({{"代码", "比例", "标记"}, {"000001", "40.00", "MK01"}, {"510050", "60.00", "MK01"},
               {"999999", "1", "MK09"}});
    EXPECT_EQ(form().m_ayCodeInfo[0], (std::vector<std::string>{"代码", "比例", "申购金额", "", "", "", "", "标记"}));
    EXPECT_EQ(form().m_ayCodeInfo[1][1], "40.00");
    EXPECT_EQ(form().m_ayCodeInfo[2][7], "MK01");
    loop->advance(0.05);
    EXPECT_EQ(sending(), "") << "not before 0.1 s";
    loop->advance(0.06);
    EXPECT_EQ(takeRequest(), "Action=620\r\nCommBatchEntrustInfo=000001;510050;\r\n");

    offerTrade(replyFor("620", form().GetRequesterKey()).field("JJGSDM", "0").field("JJGSMC", "1")
                   .grid(gbkRows({{"公司代码", "公司名称"}, {"50", "中华基金"}, {"51", "东方基金"}})));
    const std::string companies = "50,中华基金;\r\n51,东方基金;\r\n";
    ASSERT_TRUE(form().m_nNeedOpenAccountGS);
    EXPECT_EQ(*form().m_nNeedOpenAccountGS, companies);
    ASSERT_NE(comm.alerts.last(), nullptr);
    EXPECT_EQ(comm.alerts.last()->content.tag, 620);
    EXPECT_EQ(comm.alerts.last()->content.message,
              "查询到您此次申购的基金组合中存在未开户的基金公司：\r\n" + companies +
                  "\r\n您需要先开通基金账户才能申购。您可以点击确定按钮自动开户，或者点击取消。\r\n"
                  "取消后，您可以点击界面开户按钮完成开户，也可以转到开户界面手动开户。\r\n您确定使用自动开户么？");
    loop->advance(1);
    EXPECT_EQ(sending(), "") << "the chain waits for the answer";
    comm.alerts.pressLast(0);
    loop->advance(0.1);
    EXPECT_EQ(takeConfirmed(), "Action=621\r\ntitle=" + gbk("50,中华基金;51,东方基金;") + "\r\n");
    EXPECT_EQ(sending(), "");

    offerTrade(replyFor("621", form().GetRequesterKey()).field("JJGSDM", "0").field("JJGSMC", "1")
                   .grid(gbkRows({{"公司代码", "公司名称", "结果"}, {"51", "东方基金", "开户失败"}})));
    ASSERT_NE(comm.alerts.last(), nullptr);
    EXPECT_EQ(comm.alerts.last()->content.tag, 621);
    EXPECT_EQ(comm.alerts.last()->content.message,
              "您此次自动开户中有部分基金公司开户失败：\r\n公司代码:51\r\n公司名称:东方基金\r\n结果:开户失败\r\n\r\n"
              "建议您转到开户界面手动开户,或者再次尝试点击开户按钮。");
    EXPECT_EQ(form().m_nNeedOpenAccountGS.value_or(""), "51,东方基金;\r\n");
    loop->advance(0.1);
    EXPECT_EQ(takeRequest(), "Action=624\r\nCommBatchEntrustInfo=000001;510050;\r\n");

    answer624({{"代码", "名称", "状态", "净值", "公司"}, {"000001", "中华成长", "正常", "1.2000", "50"},
               {"510050", "东方价值", "正常", "2.5000", "51"}});
    EXPECT_EQ(form().m_ayCodeInfo[1],
              (std::vector<std::string>{"000001", "40.00", "", "中华成长", "正常", "1.2000", "50", "MK01"}));
    EXPECT_EQ(form().m_ayCodeInfo[0][3], "名称");
    loop->advance(0.1);
    EXPECT_EQ(takeRequest(), "Action=132\r\nStartPos=0\r\nMaxCount=200\r\n");
    answer132("5000.00");
    EXPECT_EQ(form().m_btfCanUse()->text(), "5000.00");

    // The company that failed keeps "申购" at the opening alert.
    type(form().m_ntfAmount(), "1000");
    takeAlerts();
    press(form().m_pToolBar(), "清单");
    EXPECT_EQ(amounts(), (std::vector<std::string>{"400.00", "600.00"}));
    press(form().m_pToolBar(), "申购");
    ASSERT_NE(comm.alerts.last(), nullptr);
    EXPECT_EQ(comm.alerts.last()->content.tag, 620);
    EXPECT_NE(comm.alerts.last()->content.message.find("51,东方基金;\r\n\r\n如果您存在该基金公司的账户"), std::string::npos);
}

// A 620 reply without company rows goes on to 624; replies without their
// columns leave the list as it was and the chain goes on; an error reply
// shows its message and stops it.
TEST_F(FundPortfolioApplyTest, RepliesWithoutTheirColumnsOrRowsContinueTheChain) {
    open();
    pickPortfolio("0&000001&40,1&510050&60");
    takeRequest();
    offerTrade(replyFor("612", form().GetRequesterKey()).field("JJDMIndex", "0").field("QZIndex", "1")
                   .grid({{"a", "b", "c"}, {"000001", "99", "MK"}}));
    EXPECT_EQ(form().m_ayCodeInfo[1][1], "40") << "no mark column: nothing applied";
    loop->advance(0.1);
    EXPECT_EQ(takeRequest(), "Action=620\r\nCommBatchEntrustInfo=000001;510050;\r\n");
    offerTrade(replyFor("620", form().GetRequesterKey()).field("JJGSDM", "0").field("JJGSMC", "1")
                   .grid({{"gsdm", "gsmc"}}));
    EXPECT_FALSE(form().m_nNeedOpenAccountGS);
    EXPECT_TRUE(comm.alerts.alerts().empty());
    loop->advance(0.1);
    EXPECT_EQ(takeRequest(), "Action=624\r\nCommBatchEntrustInfo=000001;510050;\r\n");
    offerTrade(replyFor("624", form().GetRequesterKey()).field("JJDMIndex", "0").grid({{"a"}, {"000001"}}));
    EXPECT_EQ(form().m_ayCodeInfo[1][3], "");
    loop->advance(0.1);
    EXPECT_EQ(takeRequest(), "Action=132\r\nStartPos=0\r\nMaxCount=200\r\n");
    answer132("100.00");

    // "刷新" asks again; a refusal ends the chain with the server's words.
    press(form().m_pToolBar(), "刷新");
    EXPECT_EQ(takeRequest(), "Action=612\r\nPortfolioCode=ZH0001\r\nEX_TYPE=2\r\n");
    offerTrade(replyFor("612", form().GetRequesterKey()).field("ErrorNo", "-1").field("ErrorMessage", gbk("组合不存在")));
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{"组合不存在"}));
    loop->advance(1);
    EXPECT_EQ(sending(), "");
}

// The split: cents cut per part, the lost cents on the largest weight, the
// amount against the money and the minimum as exact decimals.
TEST_F(FundPortfolioApplyTest, TheListSplitsTheAmountInWholeCents) {
    struct Row {
        const char* components;
        const char* usable;
        const char* minimum;
        const char* amount;
        std::vector<std::string> parts;  // empty: refused
        const char* message;             // none when generated
    };
    const char* kThirds = "0&000001&33.33,0&000002&33.33,0&000003&33.34";
    const Row rows[] = {
        {kThirds, "500000.00", "100.00", "100.00", {"33.33", "33.33", "33.34"}, nullptr},
        {kThirds, "500000.00", "100.00", "200000.01", {"66660.00", "66660.00", "66680.01"}, nullptr},
        {kThirds, "999999999999.99", "1", "999999999999.99", {"333299999999.99", "333299999999.99", "333400000000.01"},
         nullptr},
        {"0&000001&40,0&000002&60", "5000", "100", "1000", {"400.00", "600.00"}, nullptr},
        {"0&000001&33.34,0&000002&33.33,0&000003&33.33", "500000", "0.01", "0.02", {"0.02", "0.00", "0.00"},
         VQJJExtendZuHeTradeView::kZeroItem},
        {"0&000001&50,0&000002&50", "200000.00", "1", "200000.00", {"100000.00", "100000.00"}, nullptr},
        {"0&000001&50,0&000002&50", "200000.00", "1", "200000.01", {}, VQJJExtendZuHeTradeView::kBadAmount},
        {"0&000001&50,0&000002&50", "200000.00", "100.00", "100", {"50.00", "50.00"}, nullptr},
        {"0&000001&50,0&000002&50", "200000.00", "100.00", "99.99", {}, VQJJExtendZuHeTradeView::kBadAmount},
        {"0&000001&0,0&000002&100", "5000", "1", "1000", {"0.00", "1000.00"}, VQJJExtendZuHeTradeView::kZeroItem},
        {"0&000001&50,0&000002&50", "", "0", "10", {}, VQJJExtendZuHeTradeView::kBadAmount},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.components) + " " + r.amount);
        open();
        throughChain(r.components, r.usable, r.minimum, {});
        takeAlerts();
        type(form().m_ntfAmount(), r.amount);
        press(form().m_pToolBar(), "清单");
        const std::vector<std::string> shown = takeAlerts();
        EXPECT_EQ(shown, r.message ? std::vector<std::string>{r.message} : std::vector<std::string>{});
        const std::size_t n = form().m_ayCodeInfo.size() - 1;
        EXPECT_EQ(amounts(), r.parts.empty() ? std::vector<std::string>(n) : r.parts);
        EXPECT_EQ(form().m_nCreateApplyList, r.message ? 0 : 1);
        if (!r.parts.empty()) {
            EXPECT_EQ(page->contentView()->m_pINGridView()->stringArray[0][1], r.parts[0]) << "the grid shows it";
        }
        page->viewDidDisappear(true);
        page->removeFromSuperview();
        page.reset();
    }
}

// What "清单" and "申购" refuse, in their order, and what is sent after
// the confirmation: one batch with every item and the mark, then the
// result as text and a cleared form.
TEST_F(FundPortfolioApplyTest, TheSubscriptionIsConfirmedSentAndAnswered) {
    open();
    press(form().m_pToolBar(), "清单");
    press(form().m_pToolBar(), "申购");
    press(form().m_pToolBar(), "开户");
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{VQJJExtendZuHeTradeView::kBadCode,
                                                      VQJJExtendZuHeTradeView::kBadCode,
                                                      VQJJExtendZuHeTradeView::kNothingToOpen}));
    throughChain("0&000001&40,1&510050&60", "5000.00", "100.00", {{"000001", "40"}, {"510050", "60"}});
    press(form().m_pToolBar(), "申购");
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{VQJJExtendZuHeTradeView::kNotGenerated}));
    type(form().m_ntfAmount(), "1000");
    press(form().m_pToolBar(), "清单");
    // A changed amount keeps the list generated; the list sent is the one made.
    type(form().m_ntfAmount(), "2000");
    press(form().m_pToolBar(), "申购");
    ASSERT_NE(comm.alerts.last(), nullptr);
    EXPECT_EQ(comm.alerts.last()->content.tag, 622);
    EXPECT_EQ(comm.alerts.last()->content.message,
              "基金组合申购：\r\n基金代码:000001\r\n基金名称:基金000001\r\n申购金额:400.00\r\n净值:1.0000\r\n\r\n"
              "基金代码:510050\r\n基金名称:基金510050\r\n申购金额:600.00\r\n净值:1.0000\r\n\r\n");
    comm.alerts.pressLast(0);
    loop->advance(0.1);
    EXPECT_EQ(takeConfirmed(),
              "Action=622\r\nCommBatchEntrustInfo=000001,400.00;510050,600.00;\r\nExKeyID=MK01\r\n");
    EXPECT_EQ(sending(), "");
    takeAlerts();
    offerTrade(replyFor("622", form().GetRequesterKey())
                   .grid(gbkRows({{"基金代码", "委托编号"}, {"000001", "A1"}, {"510050", "A2"}})));
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{
                                "基金代码:000001\r\n委托编号:A1\r\n\r\n基金代码:510050\r\n委托编号:A2\r\n\r\n"}));
    EXPECT_EQ(form().m_nCreateApplyList, 0);
    EXPECT_EQ(form().m_ntfAmount()->text(), "");
    EXPECT_EQ(amounts(), (std::vector<std::string>{"", ""}));
    press(form().m_pToolBar(), "申购");
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{VQJJExtendZuHeTradeView::kNotGenerated}));
}

// A split with a part of nothing after a good one: the list shows it, but
// "申购" has no list to send until a good split is made again.
TEST_F(FundPortfolioApplyTest, AFailedSplitLeavesNothingToSubscribe) {
    open();
    throughChain("0&000001&1,0&000002&99", "5000.00", "0.01", {{"000001", "1"}, {"000002", "99"}});
    type(form().m_ntfAmount(), "100");
    press(form().m_pToolBar(), "清单");
    ASSERT_EQ(amounts(), (std::vector<std::string>{"1.00", "99.00"}));
    type(form().m_ntfAmount(), "0.50");
    takeAlerts();
    press(form().m_pToolBar(), "清单");
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{VQJJExtendZuHeTradeView::kZeroItem}));
    EXPECT_EQ(amounts(), (std::vector<std::string>{"0.00", "0.50"})) << "the failed split is shown";
    press(form().m_pToolBar(), "申购");
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{VQJJExtendZuHeTradeView::kNotGenerated}));
    loop->advance(1);
    EXPECT_EQ(sending(), "");

    type(form().m_ntfAmount(), "200");
    press(form().m_pToolBar(), "清单");
    press(form().m_pToolBar(), "申购");
    ASSERT_NE(comm.alerts.last(), nullptr);
    ASSERT_EQ(comm.alerts.last()->content.tag, 622);
    comm.alerts.pressLast(0);
    loop->advance(0.1);
    EXPECT_EQ(takeConfirmed(), "Action=622\r\nCommBatchEntrustInfo=000001,2.00;000002,198.00;\r\nExKeyID=MK01\r\n");
}

// What the confirmation shows is what "确定" sends: a 612 answer with
// another mark landing while it is open changes nothing of it.
TEST_F(FundPortfolioApplyTest, TheConfirmedBatchIsWhatGoesOut) {
    open();
    throughChain("0&000001&40,1&510050&60", "5000.00", "100.00", {{"000001", "40"}, {"510050", "60"}});
    type(form().m_ntfAmount(), "1000");
    press(form().m_pToolBar(), "清单");
    press(form().m_pToolBar(), "申购");
    ASSERT_NE(comm.alerts.last(), nullptr);
    ASSERT_EQ(comm.alerts.last()->content.tag, 622);
    const std::string confirmation = comm.alerts.last()->content.message;
    answer612({{"基金代码", "权重", "组合标记"}, {"000001", "40", "MK02"}, {"510050", "60", "MK02"}});
    loop->advance(0.1);
    takeRequest();
    ASSERT_EQ(form().m_ayCodeInfo[1][7], "MK02");
    EXPECT_EQ(comm.alerts.last()->content.message, confirmation);
    comm.alerts.pressLast(0);
    loop->advance(0.1);
    EXPECT_EQ(takeConfirmed(), "Action=622\r\nCommBatchEntrustInfo=000001,400.00;510050,600.00;\r\nExKeyID=MK01\r\n");
}

// A confirmed batch or opening waits for the connection in the form's
// service from 0.1 s after "确定": another confirmation is refused while it
// waits, another portfolio tapped meanwhile writes its look-up behind it and
// drops nothing, and the end of the trade login drops it and says so.
TEST_F(FundPortfolioApplyTest, AConfirmedRequestWaitsAheadOfTheLookUpsUntilTheLoginEnds) {
    struct Case {
        const char* name;
        bool opening;           // else the batch
        const char* again;      // the button that asks for another confirmation
        const char* refused;    // what that one is told
        std::string waiting;    // the confirmed request's lines
    };
    const Case cases[] = {
        {"the batch", false, "申购", kConfirmedWaiting,
         "Action=622\r\nCommBatchEntrustInfo=000001,400.00;510050,600.00;\r\nExKeyID=MK01\r\n"},
        {"the opening", true, "开户", VQJJExtendZuHeTradeView::kOpenWaiting,
         "Action=621\r\ntitle=" + gbk("50,中华基金;") + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        if (c.opening) {
            pickPortfolio("0&000001&40,1&510050&60");
            takeRequest();
            answer612({{"基金代码", "权重", "组合标记"}, {"000001", "40", "MK01"}, {"510050", "60", "MK01"}});
            loop->advance(0.1);
            takeRequest();
            offerTrade(replyFor("620", form().GetRequesterKey()).field("JJGSDM", "0").field("JJGSMC", "1")
                           .grid(gbkRows({{"公司代码", "公司名称"}, {"50", "中华基金"}})));
        } else {
            throughChain("0&000001&40,1&510050&60", "5000.00", "100.00", {{"000001", "40"}, {"510050", "60"}});
            type(form().m_ntfAmount(), "1000");
            press(form().m_pToolBar(), "清单");
            press(form().m_pToolBar(), "申购");
        }
        ASSERT_NE(comm.alerts.last(), nullptr);
        ASSERT_EQ(comm.alerts.last()->content.tag, c.opening ? 620 : 622);
        ASSERT_TRUE(comm.alerts.pressLast(0));
        loop->advance(0.05);
        EXPECT_EQ(confirmedRequest(), "") << "not before 0.1 s";
        loop->advance(0.06);
        EXPECT_EQ(confirmedRequest(), c.waiting);
        EXPECT_TRUE(form().ConfirmedWaiting());
        EXPECT_EQ(sending(), "") << "never the form's own pending text";

        // The user gives up on the overlay and asks again.
        cancelOverlay(form());
        takeAlerts();
        press(form().m_pToolBar(), c.again);
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{c.refused}) << "no second confirmation";

        pickPortfolio("0&000001&40,1&510050&60", "ZH0002");
        EXPECT_EQ(takeRequest(), "Action=612\r\nPortfolioCode=ZH0002\r\nEX_TYPE=2\r\n");
        EXPECT_EQ(confirmedRequest(), c.waiting) << "the tap drops nothing";

        QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBConfirmedRequests::kLoginChanged});
        EXPECT_EQ(confirmedRequest(), "");
        EXPECT_FALSE(form().ConfirmedWaiting());
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        closePage(page);
        takeAlerts();
    }
}

// The opening is made when its alert opens: the companies it names are the
// ones opened, though the chain begins again for "刷新" while the alert is
// open or for another portfolio tapped in the 0.1 s after "确定".
TEST_F(FundPortfolioApplyTest, TheOpeningSendsTheCompaniesItsAlertNamed) {
    struct Case {
        const char* name;
        bool beforeAnswer;    // else between "确定" and its 0.1 s
        std::string lookUp;   // the chain's first request again
    };
    const Case cases[] = {
        {"刷新 while the alert is open", true, "Action=612\r\nPortfolioCode=ZH0001\r\nEX_TYPE=2\r\n"},
        {"another portfolio after 确定", false, "Action=612\r\nPortfolioCode=ZH0002\r\nEX_TYPE=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        pickPortfolio("0&000001&40,1&510050&60");
        takeRequest();
        answer612({{"基金代码", "权重", "组合标记"}, {"000001", "40", "MK01"}, {"510050", "60", "MK01"}});
        loop->advance(0.1);
        takeRequest();
        offerTrade(replyFor("620", form().GetRequesterKey()).field("JJGSDM", "0").field("JJGSMC", "1")
                       .grid(gbkRows({{"公司代码", "公司名称"}, {"50", "中华基金"}, {"51", "东方基金"}})));
        ASSERT_NE(comm.alerts.last(), nullptr);
        ASSERT_EQ(comm.alerts.last()->content.tag, 620);
        if (c.beforeAnswer) press(form().m_pToolBar(), "刷新");
        ASSERT_TRUE(comm.alerts.pressLast(0));
        if (!c.beforeAnswer) pickPortfolio("0&000001&40,1&510050&60", "ZH0002");
        EXPECT_FALSE(form().m_nNeedOpenAccountGS) << "the chain began again";
        loop->advance(0.1);
        EXPECT_EQ(takeConfirmed(), "Action=621\r\ntitle=" + gbk("50,中华基金;51,东方基金;") + "\r\n");
        EXPECT_EQ(takeRequest(), c.lookUp) << "the look-up waits behind it";
        closePage(page);
        takeAlerts();
    }
}

// The codes, items and mark came from the server: they go back in its
// encoding, and what does not fit or would add items is refused.
TEST_F(FundPortfolioApplyTest, TheBatchCarriesServerTextsInGbk) {
    struct Row {
        const char* name;
        std::string components;
        ZuHeRows funds;
        std::string mark;
        std::string items;    // sent in the batch, as UTF-8
        std::string message;  // instead of the confirmation
    };
    const std::string mark31 = "M" + std::string("标标标标标标标标标标标标标标标");
    const Row rows[] = {
        {"a mark of 31 bytes in GBK", "0&000001&40,1&510050&60", {{"000001", "40"}, {"510050", "60"}}, mark31,
         "000001,400.00;510050,600.00;", ""},
        {"a mark of 32 bytes in GBK", "0&000001&40,1&510050&60", {{"000001", "40"}, {"510050", "60"}},
         "标标标标标标标标标标标标标标标标", "", VQJJExtendZuHeTradeView::kMarkTooLong},
        {"a code in Chinese characters", "0&中华&40,1&510050&60", {{"中华", "40"}, {"510050", "60"}}, "MK01",
         "中华,400.00;510050,600.00;", ""},
        {"a code with a separator", "0&00;001&40,1&510050&60", {{"00;001", "40"}, {"510050", "60"}}, "MK01", "",
         fundpanel::kUnsendable},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        open();
        throughChain(r.components, "5000.00", "100.00", r.funds, r.mark);
        type(form().m_ntfAmount(), "1000");
        press(form().m_pToolBar(), "清单");
        takeAlerts();
        press(form().m_pToolBar(), "申购");
        if (!r.message.empty()) {
            EXPECT_EQ(takeAlerts(), (std::vector<std::string>{r.message}));
            loop->advance(1);
            EXPECT_EQ(sending(), "");
        } else {
            ASSERT_NE(comm.alerts.last(), nullptr);
            ASSERT_EQ(comm.alerts.last()->content.tag, 622);
            comm.alerts.pressLast(0);
            loop->advance(0.1);
            EXPECT_EQ(takeConfirmed(), "Action=622\r\nCommBatchEntrustInfo=" + gbk(r.items.c_str()) +
                                         "\r\nExKeyID=" + gbk(r.mark.c_str()) + "\r\n");
        }
        page->viewDidDisappear(true);
        page->removeFromSuperview();
        page.reset();
    }
}

// The code lists of 620 and 624 go in GBK too.
TEST_F(FundPortfolioApplyTest, TheCodeListsCarryTheCodesInGbk) {
    open();
    pickPortfolio("0&中华&40,1&510050&60");
    takeRequest();
    answer612({{"基金代码", "权重", "组合标记"}, {"中华", "40", "MK01"}, {"510050", "60", "MK01"}});
    loop->advance(0.1);
    EXPECT_EQ(takeRequest(), "Action=620\r\nCommBatchEntrustInfo=" + gbk("中华;510050;") + "\r\n");
    offerTrade(replyFor("620", form().GetRequesterKey()).field("JJGSDM", "0").field("JJGSMC", "1")
                   .grid({{"gsdm", "gsmc"}}));
    loop->advance(0.1);
    EXPECT_EQ(takeRequest(), "Action=624\r\nCommBatchEntrustInfo=" + gbk("中华;510050;") + "\r\n");
}

// The checks of "申购" that come before the confirmation.
TEST_F(FundPortfolioApplyTest, TheSubscriptionRefusesAnIncompleteList) {
    struct Row {
        const char* name;
        ZuHeRows funds;      // code, weight; the company cell emptied for a code in `unknown`
        const char* mark;
        std::string unknown;
        std::string message;
    };
    const Row rows[] = {
        {"no mark", {{"000001", "40"}, {"510050", "60"}}, "", "", VQJJExtendZuHeTradeView::kNoMark},
        {"fund without company",
         {{"000001", "40"}, {"510050", "60"}},
         "MK01",
         "510050",
         std::string(VQJJExtendZuHeTradeView::kMissingFunds) + "510050\r\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        open();
        throughChain("0&000001&40,1&510050&60", "5000.00", "100.00", r.funds);
        for (std::size_t i = 1; i < form().m_ayCodeInfo.size(); ++i) {
            form().m_ayCodeInfo[i][7] = r.mark;
            if (form().m_ayCodeInfo[i][0] == r.unknown) form().m_ayCodeInfo[i][6].clear();
        }
        type(form().m_ntfAmount(), "1000");
        press(form().m_pToolBar(), "清单");
        takeAlerts();
        press(form().m_pToolBar(), "申购");
        EXPECT_EQ(takeAlerts(), (std::vector<std::string>{r.message}));
        loop->advance(1);
        EXPECT_EQ(sending(), "");
        page->viewDidDisappear(true);
        page->removeFromSuperview();
        page.reset();
    }
}

// Lists longer than their record fields are refused with a message and
// nothing goes out: 74 codes (518 characters) for 620 and 624, companies
// over 511 bytes for 621, items over 1,023 characters for 622, the last
// before its confirmation opens.
TEST_F(FundPortfolioApplyTest, ListsThatDoNotFitTheirRequestAreRefused) {
    open();
    pickPortfolio(zuheApplyComponents(74));
    ASSERT_EQ(form().m_ayCodeInfo.size(), 75u);
    takeRequest();
    answer612({{"a", "b", "c"}});
    loop->advance(0.1);
    EXPECT_EQ(sending(), "");
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{VQJJExtendZuHeTradeView::kCodesTooLong}));
    page->viewDidDisappear(true);
    page->removeFromSuperview();

    // 73 codes fit exactly.
    open();
    pickPortfolio(zuheApplyComponents(73));
    takeRequest();
    answer612({{"a", "b", "c"}});
    loop->advance(0.1);
    const std::string fits = takeRequest();
    EXPECT_EQ(fits.size(), std::string("Action=620\r\nCommBatchEntrustInfo=\r\n").size() + 511);

    // The companies: 50 of 12 bytes in GBK, refused before a confirmation,
    // at the reply as at "开户".
    ZuHeRows companies = {{"gsdm", "gsmc"}};
    for (int i = 0; i < 50; ++i) companies.push_back({std::to_string(10 + i), "某某基金"});
    takeAlerts();
    offerTrade(replyFor("620", form().GetRequesterKey()).field("JJGSDM", "0").field("JJGSMC", "1")
                   .grid(gbkRows(companies)));
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{VQJJExtendZuHeTradeView::kCompaniesTooLong}));
    press(form().m_pToolBar(), "开户");
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{VQJJExtendZuHeTradeView::kCompaniesTooLong}));
    loop->advance(0.1);
    EXPECT_EQ(sending(), "");
    EXPECT_EQ(confirmedRequest(), "");
    page->viewDidDisappear(true);
    page->removeFromSuperview();

    // 57 items of 18 characters: 1,026.
    open();
    throughChain(zuheApplyComponents(57), "999999999.00", "1", [] {
        ZuHeRows funds;
        for (int i = 1; i <= 57; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "%06d", i);
            funds.push_back({code, "1"});
        }
        return funds;
    }());
    type(form().m_ntfAmount(), "100000000");
    press(form().m_pToolBar(), "清单");
    takeAlerts();
    press(form().m_pToolBar(), "申购");
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{VQJJExtendZuHeTradeView::kItemsTooLong}))
        << "refused before a confirmation";
    loop->advance(0.1);
    EXPECT_EQ(sending(), "");
}

// The result text of 621, 622 and 623 replies.
TEST_F(FundPortfolioApplyTest, AResultGridBecomesText) {
    struct Row {
        ZuHeRows grid;
        std::string text;
    };
    const Row rows[] = {
        {{{"代码", "结果"}, {"000001", "成功"}}, "代码:000001\r\n结果:成功\r\n\r\n"},
        {{{"代码", "结果"}}, "代码:\r\n结果:\r\n"},
        {{{"代码"}, {"000001", "多出"}}, "代码:000001\r\n:多出\r\n\r\n"},
        {{}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        testserver::ReplyText reply = replyFor("622", 1);
        if (!r.grid.empty()) reply.grid(gbkRows(r.grid));
        std::string payload = reply.text();
        const CommNotifyInfo record = mgrtest::completeRecord(payload);
        QMBCJyDataParse parse;
        parse.NewExecute(&record);
        EXPECT_EQ(VQJJExtendZuHeTradeView::OnDealGridErrorInfo(parse), r.text);
    }
}

}  // namespace
