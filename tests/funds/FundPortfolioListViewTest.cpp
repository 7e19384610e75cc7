// The portfolio list: its request on the information connection with the
// portfolio type after the header, the information dispatcher as the only
// way in for replies, the grid without the component column and with the
// type, risk and frequency cells in words, the rows kept as sent, the
// portfolio of a row and the row handed to the delegate by a real tap.
#include "funds/FundListTestSupport.h"

#include "funds/VQJJExtendZuHeListView.h"

#include <algorithm>

using searchtest::ScreenFields;
using searchtest::ScreenRows;
using searchtest::screenReply;

namespace {

// The place of a title is its column number, which the index keys below refer to: the name is
// column 1 and the components are column 11.
const std::vector<std::string> kZuHeListTitles{"产品编号", "组合名称", "组合代码", "组合类型", "组合风险级别",
                                               "组合更新频率", "最小申购金额", "创建日期", "更新日期", "风险提示",
                                               "最新概况", "成分基金"};
// Each key gives a column number as text. Risk and frequency, columns 4 and 5, have no key, yet
// the list rewrites them wherever they stand. DrawFirstCol makes the name the fixed first column;
// without it column 0 takes that place.
const ScreenFields kZuHeListColumns{{"productIndex", "0"},   {"groupNameIndex", "1"},   {"groupCodeIndex", "2"},
                                    {"groupTypeIndex", "3"}, {"amountIndex", "6"},      {"initDateIndex", "7"},
                                    {"updateDateIndex", "8"}, {"riskWarningIndex", "9"}, {"latestIndex", "10"},
                                    {"groupStockIndex", "11"}, {"DrawFirstCol", "1"}};

// Builds the twelve cells in the order of kZuHeListTitles. The id is worked into the name, risk
// and news texts, so that a cell taken from the wrong row shows up in a comparison.
std::vector<std::string> zuHeRow(const std::string& id, const std::string& code, const std::string& type,
                                 const std::string& risk, const std::string& frequency,
                                 const std::string& components = "1&510051&100") {
    return {id, "组合" + id, code, type, risk, frequency, "1000.00", "20250601", "20261201", "风险" + id,
            "概况" + id, components};
}

// Hands a finished reply straight to the information dispatcher, with no socket involved. The
// named copy lives until OnCommNotify returns, so the record made from it stays usable during the
// call.
void offerInfoReply(const std::string& text) {
    std::string payload = text;
    CommNotifyInfo record = mgrtest::completeRecord(payload);
    g_pExchangeCommZX->OnCommNotify(platform::MsgParam(0), &record);
}

// Tests make a list with makeList and feed it with answer. No server is involved, so the effect of
// a reply can be checked as soon as answer returns.
class FundPortfolioListTest : public fundtest::FundListTest {
protected:
    // The delegate is set before a reply can arrive, because building the rows selects row 0 and
    // reports it at once.
    std::shared_ptr<VQJJExtendZuHeListView> makeList(std::uint32_t type = 2) {
        auto list = makeScreen<VQJJExtendZuHeListView>(CGRectMake(0, 0, 1024, 418), 4041);
        list->setSearchZuHeType(type);
        list->delegate = &rowPicks;
        return list;
    }
    // The reply is made for this list's own m_pComm, so it must be built again for each list. The
    // titles go in as the first line of the table, ahead of the rows.
    void answer(VQJJExtendZuHeListView& list, const ScreenRows& rows, const ScreenFields& columns = kZuHeListColumns,
                const std::vector<std::string>& titles = kZuHeListTitles) {
        offerInfoReply(screenReply(*list.m_pComm(), columns, titled(titles, rows), "25024"));
    }
    static std::vector<std::string> column(const QMBSearchRows& rows, std::size_t at) {
        std::vector<std::string> out;
        for (const auto& row : rows) out.push_back(at < row.size() ? row[at] : "<none>");
        return out;
    }
};

TEST_F(FundPortfolioListTest, RequestCarriesThePortfolioTypeAfterTheHeader) {
    logIn();
    struct Row {
        std::uint32_t type;
        const char* typeLine;
    };
    // Only 1, 2 and 3 add a p_type line. For 0 and for unknown types such as 4 or 99 the line is
    // left out altogether, not sent with an empty value.
    const Row rows[] = {{0, ""}, {1, "p_type=1\r\n"}, {2, "p_type=2\r\n"}, {3, "p_type=3\r\n"}, {4, ""}, {99, ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        auto list = makeList(0);
        // The header depends on the requester key, so it is worked out again for the new list of
        // each round.
        const std::string header = headerOf(list->m_pComm()->GetRequesterKey());
        list->setSearchZuHeType(r.type);
        // Without the flag the setter makes no request; the second call, with true, is the one
        // that does. Comparing the whole text afterwards also fixes the order of the fields, with
        // the type last.
        EXPECT_EQ(tradetest::requestText(*list->m_pComm()), "") << "no request without the flag";
        list->setSearchZuHeType(r.type, true);
        EXPECT_EQ(tradetest::requestText(*list->m_pComm()),
                  "Action=25024\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n" + header + r.typeLine);
        EXPECT_EQ(list->m_pComm()->m_cBeSending, 1);
    }
}

TEST_F(FundPortfolioListTest, TheQueryMadeAgainKeepsTheTypeAndPagesOnWithIt) {
    logIn();
    auto list = makeList(2);
    // InitComm sets the query up again after the type was given, so the type has to come from the
    // list itself and not from the earlier request.
    list->InitComm();
    // The query has to appear again to be known to the information dispatcher; otherwise the reply
    // offered below would not reach it.
    list->m_pComm()->viewDidAppear(false);
    list->LoadPage();
    EXPECT_EQ(tradetest::requestField(tradetest::requestText(*list->m_pComm()), "p_type"), "2");
    ScreenFields columns = kZuHeListColumns;
    // The reply announces 25, more than the ten asked for, so there is a further page to fetch.
    // NextPage then starts at 11 and must repeat p_type, or the later pages would not be limited
    // to the chosen type.
    columns.push_back({"MaxCount", "25"});
    answer(*list, {zuHeRow("1001", "ZH0001", "2", "1", "1")}, columns);
    list->NextPage();
    const std::string next = tradetest::requestText(*list->m_pComm());
    EXPECT_EQ(tradetest::requestField(next, "StartPos"), "11");
    EXPECT_EQ(tradetest::requestField(next, "p_type"), "2");
}

TEST_F(FundPortfolioListTest, RepliesComeOnlyThroughTheInformationDispatcher) {
    auto list = makeList();
    const ScreenRows rows{zuHeRow("1001", "ZH0001", "2", "1", "1")};
    const ScreenRows table = titled(kZuHeListTitles, rows);
    // One and the same text is offered to both dispatchers, so the only difference between the two
    // outcomes is the way in.
    const std::string reply = screenReply(*list->m_pComm(), kZuHeListColumns, table, "25024");

    tradetest::offerTradeReply(reply);
    EXPECT_TRUE(list->m_ayGridData()->empty()) << "the trade dispatcher does not know the list";
    offerInfoReply(reply);
    EXPECT_EQ(list->m_ayGridData()->size(), 1u);

    // Disappearing takes the query off the information dispatcher. The reply offered next has two
    // rows, so a count still at 1 proves that it was not taken in.
    list->m_pComm()->viewDidDisappear(false);
    ScreenRows two = table;
    two.push_back(zuHeRow("1002", "ZH0002", "2", "1", "1"));
    offerInfoReply(screenReply(*list->m_pComm(), kZuHeListColumns, two, "25024"));
    EXPECT_EQ(list->m_ayGridData()->size(), 1u) << "gone from the dispatcher";
}

TEST_F(FundPortfolioListTest, CellsShowTypeRiskAndFrequencyInWords) {
    // The first three cells are what the server sends, the other three what the grid must show for
    // them.
    struct Row {
        const char* type;
        const char* risk;
        const char* frequency;
        const char* shownType;
        const char* shownRisk;
        const char* shownFrequency;
    };
    // Whole cells are matched: risk "12" is not read as "1". An unknown risk or frequency is shown
    // as sent, like "9" or "55", but an unknown type becomes a single blank, as "4" and "0" do. An
    // empty type or risk is a blank too.
    const Row rows[] = {
        {"1", "1", "1", "股票", "高", "周"},
        {"2", "2", "2", "开放式基金", "中", "双周"},
        {"3", "3", "3", "定投基金组合", "低", "月"},
        {"4", "12", "4", " ", "12", "季"},
        {"", "", "5", " ", " ", "不定期"},
        {"2", "9", "6", "开放式基金", "9", "6"},
        {"0", "低", "55", " ", "低", "55"},
    };
    auto list = makeList();
    ScreenRows reply;
    for (std::size_t i = 0; i < std::size(rows); ++i)
        reply.push_back(zuHeRow(std::to_string(1001 + i), "ZH000" + std::to_string(i), rows[i].type, rows[i].risk,
                                rows[i].frequency));
    answer(*list, reply);

    // Shown: every title but the name (first column) and the components.
    const std::vector<std::string> header{"产品编号", "组合代码", "组合类型", "组合风险级别", "组合更新频率",
                                          "最小申购金额", "创建日期", "更新日期", "风险提示", "最新概况"};
    EXPECT_EQ(list->m_ayHeaderData(), header);
    EXPECT_EQ(list->m_nsTopLeftData(), "组合名称");
    // Guards the indexing in the loop below, which would otherwise run past the end if a row were
    // missing.
    ASSERT_EQ(list->m_ayScrollerData().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const auto& shown = list->m_ayScrollerData()[i];
        ASSERT_EQ(shown.size(), header.size());
        // The name, column 1, is taken out of the scrolling part, so the later columns move one to
        // the left: the type sent in column 3 is shown at 2, the risk at 3 and the frequency at 4.
        EXPECT_EQ(shown[2], rows[i].shownType);
        EXPECT_EQ(shown[3], rows[i].shownRisk);
        EXPECT_EQ(shown[4], rows[i].shownFrequency);
        EXPECT_EQ(list->m_ayFirstColData()[i], "组合" + std::to_string(1001 + i));
        // The kept row is as the server sent it (an empty cell reads " ").
        const auto& kept = (*list->m_ayGridData())[i];
        // The dereference looks at the first character, so an empty text selects the blank that
        // the grid keeps in its place.
        EXPECT_EQ(kept[3], *rows[i].type ? rows[i].type : " ");
        EXPECT_EQ(kept[4], *rows[i].risk ? rows[i].risk : " ");
        // The component cell stays in the kept row although it is not shown, because the portfolio
        // of a row is built from it.
        EXPECT_EQ(kept[11], "1&510051&100");
    }
    // The grid draws what the screen built.
    EXPECT_EQ(list->m_pComm()->m_nNotDrawIndex(), 11);
}

TEST_F(FundPortfolioListTest, RewritingFollowsTheNamedColumnsWhereverTheyStand) {
    // Another order: the code first (the first column by default), then
    // risk, type, the components in the middle and the frequency last.
    const std::vector<std::string> titles{"组合代码", "组合风险级别", "组合类型", "成分基金", "组合名称",
                                          "产品编号", "最小申购金额", "创建日期", "更新日期", "风险提示",
                                          "最新概况", "组合更新频率"};
    // No DrawFirstCol here, so column 0, the code, becomes the fixed first column although
    // groupNameIndex points to column 4.
    const ScreenFields columns{{"productIndex", "5"},    {"groupNameIndex", "4"},  {"groupCodeIndex", "0"},
                               {"groupTypeIndex", "2"},  {"amountIndex", "6"},     {"initDateIndex", "7"},
                               {"updateDateIndex", "8"}, {"riskWarningIndex", "9"}, {"latestIndex", "10"},
                               {"groupStockIndex", "3"}};
    auto list = makeList();
    answer(*list, {{"ZH0001", "2", "3", "1&510051&100", "甲", "1001", "1000", "20250601", "20261201", "r", "l", "4"}},
           columns, titles);
    EXPECT_EQ(list->m_nsTopLeftData(), "组合代码");
    EXPECT_EQ(list->m_ayFirstColData(), std::vector<std::string>{"ZH0001"});
    // The sent row without column 0 (fixed) and column 3 (components). Risk "2", type "3" and
    // frequency "4" have turned into words at their new places.
    const std::vector<std::string> shown{"中", "定投基金组合", "甲", "1001", "1000", "20250601", "20261201",
                                         "r", "l", "季"};
    ASSERT_EQ(list->m_ayScrollerData().size(), 1u);
    EXPECT_EQ(list->m_ayScrollerData()[0], shown);
    // The portfolio follows the index keys, not the usual order: its code comes from column 0 and
    // its name from column 4, and the type is still the "3" that was sent.
    const auto info = list->GetZuHeInfoByIndex(0, false);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->code, "ZH0001");
    EXPECT_EQ(info->name, "甲");
    EXPECT_EQ(info->type, "3");
    EXPECT_EQ(info->GetCodeCount(), 1u);
}

// The title stands in column 4 of the reply, but m_nYingKui counts shown columns. With the name
// taken out ahead of it, the expected place is 3; using the reply's number would colour the column
// next to it.
TEST_F(FundPortfolioListTest, ProfitAndLossColumnIsColouredWhereItIsShown) {
    std::vector<std::string> titles = kZuHeListTitles;
    titles[4] = "盈亏";
    auto list = makeList();
    answer(*list, {zuHeRow("1001", "ZH0001", "2", "-12.50", "1")}, kZuHeListColumns, titles);
    const auto& header = list->m_ayHeaderData();
    const auto at = std::find(header.begin(), header.end(), "盈亏");
    // Without this check a missing title would give the distance to the end and be compared as if
    // it were a column.
    ASSERT_NE(at, header.end());
    EXPECT_EQ(list->m_nYingKui, at - header.begin());
}

TEST_F(FundPortfolioListTest, WithoutTheComponentColumnEveryColumnShowsAndNoPortfolioIsMade) {
    auto list = makeList();
    // The first reply does have the component column and gives a portfolio. The second must
    // therefore clear the known index, not keep 11 from before.
    answer(*list, {zuHeRow("1001", "ZH0001", "2", "1", "1")});
    ASSERT_TRUE(list->GetZuHeInfoByIndex(0, false));
    ScreenFields columns;
    for (const auto& c : kZuHeListColumns)
        if (c.first != "groupStockIndex") columns.push_back(c);
    answer(*list, {zuHeRow("1001", "ZH0001", "2", "1", "1")}, columns);
    EXPECT_EQ(list->groupStockIndex, -1);
    // Twelve titles less the fixed first column make eleven. Nothing is hidden, since no column is
    // known to hold the components.
    EXPECT_EQ(list->m_ayHeaderData().size(), kZuHeListTitles.size() - 1) << "all but the first column";
    EXPECT_EQ(list->m_ayHeaderData().back(), "成分基金");
    EXPECT_FALSE(list->GetZuHeInfoByIndex(0, false));
    // The tap makes row 0 the selected one, so the checked call below is refused for want of the
    // component column and not because of the selection.
    tapRow(*list, 0);
    EXPECT_FALSE(list->GetZuHeInfoByIndex(0, true));
}

TEST_F(FundPortfolioListTest, ColumnKeysThatAreEmptyOrAbsentStayUnknown) {
    auto list = makeList();
    ScreenFields columns = kZuHeListColumns;
    columns.erase(std::remove_if(columns.begin(), columns.end(), [](const auto& c) { return c.first == "latestIndex"; }),
                  columns.end());
    // An empty value must not be read as 0, which is a real column and would put the product id
    // into the amount.
    for (auto& c : columns)
        if (c.first == "amountIndex") c.second = "";
    answer(*list, {zuHeRow("1001", "ZH0001", "2", "1", "1")}, columns);
    EXPECT_EQ(list->latestIndex, -1);
    EXPECT_EQ(list->amountIndex, -1);
    EXPECT_EQ(list->groupCodeIndex, 2);
    EXPECT_EQ(list->groupStockIndex, 11);
    // One unknown column is enough to refuse the portfolio, even though the code and component
    // columns were found.
    EXPECT_FALSE(list->GetZuHeInfoByIndex(0, false));
}

TEST_F(FundPortfolioListTest, CheckIndexByMaxWantsEveryColumnInsideTheRow) {
    VQJJExtendZuHeListView& list = *makeList();
    // The changed field of a test row is a position in this array, so the order matters: 4 is
    // initDateIndex and 8 is groupStockIndex.
    std::int32_t* indices[] = {&list.productIndex,  &list.groupNameIndex,   &list.groupCodeIndex, &list.groupTypeIndex,
                               &list.initDateIndex, &list.updateDateIndex, &list.riskWarningIndex, &list.amountIndex,
                               &list.groupStockIndex, &list.latestIndex};
    struct Row {
        const char* name;
        int changed;  // which index, -1 none
        std::int32_t value;
        std::int32_t count;
        bool fits;
    };
    // An index fits when it is at least 0 and below the count. The indices run from 0 to 9, so ten
    // cells suffice and nine do not; an index of 40 needs 41 cells, and -1 never fits.
    const Row rows[] = {
        {"all inside", -1, 0, 10, true},   {"one row short", -1, 0, 9, false},
        {"one unknown", 4, -1, 10, false}, {"one far out", 8, 40, 10, false},
        {"one far out, long row", 8, 40, 41, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // All indices are set afresh in each round, so a changed one does not carry over into the
        // next row.
        for (std::size_t i = 0; i < std::size(indices); ++i) *indices[i] = static_cast<std::int32_t>(i);
        if (r.changed >= 0) *indices[r.changed] = r.value;
        EXPECT_EQ(list.checkIndexByMax(r.count), r.fits);
    }
    // Back to -1, the value for an unknown column, which checkIndexByMax refuses at any count.
    list.initAllIndex();
    for (auto* index : indices) EXPECT_EQ(*index, -1);
}

TEST_F(FundPortfolioListTest, PortfolioOfARowIsBuiltFromTheRowAsSent) {
    auto list = makeList();
    answer(*list, {zuHeRow("1001", "ZH0001", "2", "3", "3"),
                   zuHeRow("1002", "ZH0002", "2", "2", "1", "1&510051&40,0&160001&60,1&51005&10,3&510053"),
                   {"1003", "组合1003", "ZH0003", "1", "1", "1", "500.00", "", "", "", "", "3&510053&100"}});
    struct Row {
        const char* name;
        int row;
        bool check;
        int select;  // the selected row first, -1: as it is
        const char* code;  // none: no portfolio
    };
    // A checked call gives a portfolio only for the selected row: row 1 is refused while row 0 is
    // selected and accepted once row 1 is. Rows -1 and 3 lie outside the three rows and give a
    // null pointer even when unchecked.
    const Row rows[] = {
        {"unchecked", 1, false, -1, "ZH0002"},
        {"checked, not the selected row", 1, true, 0, nullptr},
        {"checked, the selected row", 1, true, 1, "ZH0002"},
        {"before the rows", -1, false, -1, nullptr},
        {"after the rows", 3, false, -1, nullptr},
        {"the last row", 2, false, -1, "ZH0003"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The selection is set directly, without a tap. Where select is -1 the one from the round
        // before stays in force, which does not matter to the unchecked calls.
        if (r.select >= 0) list->setM_nSelectRow(r.select);
        const auto info = list->GetZuHeInfoByIndex(r.row, r.check);
        EXPECT_EQ(info != nullptr, r.code != nullptr);
        if (info && r.code) {
            EXPECT_EQ(info->code, r.code);
        }
    }

    const auto two = list->GetZuHeInfoByIndex(1, false);
    ASSERT_TRUE(two);
    EXPECT_TRUE(two->IsValid());
    EXPECT_EQ(two->ID, "1002");
    EXPECT_EQ(two->name, "组合1002");
    EXPECT_EQ(two->type, "2") << "the sent type, not its words";
    EXPECT_EQ(two->GetTypeInfo(), "开放式基金");
    EXPECT_EQ(two->minAmount, "1000.00");
    EXPECT_EQ(two->initDate, "20250601");
    EXPECT_EQ(two->updateDate, "20261201");
    EXPECT_EQ(two->riskInfo, "风险1002");
    EXPECT_EQ(two->latestInfo, "概况1002");
    EXPECT_FALSE(two->riskLevel.has_value()) << "not filled by the list";
    // Four items were sent for this row and two remain, in the order sent, so the indices below
    // refer to the kept items only.
    ASSERT_EQ(two->GetCodeCount(), 2u) << "the five-character code and the item without weight are dropped";
    EXPECT_EQ((*two->listCodeInfo)[0]->code, "510051");
    EXPECT_EQ((*two->listCodeInfo)[0]->GetCodeMarket(), 0x1101);
    EXPECT_EQ((*two->listCodeInfo)[1]->code, "160001");
    EXPECT_EQ((*two->listCodeInfo)[1]->weight, "60");
    EXPECT_EQ((*two->listCodeInfo)[1]->GetCodeMarket(), 0x1201);

    // Empty cells are empty in the portfolio, not blanks.
    const auto three = list->GetZuHeInfoByIndex(2, false);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->riskInfo, "");
    EXPECT_EQ(three->latestInfo, "");
    EXPECT_EQ(three->initDate, "");
    ASSERT_EQ(three->GetCodeCount(), 1u);
    EXPECT_EQ((*three->listCodeInfo)[0]->GetCodeMarket(), 0x1104);
}

TEST_F(FundPortfolioListTest, ATapHandsTheRowToTheDelegate) {
    auto list = makeList();
    answer(*list, {zuHeRow("1001", "ZH0001", "2", "3", "3"), zuHeRow("1002", "ZH0002", "2", "2", "1"),
                   zuHeRow("1003", "ZH0003", "2", "2", "2")});
    // The build selects row 0.
    EXPECT_EQ(rowPicks.rows, std::vector<int>{0});
    // The delegate is also told which list the row belongs to, so one delegate can tell several
    // lists apart.
    EXPECT_EQ(rowPicks.lastSender, list.get());
    tapRow(*list, 2);
    EXPECT_EQ(rowPicks.rows, (std::vector<int>{0, 2}));
    EXPECT_EQ(list->m_nSelectRow(), 2);
    const auto info = list->GetZuHeInfoByIndex(2, true);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->code, "ZH0003");
    // Row 1 exists and has a valid portfolio, but row 2 is selected now, so the checked call
    // refuses it.
    EXPECT_FALSE(list->GetZuHeInfoByIndex(1, true));
}

// Twelve rows raise the number of visible rows to 12, and a later page with a single row leaves it
// there.
TEST_F(FundPortfolioListTest, VisibleRowsOnlyGrow) {
    auto list = makeList();
    ScreenRows many;
    for (int i = 0; i < 12; ++i) many.push_back(zuHeRow(std::to_string(1001 + i), "ZH" + std::to_string(i), "2", "1", "1"));
    answer(*list, many);
    EXPECT_EQ(list->maxShowRows(), 12);
    answer(*list, {zuHeRow("1001", "ZH0001", "2", "1", "1")});
    EXPECT_EQ(list->maxShowRows(), 12);
}

// A page whose rows do not fit its titles, or that has no rows, does not
// leave the earlier portfolios on show: a tap would pick from rows that are
// no longer there.
TEST_F(FundPortfolioListTest, NoEarlierPortfoliosStayOnShow) {
    struct Row {
        const char* name;
        ScreenRows rows;
        std::vector<std::string> firstColumn;
        std::vector<std::string> alerts;
    };
    // Eleven cells against twelve titles, which is enough to make the whole page malformed.
    std::vector<std::string> shortRow = zuHeRow("1009", "ZH0009", "2", "1", "1");
    shortRow.pop_back();
    // One short row rejects the page: ZH0008 is well formed and still not shown, and an alert
    // tells of it. A page without rows raises no alert; the first column holds the kNoRecord text
    // instead.
    const Row rows[] = {
        {"a row too short", {zuHeRow("1008", "ZH0008", "2", "1", "1"), shortRow}, {}, {QMBUIBaseSearchView::kMalformedReply}},
        {"no rows", {}, {QMBUIBaseSearchView::kNoRecord}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto list = makeList();
        answer(*list, {zuHeRow("1001", "ZH0001", "2", "1", "1"), zuHeRow("1002", "ZH0002", "2", "1", "1")});
        ASSERT_EQ(list->m_ayFirstColData().size(), 2u);
        // Drops whatever the first reply may have raised, so that the comparison below sees only
        // the alerts of the second.
        takeAlerts();
        answer(*list, r.rows);
        EXPECT_EQ(list->m_ayFirstColData(), r.firstColumn);
        EXPECT_TRUE(list->m_ayScrollerData().empty());
        // With no rows the first column still has one line, the kNoRecord text, but there is no
        // portfolio behind it.
        EXPECT_FALSE(list->GetZuHeInfoByIndex(0, false));
        EXPECT_EQ(takeAlerts(), r.alerts);
    }
}

TEST_F(FundPortfolioListTest, ErrorsShowTheirMessageAndExitErrorsLogOut) {
    struct Row {
        int error;
        std::vector<int> posted;
    };
    // An ordinary error such as -5 only shows its message. The other three also post 3802 and then
    // 3801, and the comparison fixes that order.
    const Row rows[] = {{-5, {}}, {-207001, {3802, 3801}}, {-204009, {3802, 3801}}, {-204007, {3802, 3801}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.error);
        auto list = makeList();
        // The posted messages and the alerts belong to the fixture and outlive each list, so both
        // are emptied before the next error is offered.
        posted.clear();
        takeAlerts();
        // The reply carries an error number and a message but no table, so the alert text can come
        // only from ErrorMessage.
        offerInfoReply(screenReply(*list->m_pComm(),
                                   {{"ErrorNo", std::to_string(r.error)}, {"ErrorMessage", "组合查询失败"}}, {},
                                   "25024"));
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{"组合查询失败"});
        EXPECT_EQ(posted, r.posted);
    }
}

}  // namespace
