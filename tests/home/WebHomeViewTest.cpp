// The web home view and its overlay: the page's information request written
// anew, the pushes, the home page's functions with too few, enough and more
// parameters, every menu-site kind, the overlay's pages and branch map, and
// the customer profile and data text of the web home page controller.
#include "../shell/ShellTestSupport.h"
#include "HomeTestSupport.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "chat/QMBIMLoginAndUserInfoData.h"
#include "home/QMBHomePageDZDPromptDlg.h"
#include "home/QMBHomepageInfoContentDialog.h"
#include "home/QMBIMPopMsgDialog.h"
#include "home/VQLoginAccountInfo.h"
#include "home/ordercenter/VQPLOrderCenterViewController.h"
#include "home/VQUIInnerShowView.h"
#include "home/QMBHomepageDialog.h"
#include "home/QMBHomepageNoPrivilegeDialog.h"
#include "home/VQUIWebHomeView.h"
#include "home/VQWebHomeViewController.h"
#include "home/webbridge/VQWebViewCommData.h"
#include "news/QMBInfoPrivilegeData.h"
#include "news/QMBJumpToZXMenuSite.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "platform/ScriptedLocation.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "shell/ShellGlobals.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// These lines carry no section header; SetUp puts "[SystemSetting]" in front when it writes the
// ini file. The menu-site cases expect addresses built on the hosts given here, so a changed host
// has to change in those expectations as well.
constexpr const char* kWebHomeSites =
    "FirmWebSite=https://www.firm.example\r\nStockSearchSite=https://so.firm.example\r\n"
    "InvestSchoolSite=https://xy.firm.example\r\nAssetManageSite=https://zg.firm.example\r\n";
// "10" readable, "81" of another level.
constexpr const char* kWebHomeRights = "10&财讯精选&1016&2/81&收盘综述&1006&3";

// Builds a message as the page would send it: the prefix, the function name with its callback,
// then one marker for each argument. For example msg("TP_FUNCINFONAME", {"80", "x"}) ends in
// "[JSOCArguKey]80[JSOCArguKey]x". An empty argument still gets its marker, so it keeps its place.
std::string msg(const std::string& function, const std::vector<std::string>& args) {
    std::string text = "[JSOCMsgPrefix][JSOCFuncKey]" + function + "|cb(%@);";
    for (const std::string& arg : args) text += "[JSOCArguKey]" + arg;
    return text;
}

// Depth first, and the root itself counts as a match. The dynamic_cast also accepts classes
// derived from T. A null root gives nullptr, and the pointer returned is borrowed from the view
// tree.
template <class T>
T* findView(platform::UIView* root) {
    if (!root) return nullptr;
    if (auto* found = dynamic_cast<T*>(root)) return found;
    for (const auto& child : root->subviews())
        if (T* found = findView<T>(child.get())) return found;
    return nullptr;
}

// In any window of the application (dialogs go to the first one).
template <class T>
T* findShown() {
    // Windows are searched in the application's order and the first match wins.
    for (platform::UIWindow* shown : platform::UIApplication::sharedApplication().windows())
        if (T* found = findView<T>(shown)) return found;
    return nullptr;
}

