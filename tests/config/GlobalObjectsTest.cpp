// Every test starts from the globals a new process has: one reset puts each
// of them back, whichever layer keeps it.
#include "ConfigHome.h"
#include "chat/QMBIMLoginAndUserInfoData.h"
#include "chat/QMBIMUserInfo.h"
#include "comm/CommGlobals.h"
#include "comm/ConnectionReports.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCHSDisk.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeCipher.h"
#include "comm/VQDealInfoXML.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBCBase.h"
#include "market/ChartObjectMakers.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBHostDelegate.h"
#include "market/QMBStockTypeEx.h"
#include "market/QMBUserStockLists.h"
#include "market/QuoteRecords.h"
#include "core/DeviceIdentifier.h"
#include "login/QMBVQPLManageAccount.h"
#include "platform/ConsoleLog.h"
#include "platform/ui/UINavigationController.h"
#include "shell/GlobalObjects.h"
#include "shell/ShellGlobals.h"
#include "shell/SystemFunctions.h"
#include "shell/VQRmnTabBarProfile.h"
#include "transfer/QMBCardBankTransform.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the table below. std::function is needed rather than a plain function pointer because
// the request-counter row captures a local of the test.
struct GlobalObjectsCase {
    const char* name;
    std::function<void()> change;        // leaves the global as a test might
    std::function<bool()> asAtStart;     // true when it is as a new process has it
};

// Builds a request header and cuts out the number line: from "Reqno=12\r\n" it returns "Reqno=12".
// Each call also uses up a number, so the function serves both as the change and as the probe of
// the request-counter row. If the header held no "Reqno=", substr would throw and the test would
// fail.
std::string requestNumberLine() {
    QMBCHqDataBuffer text;
    QMBExchangeDealRequest::AddHeader(1, &text);
    const std::string all = text.data() ? text.data() : "";
    const std::size_t at = all.find("Reqno=");
    return all.substr(at, all.find("\r\n", at) - at);
}

// Only its address matters: the host row needs some non-null object to store in g_hostDelegate.
class SilentHost : public QMBHostDelegate {
public:
    void callback(QMBHostSender, const QMBHostParams&) override {}
};

// Set by the maker and the console sink that the rows below install.
bool g_madeByTestMaker = false;
// Compared by address only. It lives for the whole program, so the pointer handed to
// setConnectionReports does not dangle between the change and the reset.
ConnectionReports g_testReports;
bool g_heardByTestSink = false;

// Controllers that outlive every test, for the weak globals to name.
platform::UIViewController* aPage() {
    // Allocated once and not deleted on purpose. If the page died with its row, a weak global
    // would become null by itself and the row would pass without any reset.
    static auto* page = new platform::UIViewController();
    return page;
}

platform::UINavigationController* aNavigationController() {
    // Kept alive for the same reason as the page above.
    static auto* nav = new platform::UINavigationController();
    return nav;
}

// Finds out by trying: it makes a chart object and looks whether the maker from the table ran. The
// flag is cleared first, because an earlier probe may have left it true.
bool testMakerStillInstalled() {
    g_madeByTestMaker = false;
    // The object made is dropped at once; the size of the rectangle and the null window play no
    // part in the answer.
    MakeChartObject(ChartObjectKind::FenshiAnalysis, QMBCOrvRectMake(0, 0, 10, 10), nullptr);
    return g_madeByTestMaker;
}

// The same kind of probe for the console: it prints a line and looks whether the sink from the
// table heard it.
bool testSinkStillInstalled() {
    g_heardByTestSink = false;
    platform::ConsoleLog("global objects test: console line");
    return g_heardByTestSink;
}

}  // namespace

