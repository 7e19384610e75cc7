// The launch: global objects in their order, the first page, the speed
// test's notification and the code tables' start.
#include "shell/ShellTestSupport.h"

#include "chat/QMBIMUserInfo.h"
#include "comm/JYServiceLoginData.h"
#include "comm/ManagerProbe.h"
#include "core/DeviceIdentifier.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBUserStockLists.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/SystemFunctions.h"
#include "shell/VQDeviceInfo.h"
#include "testserver/TestServer.h"
#include "transfer/QMBCardBankTransform.h"

#include <any>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

using shelltest::LaunchTest;

namespace {

// Writes the lowest byte first whatever the machine's byte order: 174, or 0xAE, becomes AE 00 00
// 00.
std::string le32(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// A stored current-finance file as the loader keeps it: a 400-byte head
// (CRC, 0, data length) and the data, an 8-byte header and one 166-byte
// record of the code with the value at finance position 8.
std::string storedCurrentFinance(const std::string& code, float value) {
    // With a six-character code this part is 4 + 6 + 2 = 12 bytes. The eight empty four-byte
    // values after it bring the value to offset 44 of the record.
    std::string record = std::string(4, '\0') + code + std::string(2, '\0');
    record += std::string(8 * 4, '\0');
    std::uint32_t bits = 0;
    // Copies the float's bits rather than converting the number: 2.5 becomes 0x40200000, stored as
    // 00 00 20 40.
    std::memcpy(&bits, &value, 4);
    record += le32(bits);
    record.resize(166, '\0');
    const std::string data = std::string(8, '\0') + record;
    // The length is that of the data without the head: 8 + 166 = 174. The whole file is 400 + 174
    // = 574 bytes. The 7 in the CRC field is fixed and not worked out from the data.
    std::string head = le32(7) + le32(0) + le32(static_cast<std::uint32_t>(data.size()));
    head.resize(400, '\0');
    return head + data;
}

}  // namespace

TEST_F(LaunchTest, GlobalObjectsAreMadeInTheirOrder) {
    // A quote server where the settings say, a remembered system account,
    // the debug log on and the keyboard setting 0.
    testserver::TestServer server("27182818");
    // Port 0 lets the system choose a free port. The settings can therefore be written only after
    // listening has succeeded.
    ASSERT_TRUE(server.listen(testserver::Channel::Quote, 0));
        {
        std::string settings = testsupport::readFile(docs.bundle() + "QMBSystermSetting.ini");
        const std::string from = "HQServerPort=8001";
        // If the searched line were absent, find would return npos and replace would throw, so a
        // changed settings file shows up here at once.
        settings.replace(settings.find(from), from.size(),
                         "HQServerPort=" + std::to_string(server.port(testserver::Channel::Quote)));
        testsupport::writeFile(docs.bundle() + "QMBSystermSetting.ini", settings);
    }
    writeSystermCfg("LaunchTestState=0\r\nSysAccount=13800138000\r\n");
    writeDisplaySettings("DebugInfo=1\r\nKeyboard=0\r\n");
    // Reads the log afresh at each call, because the launch writes to it between the checks.
    auto logText = [this] { return testsupport::debugLogUnder(docs.root()); };
    auto has = [](const std::string& text, const char* part) { return text.find(part) != std::string::npos; };

    // What each step has made, and what the next steps have not made yet.
    const std::function<void()> checks[QMBIPadAppObj::kStepCount + 1] = {
        {},
        [&] {
            EXPECT_EQ(g_nQMBBlackTitle, 1);
            EXPECT_FALSE(g_pSystermConfig);
        },
        [&] {
            ASSERT_TRUE(g_pSystermConfig);
            EXPECT_EQ(QMBBufferText(g_pSystermConfig->GetSysCFGInfo("SystemSetting", "CompanyName", "")), "QMB证券");
            // The settings are loaded, but the remembered account is not here yet; it is filled in
            // after the launch, once the run loop has had its turn.
            EXPECT_EQ(g_pJYLoginData->m_mobilecode[0], '\0');
        },
        [&] { EXPECT_FALSE(g_pDefStyle); },
        [&] {
            ASSERT_TRUE(g_pDefStyle);
            // The display settings give 0 first, and the following step sets 1. Checking both
            // values shows that the later step has the last word.
            EXPECT_EQ(g_keyType, 0);
        },
        [&] {
            EXPECT_EQ(g_keyType, 1);
            EXPECT_FALSE(g_pRmnTabBarProfile);
        },
        [&] {
            ASSERT_TRUE(g_pRmnTabBarProfile);
            EXPECT_EQ(g_pRmnTabBarProfile->m_ayTabBarItem->size(), 10u);
            EXPECT_FALSE(g_pServerInfo);
        },
        [&] {
            EXPECT_TRUE(g_pServerInfo);
            EXPECT_FALSE(g_pComm);
        },
        [&] { EXPECT_FALSE(std::filesystem::exists(docs.documents() + "ipDkData.plist")); },
        [&] {
            EXPECT_TRUE(std::filesystem::exists(docs.documents() + "ipDkData.plist"));
            EXPECT_FALSE(g_pComm);
        },
        [&] {
            ASSERT_TRUE(g_pComm);
            EXPECT_TRUE(g_pExchangeComm);
            // The communication object exists, but connecting is left to the next step.
            EXPECT_EQ(server.connectionCount(testserver::Channel::Quote), 0);
        },
        [&] {
            // The quote connection is on its way to the configured server.
            EXPECT_TRUE(testsupport::processEventsUntil(
                [&] { return server.connectionCount(testserver::Channel::Quote) == 1; }));
        },
        [&] { EXPECT_EQ(g_nJYLoginFlag, 0); },
        [&] { EXPECT_FALSE(g_pStockTypeEx); },
        [&] {
            EXPECT_TRUE(g_pStockTypeEx);
            EXPECT_FALSE(g_pDealInitStock);
        },
        [&] {
            ASSERT_TRUE(g_pDealInitStock);
            // The stock initialiser is bound to the communication object, so that object has to
            // exist before this step.
            EXPECT_EQ(ManagerProbe::BoundManager(*g_pDealInitStock), g_pComm.get());
            EXPECT_FALSE(g_ayIMGroudData);
            // The entry put in before the launch is still there. This proves that the following
            // step, and none before it, empties the list.
            EXPECT_FALSE(g_ayUserStock.empty());
        },
        [&] {
            ASSERT_TRUE(g_ayIMGroudData);
            EXPECT_TRUE(g_ayIMGroudData->empty());
            EXPECT_TRUE(g_ayUserStock.empty());
            EXPECT_TRUE(g_ayRecentBrowse.empty());
            // The list index is back at -1 from the 2 set before the launch.
            EXPECT_EQ(g_nUserStockList, -1);
            EXPECT_FALSE(g_pBDTranseInfo);
        },
        [&] {
            EXPECT_TRUE(g_pBDTranseInfo);
            EXPECT_TRUE(g_pRZRQBDTranseInfo);
            // The log messages act as marks: each is absent after one step and present after the
            // next, which fixes the place of steps that make no object.
            EXPECT_FALSE(has(logText(), "数据初始化完成"));
        },
        [&] {
            EXPECT_TRUE(has(logText(), "数据初始化完成"));
            EXPECT_TRUE(g_ayKeyboard.empty());
        },
        [&] {
            EXPECT_FALSE(g_ayKeyboard.empty());
            EXPECT_FALSE(has(logText(), "通信初始化完成"));
        },
        [&] { EXPECT_TRUE(has(logText(), "通信初始化完成")); },
    };
    // Lists left from before the start are made anew.
    g_ayUserStock.push_back(std::make_unique<StockUserInfo>());
    g_ayRecentBrowse.push_back(std::make_unique<StockUserInfo>());
    g_nUserStockList = 2;
    std::vector<int> steps;
    // The checks run inside the launch, right after each step, since the state between two steps
    // cannot be seen any more once launch() has returned.
    QMBIPadAppObj::SetStepObserver([&](int step) {
        steps.push_back(step);
        SCOPED_TRACE("after step " + std::to_string(step));
        // The bounds keep an unexpected number from indexing outside the table; it is still
        // recorded and fails the comparison of steps below.
        if (step >= 1 && step <= QMBIPadAppObj::kStepCount) checks[step]();
    });
    launch();
    // The remembered account arrives once the credential store has answered.
    loop->runPending();
    EXPECT_STREQ(g_pJYLoginData->m_mobilecode, "13800138000");
    // The expected list is 1, 2, 3 and so on up to kStepCount, so a skipped, repeated or swapped
    // step is noticed even if its own check passes.
    std::vector<int> expected;
    for (int i = 1; i <= QMBIPadAppObj::kStepCount; ++i) expected.push_back(i);
    EXPECT_EQ(steps, expected);
    // The globals must name the very objects the delegate holds, not equal copies.
    EXPECT_EQ(g_pAppDelegate.get(), delegate.get());
    EXPECT_EQ(g_tbTabBarController.get(), delegate->rootTabBarController.get());
}

TEST_F(LaunchTest, FirstPageIsTheSpeedTestWhenTheLaunchTestStateIsOne) {
    struct Case {
        const char* name;
        const char* systermCfg;  // none: no file (the state defaults to 1)
        const char* firstPage;
    };
    const Case cases[] = {
        {"no settings yet", nullptr, "speedtest"},
        {"state 1", "LaunchTestState=1\r\n", "speedtest"},
        {"state 0", "LaunchTestState=0\r\n", "launch"},
        {"state 2", "LaunchTestState=2\r\n", "launch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.systermCfg) writeSystermCfg(c.systermCfg);
        std::filesystem::create_directories(docs.data() + "Config");
        // With no text in the case an empty file is written, so the key is absent and the default
        // of 1 leads to the speed test.
        if (!c.systermCfg) testsupport::writeFile(docs.data() + "Config/Systerm.cfg", "");
        launch();

        ASSERT_EQ(firstPages.size(), 1u);
        EXPECT_EQ(firstPages[0]->name(), c.firstPage);
        const bool speedTest = std::string(c.firstPage) == "speedtest";
        // The two first pages live in different stacks. Only the chosen one may exist, and it must
        // be the window's root as well as the global one.
        QMBUIBaseNavController* host =
            speedTest ? delegate->LoginNavController.get() : delegate->vqplLoginNavController.get();
        ASSERT_TRUE(host);
        EXPECT_FALSE(speedTest ? delegate->vqplLoginNavController : delegate->LoginNavController);
        EXPECT_EQ(delegate->window->rootViewController(), host);
        EXPECT_TRUE(delegate->window->isKeyWindow());
        EXPECT_TRUE(host->isNavigationBarHidden());
        EXPECT_EQ(host->topViewController(), firstPages[0].get());
        EXPECT_EQ(g_navigationController.get(), host);
        EXPECT_EQ(g_pCurrentShowVC.get(), firstPages[0].get());
        // The launch page is handed the delegate when it is made, while the speed test page leaves
        // this list empty.
        EXPECT_EQ(launchDelegates, speedTest ? std::vector<VantleAppDelegate*>{}
                                             : std::vector<VantleAppDelegate*>{delegate.get()});
        // Compares the whole log, so a page that appears twice, or a second page that appears
        // briefly, fails as well.
        EXPECT_EQ(log.take(), (std::vector<std::string>{std::string(c.firstPage) + " will-appear",
                                                        std::string(c.firstPage) + " did-appear"}));
    }
}

TEST_F(LaunchTest, SystemVersionAndDeviceIdentifierAreRecordedAtLaunch) {
    struct Case {
        const char* version;
        int major;
        bool installationId;
    };
    // From 7 on the identifier is the installation's own; for 6 it is the device identifier of 40
    // characters. The cases 7.0 and 6.1.3 stand on either side of that limit, and only the number
    // before the first dot is recorded.
    const Case cases[] = {{"8.1", 8, true}, {"7.0", 7, true}, {"6.1.3", 6, false}};
    const char* old = std::getenv("QMB_SYSTEM_VERSION");
    // The text is copied because later changes to the environment may invalidate the pointer from
    // getenv.
    const std::string saved = old ? old : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ::setenv("QMB_SYSTEM_VERSION", c.version, 1);
        // The variable is already set at this point, as the version is recorded during the launch.
        restart();
        launch();
        EXPECT_EQ(g_IPhoneOSVer, c.major);
        const std::string udid = GetSysUDID();
        if (c.installationId) {
            EXPECT_EQ(udid, platform::DeviceInfo::installationId());
        } else {
            EXPECT_EQ(udid, VQDeviceInfo::uniqueGlobalDeviceIdentifier());
            EXPECT_EQ(udid.size(), 40u);
        }
    }
    // A variable that was not set before is removed again, since an empty value would not be the
    // same as none.
    if (old)
        ::setenv("QMB_SYSTEM_VERSION", saved.c_str(), 1);
    else
        ::unsetenv("QMB_SYSTEM_VERSION");
}

TEST_F(LaunchTest, SpeedTestNotificationBringsTheLaunchScreenAndTheCodeTables) {
    struct Case {
        const char* name;
        std::any object;
        bool acts;
    };
    // The object must be a text beginning with exactly "SpeedTestVC", in that case of letters;
    // what follows does not matter. A number or an empty object is ignored and must not throw.
    const Case cases[] = {
        {"a finished test", std::string("SpeedTestVCFinished"), true},
        {"a list download", std::string("SpeedTestVCUpdateList"), true},
        {"any text with the prefix", std::string("SpeedTestVC"), true},
        {"a lower-case s", std::string("speedTestVCFinished"), false},
        {"another text", std::string("SpeedTest"), false},
        {"not a text", std::any(5), false},
        {"no object", std::any(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // A refresh today and a cached current-finance file: the code tables
        // start by reading it.
        writeSystermCfg("LaunchTestState=1\r\n");
        launch();
        QMBServerListDeal::SetCount(1);
        std::filesystem::create_directories(docs.data() + "Setting");
        testsupport::writeFile(docs.data() + "Setting/curfinance.ini", storedCurrentFinance("600000", 2.5f));
        ASSERT_EQ(firstPages.size(), 1u);
        // Twenty seconds is far beyond the delays tested below, so an empty table here means that
        // nothing was started, not that it is still due.
        loop->advance(20);
        EXPECT_TRUE(g_pDealInitStock->m_pFxj.empty()) << "no code tables before the speed test ends";

        // Times below count from this post: the launch screen is due after 0.2 s and the code
        // tables after 1 s.
        platform::notificationCenter().post(kAppDelegatePostMessage, c.object);
        // Steps stop short of each due time and then pass it, so that sums of
        // steps never meet it exactly.
        loop->advance(0.19);
        EXPECT_EQ(firstPages.size(), 1u);
        loop->advance(0.02);
        // At 0.21 s the launch page has been added to the speed test page, giving two. A
        // notification that is ignored leaves the one.
        EXPECT_EQ(firstPages.size(), c.acts ? 2u : 1u);
        if (c.acts) {
            EXPECT_EQ(firstPages[1]->name(), "launch");
            EXPECT_EQ(delegate->window->rootViewController(), delegate->vqplLoginNavController.get());
            // The speed test's stack is released when the launch screen takes over.
            EXPECT_FALSE(delegate->LoginNavController);
            EXPECT_EQ(g_pCurrentShowVC.get(), firstPages[1].get());
        }
        // 0.21 + 0.78 = 0.99 s, just short of the second due time; the next step reaches 1.01 s.
        loop->advance(0.78);
        EXPECT_TRUE(g_pDealInitStock->m_pFxj.empty());
        loop->advance(0.02);
        // The cached file holds a single record, so one entry shows that it was read.
        EXPECT_EQ(g_pDealInitStock->m_pFxj.size(), c.acts ? 1u : 0u);
    }
}

TEST_F(LaunchTest, WithoutANotificationTheLaunchScreenComesAtOnce) {
    launch(1);
    ASSERT_EQ(firstPages.size(), 1u);
    // Called directly with no notification. The loop is not advanced before the checks, so the
    // page must come within the call itself, without the 0.2 s delay.
    delegate->onAppDelegatePostMessage(nullptr);
    ASSERT_EQ(firstPages.size(), 2u);
    EXPECT_EQ(firstPages[1]->name(), "launch");
    EXPECT_EQ(delegate->window->rootViewController(), delegate->vqplLoginNavController.get());
}

TEST_F(LaunchTest, CodeTablesComeFromTheCacheAfterARefreshTodayElseTenSecondsLater) {
    const double day = 24 * 3600;
    // The date comes from the loop's clock because the launch is measured against that clock; the
    // machine's own date could be another day.
    const std::string today = [&] {
        // The run loop's wall clock in the test's time zone.
        const std::time_t t = static_cast<std::time_t>(loop->wallClockSeconds());
        // The date takes 10 characters and a terminator, which fit in 16.
        char text[16];
        std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&t));
        return std::string(text);
    }();
    const std::string yesterday = [&] {
        const std::time_t t = static_cast<std::time_t>(loop->wallClockSeconds() - day);
        char text[16];
        std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&t));
        return std::string(text);
    }();
    struct Case {
        std::string name;
        std::string keys;
        bool cached;
    };
    // The cache counts only if both keys agree: the date is today and the refresh value is not 0.
    // The last two cases each break one of these conditions.
    const Case cases[] = {
        {"first start", "", false},
        {"refreshed today", "StoreDate=" + today + "\r\nRefashDate=2\r\n", true},
        {"refreshed yesterday", "StoreDate=" + yesterday + "\r\nRefashDate=2\r\n", false},
        {"today without a refresh", "StoreDate=" + today + "\r\nRefashDate=0\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        writeSystermCfg("LaunchTestState=0\r\n" + c.keys);
        std::filesystem::create_directories(docs.data() + "Setting");
        // Written in every case, so an empty table can only come from the keys and not from a
        // missing file.
        testsupport::writeFile(docs.data() + "Setting/curfinance.ini", storedCurrentFinance("600000", 2.5f));
        launch();
        ASSERT_TRUE(g_pDealInitStock);
        // Steps stop short of each due time and then pass it.
        loop->advance(0.99);
        EXPECT_TRUE(g_pDealInitStock->m_pFxj.empty());
        loop->advance(0.02);  // InitStockMarket at 1 s
        EXPECT_EQ(g_pDealInitStock->m_pFxj.size(), c.cached ? 1u : 0u);
        // Even without the cache the request is not made at once; it waits for the second delay.
        EXPECT_FALSE(g_pDealInitStock->m_bRequestInit);
        // The total is now 1.01 + 9.98 = 10.99 s, still before the due time of 11 s. The next step
        // passes it at 11.01 s.
        loop->advance(9.98);
        EXPECT_FALSE(g_pDealInitStock->m_bRequestInit);
        loop->advance(0.02);  // 10 s after InitStockMarket
        // The request replaces the cache and does not add to it: a start that read the file makes
        // none.
        EXPECT_EQ(g_pDealInitStock->m_bRequestInit, !c.cached);
        loop->advance(60);
        // A minute later the cached table still has its one entry, and without the cache the table
        // stays empty, so the file is not read late as a substitute.
        EXPECT_EQ(g_pDealInitStock->m_pFxj.size(), c.cached ? 1u : 0u);
    }
}