// Fixture that puts one web home view inside a navigation controller in a real window, without a
// server. Tests queue page messages or call the view directly, move the virtual clock, then look
// at the alerts, the overlay, the dialog stack and the navigation depth. Login data, rights map,
// configuration and navigation pointer are globals, so SetUp fills them before the view is made
// and the tests read the view against those values.
class WebHomeViewTest : public shelltest::LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        // The configuration object is replaced by one pointed at an ini file in this test's own
        // folder, after the loaded flag is reset, so the site addresses come from kWebHomeSites.
        const std::string ini = docs.root() + "/web-home-sites.ini";
        testsupport::writeFile(ini, std::string("[SystemSetting]\r\n") + kWebHomeSites);
        const QMBCHqDataBuffer path(ini.c_str());
        QMBCSystermConfig::ResetLoadedFlag();
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pSystermConfig->InitPath(&path);
        // The login record is a global, so it is zeroed first; otherwise fields set by an earlier
        // test would show up in the addresses and texts checked here.
        std::memset(&loginData, 0, sizeof loginData);
        SetRecordField(loginData.userCode, "10880001");
        SetRecordField(loginData.khBranch, "8001");
        // The plus and the slash are there on purpose: in a query they must be percent-encoded,
        // and the kind 2 menu case expects this token as k%2By%2F1.
        SetRecordField(loginData.osKey, "k+y/1");
        SetRecordField(loginData.accountKind, "1");
        // File names are appended to this path directly, so it has to end in a separator. An empty
        // path stops the set-up before anything is written.
        folder = VQUIWebHomeView::GetLocalHomeHtmlPath().GetNsString().value_or("");
        ASSERT_FALSE(folder.empty());
        std::filesystem::create_directories(folder);
        testsupport::writeFile(folder + "home.html", "<html><body>home</body></html>");
        testsupport::writeFile(folder + "about.html", "<html><body>about</body></html>");
        // This page really exists, so when the overlay refuses it the reason is its place outside
        // the home folder and not a missing file.
        testsupport::writeFile(docs.root() + "/outside.html", "<html><body>out</body></html>");
        ResetZXMapGlobals();
        // Site 10 is the readable one and site 81 the one without rights; the rights cases below
        // depend on this pair.
        ASSERT_TRUE(QMBJumpToZXZhongXin::ResetZXMap(kWebHomeRights));
        // The window is 768 high but the home view only 700. The overlay tests count from the
        // view: 700 less the 44 of the title bar leaves the 656 they expect.
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
        root = std::make_shared<platform::UIViewController>();
        nav = std::make_shared<platform::UINavigationController>(root);
        window->setRootViewController(nav);
        // The global is a plain pointer and owns nothing; the fixture's nav keeps the controller
        // alive, and TearDown clears the global before letting nav go.
        g_navigationController = nav.get();
        view = platform::New<VQUIWebHomeView>(CGRectMake(0, 0, 1024, 700));
        root->view()->addSubview(view);
        view->setLocalHomePage(folder + "home.html");
        // Work left over from building the view runs first and its alerts are dropped, so a test
        // sees just the alerts it caused itself.
        loop->runPending();
        alerts.clear();
    }
    // The order matters. Animations and pending work finish while the views still exist, the
    // global pointer is cleared before its controller is released, and the view leaves its parent
    // before the controllers and the window go. The base class comes last because it took part
    // first in SetUp.
    void TearDown() override {
        platform::UIAnimationService::shared().finishAll();
        loop->runPending();
        g_navigationController = nullptr;
        view->removeFromSuperview();
        view.reset();
        window->setRootViewController(nullptr);
        nav.reset();
        root.reset();
        window.reset();
        std::memset(&loginData, 0, sizeof loginData);
        ResetZXMapGlobals();
        LaunchTest::TearDown();
    }
    // Messages take the same normalising step before they reach the view's queue. One that does
    // not normalise fails the test here and is not queued.
    void queue(const std::string& message) {
        const auto normalised = jsocbridge::NormaliseMessage(message);
        ASSERT_TRUE(normalised) << message;
        view->AddRequestCommData(*normalised);
    }
    // Moves the virtual clock by exactly one pump interval, which lets the view take up a queued
    // message without real waiting.
    void pump() { loop->advance(VQUIWebInnerView::kPumpSeconds); }
    bool overlayShown() const { return view->innerShowView && !view->innerShowView->isHidden(); }
    // The overlay's page once its load began ("" without one).
    std::string overlayURL() const {
        // overlayShown comes first because it also covers a missing overlay. The last test is
        // needed too: with neither a base view nor a web view both pointers are null and would
        // compare equal.
        const auto& overlay = view->innerShowView;
        if (!overlayShown() || overlay->baseFrameView != overlay->webInfoView.get() || !overlay->webInfoView) return "";
        return shownURL(*overlay->webInfoView);
    }
    static std::string shownURL(QMBUIBaseInnerWebView& panel) {
        platform::UIWebView* web = panel.innerWebView();
        if (!web) return "";
        // The request is filled in while the web engine handles events, so this waits for an
        // address with a time limit. On a timeout the text stays empty and the caller's comparison
        // reports it.
        testsupport::processEventsUntil([&] { return !web->request().URL.empty(); }, 10.0);
        return web->request().URL;
    }
    bool overlayMap() const {
        const auto& overlay = view->innerShowView;
        // The map view is kept after it is closed, so its existence alone proves nothing; it must
        // also be the overlay's current base view.
        return overlayShown() && overlay->zjyybView && overlay->baseFrameView == overlay->zjyybView.get();
    }
    // The root controller counts as one, so 1 means nothing was pushed and 2 means one page lies
    // on top of the home page.
    std::size_t pages() const { return nav->viewControllers().size(); }
    // A fresh view state between cases.
    void resetCase() {
        alerts.clear();
        // Runs over a copy of the stack, since dismissing a dialog takes it off the stack and
        // would disturb a loop over the original.
        for (QMBHomepageDialog* shown : std::vector<QMBHomepageDialog*>(QMBHomepageDialog::dialogStack()))
            shown->dismissAnimated(false);
        // The cases test this pointer for null to learn whether a dialog was made, so one left
        // from the case before would count as theirs.
        view->privilegeDlg.reset();
        view->OnCloseView(view->innerShowView.get());
        view->innerShowView->removeAllSubView();
        while (nav->viewControllers().size() > 1) nav->popViewControllerAnimated(false);
        // The sending buffer is emptied and the waiting requests are cancelled through the page's
        // own message route. A request left in the list would make the next case count one too
        // many. The alerts were cleared above, so the cancelling itself must raise none.
        view->m_strSending.Empty();
        queue("[JSOCMsgPrefix][JSOCFuncKey]CancelAllRequest|x");
        pump();
    }

    std::string folder;
    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<platform::UIViewController> root;
    std::shared_ptr<platform::UINavigationController> nav;
    std::shared_ptr<VQUIWebHomeView> view;
    platform::ScriptedLocation location;
};

// The no-rights dialog shows instead of any alert.
const std::vector<std::string> kNoRightsShown = {};

}  // namespace

