// The portfolio list against the loopback test server: asked on the
// information listener only, with the open-fund type after the header; the
// server's portfolios shown with their type, risk and frequency in words;
// a real tap on a row gives the whole portfolio with its components and
// their market types; a refused list shows the server's message.
#include "funds/FundListTestSupport.h"
#include "funds/VQJJExtendZuHeListView.h"
#include "testserver/FundPortfolioScript.h"

using searchtest::Channel;
using searchtest::SearchViewLoopbackTest;

namespace {

namespace portfolio = testserver::portfolio;

// SetUp opens the information listener and logs in before a screen exists; openList then makes the
// screen whose request the server answers, and requestsOf reads back what the server received.
class FundPortfolioListLoopbackTest : public SearchViewLoopbackTest {
protected:
    void SetUp() override {
        SearchViewLoopbackTest::SetUp();
        // The base SetUp runs first. A failed ASSERT here ends SetUp and keeps the test body from
        // running without a listener.
        ASSERT_TRUE(server.listen(Channel::Info, 0));
        // Port 0 asks for a free port, so the number to connect to can be read only after listen
        // has succeeded.
        QMBCCommDataManager::SetZXAddress("127.0.0.1", server.port(Channel::Info), true);
        logIn();
    }
    std::shared_ptr<VQJJExtendZuHeListView> openList() {
        auto list = makeScreen<VQJJExtendZuHeListView>(CGRectMake(0, 350, 1024, 418), 4041, false);
        // The type and the delegate are set before the screen appears: the single request must
        // already carry p_type=2, and the list's own selection of row 0 must reach rowPicks.
        list->setSearchZuHeType(2);
        list->setMaxShowRows(10);
        list->delegate = &rowPicks;
        list->viewDidAppear(false);
        return list;
    }
    // The pointers refer to the server's own entries, in the order received, and hold only while
    // that list is unchanged.
    std::vector<const testserver::TradeRequest*> requestsOf(int action) const {
        std::vector<const testserver::TradeRequest*> out;
        for (const auto& r : server.tradeRequests())
            if (r.action == action) out.push_back(&r);
        return out;
    }

    // Collects the rows handed over by the list. The list gets its bare address, so it has to
    // outlive the list's use of it.
    fundtest::TappedRows rowPicks;
};

TEST_F(FundPortfolioListLoopbackTest, TheOpenFundPortfoliosComeOnTheInformationConnection) {
    auto list = openList();
    // The reply crosses a real socket, so events must run until the three rows are in; the checks
    // below would otherwise meet an empty grid.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return list->m_ayGridData()->size() == 3; }));

    const auto asked = requestsOf(portfolio::kPortfolioList);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->channel, Channel::Info);
    EXPECT_EQ(asked[0]->fields.back().first, "p_type") << "after the header";
    EXPECT_EQ(asked[0]->field("p_type"), "2");
    EXPECT_EQ(asked[0]->field("StartPos"), "0");
    EXPECT_EQ(asked[0]->field("IphoneKey"), std::to_string(list->m_pComm()->GetRequesterKey()));
    EXPECT_EQ(server.connectionCount(Channel::Trade), 0) << "the trade connection is not asked for";

    // Name first; then id, code, type, risk, frequency, least amount, ...
    EXPECT_EQ(list->m_ayFirstColData(),
              (std::vector<std::string>{"中华稳健单基金组合", "中华示例平衡组合", "中华三分组合"}));
    struct Row {
        const char* code;
        const char* type;
        const char* risk;
        const char* frequency;
    };
    const Row rows[] = {{"ZH0001", "开放式基金", "低", "月"},
                        {"ZH0002", "开放式基金", "中", "周"},
                        {"ZH0003", "开放式基金", "中", "双周"}};
    ASSERT_EQ(list->m_ayScrollerData().size(), std::size(rows));
    // The name column stands apart as the first column and the components are not shown, which
    // leaves ten headers.
    EXPECT_EQ(list->m_ayHeaderData().size(), 10u) << "no component column";
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].code);
        const auto& shown = list->m_ayScrollerData()[i];
        EXPECT_EQ(shown.at(1), rows[i].code);
        EXPECT_EQ(shown.at(2), rows[i].type);
        EXPECT_EQ(shown.at(3), rows[i].risk);
        EXPECT_EQ(shown.at(4), rows[i].frequency);
    }

    tapRow(*list, 2);
    // The 0 comes from the selection the list makes when it builds its rows, the 2 from the tap.
    EXPECT_EQ(rowPicks.rows, (std::vector<int>{0, 2}));
    // With true the row must also be the selected one, which the tap has just made it.
    const auto info = list->GetZuHeInfoByIndex(2, true);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->IsValid());
    EXPECT_EQ(info->code, portfolio::kFractional);
    EXPECT_EQ(info->minAmount, "1500.00");
    ASSERT_EQ(info->GetCodeCount(), 3u);
    // Market 1 gives 0x1101 and market 3 gives 0x1104 for a six-character code, so the last
    // component differs from the first two.
    const std::pair<const char*, std::uint16_t> components[] = {{"510051", 0x1101}, {"510052", 0x1101},
                                                                {"510053", 0x1104}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*info->listCodeInfo)[i]->code, components[i].first);
        EXPECT_EQ((*info->listCodeInfo)[i]->GetCodeMarket(), components[i].second);
    }
    // With false the selection does not matter: row 1 is read while row 2 is still selected.
    const auto two = list->GetZuHeInfoByIndex(1, false);
    ASSERT_TRUE(two);
    ASSERT_EQ(two->GetCodeCount(), 2u);
    EXPECT_EQ((*two->listCodeInfo)[1]->GetCodeMarket(), 0x1201);
    testsupport::saveScreenshot(platform::grabScreen(), "fund_portfolio_list.png");
    EXPECT_TRUE(server.problems().empty());
}

TEST_F(FundPortfolioListLoopbackTest, ARefusedListShowsTheServersMessage) {
    // Armed before the list opens, because opening it sends the request. It covers one request, so
    // the reload further down succeeds.
    controls->failNext(portfolio::kPortfolioList, -5, "组合列表暂不可用");
    auto list = openList();
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !comm.alertMessages().empty(); }));
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"组合列表暂不可用"});
    EXPECT_TRUE(list->m_ayGridData()->empty());
    // Reloading asks again and shows the list.
    list->LoadPage();
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return list->m_ayGridData()->size() == 3; }));
    // The refused request and the repeated one both count.
    EXPECT_EQ(requestsOf(portfolio::kPortfolioList).size(), 2u);
}

}  // namespace
