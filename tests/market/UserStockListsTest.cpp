// The user-stock lists and the recent-browse list: loading, adding,
// removing, toggling, moving and saving with two lists loaded in turn, the
// prompts, the shown page and the host told, and the recent list's limit.
#include "MarketTestSupport.h"
#include "QuoteDataTestSupport.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCMsgWnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using quotedata::fileCodes;
using quotedata::listCodes;
using quotedata::named;
using Codes = std::vector<std::string>;

namespace {

// Gives each test fresh members: list files under home, four stocks to work with, and the alerts
// and debug log to check. Tests compare the saved file as well as the list in memory, because the
// two can differ. Members are built in the order declared and destroyed in reverse, so home exists
// before the others and goes after them.
class UserStockListsTest : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return home.block(name + ".blk"); }
    // Writes a list file as another run of the program left it.
    void writeList(const std::string& name, const std::vector<StockUserInfo>& stocks) {
        // Goes straight to the file, past the list that QMBCMsgWnd holds in memory, so a test can
        // make the two disagree. The list owns its records, hence the copies.
        StockUserInfoList list;
        for (const StockUserInfo& s : stocks) list.push_back(std::make_unique<StockUserInfo>(s));
        // A failed assertion here leaves this helper alone, not the test that called it, though
        // the test is still marked as failed.
        ASSERT_GT(QMBUserDefineBlock::SaveStockUserInfo(name.c_str(), &list), 0);
    }
    // The messages add up over a whole test, so the checks count on earlier prompts still being
    // there.
    std::vector<std::string> alerts() const { return home.alertMessages(); }

    markettest::MarketHome home;
    quotedata::ScopedLists lists;
    testsupport::ScopedDebugLog debugLog;
    const StockUserInfo bank = named(0x1101, "600010", "华信银行");
    const StockUserInfo steel = named(0x1101, "600021", "东岳钢铁");
    const StockUserInfo pharma = named(0x1101, "600035", "青禾医药");
    const StockUserInfo tech = named(0x1201, "000012", "南枫电器");
};

}  // namespace

TEST_F(UserStockListsTest, AnEmptyMainListGetsTheTwoDefaultIndexesAndKeepsThem) {
    // No list file was written, so this call itself puts the two indexes into list 0 and saves
    // them; the file check below proves the save.
    EXPECT_EQ(QMBCMsgWnd::GetUserStock(0, 0), 2);
    EXPECT_EQ(fileCodes(file("UserStock")), (Codes{"1A0001", "2A01"}));
    // List 0 has the plain name and list 3 has its number appended, which is how the file names
    // used in these tests arise.
    EXPECT_EQ(markettest::text(QMBCMsgWnd::GetUserStockListName(0)), "UserStock");
    EXPECT_EQ(markettest::text(QMBCMsgWnd::GetUserStockListName(3)), "UserStock3");

    std::vector<QMBCHqDataBuffer> codes;
    EXPECT_EQ(QMBCMsgWnd::GetUserStockList(&codes), 2);
    EXPECT_EQ(markettest::text(codes[1]), "2A01");
    std::vector<std::array<std::string, 3>> rows;
    EXPECT_EQ(QMBCMsgWnd::GetUserStockArray(&rows), 2);
    EXPECT_EQ(rows[0], (std::array<std::string, 3>{"4352", "1A0001", "上证指数"}));
}

TEST_F(UserStockListsTest, AChangeToOneListNeverWritesAnotherListsStocksIntoIt) {
    writeList("UserStock", {bank, steel});
    writeList("UserStock1", {pharma});

    EXPECT_EQ(QMBCMsgWnd::GetUserStock(0, 0), 2) << "list 0 is held now";
    // The third argument picks the list and a last argument of 1 silences the prompt. List 0 is
    // the one held in memory, so list 1 has to be loaded before the stock is appended; otherwise
    // 600010 and 600021 would end up in UserStock1.
    QMBCMsgWnd::AddUserStock(0, &tech, 1, 1);
    EXPECT_EQ(fileCodes(file("UserStock1")), (Codes{"600035", "000012"})) << "list 1 grew from its own file";
    EXPECT_EQ(fileCodes(file("UserStock")), (Codes{"600010", "600021"})) << "list 0 untouched";

    // A first argument of 0 toggles: bank is in list 0, so it is taken out.
    QMBCMsgWnd::AddDelUserStock(0, &bank, 0, 1);
    EXPECT_EQ(fileCodes(file("UserStock")), (Codes{"600021"})) << "toggled out of list 0";
    EXPECT_EQ(fileCodes(file("UserStock1")), (Codes{"600035", "000012"}));

    QMBCMsgWnd::MoveUserStockUpAndDown(&tech, 1, true);
    EXPECT_EQ(fileCodes(file("UserStock1")), (Codes{"000012", "600035"}));
    EXPECT_EQ(fileCodes(file("UserStock")), (Codes{"600021"}));

    // The answer is the position in the list, 0 for the first stock, and -1 when the stock is not
    // in it.
    EXPECT_EQ(QMBCMsgWnd::FindUserStock(0, &steel, 0), 0);
    EXPECT_EQ(QMBCMsgWnd::FindUserStock(0, &steel, 1), -1) << "list 1 is searched, not the list held before";
    EXPECT_EQ(QMBCMsgWnd::GetUserStock(0, 0), 1) << "asking for list 0 gives list 0";
    EXPECT_EQ(listCodes(g_ayUserStock), (Codes{"600021"}));
}

