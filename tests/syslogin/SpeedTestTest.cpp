// The speed test: scoring and order of the rows, the start-up download of
// the server list with its fall-through past silent servers, the test of
// every server over loopback and the choice of the fastest, on the virtual
// clock.
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "login/ServerAddress.h"
#include "login/VQUISpeedTestView.h"
#include "login/VQUISpeedTestViewController.h"
#include "platform/NotificationCenter.h"
#include "support/TestSupport.h"
#include "testserver/ServiceScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

using testserver::Channel;
using testserver::TestServer;
using testsupport::processEventsUntil;

namespace {

// The expected texts fit a sum: the load in percent, rounded up, plus ten points for nine
// milliseconds, without the fraction. 120 ms gives 133, so 30 of 100 makes 163 and a full load
// makes 233. A failure starts at 100 instead of a load and carries a minus sign, so 200 ms gives
// 100 + 222, written "-322".
TEST(SpeedTestScoreTest, DelaysFollowLoadAndElapsedTime) {
    struct Case {
        const char* name;
        bool ok;
        double seconds;
        // Counts that make no sensible fraction score as a full load of 100: a MaxCount of 1, a
        // volume below zero and a volume above MaxCount each have a row. 1 of 3 is 33.3 percent
        // and must come out as 34.
        long maxCount, volume;
        const char* delay;
    };
    const Case cases[] = {
        {"30 of 100 after 120 ms", true, 0.120, 100, 30, "163"},
        {"MaxCount 1 counts as full load", true, 0.120, 1, 0, "233"},
        {"negative volume", true, 0.0, 100, -5, "100"},
        {"volume above MaxCount", true, 0.0, 10, 11, "100"},
        {"load rounds up", true, 0.0, 3, 1, "34"},
        {"no load, no time", true, 0.0, 100, 0, "0"},
        {"failed after 200 ms", false, 0.200, 0, 0, "-322"},
        {"failed at once", false, 0.0, 0, 0, "-100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpeedTestDelayText(c.ok, c.seconds, c.maxCount, c.volume), c.delay);
    }
}

// The three kinds of row get separate bands, so one ascending sort is enough. A success keeps its
// delay, a failure gets 10000 plus the size of its delay, which turns "-322" into 10322, and a row
// with no delay gets 20000.
TEST(SpeedTestScoreTest, SortKeysPutFailuresAfterSuccessesAndUntestedLast) {
    EXPECT_EQ(SpeedTestSortKey("163"), 163);
    EXPECT_EQ(SpeedTestSortKey("0"), 0);
    EXPECT_EQ(SpeedTestSortKey("-322"), 10322);
    EXPECT_EQ(SpeedTestSortKey(""), 20000);
    // The edges of the bands: 9999 must stay below the quickest failure, which is 10000 + 100, and
    // a failure of 9000 gives 19000, still below the 20000 of a row without a result.
    EXPECT_LT(SpeedTestSortKey("9999"), SpeedTestSortKey("-100"));
    EXPECT_LT(SpeedTestSortKey("-9000"), SpeedTestSortKey(""));
}

TEST(ServerAddressTest, HostsAndPortsAreChecked) {
    struct Case {
        const char* entry;
        bool valid;
    };
    const Case cases[] = {
        {"127.0.0.1", true},           {"quote.example.com", true},  {"srv-1", true},
        {"[::1]", true},               {"10.0.0.1:7778", true},      {"[fe80::1]:8001", true},
        {"", false},                   {"256.1.1.1", false},         {"1.2.3", false},
        {"bad host", false},           {"-x.com", false},            {"a..b", false},
        {"10.0.0.1:0", false},         {"10.0.0.1:65536", false},    {"10.0.0.1:", false},
        {"host;rm -rf", false},        {"a/b", false},               {"1:2:3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(IsValidServerEntry(c.entry), c.valid);
    }
    // Both "&" and "|" end an entry, and the empty piece between a neighbouring "&" and "|" is
    // dropped, so four separators leave three hosts.
    EXPECT_EQ(CheckedServerList("a.com&10.0.0.2&|10.0.0.3&"),
              (std::optional<std::vector<std::string>>{{"a.com", "10.0.0.2", "10.0.0.3"}}));
    // One bad entry refuses the whole list; the good host before it is not kept.
    EXPECT_FALSE(CheckedServerList("a.com&bad host&"));
    // Empty text is a valid list without servers. The empty vector is spelled out because an
    // optional made with bare braces would hold nothing, which here means a refusal.
    EXPECT_EQ(CheckedServerList(""), (std::optional<std::vector<std::string>>{std::vector<std::string>{}}));
}

class SpeedTestViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        QMBServerListDeal::InitAllState(0);
        view = platform::New<VQUISpeedTestView>(CGRectMake(0, 0, 1024, 600));
    }
    // The empty list leaves just the header row. The rows then go straight into testGridData, past
    // setServerList, so a test can start from finished results; read them back with column(),
    // since testGridView is not told of them here.
    void fill(const std::vector<std::vector<std::string>>& rows) {
        view->setServerList(std::vector<std::string>{});
        for (const auto& row : rows) view->testGridData.push_back(row);
    }
    std::vector<std::string> column(std::size_t col) const {
        std::vector<std::string> out;
        // Starts at 1 to pass over the header row.
        for (std::size_t r = 1; r < view->testGridData.size(); ++r) out.push_back(view->testGridData[r][col]);
        return out;
    }

    // Members are destroyed in reverse order, so the view goes first, while the comm objects, the
    // documents and the virtual clock are still there. Keep the view last.
    testsupport::ScopedVirtualRunLoop loop;
    FreshDocuments docs;
    mgrtest::ScopedComm comm;
    std::shared_ptr<VQUISpeedTestView> view;
};

TEST_F(SpeedTestViewTest, HeaderAndRowsOfTheGrid) {
    view->setServerList(std::vector<std::string>{"a.com", "b.com"});
    ASSERT_EQ(view->testGridData.size(), 3u);
    EXPECT_EQ(view->testGridData[0],
              (std::vector<std::string>{"标记索引", "        目标地址        ", "通信延迟（毫秒）",
                                        "                测试状态                "}));
    EXPECT_EQ(view->testGridData[2], (std::vector<std::string>{"2", "b.com", "", ""}));
    EXPECT_EQ(view->testGridView->cellText(2, 1), "b.com");
    EXPECT_EQ(view->getServerList(), (std::optional<std::vector<std::string>>{{"a.com", "b.com"}}));
    // Two servers give rows 0 to 2 and columns 0 to 3, so row 3 and column 4 are each the first
    // index past the end. The getter answers with an empty result.
    EXPECT_FALSE(view->getTestGridDataByRow(3, 0));
    EXPECT_FALSE(view->getTestGridDataByRow(1, 4));
    view->setTestGridData("x", 9, 0);  // out of range: ignored
    EXPECT_EQ(view->testGridData.size(), 3u);
}

TEST_F(SpeedTestViewTest, MoreServersThanShownRowsAreAllShown) {
    const int shown = view->testGridView->maxShowRows();
    std::vector<std::string> servers;
    for (int i = 0; i < shown + 5; ++i) servers.push_back("10.0.0." + std::to_string(i + 1));
    view->setServerList(servers);
    EXPECT_EQ(view->testGridView->maxShowRows(), shown + 5);
    EXPECT_EQ(view->testGridView->cellText(static_cast<std::size_t>(shown + 5), 0), std::to_string(shown + 5));
    EXPECT_EQ(view->testGridView->cellText(static_cast<std::size_t>(shown + 5), 1), servers.back());
    const CGSize content = view->testGridView->m_szCenterViewSize;
    // The header adds one line to the shown + 5 servers, and a line is 34 high. With 10 shown rows
    // that is 16 lines, or 544; below ten lines the height stays at 340.
    EXPECT_EQ(content.height, std::max(34.0 * (shown + 6), 340.0));
    EXPECT_EQ(content.width, view->testGridView->maxCalcWidth + 1);
    // A shorter list keeps the grid's rows.
    view->setServerList(std::vector<std::string>{"a.com"});
    EXPECT_EQ(view->testGridView->maxShowRows(), shown + 5);
    EXPECT_EQ(view->testGridView->cellText(2, 1), "");
}

// The view has 256 requester keys and row n uses its key plus n. Offset 0 belongs to the header's
// index, so 255 servers fit: a list of 256 loses its last one and a list of 300 loses 45.
TEST_F(SpeedTestViewTest, AListLongerThanTheViewsKeysIsCutAtItsLastKey) {
    auto* screen = static_cast<QMBUIBaseTradeView*>(view.get());
    struct Case {
        std::size_t given;
        std::size_t rows;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {255, 255}, {256, 255}, {300, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        std::vector<std::string> servers;
        for (std::size_t i = 0; i < c.given; ++i)
            servers.push_back("10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
        view->setServerList(servers);
        ASSERT_EQ(view->testGridData.size(), c.rows + 1);
        const auto shown = view->getServerList();
        ASSERT_TRUE(shown);
        EXPECT_EQ(*shown, std::vector<std::string>(servers.begin(), servers.begin() + static_cast<long>(c.rows)));
        // Row n sends the view's key plus n: every row's key is the view's own.
        EXPECT_LT(c.rows, static_cast<std::size_t>(screen->RequesterKeyCount()));
        EXPECT_EQ(view->testGridData.back()[0], c.rows ? std::to_string(c.rows) : "标记索引");
    }
}

// The rows sort by their keys 400, 10322, 20000 and 163. The silent row has an empty delay but a
// status text, and it does not bring up the alert that the next test expects.
TEST_F(SpeedTestViewTest, SortOrdersByKeyAndRenumbers) {
    fill({{"1", "slow", "400", "测试完成"},
          {"2", "failed", "-322", "测试失败"},
          {"3", "silent", "", "连接超时！！"},
          {"4", "fast", "163", "测试完成"}});
    view->SortServerListByTime();
    EXPECT_EQ(column(1), (std::vector<std::string>{"fast", "slow", "failed", "silent"}));
    EXPECT_EQ(column(0), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_TRUE(comm.alertMessages().empty());
}

// A first row with neither delay nor status stops the sort, although the second row has a result.
// The rows must then keep their order.
TEST_F(SpeedTestViewTest, SortWithoutResultsTellsTheUser) {
    fill({{"1", "a.com", "", ""}, {"2", "b.com", "10", "测试完成"}});
    view->SortServerListByTime();
    EXPECT_EQ(comm.alertMessages(),
              std::vector<std::string>{"您还未开始测速，或者测试结果已经被清空，无法排序"});
    EXPECT_EQ(column(1), (std::vector<std::string>{"a.com", "b.com"}));
}

TEST_F(SpeedTestViewTest, EmptyListEndsAtOnceWithTheSortAlert) {
    view->setServerList(std::vector<std::string>{});
    view->viewDidAppear(false);
    view->OnAutoTest();
    EXPECT_EQ(view->testState, VQUISpeedTestView::kReady);
    EXPECT_EQ(comm.alertMessages().size(), 1u);
}

TEST_F(SpeedTestViewTest, ViewIsATradeScreenOnTheDispatcherWhileShown) {
    QMBCCommDataManager::InitAllComm();
    auto* screen = static_cast<QMBUIBaseTradeView*>(view.get());
    EXPECT_EQ(screen->RequesterKeyCount(), 256) << "one key per row";
    view->viewDidAppear(false);
    EXPECT_TRUE(g_pExchangeComm->m_pObjList.contains(view.get()));
    EXPECT_EQ(view->testState, VQUISpeedTestView::kReady);
    view->viewDidDisappear(false);
    EXPECT_FALSE(g_pExchangeComm->m_pObjList.contains(view.get()));
    EXPECT_EQ(view->testState, VQUISpeedTestView::kStopped);
}

// Calls the change handler by hand after each setOn. InitAllState runs again before the getters
// are read, so the two zeros have to survive a new start of the state.
TEST_F(SpeedTestViewTest, SwitchesAreStored) {
    auto* launch = dynamic_cast<QMBUIBaseSwitch*>(view->launchTestView->viewWithTag(101)->viewWithTag(11));
    auto* best = dynamic_cast<QMBUIBaseSwitch*>(view->autoSetIPView->viewWithTag(101)->viewWithTag(12));
    ASSERT_TRUE(launch && best);
    EXPECT_TRUE(launch->isOn());
    launch->setOn(false, false);
    view->UIBaseSwitchChange(launch);
    best->setOn(false, false);
    view->UIBaseSwitchChange(best);
    QMBServerListDeal::InitAllState(0);
    EXPECT_EQ(g_pServerInfo->GetLaunchTestState(), 0);
    EXPECT_EQ(g_pServerInfo->GetAutoUsedIPState(), 0);
}

// Three servers on one port of three loopback addresses.
class SpeedTestLoopbackTest : public ::testing::Test {
protected:
    static constexpr const char* kHosts[3] = {"127.0.0.1", "127.0.0.2", "127.0.0.3"};

    void SetUp() override {
        QMBServerListDeal::InitAllState(0);
        for (int i = 0; i < 3; ++i) {
            settings[i] = std::make_shared<testserver::ServiceSettings>();
            testserver::installServiceScript(servers[i], settings[i]);
        }
        // Port 0 lets the system pick a free port. The other two servers must then take the same
        // one, because the stored lists name hosts without a port.
        ASSERT_TRUE(servers[0].listen(Channel::Trade, 0, nullptr, kHosts[0]));
        port = servers[0].port(Channel::Trade);
        for (int i = 1; i < 3; ++i) ASSERT_TRUE(servers[i].listen(Channel::Trade, port, nullptr, kHosts[i]));
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetJYAddress(kHosts[0], port, true);
        platform::notificationCenter().addObserver(this, "AppDelegatePostMessage",
                                                   [this](const platform::Notification& n) {
                                                       // The pointer form of any_cast gives null for an
                                                       // object that is not a string, so such a
                                                       // notification is passed over instead of throwing.
                                                       if (auto* s = std::any_cast<std::string>(&n.object))
                                                           posted.push_back(*s);
                                                   });
    }
    void TearDown() override {
        // The observer's callback holds this fixture's address, so it has to go before the fixture
        // does.
        platform::notificationCenter().removeObserver(this);
        page.reset();
        // The two plain requests are taken as they are sent.
        for (const TestServer& server : servers)
            EXPECT_TRUE(server.problems().empty()) << ::testing::PrintToString(server.problems());
    }
    void storeList(const std::string& text) {
        const QMBCHqDataBuffer list(text.c_str());
        ASSERT_TRUE(QMBServerListDeal::SaveConnectList(0, &list));
    }
    void startUp() {
        page = std::make_shared<VQUISpeedTestViewController>();
        page->setFirstLaunch(true);
        page->view();
        page->viewDidAppear(false);
        loop->advance(0.2);
    }
    // The page connects at once and sends 0.3 s later on the connection,
    // which reports itself up again 0.1 s after that ask.
    void download(int server) {
        // Socket traffic is pumped by processEventsUntil while the virtual clock stands still;
        // timers move only with advance. A failed ASSERT leaves this helper but not the test that
        // called it.
        ASSERT_TRUE(processEventsUntil([&] { return !servers[server].openConnections(Channel::Trade).empty(); }));
        loop->advance(0.3);
        loop->advance(0.1);
        ASSERT_TRUE(processEventsUntil([&] { return requestsOf(server, 25026) > 0; }));
    }
    // A row is sent 0.4 s after it begins; the next row begins 0.4 s after
    // the answer to the one before.
    void test(int server, bool firstRow) {
        loop->advance(firstRow ? 0.4 : 0.8);
        // Waits for the first such request a server ever gets, so the helper serves once per
        // server in a test.
        ASSERT_TRUE(processEventsUntil([&] { return requestsOf(server, 213) > 0; }));
    }
    int requestsOf(int server, int action) const {
        int n = 0;
        for (const auto& r : servers[server].tradeRequests()) n += r.action == action;
        return n;
    }
    std::string storedList() const { return QMBServerListDeal::GetAllIpList().value_or(""); }

    testsupport::ScopedVirtualRunLoop loop;
    FreshDocuments docs;
    TestServer servers[3]{TestServer{mgrtest::kKey}, TestServer{mgrtest::kKey}, TestServer{mgrtest::kKey}};
    std::shared_ptr<testserver::ServiceSettings> settings[3];
    std::uint16_t port = 0;
    mgrtest::ScopedComm comm;
    std::shared_ptr<VQUISpeedTestViewController> page;
    std::vector<std::string> posted;
};

TEST_F(SpeedTestLoopbackTest, DownloadFallsThroughASilentServerAndTakesTheNextList) {
    // The setting is cleared in the store and in the live object, so that the start-up downloads
    // the list and does not go on to test the servers.
    ASSERT_TRUE(g_pServerInfo->SetLaunchTestState(0));
    g_pServerInfo->m_nLaunchTest = 0;
    storeList(std::string(kHosts[0]) + "&" + kHosts[1] + "&" + kHosts[2] + "&");
    // A stalled server still takes the connection and the request, which is why download(0)
    // succeeds; it just does not answer.
    servers[0].setConnectionSetup(Channel::Trade, {.stalled = true});
    settings[1]->serverList = "127.0.0.2&a.example.com&";

    startUp();
    download(0);
    // Brackets the time-out: 4.9 s after the request nothing has moved, and at 5.0 s the page
    // turns to the second server.
    loop->advance(4.9);
    EXPECT_EQ(servers[1].connectionCount(Channel::Trade), 0) << "still waiting for the first server";
    loop->advance(0.1);
    download(1);
    ASSERT_TRUE(processEventsUntil([&] { return storedList() == "127.0.0.2&a.example.com&"; }));
    loop->advance(0.1);
    EXPECT_EQ(posted, std::vector<std::string>{"SpeedTestVCUpdateList"});
    EXPECT_EQ(servers[2].connectionCount(Channel::Trade), 0) << "the download ends at the first answer";
    // The request is the two plain lines, no common header.
    const auto& request = servers[1].tradeRequests().back();
    ASSERT_EQ(request.fields.size(), 2u);
    EXPECT_EQ(request.fields[1].first, "iphonekey");
    EXPECT_EQ(request.fields[1].second, std::to_string(page->GetRequesterKey()));
}

// The first entry of the offered list is good, yet nothing of it is stored. The notification is
// posted all the same, so it means that the download is over, not that the list changed.
TEST_F(SpeedTestLoopbackTest, AnInvalidListIsRefusedAndTheStoredOneStays) {
    ASSERT_TRUE(g_pServerInfo->SetLaunchTestState(0));
    g_pServerInfo->m_nLaunchTest = 0;
    const std::string stored = std::string(kHosts[0]) + "&";
    storeList(stored);
    settings[0]->serverList = "127.0.0.2&bad host;rm&";
    startUp();
    download(0);
    // The answer stops the time-out before any virtual time passes.
    ASSERT_TRUE(processEventsUntil([&] { return !page->downLoadServerIP.isValid(); }));
    loop->advance(0.1);
    EXPECT_EQ(posted, std::vector<std::string>{"SpeedTestVCUpdateList"});
    EXPECT_EQ(storedList(), stored);
}

TEST_F(SpeedTestLoopbackTest, StartUpTestsEveryServerAndSwitchesToTheFastest) {
    storeList(std::string(kHosts[0]) + "&" + kHosts[1] + "&" + kHosts[2] + "&");
    for (auto& s : settings) s->serverList = "";  // an empty list keeps the stored one
    settings[0]->volume = 80;
    settings[1]->volume = 30;
    startUp();
    download(0);
    loop->advance(0.1);  // the download is over: the test begins
    VQUISpeedTestView* view = page->testView();
    ASSERT_EQ(view->testState, VQUISpeedTestView::kRunning);

    // The third server stays silent from its next connection on.
    servers[2].setConnectionSetup(Channel::Trade, {.stalled = true});
    test(0, true);
    ASSERT_TRUE(processEventsUntil([&] { return *view->getTestGridDataByRow(1, 3) == "测试完成"; }));
    test(1, false);
    ASSERT_TRUE(processEventsUntil([&] { return *view->getTestGridDataByRow(2, 3) == "测试完成"; }));
    test(2, false);
    EXPECT_EQ(*view->getTestGridDataByRow(3, 3), "发送数据……");
    // The row's time-out runs out at most 4.7 s after the request, which is 5.1 s after the row
    // began. As the last row, it also ends the test, so the sort and the switch below have already
    // happened.
    loop->advance(4.7);
    EXPECT_EQ(*view->getTestGridDataByRow(3, 3), "连接超时！！");

    EXPECT_EQ(view->getServerList(),
              (std::optional<std::vector<std::string>>{{kHosts[1], kHosts[0], kHosts[2]}}));
    // No virtual time passes between request and answer, so the delay is the load alone: volumes
    // 30 and 80 show up unchanged. The silent row has no delay and sorts last.
    EXPECT_EQ(*view->getTestGridDataByRow(1, 2), "30");
    EXPECT_EQ(*view->getTestGridDataByRow(2, 2), "80");
    EXPECT_EQ(*view->getTestGridDataByRow(3, 2), "");
    EXPECT_EQ(storedList(), "127.0.0.2&127.0.0.1&127.0.0.3&");
    EXPECT_EQ(QMBBufferText(*g_curJYConnect), kHosts[1]);
    EXPECT_EQ(QMBBufferText(*g_curHQConnect), kHosts[1]);
    EXPECT_EQ(QMBBufferText(*g_curZXConnect), kHosts[1]);
    EXPECT_EQ(posted, std::vector<std::string>{"SpeedTestVCFinished"});
    EXPECT_EQ(view->testState, VQUISpeedTestView::kReady);
}

TEST_F(SpeedTestLoopbackTest, WithTheBestSiteOffAPageTestKeepsTheConnections) {
    storeList(std::string(kHosts[1]) + "&" + kHosts[0] + "&");
    ASSERT_TRUE(g_pServerInfo->SetAutoUsedIPState(0));
    g_pServerInfo->m_nAutoUsedIP = 0;
    // The other server keeps its default volume, which has to score above 10 for the two rows to
    // change places.
    settings[0]->volume = 10;
    QMBCCommDataManager::SetHQAddress(kHosts[2], 0, true);
    page = std::make_shared<VQUISpeedTestViewController>();
    page->view();
    page->viewDidAppear(false);
    VQUISpeedTestView* view = page->testView();
    view->OnAutoTest();
    test(1, true);
    ASSERT_TRUE(processEventsUntil([&] { return *view->getTestGridDataByRow(1, 3) == "测试完成"; }));
    test(0, false);
    ASSERT_TRUE(processEventsUntil([&] { return *view->getTestGridDataByRow(2, 3) == "测试完成"; }));
    loop->advance(0.4);
    ASSERT_EQ(view->testState, VQUISpeedTestView::kReady);
    EXPECT_EQ(storedList(), "127.0.0.1&127.0.0.2&") << "the order of the result is kept";
    EXPECT_EQ(QMBBufferText(*g_curHQConnect), kHosts[2]) << "as it was before the test";
    EXPECT_TRUE(posted.empty());
}

// OnAutoTest points the trade connection at the first row before any time passes, so stopping has
// something to undo. The connection goes back to its earlier host and the stored list keeps its
// order.
TEST_F(SpeedTestLoopbackTest, LeavingThePageStopsTheTestAndAppliesNothing) {
    storeList(std::string(kHosts[1]) + "&" + kHosts[0] + "&");
    page = std::make_shared<VQUISpeedTestViewController>();
    page->view();
    page->viewDidAppear(false);
    VQUISpeedTestView* view = page->testView();
    view->OnAutoTest();
    ASSERT_EQ(QMBBufferText(*g_curJYConnect), kHosts[1]) << "the first row is tried";
    page->OnStopFinished();
    loop->advance(5.0);  // the time-out was stopped: nothing moves on
    EXPECT_EQ(view->testState, VQUISpeedTestView::kStopped);
    EXPECT_EQ(storedList(), "127.0.0.2&127.0.0.1&");
    EXPECT_EQ(QMBBufferText(*g_curJYConnect), kHosts[0]) << "the trade connection's host before the test";
    // A test started again while stopped marks the next row and ends.
    view->testState = VQUISpeedTestView::kStopped;
    view->OnTest(nullptr);
    // Row 2 is marked, not row 1, so the place in the list outlives the stop.
    EXPECT_EQ(*view->getTestGridDataByRow(2, 3), "测试终止");
}

}  // namespace