// The view does not pass the page's text on as it is. It reads the lines, puts the action first,
// ends every line with CR LF and gives nothing at all when one line is not acceptable. So
// "StockCode=600000" followed by "Action=81" comes back with the two lines swapped, while one
// unknown key refuses the whole request.
TEST(WebHomeTextTest, ThePagesInformationRequestIsWrittenAnew) {
    struct Case {
        const char* name;
        std::string page;
        std::optional<std::string> written;
    };
    // The accepted rows use the actions 79, 80 and 81. In the NUL row the explicit length 24 keeps
    // the zero byte: 9 characters, CR LF, 10 characters, the NUL, the x and the literal's own
    // terminator. Without a length the string would end at "HsString=1" and the row would test an
    // ordinary request.
    const Case cases[] = {
        {"a column list", "Action=80\r\nMaxCount=5\r\nStartPos=0\r\nHsString=10\r\nVolume=5",
         "Action=80\r\nMaxCount=5\r\nStartPos=0\r\nHsString=10\r\nVolume=5\r\n"},
        {"plain line feeds and a trailing break", "Action=79\nStockCode=600000\nMaxCount=10\n",
         "Action=79\r\nStockCode=600000\r\nMaxCount=10\r\n"},
        {"the action anywhere", "StockCode=600000\r\nAction=81", "Action=81\r\nStockCode=600000\r\n"},
        {"the variant lines", "Action=80\r\nDirection=3\r\nOp_type=1\r\nmenu_kind=3",
         "Action=80\r\nDirection=3\r\nOp_type=1\r\nmenu_kind=3\r\n"},
        {"another action", "Action=25002\r\nMaxCount=5", std::nullopt},
        {"a trade action", "Action=117\r\nMaxCount=5", std::nullopt},
        {"no action", "MaxCount=5\r\nHsString=10", std::nullopt},
        {"an empty text", "", std::nullopt},
        {"an unknown key", "Action=80\r\nAccount=1", std::nullopt},
        {"the page's own request number", "Action=80\r\nReqno=7", std::nullopt},
        {"a key written twice", "Action=80\r\nHsString=10\r\nHsString=11", std::nullopt},
        {"the action twice", "Action=80\r\nAction=81", std::nullopt},
        {"an \"=\" in a value", "Action=80\r\nHsString=10=Action=25000", std::nullopt},
        {"a carriage return inside a line", "Action=80\r\nHsString=10\rAction=25000", std::nullopt},
        {"a line without a key", "Action=80\r\n10", std::nullopt},
        {"a NUL in a value", std::string("Action=80\r\nHsString=1\0x", 24), std::nullopt},
        {"keys are case sensitive", "action=80", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VQUIWebHomeView::InfoRequestText(c.page), c.written);
    }
}

// The value goes into a single-quoted JavaScript string, so a bare quote would end it early and a
// raw line break would be a syntax error.
TEST(WebHomeTextTest, PushesQuoteTheirValues) {
    EXPECT_EQ(VQUIWebHomeView::PushScript("SetSYSUserInfo", "1|a|"), "SetSYSUserInfo('yy:yy', '1|a|');");
    EXPECT_EQ(VQUIWebHomeView::PushScript("SetIMMessageInfo", ""), "SetIMMessageInfo('yy:yy', '');");
    // The input holds a quote, one backslash, a carriage return and a line feed; each comes out as
    // a two-character escape, so the script stays on one line.
    EXPECT_EQ(VQUIWebHomeView::PushScript("SetSYSUserStock", "it's\\\r\n"),
              "SetSYSUserStock('yy:yy', 'it\\'s\\\\\\r\\n');");
}

// Filling has two thresholds. Too few cells change nothing. With enough cells the two account
// fields are written first, and if both are empty the rest is left alone and the result is still
// -1. One account of the two is enough for a full fill and a result of 1.
TEST(WebHomeProfileTest, RightsCellsFillTheProfile) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> cells;
        int result;
        std::string fund, account, level, services;
    };
    auto row = [](const std::string& fund, const std::string& account, std::size_t count) {
        std::vector<std::string> cells = {fund, account, "vq1", "金卡", "1280", "p", "m@x", "李华",
                                          "10&a&1&2", "021", "1", "2/稳健", "服务"};
        // Cuts or pads the thirteen cells: 12 drops the last one, the service text, and 15 adds
        // two cells reading "more", which must not change the result.
        cells.resize(count, "more");
        return cells;
    };
    const Case cases[] = {
        {"thirteen cells", row("F1", "A1", 13), 1, "F1", "A1", "金卡", "服务"},
        {"more cells", row("F1", "A1", 15), 1, "F1", "A1", "金卡", "服务"},
        {"twelve cells leave it", row("F1", "A1", 12), -1, "", "", "", ""},
        {"no cells", std::nullopt, -1, "", "", "", ""},
        {"only the fund account", row("F1", "", 13), 1, "F1", "", "金卡", "服务"},
        {"both accounts empty: only those two", row("", "", 13), -1, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VQLoginAccountInfo info;
        // The starting values tell a field left untouched from one overwritten with an empty text.
        // In the case with both accounts empty the fund account turns from "old" into "" while the
        // level stays "old level".
        info.userFundAcc = "old";
        info.userAccountLevel = "old level";
        const int result = info.setPrivelegeDataByArray(c.cells ? &*c.cells : nullptr, 7);
        EXPECT_EQ(result, c.result);
        // Whether the accounts are written depends on the cell count alone and not on the result,
        // so this is worked out apart from c.result.
        const bool stored = c.cells && c.cells->size() > VQLoginAccountInfo::kMinCells;
        EXPECT_EQ(info.userFundAcc, stored ? c.fund : "old");
        EXPECT_EQ(info.userAccountLevel, result == 1 ? c.level : "old level");
        EXPECT_EQ(info.userServiceInfo, result == 1 ? c.services : "");
        if (result == 1) {
            EXPECT_EQ(info.userAccount, c.account);
            EXPECT_EQ(info.userFenXianFlag, "2/稳健");
            EXPECT_EQ(info.userLanMuList, "10&a&1&2");
            EXPECT_EQ(info.userFenXianState, "") << "never filled";
        }
    }
    // Clearing and defaulting differ: after clearing the fields hold no value at all, while
    // defaultValue gives the holding time an empty text.
    VQLoginAccountInfo info;
    info.clearAccountInfo();
    EXPECT_FALSE(info.userFundAcc);
    EXPECT_FALSE(info.userHoldTime);
    info.defaultValue();
    EXPECT_EQ(info.userHoldTime, "");
}