TEST_F(UserStockListsTest, AListSavedFromOutsideIsReloadedBeforeTheNextChange) {
    writeList("UserStock", {bank});
    EXPECT_EQ(QMBCMsgWnd::GetUserStock(0, 0), 1);
    StockUserInfoList replacement;
    replacement.push_back(std::make_unique<StockUserInfo>(steel));
    EXPECT_EQ(QMBCMsgWnd::SetUserStock(0, &replacement), 0);
    // The list read before the replacement held 600010. Adding to that stale copy would save
    // 600010 and 600035 and lose the replacement, so the file check below expects 600021 first.
    QMBCMsgWnd::AddUserStock(0, &pharma, 0, 1);
    EXPECT_EQ(fileCodes(file("UserStock")), (Codes{"600021", "600035"}));

    StockUserInfoList read;
    EXPECT_EQ(QMBCMsgWnd::GetUserStock(0, &read), 2);
    EXPECT_EQ(listCodes(read), (Codes{"600021", "600035"}));
    // The cast picks the overload that fills a caller's list; with no list to fill it answers -1.
    EXPECT_EQ(QMBCMsgWnd::GetUserStock(0, static_cast<StockUserInfoList*>(nullptr)), -1);
}

TEST_F(UserStockListsTest, AddingPromptsOnceAndKeepsOneRecordPerCode) {
    writeList("UserStock", {bank});
    QMBCMsgWnd::AddUserStock(0, &steel, 0, 0);
    // The second add finds the code already there: the file keeps one record and the prompt says
    // so instead of reporting success.
    QMBCMsgWnd::AddUserStock(0, &steel, 0, 0);
    EXPECT_EQ(fileCodes(file("UserStock")), (Codes{"600010", "600021"}));
    EXPECT_EQ(alerts(), (std::vector<std::string>{"添加自选股：东岳钢铁完成。", "自选股：东岳钢铁已经存在。"}));

    QMBCMsgWnd::AddUserStock(0, &pharma, 0, 1);
    EXPECT_EQ(alerts().size(), 2u) << "no prompt when asked for none";
    StockUserInfo noMarket = steel;
    // A code type of 0 makes the stock unusable even though its code is in the list. It is not
    // added, and looking it up gives -2, distinct from the -1 for a usable stock that is absent.
    noMarket.m_ciStockCode.m_cCodeType = 0;
    QMBCMsgWnd::AddUserStock(0, &noMarket, 0, 0);
    QMBCMsgWnd::AddUserStock(0, nullptr, 0, 0);
    EXPECT_EQ(fileCodes(file("UserStock")), (Codes{"600010", "600021", "600035"}));
    EXPECT_EQ(QMBCMsgWnd::FindUserStock(0, &noMarket, 0), -2);
    EXPECT_EQ(QMBCMsgWnd::FindUserStock(0, nullptr, 0), -2);
}