// Each row goes through two homes. The first is changed and then destroyed, which runs the reset;
// the second must find the starting value again. A new global needs a row here as well as its
// place in the reset.
TEST(GlobalObjectsTest, ANewTestHomeFindsEveryGlobalAsANewProcessHasIt) {
    std::string firstNumber;
    {
        // The inner scope matters: the number taken here moves the counter on, and the reset at
        // the end of the scope puts it back before the rows run.
        ConfigHome fresh;
        firstNumber = requestNumberLine();
    }
    // A starting value is not always zero or null: the ports are 8001, 7778 and 7779, the
    // user-stock list number is -1 and the XML reader looks for "extinfo". For the request counter
    // the change uses up the first number, so the probe sees the second and differs from
    // firstNumber until the reset.
    const GlobalObjectsCase cases[] = {
        {"system configuration", [] { g_pSystermConfig = std::make_unique<QMBCSystermConfig>(); },
         [] { return g_pSystermConfig == nullptr; }},
        {"server-list object", [] { g_pServerInfo = std::make_unique<QMBServerListDeal>(); },
         [] { return g_pServerInfo == nullptr; }},
        {"login bits", [] { g_nJYLoginFlag = 0x10001; }, [] { return g_nJYLoginFlag == 0; }},
        {"fixed address index", [] { g_nFixZXPortIndex = 3; }, [] { return g_nFixZXPortIndex == 0; }},
        {"branch list", [] { g_YYBListArray.push_back(MakeYYBListRow("101", "上海营业部", "0101")); },
         [] { return g_YYBListArray.empty(); }},
        {"account-kind list", [] { g_AccountTypeArray.push_back(MakeAccountTypeRow("KHBH", "客户号")); },
         [] { return g_AccountTypeArray.empty(); }},
        {"display style", [] { g_pDefStyle = std::make_unique<QMBCDisStyleObj>(); },
         [] { return g_pDefStyle == nullptr; }},
        {"text size", [] { QMBCDisStyleObj::m_szFont = QMBCOrvSizeMake(20, 22); },
         [] { return QMBCDisStyleObj::m_szFont.cx == 0 && QMBCDisStyleObj::m_szFont.cy == 0; }},
        {"quote manager", [] { g_pComm = std::make_unique<QMBCCommDataManager>(); },
         [] { return g_pComm == nullptr; }},
        {"quote disk cache", [] { g_pHSDisk = std::make_unique<QMBCHSDisk>(); },
         [] { return g_pHSDisk == nullptr; }},
        {"trade host", [] { g_curJYConnect = std::make_unique<QMBCHqDataBuffer>("10.0.0.1"); },
         [] { return g_curJYConnect == nullptr; }},
        {"ports", [] { g_nHQPort = g_nJYPort = g_nZXPort = 1; },
         [] { return g_nHQPort == 8001 && g_nJYPort == 7778 && g_nZXPort == 7779; }},
        {"reconnect ticks", [] { nReConnectTimer = 4; }, [] { return nReConnectTimer == 0; }},
        {"tunnel mode", [] { g_bUseCMWap = true; }, [] { return !g_bUseCMWap; }},
        {"receiver of connection reports", [] { setConnectionReports(&g_testReports); },
         [] { return &connectionReports() != &g_testReports; }},
        {"session record", [] { JYServiceLoginData::CopyField(g_pJYLoginData->m_token, "T1"); },
         [] { return JYServiceLoginData::FieldText(g_pJYLoginData->m_token).empty(); }},
        {"auto-register mode", [] { QMBExchangeDealRequest::m_nOpenAutoRegist = 2; },
         [] { return QMBExchangeDealRequest::m_nOpenAutoRegist == 0; }},
        {"request counter", [] { requestNumberLine(); }, [&] { return requestNumberLine() == firstNumber; }},
        {"trade cipher key", [] { SetTradeCipherKey("12345678"); }, [] { return TradeCipherKey().empty(); }},
        {"shared XML reader", [] { VQDealInfoXML::GetXMLInstance()->matchingElement = "other"; },
         [] { return VQDealInfoXML::GetXMLInstance()->matchingElement == "extinfo"; }},
        {"quote packet index", [] { QMBPacketIndex(1); }, [] { return QMBPacketIndex(0) == 0; }},
        {"market tables", [] { g_pStockTypeEx = std::make_unique<QMBStockTypeEx>(); },
         [] { return g_pStockTypeEx == nullptr; }},
        {"code-table loader", [] { g_pDealInitStock = std::make_unique<QMBCDealInitStock>(); },
         [] { return g_pDealInitStock == nullptr; }},
        {"chart object counter", [] { atlObjectID = 12; }, [] { return atlObjectID == 0; }},
        {"shown page", [] { g_pCurrentShowVC = aPage(); }, [] { return g_pCurrentShowVC == nullptr; }},
        {"shown navigation controller", [] { g_navigationController = aNavigationController(); },
         [] { return g_navigationController == nullptr; }},
        {"root page of a More tab", [] { QMBg_pTopVC = aPage(); }, [] { return QMBg_pTopVC == nullptr; }},
        {"dark title switch", [] { g_nQMBBlackTitle = 1; }, [] { return g_nQMBBlackTitle == 0; }},
        {"server list array", [] { g_ayServerList.emplace_back("10.0.0.1&"); },
         [] { return g_ayServerList.empty(); }},
        {"tab profile", [] { g_pRmnTabBarProfile = std::make_unique<VQRmnTabBarProfile>(); },
         [] { return g_pRmnTabBarProfile == nullptr; }},
        {"system version", [] { RecordSystemVersion("8.1"); },
         [] { return g_IPhoneOSVer == 0 && !g_bIsIPhone4OS && !g_bIsIPhone6OS; }},
        {"keyboard type", [] { SetKeyboardType(1); }, [] { return g_keyType == 0; }},
        {"keyboard shortcuts", [] { g_ayKeyboard.emplace_back(); }, [] { return g_ayKeyboard.empty(); }},
        {"chat contact list", [] { g_ayIMGroudData = std::make_unique<QMBIMUserInfoList>(); },
         [] { return g_ayIMGroudData == nullptr; }},
        {"chat engine", [] { g_pIMCommHandle = std::make_unique<QMBIMLoginAndUserInfoData>(); },
         [] { return g_pIMCommHandle == nullptr; }},
        {"bank-transfer models",
         [] {
             // Both models are filled and the probe wants both null, so a reset that forgets one
             // of them fails the row.
             g_pBDTranseInfo = std::make_unique<QMBCardBankTransform>();
             g_pRZRQBDTranseInfo = std::make_unique<QMBCardBankTransform>();
         },
         [] { return g_pBDTranseInfo == nullptr && g_pRZRQBDTranseInfo == nullptr; }},
        {"host object", [] { static SilentHost host; g_hostDelegate = &host; },
         [] { return g_hostDelegate == nullptr; }},
        {"user-stock list",
         [] {
             // The list and its number are changed together, because an emptied list with a number
             // still at 2 is not the starting state either.
             g_ayUserStock.push_back(std::make_unique<StockUserInfo>());
             g_nUserStockList = 2;
         },
         [] { return g_ayUserStock.empty() && g_nUserStockList == -1; }},
        {"recent list", [] { g_ayRecentBrowse.push_back(std::make_unique<StockUserInfo>()); },
         [] { return g_ayRecentBrowse.empty(); }},
        {"chart object makers",
         [] {
             // The maker only raises the flag and returns no object. The lambda captures nothing
             // and reaches the flag because it sits at namespace scope.
             SetChartObjectMaker(ChartObjectKind::FenshiAnalysis, [](const QMBCOrvRect&, QMBCMsgWnd*) {
                 g_madeByTestMaker = true;
                 return std::unique_ptr<QMBCBase>();
             });
         },
         [] { return !testMakerStillInstalled(); }},
        {"console sink", [] { platform::SetConsoleSink([](std::string_view) { g_heardByTestSink = true; }); },
         [] { return !testSinkStillInstalled(); }},
        {"device identifier", [] { SetSysUDID("udid"); }, [] { return GetSysUDID().empty(); }},
    };
    // The rows are independent: whatever one changes is reset before the next begins.
    for (const GlobalObjectsCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // ConfigHome resets the globals in its destructor, not in its constructor, so the
            // closing brace of this block is the step under test.
            ConfigHome dirty;
            c.change();
            // If the change did not show, the check after the reset would prove nothing, so the
            // test stops here. The home is still destroyed on that early return, and the reset
            // still runs.
            ASSERT_FALSE(c.asAtStart()) << "the change shows";
        }
        ConfigHome next;
        // Ask only once per home: some probes change what they look at. A second call in the
        // request-counter row would get the second number and fail.
        EXPECT_TRUE(c.asAtStart());
    }
}

// Calls the reset directly, without a ConfigHome, so it is seen to work with no credential store
// or fresh folders set up by the test. The sample takes in objects, a plain number, the packet
// index and the device identifier.
TEST(GlobalObjectsTest, ResetLeavesEveryLayerAsANewProcessHasIt) {
    g_pComm = std::make_unique<QMBCCommDataManager>();
    g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
    g_nJYLoginFlag = 1;
    QMBPacketIndex(1);
    SetSysUDID("udid");
    ResetGlobalObjects();
    EXPECT_EQ(g_pComm, nullptr);
    EXPECT_EQ(g_pDefStyle, nullptr);
    EXPECT_EQ(g_nJYLoginFlag, 0);
    // The argument 1 above moved the index; 0 asks for it without expecting a move.
    EXPECT_EQ(QMBPacketIndex(0), 0);
    EXPECT_TRUE(GetSysUDID().empty());
}
