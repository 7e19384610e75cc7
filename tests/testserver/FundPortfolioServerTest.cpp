// The fund portfolios of the loopback server: the list on the information
// listener, the subscription chain, positions, shares and redemption on the
// trade listener, with requests framed by hand as the portfolio pages write
// them, and money and shares read back from the books.
#include "AccountDesk.h"
#include "HandWire.h"
#include "testserver/AccountScript.h"
#include "testserver/FundPortfolioScript.h"
#include "testserver/FundScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using handwire::DeskReply;
namespace account = testserver::account;
namespace portfolio = testserver::portfolio;

namespace {

class FundPortfolioServerTest : public handwire::AccountDeskTest {
public:
    // The trade listener wants the account token with the request; askAs adds it together with the
    // key. The lines passed in must each end in \r\n.
    DeskReply ask(const std::string& lines) { return askAs(lines, account::kToken, kPortfolioKey); }

    // The information listener has a connection of its own, opened on the first call and kept for
    // the rest of the test, so tests that never ask it pay nothing. No account token goes out
    // here, unlike in ask.
    DeskReply askInfo(const std::string& lines) {
        if (!info) {
            // Port 0 leaves the choice of a free port to the system, which is why the client asks
            // the server for the port afterwards. The checks are EXPECT because gtest's ASSERT
            // macros cannot be used in a function that returns a value.
            EXPECT_TRUE(server->listen(testserver::Channel::Info, 0));
            info = std::make_unique<handwire::Client>(server->port(testserver::Channel::Info));
            EXPECT_TRUE(info->connected());
        }
        // The common fields are appended directly, so lines must end in \r\n or its last field
        // would run into IphoneKey. Every request takes the next number from reqno.
        return handwire::askTrade(*info, lines + "IphoneKey=" + std::to_string(kPortfolioKey) +
                                             "\r\nZLib=3\r\nReqno=" + std::to_string(++reqno) + "\r\n");
    }

    DeskReply positions(const std::string& portfolioCode) {
        std::string lines = "Action=611\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n";
        // The field is left out altogether for an empty code, and the server then answers with the
        // positions of all portfolios.
        if (!portfolioCode.empty()) lines += "fundpfcode=" + portfolioCode + "\r\n";
        return ask(lines);
    }

    // The cell of the row whose column keyColumn holds key; "<none>" when no
    // row does.
    static std::string cell(const DeskReply& reply, const char* keyColumn, const std::string& key,
                            const char* column) {
        // atoi turns an empty text into 0, so an index field the reply left empty reads as column
        // 0 and not as an error. A test that must tell the two apart has to check the field
        // itself.
        const auto k = static_cast<std::size_t>(std::atoi(reply[keyColumn].c_str()));
        const auto c = static_cast<std::size_t>(std::atoi(reply[column].c_str()));
        // Starting at 1 skips the headings. Rows too short for either column are passed over, and
        // the first match wins, so a key that occurs in several rows yields only the topmost one.
        for (std::size_t i = 1; i < reply.grid.size(); ++i)
            if (reply.grid[i].size() > std::max(k, c) && reply.grid[i][k] == key) return reply.grid[i][c];
        return "<none>";
    }

    // The available shares of a fund in a portfolio's positions.
    std::string positionShares(const std::string& portfolioCode, const std::string& code) {
        // Give a portfolio code here: with an empty one the same fund can be listed under several
        // portfolios, and only the first would be read.
        return cell(positions(portfolioCode), "JJDMIndex", code, "KYIndex");
    }

    std::string usableMoney() {
        const DeskReply reply = ask("Action=132\r\nStartPos=0\r\nMaxCount=200\r\n");
        const auto c = static_cast<std::size_t>(std::atoi(reply["UsableIndex"].c_str()));
        // The figure is taken from the last row, and only when there is at least one row below the
        // headings.
        return reply.grid.size() > 1 && reply.grid.back().size() > c ? reply.grid.back()[c] : "<none>";
    }

    // This is the fund account's figure, which covers shares in every portfolio as well as those
    // in none. For 510051 it starts at 8000.00, while ZH0001 has 500.00 and ZH0003 has 1200.50.
    std::string fundUsableShares(const std::string& code) {
        return cell(ask("Action=137\r\nStartPos=0\r\nMaxCount=200\r\n"), "FundCodeIndex", code, "JJKYIndex");
    }