// GetDataArray lays the asked rows end to end in one flat list, with no mark where a row ends.
TEST(WebHomeProfileTest, GridRowsAsCells) {
    auto parsed = [](std::string text) {
        auto reply = std::make_unique<QMBCJyDataParse>();
        CommNotifyInfo record = mgrtest::completeRecord(text);
        reply->NewExecute(&record);
        return reply;
    };
    // The rows differ in width on purpose: two titles, three cells with an empty one in the
    // middle, then a single cell. The empty cell must keep its place and the short row must not be
    // padded.
    const auto grid = parsed(hometest::replyText("Action=25000\r\nErrorNo=0\r\n", {{"t0", "t1"}, {"a", "", "c"}, {"d"}}));
    const auto empty = parsed("Action=25000\r\nErrorNo=0\r\n");
    struct Case {
        const char* name;
        const QMBCJyDataParse* reply;
        bool withArray;
        int first, count;
        bool result;
        std::vector<std::string> cells;
    };
    // Row 0 is the title row, so data starts at row 1. A count beyond the end is cut short: five
    // rows from row 1 give the two there are, "a", "", "c" and "d". A start past the last row,
    // here 3, is a failure and leaves the list empty.
    const Case cases[] = {
        {"row 1", grid.get(), true, 1, 1, true, {"a", "", "c"}},
        {"rows 1 and 2", grid.get(), true, 1, 5, true, {"a", "", "c", "d"}},
        {"the title row", grid.get(), true, 0, 1, true, {"t0", "t1"}},
        {"past the rows", grid.get(), true, 3, 1, false, {}},
        {"no table", empty.get(), true, 1, 1, false, {}},
        {"no reply", nullptr, true, 1, 1, false, {}},
        {"no array", grid.get(), false, 1, 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> cells;
        EXPECT_EQ(VQWebHomeViewController::GetDataArray(c.withArray ? &cells : nullptr, c.reply, c.first, c.count), c.result);
        EXPECT_EQ(cells, c.cells);
    }
}

// The text is one line of values, each closed by a bar, with the login record's values first, then
// the profile's, then the last address and login time. A slash inside a value also becomes a bar,
// so F/1 arrives as two values and 2026/12/15 as three.
TEST(WebHomeProfileTest, TheCustomerDataText) {
    std::memset(&loginData, 0, sizeof loginData);
    SetRecordField(loginData.userCode, "10880001");
    SetRecordField(loginData.khBranch, "8001");
    SetRecordField(loginData.fundAccount, "F/1");
    SetRecordField(loginData.userName, "\xD5\xC5\xC8\xFD");  // GBK
    SetRecordField(loginData.osKey, "k+y/1");
    // These globals outlive the test, which has no fixture to restore them, so the old values are
    // kept and put back at the end.
    const std::string oldAddr = g_nsLastNetAddr, oldTime = g_nsLastLoginTime;
    g_nsLastNetAddr = "10.0.0.1";
    g_nsLastLoginTime = "2026/12/15 09:30";
    VQLoginAccountInfo info;
    info.userLanzoBi = "1|2";
    info.userAccountLevel = "金卡";
    info.userManagerPhone = "021";
    // The quote here and the line break in the manager's name below pass through unchanged;
    // escaping them for the script is the work of PushScript.
    info.userManagerEMail = "it's@x";
    info.userManagerName = "李\r\n华";
    info.userFenXianFlag = "2/稳健型";
    info.userFenXianLevel = "1";
    info.userServiceInfo = "\"服务\"";
    EXPECT_EQ(VQWebHomeViewController::CustomerDataText(info),
              "1|10880001|8001|F|1|张三|k+y|1|1|2|金卡|021|it's@x|李\r\n华|2|稳健型|1|\"服务\"|10.0.0.1|2026|12|15 09:30|");
    // Before any rights reply: the login's values and empty ones.
    EXPECT_EQ(VQWebHomeViewController::CustomerDataText(VQLoginAccountInfo{}),
              "1|10880001|8001|F|1|张三|k+y|1|||||||||10.0.0.1|2026|12|15 09:30|");
    // The token goes back in the firm's addresses: read whole or not at all.
    SetRecordField(loginData.osKey, "k\xFFy");
    // The name keeps its readable part elsewhere, but a token with an undecodable byte becomes one
    // empty value. Ten bars follow the name: one closing the name, one for the token and eight for
    // the unfilled profile values.
    EXPECT_EQ(VQWebHomeViewController::CustomerDataText(VQLoginAccountInfo{}),
              "1|10880001|8001|F|1|张三||||||||||10.0.0.1|2026|12|15 09:30|");
    g_nsLastNetAddr = oldAddr;
    g_nsLastLoginTime = oldTime;
    std::memset(&loginData, 0, sizeof loginData);
}

// The customer's name, risk level and horizon from the login record with
// bytes that do not decode: the profile a rights reply fills keeps the rest
// with U+FFFD in their place.
TEST_F(WebHomeViewTest, TheProfileKeepsTheReadablePartOfTheCustomerTexts) {
    // Thirteen cells, the least that fills the profile; with fewer the customer's texts checked
    // below would not be reached.
    const std::vector<std::string> cells{"F1", "10880001", "vq", "a", "b", "c", "d", "e", "80&a&1005&2", "f", "1",
                                         "2/x", "g"};
    for (const hometest::UndecodableCustomer& r : hometest::undecodableCustomers()) {
        SCOPED_TRACE(r.name);
        SetRecordField(loginData.userName, r.userName);
        SetRecordField(loginData.fxdj, r.fxdj);
        SetRecordField(loginData.holdTime, r.holdTime);
        // The reply leads with a title row because the customer's cells are expected in the row
        // after it.
        std::string text = hometest::replyText("Action=25000\r\nErrorNo=0\r\n", {std::vector<std::string>(13, "t"), cells});
        CommNotifyInfo record = mgrtest::completeRecord(text);
        QMBCJyDataParse reply;
        reply.NewExecute(&record);
        const auto page = std::make_shared<VQWebHomeViewController>();
        // The controller is not shown in this test, so the profile that OnCommNotify fills is
        // supplied by hand before the call.
        page->loginInfo = std::make_unique<VQLoginAccountInfo>();
        page->OnCommNotify(reply);
        EXPECT_EQ(page->loginInfo->userName, r.shownName);
        EXPECT_EQ(page->loginInfo->userLevel, r.level);
        EXPECT_EQ(page->loginInfo->userHoldTime, r.horizon);
    }
}

// Each case sends one message through the queue and checks every visible effect together, so an
// effect that should not happen is caught as well as one that is missing.
TEST_F(WebHomeViewTest, TheHomePagesFunctions) {
    struct Case {
        const char* name;
        std::string message;
        std::vector<std::string> alerts;
        bool pumpAgain;
        bool overlay;     // the overlay shows
        bool sent;        // an information request waits to go
        bool noRights;    // the no-rights dialog
        std::size_t queued;
    };
    const std::string map = "最近营业部";
    // The closing "x" is not counted as a parameter in the case names. The pump stops once a
    // main-menu or open-URL call has enough parameters, even if the address is refused, and while
    // an information request waits for its reply. It goes on after calls with too few parameters,
    // refused information lists and unknown functions. The rows with an empty site skip the rights
    // test, so their refusal comes from the request text.
    const Case cases[] = {
        {"main menu without parameters", msg("TP_FUNCMAINMENU", {"x"}), {}, true, false, false, false, 0},
        {"main menu with one", msg("tp_funcmainmenu", {"a", "x"}), {}, true, false, false, false, 0},
        {"main menu with two: an alert", msg("TP_FUNCMAINMENU", {"a", "b", "x"}), {"a\r\nb"}, false, false, false, false, 0},
        {"main menu with three: one per line", msg("TP_FUNCMAINMENU", {"a", "b", "c", "x"}), {"a\r\nb\r\nc"}, false, false,
         false, false, 0},
        {"main menu with four", msg("TP_FUNCMAINMENU", {"a", "b", "c", "d", "x"}), {"a\r\nb\r\nc\r\nd"}, false, false,
         false, false, 0},
        {"main menu with five: the branch map", msg("TP_FUNCMAINMENU", {map, "6", "A2", "", "3007", "x"}), {}, false, true,
         false, false, 0},
        {"main menu with six", msg("TP_FUNCMAINMENU", {map, "6", "A2", "", "3007", "more", "x"}), {}, false, true, false,
         false, 0},
        {"main menu of an unknown kind", msg("TP_FUNCMAINMENU", {"新", "9", "", "", "", "x"}),
         {"未知功能菜单，请确认此项功能：新"}, false, false, false, false, 0},
        {"open URL with one", msg("TP_FUNCOPENURL", {"file", "x"}), {}, true, false, false, false, 0},
        {"open URL with two: a page of the folder", msg("TP_FUNCOPENURL", {"file", "about.html", "x"}), {}, false, true,
         false, false, 0},
        {"open URL with three", msg("TP_FUNCOPENURL", {"FILE", "about.html", "more", "x"}), {}, false, true, false, false,
         0},
        {"open URL leaving the folder", msg("TP_FUNCOPENURL", {"file", "../outside.html", "x"}), {}, false, false, false,
         false, 0},
        {"open URL of another scheme", msg("TP_FUNCOPENURL", {"URL", "javascript:alert(1)", "x"}), {}, false, false, false,
         false, 0},
        {"information page with one", msg("TP_FUNCINFONAME", {"80", "x"}), {}, true, false, false, false, 0},
        {"information list of a readable site", msg("TP_FUNCSHOWINFO", {"t", "10", "Action=80\r\nHsString=10"}), {},
         false, false, true, false, 1},
        {"information list without a site", msg("TP_FUNCSHOWINFO", {"Action=80\r\nHsString=81"}), {}, false, false, true,
         false, 1},
        {"information list of one parameter: no rights test", msg("TP_FUNCSHOWINFO", {"81", "Action=80\r\nHsString=81"}),
         {}, false, false, true, false, 1},
        {"information list without rights", msg("TP_FUNCSHOWINFO", {"t", "81", "Action=80\r\nHsString=81"}), kNoRightsShown, true,
         false, false, true, 0},
        {"information list of another action", msg("TP_FUNCSHOWINFO", {"t", "10", "Action=25000\r\nAccount=1"}),
         {"无效参数"}, true, false, false, false, 0},
        {"information list with a line break in a value", msg("TP_FUNCSHOWINFO", {"t", "", "Action=80\r\nHsString=1\rX=2"}),
         {"无效参数"}, true, false, false, false, 0},
        {"information list with an unknown key", msg("TP_FUNCSHOWINFO", {"t", "", "Action=80\r\nAccount=1"}), {"无效参数"},
         true, false, false, false, 0},
        {"a function nobody knows", msg("TP_Other", {"a", "x"}),
         {"我不知道你从哪里来，但是你必须离开！！！", "未知接口函数：TP_Other=='a', 'x'"}, true, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetCase();
        queue(c.message);
        pump();
        // The device knows where it is, so a branch map shown has its fix.
        location.fix(31.2304, 121.4737);
        EXPECT_EQ(alertMessages(), c.alerts);
        EXPECT_EQ(view->pumpScheduled(), c.pumpAgain);
        EXPECT_EQ(overlayShown(), c.overlay);
        // The buffer counts only while the view is sending; otherwise an empty text stands in and
        // the prefix test below must come out false.
        const std::string waiting = view->m_cBeSending ? hometest::bufferText(view->m_strSending) : std::string();
        EXPECT_EQ(waiting.rfind("Action=80\r\n", 0) == 0, c.sent) << waiting;
        EXPECT_EQ(view->privilegeDlg != nullptr, c.noRights);
        if (c.noRights) {
            EXPECT_TRUE(view->privilegeDlg->visible());
            ASSERT_TRUE(view->privilegeDlg->pData);
            EXPECT_EQ(view->privilegeDlg->pData->menuSite, "81");
        }
        // The list may not exist yet, which counts as no requests.
        EXPECT_EQ(view->requestList() ? view->requestList()->size() : 0u, c.queued);
        if (c.sent) {
            // The request stays at the head of the list while it is under way. The number in the
            // text is the view's own, which is why a Reqno written by the page is refused in
            // InfoRequestText.
            const auto& head = view->requestList()->front();
            EXPECT_TRUE(head->isRequesting);
            EXPECT_NE(waiting.find("\r\nReqno=" + std::to_string(head->requestIndex) + "\r\n"), std::string::npos);
        }
    }
}

TEST_F(WebHomeViewTest, TheInformationPageOpensAContentDialog) {
    // The [bl] marks in the menu number stand for spaces, so 80[bl]1[bl]2 must reach the dialog as
    // "80 1 2".
    queue(msg("TP_FUNCINFONAME", {"80[bl]1[bl]2", "投资晨报", "x"}));
    pump();
    const auto& stack = QMBHomepageDialog::dialogStack();
    auto* dialog = stack.empty() ? nullptr : dynamic_cast<QMBHomepageInfoContentDialog*>(stack.back());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "投资晨报");
    ASSERT_NE(dialog->m_pInfoBase(), nullptr);
    EXPECT_EQ(hometest::bufferText(dialog->m_pInfoBase()->m_sMenuID), "80 1 2");
    // No further message is taken up while the dialog is open.
    EXPECT_FALSE(view->pumpScheduled());
    dialog->cancel();
    // The dialog goes once its fade has ended.
    platform::UIAnimationService::shared().finishAll();
    loop->runPending();
}

TEST_F(WebHomeViewTest, MenuSiteKinds) {
    struct Case {
        const char* name;
        bool record;
        int kind;
        std::string child;
        std::vector<std::string> alerts;
        std::string url;    // the overlay's page ("" none)
        bool map;
        bool orderCentre;
        bool noRights;
    };
    // For kind 2 the path is joined to the firm's address and the login values follow as a query.
    // Joined that way, "@evil.example/x" would make the firm's name the user part and evil.example
    // the host, so nothing opens. Kinds 5 and 7 are expected to do nothing that shows.
    const Case cases[] = {
        {"no record", false, 0, "", {"无效的点击Item"}, "", false, false, false},
        {"kind -1", true, -1, "", {"未知功能ID定义，请确认此项功能：名称"}, "", false, false, false},
        {"kind 0 readable: the news centre", true, 0, "10", {}, "", false, false, false},
        {"kind 0 without rights", true, 0, "81", kNoRightsShown, "", false, false, true},
        {"kind 1", true, 1, "https://so.firm.example/StockInfo/report.htm", {}, "https://so.firm.example/StockInfo/report.htm",
         false, false, false},
        {"kind 1 of another scheme", true, 1, "file:///etc/passwd", {}, "", false, false, false},
        {"kind 2: the firm's address with the token", true, 2, "/do/main/mycurrency?", {},
         "https://www.firm.example/do/main/mycurrency?callid=ZZ&acctype=1&custid=10880001&operway=d&orgid=8001&token=k%2By%2F1",
         false, false, false},
        {"kind 2 cannot take the token elsewhere", true, 2, "@evil.example/x", {}, "", false, false, false},
        {"kind 2 with another host's path", true, 2, "//evil.example/x", {}, "", false, false, false},
        {"kind 4: the ordering centre", true, 4, "0x0301", {}, "", false, true, false},
        {"kind 5", true, 5, "", {}, "", false, false, false},
        {"kind 6: the branch map", true, 6, "", {}, "", true, false, false},
        {"kind 7", true, 7, "", {}, "", false, false, false},
        {"kind 8 without a waiting message", true, 8, "", {}, "", false, false, false},
        {"kind 9", true, 9, "", {"未知功能菜单，请确认此项功能：名称"}, "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetCase();
        // The record stays owned by this variable; DealMenuSite gets a plain pointer for the
        // length of the call.
        const auto site = QMBJumpToZXMenuSite::GetJumpMenuSite(c.kind, "p", c.child, "1");
        view->DealMenuSite(c.record ? site.get() : nullptr, "名称");
        EXPECT_EQ(alertMessages(), c.alerts);
        EXPECT_EQ(overlayURL(), c.url);
        EXPECT_EQ(overlayMap(), c.map);
        // The overlay may be visible only with a page or the map in it, so a refused address must
        // not leave an empty overlay on the screen.
        EXPECT_EQ(overlayShown(), !c.url.empty() || c.map);
        EXPECT_EQ(view->privilegeDlg != nullptr, c.noRights);
        if (c.noRights) {
            EXPECT_TRUE(view->privilegeDlg->visible());
            ASSERT_TRUE(view->privilegeDlg->pData);
            EXPECT_EQ(view->privilegeDlg->pData->menuSite, "81");
        }
        // The ordering centre is pushed onto the navigation stack and does not use the overlay,
        // hence a depth of 2 for that kind and 1 for the others.
        EXPECT_EQ(pages(), c.orderCentre ? 2u : 1u);
        if (c.orderCentre) {
            auto* centre = dynamic_cast<VQPLOrderCenterViewController*>(nav->topViewController());
            ASSERT_NE(centre, nullptr);
            EXPECT_TRUE(centre->bInitAllControls);
            view->QuitOrderCenter();
            EXPECT_EQ(pages(), 1u);
        }
    }
}

// Both menus open a dialog on the shared stack. The first is dismissed before the second opens, so
// that a size of 1 proves the second one came up.
TEST_F(WebHomeViewTest, StatementAndChatMenusOpenTheirDialogs) {
    const auto& stack = QMBHomepageDialog::dialogStack();
    const auto statement = QMBJumpToZXMenuSite::GetJumpMenuSite(3, "p", "", "1");
    view->DealMenuSite(statement.get(), "电子账单");
    platform::UIAnimationService::shared().finishAll();
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_NE(dynamic_cast<QMBHomePageDZDPromptDlg*>(stack.back()), nullptr);
    stack.back()->dismissAnimated(false);

    // The chat pop-up opens on the first waiting message.
    QMBIMLoginAndUserInfoData* engine = QMBIMLoginAndUserInfoData::CreateCommHandle();
    ASSERT_NE(engine, nullptr);
    // Each waiting message is a text and a title split by a bar. The pop-up must show both halves
    // of the first one.
    engine->m_ayShowMsg = {"今日开市|系统公告", "第二条|服务通知"};
    const auto chat = QMBJumpToZXMenuSite::GetJumpMenuSite(8, "p", "", "1");
    view->DealMenuSite(chat.get(), "系统消息");
    platform::UIAnimationService::shared().finishAll();
    ASSERT_EQ(stack.size(), 1u);
    auto* popup = dynamic_cast<QMBIMPopMsgDialog*>(stack.back());
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->shownPage().find("系统公告"), std::string::npos);
    EXPECT_NE(popup->shownPage().find("今日开市"), std::string::npos);
    popup->dismissAnimated(false);
    // The handle is released after the pop-up that shows its messages has been dismissed.
    QMBIMLoginAndUserInfoData::ReleaseCommHandle();
}

// PopDialog is given a title and finds the record through the rights map, so 收盘综述 leads to site
// 81.
TEST_F(WebHomeViewTest, NoRightsByTitleAndTheOrderingCentreOfAProduct) {
    view->PopDialog(std::string("收盘综述"));
    ASSERT_NE(view->privilegeDlg, nullptr);
    EXPECT_TRUE(view->privilegeDlg->visible());
    ASSERT_TRUE(view->privilegeDlg->pData);
    EXPECT_EQ(view->privilegeDlg->pData->menuSite, "81");
    EXPECT_EQ(view->privilegeDlg->delegate.get(), static_cast<platform::Trackable*>(view.get()));
    EXPECT_EQ(alertMessages(), kNoRightsShown);
    view->privilegeDlg->dismissAnimated(false);
    // Dropped so that the next check for a dialog cannot be met by this one.
    view->privilegeDlg.reset();
    // A title outside the menu table gives a dialog without a record, whose
    // buttons then do nothing.
    view->PopDialog(std::string("no such title"));
    ASSERT_NE(view->privilegeDlg, nullptr);
    EXPECT_FALSE(view->privilegeDlg->pData);
    view->privilegeDlg->dismissAnimated(false);
    // Without a product record nothing is pushed and the depth stays 1.
    view->GotoOrderCenter(nullptr);
    EXPECT_EQ(pages(), 1u);
    // The last two arguments are the other way round from the rights text, which has 1006 before
    // 3.
    view->GotoOrderCenter(QMBInfoPrivilegeData::GetPrivilegeData("81", "收盘综述", "3", "1006"));
    ASSERT_EQ(pages(), 2u);
    EXPECT_NE(dynamic_cast<VQPLOrderCenterViewController*>(nav->topViewController()), nullptr);
}

TEST_F(WebHomeViewTest, TheOverlay) {
    VQUIInnerShowView& overlay = *view->innerShowView;
    // The expected address uses the resolved path, since the folder may be reached through
    // symbolic links or hold redundant parts.
    const std::string about = "file://" + std::filesystem::weakly_canonical(folder + "about.html").string();
    struct Case {
        const char* name;
        std::string address, type;
        bool loads;
        std::string url;
    };
    // The type decides how the address is read: the same page loads as a file in either letter
    // case but is refused as a URL. A file address must lead to a page inside the home folder
    // after any climbing is resolved, and the folder alone is not a page.
    const Case cases[] = {
        {"FILE in capitals", folder + "about.html", "FILE", true, about},
        {"file", folder + "about.html", "file", true, about},
        {"URL", "https://www.firm.example/a?b=1", "URL", true, "https://www.firm.example/a?b=1"},
        {"no type", "http://www.firm.example/", "", true, "http://www.firm.example/"},
        {"a file as URL", "file://" + folder + "about.html", "URL", false, ""},
        {"a file outside the folder", docs.root() + "/outside.html", "file", false, ""},
        {"a climb out of the folder", folder + "../outside.html", "file", false, ""},
        {"the folder itself", folder, "file", false, ""},
        {"a script address", "javascript:alert(1)", "URL", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->OnCloseView(&overlay);
        // A shared copy keeps the old web view alive. Its address therefore cannot be reused by
        // the new one, which makes the comparison sound, and its parent can still be checked after
        // it was replaced.
        const std::shared_ptr<QMBUIBaseInnerWebView> before = overlay.webInfoView;
        EXPECT_EQ(overlay.LoadURLRequest(c.address, c.type), c.loads);
        if (c.loads) {
            ASSERT_NE(overlay.webInfoView, nullptr);
            EXPECT_NE(overlay.webInfoView, before) << "a fresh web view";
            EXPECT_EQ(shownURL(*overlay.webInfoView), c.url);
            EXPECT_EQ(overlay.webInfoView->superview(), &overlay);
            EXPECT_EQ(overlay.baseFrameView, overlay.webInfoView.get());
            EXPECT_EQ(overlay.webInfoView->frame(), CGRectMake(0, 44, 1024, 656));
            // The close button sits in the top right corner, from 986 to 1024.
            EXPECT_EQ(overlay.webInfoViewClose->frame(), CGRectMake(1024 - 38, 0, 38, 35));
            if (before) {
                EXPECT_EQ(before->superview(), nullptr) << "the first page is gone";
            }
        } else {
            // A refused address is turned down before anything is touched, so the page loaded
            // earlier stays in place.
            EXPECT_EQ(overlay.webInfoView, before) << "nothing changes";
        }
        EXPECT_EQ(overlay.titleView->superview(), &overlay) << "the title bar stays";
    }
    // Closing the web page hides the overlay.
    overlay.LoadURLRequest(folder + "about.html", "file");
    // Loading a page does not show the overlay by itself; OnShowView does, and OnCloseView hid it
    // in the last case.
    view->OnShowView();
    ASSERT_TRUE(overlayShown());
    overlay.webInfoViewClose->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_TRUE(overlay.webInfoView->isHidden());
    EXPECT_FALSE(overlayShown());
    // The branch map, made once and closed twice.
    overlay.ShowZJYYBView();
    view->OnShowView();
    // Remembered as a plain pointer to prove further down that closing and showing again reuses
    // the same view.
    const ZjyybSubView* mapView = overlay.zjyybView.get();
    ASSERT_NE(mapView, nullptr);
    // The map takes the web page's place: the web view leaves the overlay although the overlay
    // still holds it.
    EXPECT_EQ(overlay.webInfoView->superview(), nullptr);
    EXPECT_EQ(mapView->frame(), CGRectMake(0, 44, 1024, 656));
    // Closing hides the map view and the overlay but keeps the view for the next time.
    overlay.QuitZjyyb(overlay.zjyybView.get());
    EXPECT_TRUE(overlay.zjyybView->isHidden());
    EXPECT_FALSE(overlayShown());
    view->OnShowView();
    overlay.QuitZjyyb(overlay.zjyybView.get());
    EXPECT_FALSE(overlayShown()) << "the second close only hides the overlay again";
    // Showing the map again must also undo the hiding done by the two closes.
    overlay.ShowZJYYBView();
    EXPECT_EQ(overlay.zjyybView.get(), mapView) << "the map view is made once";
    EXPECT_FALSE(overlay.zjyybView->isHidden());
    // The title bar.
    auto* label = dynamic_cast<platform::UILabel*>(overlay.titleView->viewWithTag(VQUIInnerShowView::kTitleLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "岚舟人生 1键汇");
    EXPECT_EQ(overlay.titleView->frame(), CGRectMake(0, 0, 1024, 44));
}