TEST_F(UserStockListsTest, AddingAndDeletingTellTheShownPageAndTheHost) {
    // Page and host are set up before the first change so that they hear both of them.
    quotedata::StockListPage page;
    quotedata::RecordingHost host;
    writeList("UserStock2", {bank, steel});

    // -1 asks for adding and -2 for deleting, where 0 would toggle. This way in puts a new stock
    // at the front, while AddUserStock appends it.
    QMBCMsgWnd::AddDelUserStock(-1, &pharma, 2, 0);
    EXPECT_EQ(fileCodes(file("UserStock2")), (Codes{"600035", "600010", "600021"})) << "added at the front";
    QMBCMsgWnd::AddDelUserStock(-2, &steel, 2, 0);
    EXPECT_EQ(fileCodes(file("UserStock2")), (Codes{"600035", "600010"}));
    using Heard = quotedata::StockListPage::Heard;
    // An entry holds the code, 0 for added or 1 for deleted, the number of stocks after the
    // change, and the list: adding to two stocks gives 3, deleting one then gives 2.
    EXPECT_EQ(page.heard, (std::vector<Heard>{{"600035", 0, 3, 2}, {"600021", 1, 2, 2}}));
    EXPECT_EQ(alerts(), (std::vector<std::string>{"添加自选股：青禾医药完成。", "删除自选股：东岳钢铁完成。"}));
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].sender, QMBHostSender::QuoteWindow);
    // The two calls differ only in the result text at the end.
    EXPECT_EQ(host.calls[0].params, (QMBHostParams{{"20003", {"sessionid", "20002", "添加成功"}}}));
    EXPECT_EQ(host.calls[1].params, (QMBHostParams{{"20003", {"sessionid", "20002", "删除成功"}}}));
    EXPECT_TRUE(debugLog.has("该股票已经添加成功"));
    EXPECT_TRUE(debugLog.has("DealUserStock CallBack!"));

    // Asked to add what is there, or to delete what is not: nothing at all.
    QMBCMsgWnd::AddDelUserStock(-1, &bank, 2, 0);
    QMBCMsgWnd::AddDelUserStock(-2, &steel, 2, 0);
    EXPECT_EQ(fileCodes(file("UserStock2")), (Codes{"600035", "600010"}));
    EXPECT_EQ(page.heard.size(), 2u);
    EXPECT_EQ(alerts().size(), 2u);
    EXPECT_EQ(host.calls.size(), 2u);
    EXPECT_TRUE(debugLog.has("操作失败！！该股票已经添加过了"));
    EXPECT_TRUE(debugLog.has("操作失败！！该股票已经删除过了"));

    // Toggling does not call the host.
    QMBCMsgWnd::AddDelUserStock(0, &bank, 2, 1);
    EXPECT_EQ(fileCodes(file("UserStock2")), (Codes{"600035"}));
    EXPECT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(alerts().size(), 2u) << "no prompt asked for";
}

TEST_F(UserStockListsTest, WithoutAHostTheWebRequestEndsInTheDebugLog) {
    writeList("UserStock", {bank});
    // With no host to call, the change is still saved: steel stands at the front of the file, and
    // the failed call shows in the debug log alone.
    QMBCMsgWnd::AddDelUserStock(-1, &steel, 0, 1);
    EXPECT_TRUE(debugLog.has("bFind0"));
    EXPECT_TRUE(debugLog.has("DealUserStock CallBack!协议无效！"));
    EXPECT_EQ(fileCodes(file("UserStock")), (Codes{"600021", "600010"}));
}

TEST_F(UserStockListsTest, APageThatReloadsAnotherListWhileToldCannotUndoTheChange) {
    quotedata::StockListPage page;
    writeList("UserStock", {bank});
    writeList("UserStock1", {steel});
    // The page loads list 1 into memory while list 0 is being changed. If list 0 were saved from
    // the held list after this callback, steel's list would be written into UserStock.
    page.onHeard = [] { QMBCMsgWnd::GetUserStock(1, 1); };
    QMBCMsgWnd::AddDelUserStock(0, &pharma, 0, 1);
    EXPECT_EQ(fileCodes(file("UserStock")), (Codes{"600035", "600010"}));
    EXPECT_EQ(fileCodes(file("UserStock1")), (Codes{"600021"}));
}

TEST_F(UserStockListsTest, MovingSwapsWithTheNeighbourWithinTheList) {
    writeList("UserStock", {bank, steel, pharma});
    struct Case {
        const char* what;
        const StockUserInfo* stock;
        bool up;
        Codes expected;
    };
    // The cases run in order on one file, so each expected list starts from the one before: 10,
    // 21, 35 becomes 10, 35, 21 and then 35, 10, 21. The last three must leave that order as it
    // is.
    const Case cases[] = {
        {"the last one up", &pharma, true, {"600010", "600035", "600021"}},
        {"the first one down", &bank, false, {"600035", "600010", "600021"}},
        {"the first one up: nowhere to go", &pharma, true, {"600035", "600010", "600021"}},
        {"the last one down: nowhere to go", &steel, false, {"600035", "600010", "600021"}},
        {"a stock not in the list", &tech, true, {"600035", "600010", "600021"}},
    };
    for (const Case& c : cases) {
        QMBCMsgWnd::MoveUserStockUpAndDown(c.stock, 0, c.up);
        EXPECT_EQ(fileCodes(file("UserStock")), c.expected) << c.what;
    }
    QMBCMsgWnd::ClearUserStockList();
    EXPECT_TRUE(std::filesystem::exists(file("UserStock")));
    // The file is read directly, because asking QMBCMsgWnd for an empty main list could fill in
    // the default indexes again.
    EXPECT_EQ(fileCodes(file("UserStock")), Codes{});
    EXPECT_TRUE(g_ayUserStock.empty());
}