    // The result column of a batch reply's row for a code.
    static std::string result(const DeskReply& reply, const std::string& code) {
        for (std::size_t i = 1; i < reply.grid.size(); ++i)
            if (reply.grid[i].size() == 5 && reply.grid[i][0] == code) return reply.grid[i][4];
        return "<none>";
    }

    std::unique_ptr<handwire::Client> info;
    // The key is sent with each request, and the list test checks that the reply carries it back,
    // also when the reply is an error.
    static constexpr int kPortfolioKey = 6262;
};

// The expected texts are written in UTF-8 while the replies carry GBK, so each expected text is
// converted before it is compared.
std::string gbkText(const char* utf8) { return account::gbk(utf8); }

TEST_F(FundPortfolioServerTest, TheListOnTheInformationListenerFiltersByType) {
    struct Row {
        const char* name;
        std::string typeLine;
        int error;
        std::vector<std::string> codes;
    };
    // A missing p_type line and an empty one differ: without the line all five portfolios are
    // listed, while "p_type=" is refused just like the unknown type 7.
    const Row rows[] = {
        {"every type", "", 0, {"ZH0001", "ZH0002", "ZH0003", "ZH0101", "ZH0301"}},
        {"open-fund portfolios", "p_type=2\r\n", 0, {"ZH0001", "ZH0002", "ZH0003"}},
        {"stock portfolios", "p_type=1\r\n", 0, {"ZH0101"}},
        {"plan portfolios", "p_type=3\r\n", 0, {"ZH0301"}},
        {"an unknown type", "p_type=7\r\n", portfolio::kBadListTypeError, {}},
        {"an empty type", "p_type=\r\n", portfolio::kBadListTypeError, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const DeskReply reply =
            askInfo("Action=25024\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n" + r.typeLine);
        ASSERT_TRUE(reply.answered);
        ASSERT_EQ(reply.errorNo(), r.error);
        EXPECT_EQ(reply["IphoneKey"], std::to_string(kPortfolioKey));
        if (r.error != 0) {
            EXPECT_EQ(reply["ErrorMessage"], gbkText(portfolio::kBadListTypeMessage));
            continue;
        }
        // In the reply MaxCount is the number of rows returned and not the limit asked for: the
        // request says 10, and the list of every type answers 5.
        EXPECT_EQ(reply["MaxCount"], std::to_string(r.codes.size()));
        ASSERT_EQ(reply.grid.size(), r.codes.size() + 1);
        const auto code = static_cast<std::size_t>(std::atoi(reply["groupCodeIndex"].c_str()));
        // The comparison goes row by row, so the order of the list is checked along with its
        // content.
        for (std::size_t i = 0; i < r.codes.size(); ++i) EXPECT_EQ(reply.grid[i + 1].at(code), r.codes[i]);
    }
}

TEST_F(FundPortfolioServerTest, ListRowsNameEveryColumnAndCarryTheComponents) {
    const DeskReply reply = askInfo("Action=25024\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\np_type=2\r\n");
    ASSERT_EQ(reply.errorNo(), 0);
    struct Column {
        const char* key;
        const char* title;
        // Where this is left empty, only the heading is checked and that each row has some text in
        // the column.
        std::vector<std::string> cells;  // ZH0001, ZH0002, ZH0003
    };
    // In groupStockIndex commas part the components and & parts the fields, with the fund code
    // second and the weight last. ZH0002's 40 and 60 are the same weights that action 612 gives
    // for it, and each portfolio's weights add up to 100, as in 33.33 + 33.33 + 33.34.
    const Column columns[] = {
        {"productIndex", "产品编号", {"1001", "1002", "1003"}},
        {"groupNameIndex", "组合名称", {gbkText("中华稳健单基金组合"), gbkText("中华示例平衡组合"), gbkText("中华三分组合")}},
        {"groupTypeIndex", "组合类型", {"2", "2", "2"}},
        {"amountIndex", "最小申购金额", {"1000.00", "2000.00", "1500.00"}},
        {"initDateIndex", "创建日期", {"20250601", "20250915", "20260110"}},
        {"updateDateIndex", "更新日期", {"20261201", "20261208", "20261130"}},
        {"groupStockIndex", "成分基金",
         {"1&510051&100", "1&510051&40,0&160001&60", "1&510051&33.33,1&510052&33.33,3&510053&33.34"}},
        {"riskWarningIndex", "风险提示", {}},
        {"latestIndex", "最新概况", {}},
        {"DrawFirstCol", "组合名称", {}},
    };
    ASSERT_EQ(reply.grid.size(), 4u);
    for (const Column& c : columns) {
        SCOPED_TRACE(c.key);
        // An empty field would become column 0 through atoi and could pass for a real index, so
        // this is checked before the conversion.
        ASSERT_FALSE(reply[c.key].empty());
        const auto at = static_cast<std::size_t>(std::atoi(reply[c.key].c_str()));
        ASSERT_LT(at, reply.grid[0].size());
        EXPECT_EQ(reply.grid[0][at], gbkText(c.title));
        for (std::size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(reply.grid[i + 1].at(at), c.cells[i]);
        for (std::size_t i = 1; i < reply.grid.size(); ++i) EXPECT_FALSE(reply.grid[i].at(at).empty());
    }
    // The grid finds its risk and frequency columns by title.
    EXPECT_EQ(reply.grid[0][4], gbkText("组合风险级别"));
    EXPECT_EQ(reply.grid[0][5], gbkText("组合更新频率"));
    EXPECT_EQ(reply.grid[1][4], "3");
    EXPECT_EQ(reply.grid[2][5], "1");
}

TEST_F(FundPortfolioServerTest, ComponentsComeWithWeightsAndMarkOrARefusal) {
    struct Row {
        const char* name;
        std::string lines;
        int error;
        const char* message;
        std::vector<std::vector<std::string>> components;  // code, weight
        // All components of a portfolio carry the same mark. It is the value that purchase (622)
        // and redemption (623) expect back in ExKeyID to know which portfolio is meant.
        const char* mark;
    };
    const Row rows[] = {
        {"one fund", "PortfolioCode=ZH0001\r\nEX_TYPE=2\r\n", 0, "", {{"510051", "100"}}, "PFZH0001A"},
        {"two companies", "PortfolioCode=ZH0002\r\nEX_TYPE=2\r\n", 0, "", {{"510051", "40"}, {"160001", "60"}},
         "PFZH0002A"},
        {"three thirds", "PortfolioCode=ZH0003\r\nEX_TYPE=2\r\n", 0, "",
         {{"510051", "33.33"}, {"510052", "33.33"}, {"510053", "33.34"}}, "PFZH0003A"},
        {"unknown portfolio", "PortfolioCode=ZH9999\r\nEX_TYPE=2\r\n", portfolio::kUnknownPortfolioError,
         portfolio::kUnknownPortfolioMessage, {}, ""},
        {"another type", "PortfolioCode=ZH0001\r\nEX_TYPE=1\r\n", portfolio::kPortfolioTypeError,
         portfolio::kPortfolioTypeMessage, {}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const DeskReply reply = ask("Action=612\r\n" + r.lines);
        ASSERT_TRUE(reply.answered);
        ASSERT_EQ(reply.errorNo(), r.error);
        if (r.error != 0) {
            EXPECT_EQ(reply["ErrorMessage"], gbkText(r.message));
            // A refused request has no grid at all, not even headings. That differs from a
            // successful answer with nothing to list, where the grid has the heading row and so a
            // size of 1.
            EXPECT_TRUE(reply.grid.empty());
            continue;
        }
        ASSERT_EQ(reply.grid.size(), r.components.size() + 1);
        for (std::size_t i = 0; i < r.components.size(); ++i) {
            const std::string& code = r.components[i][0];
            // Rows are found by fund code, so the order of the components is not fixed by this
            // test.
            EXPECT_EQ(cell(reply, "JJDMIndex", code, "QZIndex"), r.components[i][1]);
            EXPECT_EQ(cell(reply, "JJDMIndex", code, "ExKeyIndex"), r.mark);
        }
    }
}

TEST_F(FundPortfolioServerTest, MissingAccountsAreNamedUntilTheyAreOpened) {
    struct Row {
        const char* name;
        std::string lines;
        int error;
        std::vector<std::string> companies;
    };
    // Action 620 answers with companies and not with funds: 160001 and 160002 both belong to
    // company 16, which is listed once. An unknown fund or an empty item refuses the whole
    // request. These requests only read, so they can share one server.
    const Row before[] = {
        {"the company without an account", "CommBatchEntrustInfo=510051;160001;160002;\r\n", 0, {"16"}},
        {"all accounts there", "CommBatchEntrustInfo=510051;510052;\r\n", 0, {}},
        {"an unknown fund", "CommBatchEntrustInfo=510051;999999;\r\n", account::kUnknownFundError, {}},
        {"no codes", "CommBatchEntrustInfo=\r\n", portfolio::kBadItemsError, {}},
        {"an empty item", "CommBatchEntrustInfo=510051;;160001;\r\n", portfolio::kBadItemsError, {}},
    };
    for (const Row& r : before) {
        SCOPED_TRACE(r.name);
        const DeskReply reply = ask("Action=620\r\n" + r.lines);
        ASSERT_EQ(reply.errorNo(), r.error);
        if (r.error != 0) continue;
        ASSERT_EQ(reply.grid.size(), r.companies.size() + 1);
        for (const std::string& company : r.companies)
            EXPECT_EQ(cell(reply, "JJGSDM", company, "JJGSMC"), gbkText("示例基金"));
    }

    // An unknown company fails on its own; the known one is opened.
    const DeskReply opened = ask("Action=621\r\ntitle=16," + gbkText("示例基金") + ";99," + gbkText("无名基金") + ";\r\n");
    ASSERT_EQ(opened.errorNo(), 0);
    ASSERT_EQ(opened.grid.size(), 2u);
    EXPECT_EQ(opened.grid[1][0], "99");
    EXPECT_EQ(opened.grid[1][2], gbkText(account::kFundCompanyMessage));
    // Only the headings are left, so company 16 now counts as having an account.
    EXPECT_EQ(ask("Action=620\r\nCommBatchEntrustInfo=510051;160001;\r\n").grid.size(), 1u);
    // ASSERT is needed because the next line dereferences the pointer.
    ASSERT_NE(controls->funds().accountWith("16"), nullptr);
    EXPECT_EQ(controls->funds().accountWith("16")->account, std::string("16") + account::kAccount);

    // Opening again changes nothing and fails nothing.
    const DeskReply again = ask("Action=621\r\ntitle=16," + gbkText("示例基金") + ";\r\n");
    EXPECT_EQ(again.errorNo(), 0);
    EXPECT_EQ(again.grid.size(), 1u);
    // The two accounts are the one with company 50 that was there from the start and the new one
    // with 16. A third would mean that opening again had added a duplicate.
    EXPECT_EQ(controls->funds().accounts.size(), 2u);
    EXPECT_EQ(ask("Action=621\r\ntitle=\r\n").errorNo(), portfolio::kBadItemsError);
}

TEST_F(FundPortfolioServerTest, FundInformationHasARowForEveryKnownCode) {
    const DeskReply reply = ask("Action=624\r\nCommBatchEntrustInfo=510051;510052;510053;160001;999999;\r\n");
    ASSERT_EQ(reply.errorNo(), 0);
    // Four known codes and the headings make 5. Unlike action 620, which refuses a request with an
    // unknown fund, 624 leaves that code out and answers for the others.
    ASSERT_EQ(reply.grid.size(), 5u) << "999999 has no row";
    struct Row {
        const char* code;
        const char* name;
        const char* state;
        const char* price;
        const char* company;
    };
    const Row rows[] = {
        {"510051", "中华稳健债券", "正常", "1.0860", "50"},
        {"510052", "中华平衡混合", "暂停申购", "1.3520", "50"},
        {"510053", "中华现金货币", "认购期", "1.0000", "50"},
        {"160001", "示例精选股票", "正常", "1.5630", "16"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(cell(reply, "JJDMIndex", r.code, "JJMCIndex"), gbkText(r.name));
        EXPECT_EQ(cell(reply, "JJDMIndex", r.code, "JJSTATEINDEX"), gbkText(r.state));
        EXPECT_EQ(cell(reply, "JJDMIndex", r.code, "PriceIndex"), r.price);
        EXPECT_EQ(cell(reply, "JJDMIndex", r.code, "JJGSDM"), r.company);
    }
    EXPECT_EQ(ask("Action=624\r\nCommBatchEntrustInfo=\r\n").errorNo(), portfolio::kBadItemsError);
}

TEST_F(FundPortfolioServerTest, BatchPurchaseBuysEachItemOrSaysWhyNot) {
    struct Item {
        const char* code;
        const char* result;  // UTF-8
    };
    struct Row {
        const char* name;
        std::string lines;
        int error;
        std::vector<Item> items;
        // Only accepted items cost money: of the three thirds just 499.95 is taken, 98760.25 -
        // 499.95 = 98260.30.
        const char* money;  // available afterwards
        const char* zh0001Shares;  // 510051 in ZH0001 afterwards
    };
    // Two kinds of refusal are told apart. A bad mark, a malformed list or too little money fails
    // the request with an error number and no grid; a closed fund, a missing account, a foreign
    // fund or a low amount fails only its own item, under error 0. The three amounts are ZH0003's
    // least 1500.00 split by weight: 33.33% is 499.95 and 33.34% is 500.10.
    const Row rows[] = {
        {"one fund", "CommBatchEntrustInfo=510051,1000.00;\r\nExKeyID=PFZH0001A\r\n", 0,
         {{"510051", portfolio::kItemAccepted}}, "97760.25", "1420.81"},
        {"three thirds", "CommBatchEntrustInfo=510051,499.95;510052,499.95;510053,500.10;\r\nExKeyID=PFZH0003A\r\n", 0,
         {{"510051", portfolio::kItemAccepted},
          {"510052", account::kPurchaseClosedMessage},
          {"510053", account::kNotOfferedMessage}},
         "98260.30", "500.00"},
        {"a company without an account", "CommBatchEntrustInfo=510051,800.00;160001,1200.00;\r\nExKeyID=PFZH0002A\r\n",
         0, {{"510051", portfolio::kItemAccepted}, {"160001", account::kNoFundAccountMessage}}, "97960.25", "500.00"},
        {"not a component", "CommBatchEntrustInfo=160002,1000.00;\r\nExKeyID=PFZH0001A\r\n", 0,
         {{"160002", portfolio::kNotComponentMessage}}, "98760.25", "500.00"},
        {"below the least purchase", "CommBatchEntrustInfo=510051,99.99;\r\nExKeyID=PFZH0001A\r\n", 0,
         {{"510051", account::kAmountTooLowMessage}}, "98760.25", "500.00"},
        {"more than the money", "CommBatchEntrustInfo=510051,98760.26;\r\nExKeyID=PFZH0001A\r\n",
         account::kFundsTooLowError, {}, "98760.25", "500.00"},
        {"all the money", "CommBatchEntrustInfo=510051,98760.25;\r\nExKeyID=PFZH0001A\r\n", 0,
         {{"510051", portfolio::kItemAccepted}}, "0.00", "91439.45"},
        {"an unknown mark", "CommBatchEntrustInfo=510051,1000.00;\r\nExKeyID=PFZH9999A\r\n",
         portfolio::kBadMarkError, {}, "98760.25", "500.00"},
        {"no mark", "CommBatchEntrustInfo=510051,1000.00;\r\n", portfolio::kBadMarkError, {}, "98760.25", "500.00"},
        {"an item without amount", "CommBatchEntrustInfo=510051;\r\nExKeyID=PFZH0001A\r\n", portfolio::kBadItemsError,
         {}, "98760.25", "500.00"},
        {"an amount below the cent", "CommBatchEntrustInfo=510051,100.001;\r\nExKeyID=PFZH0001A\r\n",
         portfolio::kBadItemsError, {}, "98760.25", "500.00"},
        {"no items", "CommBatchEntrustInfo=\r\nExKeyID=PFZH0001A\r\n", portfolio::kBadItemsError, {}, "98760.25",
         "500.00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row needs the starting books, 98760.25 in money and 500.00 shares of 510051 in
        // ZH0001, because the purchases of the row before would shift the expected figures.
        restart();
        const DeskReply reply = ask("Action=622\r\n" + r.lines);
        ASSERT_EQ(reply.errorNo(), r.error);
        if (r.error == 0) {
            EXPECT_EQ(reply["ErrorMessage"], gbkText(portfolio::kPurchaseDoneMessage));
            ASSERT_EQ(reply.grid.size(), r.items.size() + 1);
            for (const Item& item : r.items) EXPECT_EQ(result(reply, item.code), gbkText(item.result)) << item.code;
        } else {
            EXPECT_TRUE(reply.grid.empty());
        }
        EXPECT_EQ(usableMoney(), r.money);
        // Shares are cut to the cent and not rounded: 98760.25 / 1.0860 is 90939.456..., which
        // counts as 90939.45 and with the 500.00 held makes 91439.45. Rows that buy for ZH0002 or
        // ZH0003 must leave this figure at 500.00.
        EXPECT_EQ(positionShares("ZH0001", "510051"), r.zh0001Shares);
    }
}

// Shares bought are the amount over the net value in whole cents of a
// share; they join the fund's holding and the portfolio's positions.
TEST_F(FundPortfolioServerTest, BoughtSharesJoinTheFundHoldingAndThePortfolio) {
    // Two rows, the headings and company 16, show that the account is still missing. It has to be
    // opened before the purchase, or 160001 would be refused for want of a fund account.
    ASSERT_EQ(ask("Action=620\r\nCommBatchEntrustInfo=160001;\r\n").grid.size(), 2u);
    ASSERT_EQ(ask("Action=621\r\ntitle=16," + gbkText("示例基金") + ";\r\n").errorNo(), 0);
    const DeskReply bought =
        ask("Action=622\r\nCommBatchEntrustInfo=510051,800.00;160001,1200.00;\r\nExKeyID=PFZH0002A\r\n");
    ASSERT_EQ(bought.errorNo(), 0);
    EXPECT_EQ(result(bought, "160001"), gbkText(portfolio::kItemAccepted));
    EXPECT_NE(bought.grid.at(1).at(3), bought.grid.at(2).at(3)) << "each item its own contract";

    // The quotient is 736.648..., so rounding would give 736.65; the expected 736.64 pins down
    // that the rest is dropped.
    EXPECT_EQ(positionShares("ZH0002", "510051"), "736.64");  // 800 / 1.0860
    EXPECT_EQ(positionShares("ZH0002", "160001"), "767.75");  // 1200 / 1.5630
    // The holding was 8000.00 before, and the 736.64 bought for the portfolio are added to it.
    // 160001 was not held, so its holding is just the shares bought.
    EXPECT_EQ(fundUsableShares("510051"), "8736.64");
    EXPECT_EQ(fundUsableShares("160001"), "767.75");
    EXPECT_EQ(usableMoney(), "96760.25");
}

TEST_F(FundPortfolioServerTest, PositionsListAPortfolioOrAll) {
    struct Row {
        const char* name;
        const char* portfolioCode;
        std::vector<std::vector<std::string>> rows;  // code, shares, usable, portfolio, mark
    };
    // A portfolio without holdings is no error: MaxCount is 0 and only the headings come back.
    // Across all portfolios 510051 appears twice, once for ZH0001 and once for ZH0003.
    const Row rows[] = {
        {"the fractional one", "ZH0003",
         {{"510051", "1200.50", "1200.50", "ZH0003", "PFZH0003A"}, {"510052", "0.50", "0.50", "ZH0003", "PFZH0003A"}}},
        {"the single fund", "ZH0001", {{"510051", "500.00", "500.00", "ZH0001", "PFZH0001A"}}},
        {"none held", "ZH0002", {}},
        {"every portfolio", "",
         {{"510051", "500.00", "500.00", "ZH0001", "PFZH0001A"},
          {"510051", "1200.50", "1200.50", "ZH0003", "PFZH0003A"},
          {"510052", "0.50", "0.50", "ZH0003", "PFZH0003A"}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const DeskReply reply = positions(r.portfolioCode);
        ASSERT_EQ(reply.errorNo(), 0);
        EXPECT_EQ(reply["MaxCount"], std::to_string(r.rows.size()));
        ASSERT_EQ(reply.grid.size(), r.rows.size() + 1);
        // Rows are addressed by position because cell would find only the first 510051 in the full
        // list. The row counts from zero below the headings, and at throws for a column that does
        // not exist.
        const auto at = [&](std::size_t row, const char* key) {
            return reply.grid[row + 1].at(static_cast<std::size_t>(std::atoi(reply[key].c_str())));
        };
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            EXPECT_EQ(at(i, "JJDMIndex"), r.rows[i][0]);
            // The total shares are read from the fixed column 2, while the usable ones are found
            // through KYIndex.
            EXPECT_EQ(reply.grid[i + 1].at(2), r.rows[i][1]);
            EXPECT_EQ(at(i, "KYIndex"), r.rows[i][2]);
            EXPECT_EQ(at(i, "PfCodeIndex"), r.rows[i][3]);
            EXPECT_EQ(at(i, "ExKeyIndex"), r.rows[i][4]);
        }
    }
}

TEST_F(FundPortfolioServerTest, SharesAreTheFundSidesAvailableFigure) {
    // Shares redeemed outside the portfolio leave the fund side below the
    // portfolio's own figure.
    ASSERT_EQ(ask("Action=140\r\nFUNDCODE=510051\r\nJJDJGSDM=50\r\nPrice=6899.50\r\nContinue=0\r\n").errorNo(), 0);
    const DeskReply reply = ask("Action=625\r\nCommBatchEntrustInfo=510051;510052;160001;\r\n");
    ASSERT_EQ(reply.errorNo(), 0);
    ASSERT_EQ(reply.grid.size(), 3u) << "160001 is not held";
    // The Price field of action 140 holds the number of shares to redeem, so 8000.00 - 6899.50 =
    // 1100.50 remain. For 510052 the reply gives the whole holding of 3000.00 and not the 0.50
    // that ZH0003 has of it.
    EXPECT_EQ(cell(reply, "JJDMIndex", "510051", "KYIndex"), "1100.50");
    EXPECT_EQ(cell(reply, "JJDMIndex", "510052", "KYIndex"), "3000.00");
    // A redemption outside the portfolio is not taken off the portfolio's own figure, which may
    // therefore exceed what the fund side still has.
    EXPECT_EQ(positionShares("ZH0003", "510051"), "1200.50");
    EXPECT_EQ(ask("Action=625\r\nCommBatchEntrustInfo=\r\n").errorNo(), portfolio::kBadItemsError);
}

TEST_F(FundPortfolioServerTest, RedemptionLowersPortfolioAndFundOrSaysWhyNot) {
    struct Item {
        const char* code;
        const char* result;
    };
    struct Row {
        const char* name;
        std::string lines;
        int error;
        std::vector<Item> items;
        const char* fractional510051;  // ZH0003's available 510051 afterwards
        const char* fractional510052;
        const char* fund510051;  // the fund side's
    };
    // Items stand on their own here too: one hundredth too many, 1200.51 against 1200.50, refuses
    // 510051 while the 0.50 of 510052 still goes through. The mark decides whose shares are meant,
    // so 510052 under ZH0001's mark is not held although ZH0003 has it.
    const Row rows[] = {
        {"everything, half a share included", "CommBatchEntrustInfo=510051,1200.50;510052,0.50;\r\nExKeyID=PFZH0003A\r\n",
         0, {{"510051", portfolio::kItemAccepted}, {"510052", portfolio::kItemAccepted}}, "0.00", "0.00",
         "6799.50"},
        {"more than the portfolio holds", "CommBatchEntrustInfo=510051,1200.51;510052,0.50;\r\nExKeyID=PFZH0003A\r\n",
         0, {{"510051", account::kSharesTooLowMessage}, {"510052", portfolio::kItemAccepted}}, "1200.50", "0.00",
         "8000.00"},
        {"a fund the portfolio does not hold", "CommBatchEntrustInfo=160001,10.00;\r\nExKeyID=PFZH0003A\r\n", 0,
         {{"160001", portfolio::kNotHeldInPortfolioMessage}}, "1200.50", "0.50", "8000.00"},
        {"another portfolio's mark", "CommBatchEntrustInfo=510052,0.50;\r\nExKeyID=PFZH0001A\r\n", 0,
         {{"510052", portfolio::kNotHeldInPortfolioMessage}}, "1200.50", "0.50", "8000.00"},
        {"an unknown mark", "CommBatchEntrustInfo=510051,10.00;\r\nExKeyID=XX\r\n", portfolio::kBadMarkError, {},
         "1200.50", "0.50", "8000.00"},
        {"a malformed item", "CommBatchEntrustInfo=510051,-1;\r\nExKeyID=PFZH0003A\r\n", portfolio::kBadItemsError,
         {}, "1200.50", "0.50", "8000.00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rows redeem the same shares, so each one must start again from 1200.50, 0.50 and
        // 8000.00.
        restart();
        const DeskReply reply = ask("Action=623\r\n" + r.lines);
        ASSERT_EQ(reply.errorNo(), r.error);
        if (r.error == 0) {
            EXPECT_EQ(reply["ErrorMessage"], gbkText(portfolio::kRedeemDoneMessage));
            ASSERT_EQ(reply.grid.size(), r.items.size() + 1);
            for (const Item& item : r.items) EXPECT_EQ(result(reply, item.code), gbkText(item.result)) << item.code;
        }
        EXPECT_EQ(positionShares("ZH0003", "510051"), r.fractional510051);
        EXPECT_EQ(positionShares("ZH0003", "510052"), r.fractional510052);
        EXPECT_EQ(fundUsableShares("510051"), r.fund510051);
    }
}

// The fund side's figure bounds a redemption too.
TEST_F(FundPortfolioServerTest, RedemptionIsBoundByTheFundSide) {
    // This leaves 1000.00 on the fund side while ZH0003 still shows 1200.50, so the lower of the
    // two figures becomes the limit.
    ASSERT_EQ(ask("Action=140\r\nFUNDCODE=510051\r\nJJDJGSDM=50\r\nPrice=7000.00\r\nContinue=0\r\n").errorNo(), 0);
    const DeskReply refused = ask("Action=623\r\nCommBatchEntrustInfo=510051,1200.50;\r\nExKeyID=PFZH0003A\r\n");
    // The portfolio would cover 1200.50, but the fund side has only 1000.00. The item is refused
    // whole and not cut down, which the next request for exactly 1000.00 relies on.
    EXPECT_EQ(result(refused, "510051"), gbkText(account::kSharesTooLowMessage));
    const DeskReply redeemed = ask("Action=623\r\nCommBatchEntrustInfo=510051,1000.00;\r\nExKeyID=PFZH0003A\r\n");
    EXPECT_EQ(result(redeemed, "510051"), gbkText(portfolio::kItemAccepted));
    // Both sides fall by the 1000.00 redeemed: 1200.50 - 1000.00 = 200.50 here and 1000.00 -
    // 1000.00 = 0.00 on the fund side.
    EXPECT_EQ(positionShares("ZH0003", "510051"), "200.50");
    EXPECT_EQ(fundUsableShares("510051"), "0.00");
}

TEST_F(FundPortfolioServerTest, EveryActionCanBeMadeToFail) {
    struct Row {
        int action;
        std::string lines;
        // True for the request that has to go to the information listener; the others go to the
        // trade listener.
        bool onInfo;
    };
    // The requests must be valid as they stand, because each is sent twice and the second time has
    // to succeed. There is no restart between rows, so the purchase and the redemption add up in
    // the books checked at the end.
    const Row rows[] = {
        {portfolio::kPortfolioList, "Action=25024\r\nStartPos=0\r\nMaxCount=10\r\np_type=2\r\n", true},
        {portfolio::kPortfolioComponents, "Action=612\r\nPortfolioCode=ZH0001\r\nEX_TYPE=2\r\n", false},
        {portfolio::kPortfolioMissingAccounts, "Action=620\r\nCommBatchEntrustInfo=510051;\r\n", false},
        {portfolio::kPortfolioOpenAccounts, "Action=621\r\ntitle=16,x;\r\n", false},
        {portfolio::kPortfolioFundInfo, "Action=624\r\nCommBatchEntrustInfo=510051;\r\n", false},
        {portfolio::kPortfolioPurchase, "Action=622\r\nCommBatchEntrustInfo=510051,1000.00;\r\nExKeyID=PFZH0001A\r\n",
         false},
        {portfolio::kPortfolioPositions, "Action=611\r\nStartPos=0\r\nMaxCount=10\r\n", false},
        {portfolio::kPortfolioShares, "Action=625\r\nCommBatchEntrustInfo=510051;\r\n", false},
        {portfolio::kPortfolioRedeem, "Action=623\r\nCommBatchEntrustInfo=510051,1.00;\r\nExKeyID=PFZH0001A\r\n",
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        // The failure is set for one action number and has to be in place before the request goes
        // out. The first request gets this error and text, and the repeat is served normally.
        controls->failNext(r.action, -207001, "会话失效");
        const DeskReply failed = r.onInfo ? askInfo(r.lines) : ask(r.lines);
        EXPECT_EQ(failed.errorNo(), -207001);
        EXPECT_EQ(failed["ErrorMessage"], gbkText("会话失效"));
        const DeskReply next = r.onInfo ? askInfo(r.lines) : ask(r.lines);
        EXPECT_EQ(next.errorNo(), 0) << "the mishap is taken once";
    }
    // Nothing moved with the failed purchase and redemption.
    EXPECT_EQ(usableMoney(), "97760.25");
    // The start of 500.00 plus 920.81 bought (1000.00 / 1.0860) less 1.00 redeemed gives 1419.81,
    // so each of the two actions took effect exactly once.
    EXPECT_EQ(positionShares("ZH0001", "510051"), "1419.81");
}

}  // namespace