TEST_F(UserStockListsTest, RecentListKeepsNineteenNewestFirst) {
    std::vector<StockUserInfo> browsed;
    for (int i = 0; i < 20; ++i) {
        // Gives 600010 to 600029 in browsing order, with previous closes from 1000 up, since a
        // stock with a close of 0 is not recorded.
        const std::string code = "6000" + std::to_string(10 + i);
        browsed.push_back(named(0x1101, code.c_str(), "股票", 1000 + i));
        QMBCMsgWnd::AddRecentBrowse(&browsed.back(), 0);
    }
    Codes codes = fileCodes(file("Recent"));
    ASSERT_EQ(codes.size(), 19u) << "the 20th distinct stock leaves 19";
    EXPECT_EQ(codes.front(), "600029");
    EXPECT_EQ(codes.back(), "600011") << "the oldest, 600010, dropped";
    EXPECT_EQ(QMBCMsgWnd::GetRecentBrowseCount(0), 19);

    // 600025 stands at index 4 behind 29, 28, 27 and 26. Moving it to the front shifts those four
    // back by one and leaves 600024 at index 5, with nothing dropped.
    QMBCMsgWnd::AddRecentBrowse(&browsed[15], 0);  // the 5th newest
    codes = fileCodes(file("Recent"));
    EXPECT_EQ(codes.size(), 19u);
    EXPECT_EQ(codes[0], "600025");
    EXPECT_EQ(codes[1], "600029");
    EXPECT_EQ(codes[5], "600024");

    // With the file gone, any later save would show up as a new file.
    std::filesystem::remove(file("Recent"));
    QMBCMsgWnd::AddRecentBrowse(&browsed[15], 0);
    EXPECT_FALSE(std::filesystem::exists(file("Recent"))) << "browsing the newest again rewrites nothing";

    StockUserInfo noClose = named(0x1101, "600099", "股票", 0);
    QMBCMsgWnd::AddRecentBrowse(&noClose, 0);
    QMBCMsgWnd::AddRecentBrowse(nullptr, 0);
    EXPECT_FALSE(std::filesystem::exists(file("Recent"))) << "a stock without a previous close is not recorded";
    // The last digit of 600025 shows that the front entry is unchanged; 600099 would have put a 9
    // there.
    EXPECT_EQ(g_ayRecentBrowse.front()->m_ciStockCode.m_cCode[5], '5');

    QMBCMsgWnd::ClearRecentList();
    EXPECT_EQ(fileCodes(file("Recent")), Codes{});
    // An argument of 1 reads the file again, so the count proves that the clearing was saved and
    // not just done in memory.
    EXPECT_EQ(QMBCMsgWnd::GetRecentBrowseCount(1), 0);
}

TEST_F(UserStockListsTest, RecentListStartsFromItsFile) {
    writeList("Recent", {bank, steel});
    // Nothing has loaded the recent list yet. Keeping 600010 behind 600021 shows that the file is
    // read before the first change; starting from an empty list would save 600021 alone.
    QMBCMsgWnd::AddRecentBrowse(&steel, 0);
    EXPECT_EQ(fileCodes(file("Recent")), (Codes{"600021", "600010"}));
    // Changes the file without telling the list in memory, so the two counts below must differ.
    writeList("Recent", {pharma});
    EXPECT_EQ(QMBCMsgWnd::GetRecentBrowseCount(0), 2) << "the list in memory";
    EXPECT_EQ(QMBCMsgWnd::GetRecentBrowseCount(1), 1) << "read again from the file";
}

TEST_F(UserStockListsTest, AChangeTheListFileCannotTakeIsUndoneAndReportedAsFailed) {
    quotedata::StockListPage page;
    quotedata::RecordingHost host;
    // The path ends with a separator, which is cut off below where the same name has to stand for
    // a plain file.
    const std::string blocks = home.block("");
    struct Case {
        const char* what;
        std::function<bool()> change;
        const char* prompt;      // none: no prompt asked for
        const char* hostResult;  // none: the host is not told
    };
    // The two web page cases pass 1 for no prompt, yet the host still has to hear of the failure:
    // silence applies to the alert, not to the host.
    const Case cases[] = {
        {"adding", [&] { return QMBCMsgWnd::AddUserStock(0, &pharma, 0, 0); },
         "添加自选股：青禾医药失败：自选股文件无法保存。", nullptr},
        {"toggling in", [&] { return QMBCMsgWnd::AddDelUserStock(0, &pharma, 0, 0); },
         "添加自选股：青禾医药失败：自选股文件无法保存。", nullptr},
        {"toggling out", [&] { return QMBCMsgWnd::AddDelUserStock(0, &steel, 0, 0); },
         "删除自选股：东岳钢铁失败：自选股文件无法保存。", nullptr},
        {"adding for the web page", [&] { return QMBCMsgWnd::AddDelUserStock(-1, &pharma, 0, 1); }, nullptr,
         "添加失败"},
        {"deleting for the web page", [&] { return QMBCMsgWnd::AddDelUserStock(-2, &bank, 0, 1); }, nullptr,
         "删除失败"},
        {"moving", [&] { return QMBCMsgWnd::MoveUserStockUpAndDown(&steel, 0, true); }, nullptr, nullptr},
        {"clearing", [&] { return QMBCMsgWnd::ClearUserStockList(); }, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh folder and the same two stocks, because the one before
        // left no folder behind.
        std::filesystem::remove_all(blocks);
        std::filesystem::create_directories(blocks);
        writeList("UserStock", {bank, steel});
        // Loads the list while its file is still readable; the change under test then fails at
        // saving, not at loading.
        ASSERT_EQ(QMBCMsgWnd::GetUserStock(0, 1), 2) << c.what;
        // The folder of the list files turns into a file: every write fails,
        // as on a full disk.
        std::filesystem::remove_all(blocks);
        testsupport::writeFile(blocks.substr(0, blocks.size() - 1), "not a folder");
        // Alerts and host calls pile up across the cases, so each case is judged by how many it
        // adds.
        const std::size_t alertsBefore = alerts().size();
        const std::size_t hostBefore = host.calls.size();

        EXPECT_FALSE(c.change()) << c.what;
        // The stock added, removed or moved in memory must be put back after the failed save, or
        // the held list would show a change that its file lacks.
        EXPECT_EQ(listCodes(g_ayUserStock), (Codes{"600010", "600021"})) << c.what << ": the list as its file has it";
        // The page's record is not reset between cases, so it has to stay empty through the whole
        // table.
        EXPECT_TRUE(page.heard.empty()) << c.what << ": the shown page hears of no change";
        const std::vector<std::string> shown = alerts();
        if (c.prompt) {
            ASSERT_EQ(shown.size(), alertsBefore + 1) << c.what;
            EXPECT_EQ(shown.back(), c.prompt) << c.what;
        } else {
            EXPECT_EQ(shown.size(), alertsBefore) << c.what;
        }
        if (c.hostResult) {
            ASSERT_EQ(host.calls.size(), hostBefore + 1) << c.what;
            EXPECT_EQ(host.calls.back().params, (QMBHostParams{{"20003", {"sessionid", "20002", c.hostResult}}}))
                << c.what;
        } else {
            EXPECT_EQ(host.calls.size(), hostBefore) << c.what;
        }
        // The plain file must go, or the next case could not create a folder under the same name.
        std::filesystem::remove(blocks.substr(0, blocks.size() - 1));
    }
    EXPECT_NE(home.log().find("stock list \"UserStock\" not saved"), std::string::npos);
}

TEST_F(UserStockListsTest, ChangesThatReachTheFileAnswerTrue) {
    writeList("UserStock", {bank, steel});
    EXPECT_TRUE(QMBCMsgWnd::AddUserStock(0, &pharma, 0, 1));
    // Toggles pharma back out, leaving bank and steel, so that steel has a neighbour above it to
    // swap with in the next step.
    EXPECT_TRUE(QMBCMsgWnd::AddDelUserStock(0, &pharma, 0, 1));
    EXPECT_TRUE(QMBCMsgWnd::MoveUserStockUpAndDown(&steel, 0, true));
    // False covers both a failed save and a request that changes nothing, so a caller cannot tell
    // the two apart by the answer alone.
    EXPECT_FALSE(QMBCMsgWnd::MoveUserStockUpAndDown(&tech, 0, true)) << "not in the list: nothing changed";
    EXPECT_FALSE(QMBCMsgWnd::AddDelUserStock(-2, &tech, 0, 1)) << "nothing to delete";
    EXPECT_TRUE(QMBCMsgWnd::ClearUserStockList());
    EXPECT_EQ(fileCodes(file("UserStock")), Codes{});
}
