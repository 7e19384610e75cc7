// The web home view as a page view: the overlay, the pushes into the page,
// the home page's bridge functions and the menu sites they open.
#include "core/QMBCMacFilePath.h"
#include "home/VQUIWebHomeView.h"

#include "chat/QMBIMLoginAndUserInfoData.h"
#include "comm/QMBLoginData.h"
#include "comm/RequestValueCheck.h"
#include "comm/TradeRequestRecords.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "home/QMBHomePageDZDPromptDlg.h"
#include "home/QMBHomepageInfoContentDialog.h"
#include "home/QMBHomepageNoPrivilegeDialog.h"
#include "home/QMBIMPopMsgDialog.h"
#include "home/QMBUIHomePageViewController.h"
#include "home/ordercenter/VQPLUserInfo.h"
#include "home/webbridge/VQWebViewCommData.h"
#include "news/QMBInfoPrivilegeData.h"
#include "news/QMBJumpToZXMenuSite.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "platform/ui/UINavigationController.h"
#include "shell/ShellGlobals.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <set>

using platform::New;
using platform::UINavigationController;
using platform::UIWebView;

namespace {

constexpr const char* kPushFirstArgument = "yy:yy";
// The four function names are kept in lower case because OnDealOtherRequestData lowers the page's
// name before it compares. A capital letter here would keep its branch from matching.
constexpr const char* kFuncMainMenu = "tp_funcmainmenu";
constexpr const char* kFuncOpenURL = "tp_funcopenurl";
constexpr const char* kFuncInfoName = "tp_funcinfoname";
constexpr const char* kFuncShowInfo = "tp_funcshowinfo";
constexpr const char* kNotOurs = "我不知道你从哪里来，但是你必须离开！！！";
constexpr const char* kInvalidItem = "无效的点击Item";
constexpr const char* kUnknownMenuId = "未知功能ID定义，请确认此项功能：";
constexpr const char* kUnknownMenuKind = "未知功能菜单，请确认此项功能：";
constexpr const char* kPageBadParameters = "无效参数";
constexpr const char* kPageLoadedCall = "onPageLoad();";
constexpr const char* kSpaceMarker = "[bl]";
constexpr const char* kTypeURL = "URL";
constexpr const char* kTypeFile = "file";
constexpr int kPackageSearchPage = 1;
constexpr int kPackageSearchMenu = 0x700;
constexpr long kMaxMenuId = 0xFFFF;
// A menu call needs a name, a number and three texts, read as params[0] to params[4]. Two to four
// parameters are shown as a message instead.
constexpr std::size_t kMainMenuSiteParams = 5;
constexpr std::size_t kMainMenuAlertParams = 2;

// The menu kinds of the home menu table.
enum MenuKind : std::int32_t {
    kKindUnknown = -1,
    kKindNews = 0,
    kKindWebAddress = 1,
    kKindWebPath = 2,
    kKindStatement = 3,
    kKindOrderCentre = 4,
    kKindNothing = 5,
    kKindBranchMap = 6,
    kKindNothingToo = 7,
    kKindChat = 8,
};

// The keys an information list request carries.
const std::set<std::string>& infoRequestKeys() {
    // The match is exact, capitals included. "Action" is absent because InfoRequestText handles it
    // apart and limits its values.
    static const std::set<std::string> keys = {"StockCode", "MaxCount", "Direction", "Op_type",
                                               "menu_kind", "StartPos", "HsString",  "Volume"};
    return keys;
}

std::string webHomeLower(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which the
    // bytes of non-ASCII text would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int menuIdOfHex(const std::string& text) {
    // Reads up to the first character that is no hexadecimal digit, then clamps to 0..0xFFFF so
    // the cast to int cannot overflow. "700" and "0x700" both give 0x700, "12345" gives 0xFFFF,
    // and "-1" or text without digits gives 0.
    const long value = std::strtol(text.c_str(), nullptr, 16);
    return static_cast<int>(std::clamp(value, 0L, kMaxMenuId));
}

}  // namespace

VQUIWebHomeView::VQUIWebHomeView() = default;

VQUIWebHomeView::~VQUIWebHomeView() {
    // The overlay is shared and may outlive this view, so its pointer back is cleared first.
    if (innerShowView) innerShowView->delegate = nullptr;
}

// ---- Views ----

void VQUIWebHomeView::LoadViews() {
    VQUIWebInnerView::LoadViews();
    // The guard lets LoadViews run again without stacking a second overlay. The overlay starts
    // hidden and stays so until OnShowView brings it forward.
    if (!innerShowView) {
        innerShowView = New<VQUIInnerShowView>(bounds());
        innerShowView->delegate = this;
        addSubview(innerShowView);
        innerShowView->setHidden(true);
    }
}

void VQUIWebHomeView::LayoutViews() {
    VQUIWebInnerView::LayoutViews();
    if (innerShowView) innerShowView->setFrame(bounds());
}

void VQUIWebHomeView::OnShowView() {
    if (!innerShowView) return;
    bringSubviewToFront(innerShowView.get());
    innerShowView->setHidden(false);
}

void VQUIWebHomeView::OnCloseView(UIView* view) {
    // Any view other than the overlay, or null, is ignored. Sending the overlay to the back undoes
    // the bringSubviewToFront of OnShowView.
    if (!view || view != innerShowView.get()) return;
    innerShowView->setHidden(true);
    sendSubviewToBack(innerShowView.get());
}

void VQUIWebHomeView::QuitOrderCenter() {
    if (UINavigationController* nav = g_navigationController.get()) nav->popViewControllerAnimated(false);
}

// ---- Pushes into the page ----

std::string VQUIWebHomeView::PushScript(const char* function, const std::string& value) {
    // Both arguments go through ScriptQuoted, so a quote within the value cannot end the string
    // early. The function name goes in as it stands, so callers must pass a fixed name and not
    // text from outside. With "SetIMMessageInfo" and "3" the script is SetIMMessageInfo('yy:yy',
    // '3');
    return std::string(function) + "(" + jsocbridge::ScriptQuoted(kPushFirstArgument) + ", " +
           jsocbridge::ScriptQuoted(value) + ");";
}

void VQUIWebHomeView::Evaluate(const std::string& script) {
    // Only the page folder's pages get the customer's data.
    if (innerWebView && ShowsOwnPage()) innerWebView->evaluateJavaScript(script);
}

void VQUIWebHomeView::OnLoadCryptJSFile() {
    if (!innerWebView) return;
    // The scripts run in the order of the list, and onPageLoad() is called after the last of them.
    // With an empty list nothing runs, not even that call.
    const std::vector<std::string> scripts = GetDecryptJSFileDataList();
    if (scripts.empty()) return;
    for (const std::string& script : scripts) Evaluate(script);
    Evaluate(kPageLoadedCall);
}

void VQUIWebHomeView::OnFirstLoadPage() {
    // Stocks and customer data are pushed from the strings the controller stored, so those must be
    // filled before the page loads. The flag is set before the waiting count goes out; from then
    // on onUpdateIMMsgCount pushes new counts directly.
    Evaluate(PushScript("SetSYSUserStock", userStockString));
    Evaluate(PushScript("SetSYSUserInfo", loginInfoString));
    m_pageSetUp = true;
    if (m_lastIMCount) Evaluate(PushScript("SetIMMessageInfo", *m_lastIMCount));
}

void VQUIWebHomeView::onUpdateIMMsgCount(const std::string& count) {
    // The count is stored before the test, so one that cannot be pushed yet is still there for
    // OnFirstLoadPage. A later count overwrites an earlier one.
    m_lastIMCount = count;
    // Before its set-up the page lacks SetIMMessageInfo: the set-up gives it the last count.
    if (innerWebView && m_pageSetUp) Evaluate(PushScript("SetIMMessageInfo", count));
}

void VQUIWebHomeView::webViewDidStartLoad(UIWebView* webView) {
    VQUIWebInnerView::webViewDidStartLoad(webView);
    // A new load discards the functions the old page had. Clearing the flag holds back counts
    // until OnFirstLoadPage runs for the new page; loads of other web views leave it alone.
    if (webView == innerWebView.get()) m_pageSetUp = false;
}

// ---- The home page's functions ----

std::optional<std::string> VQUIWebHomeView::InfoRequestText(const std::string& pageText) {
    // The Action line is held apart and put first, and the other lines keep their order, each
    // ended by CR LF. "MaxCount=20\nAction=79" thus becomes "Action=79\r\nMaxCount=20\r\n". One
    // bad line refuses the whole request; nothing is dropped silently except blank lines.
    std::string action;
    std::string lines;
    std::set<std::string> seen;
    std::size_t start = 0;
    // The test is <= so that text ending in a line feed gets one more pass with an empty line,
    // which is skipped. substr is valid at start == size, and start = end + 1 then passes the size
    // and ends the loop.
    while (start <= pageText.size()) {
        std::size_t end = pageText.find('\n', start);
        if (end == std::string::npos) end = pageText.size();
        std::string line = pageText.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // The split is at the first "=", so any further one lands in the value and is refused
        // there: "MaxCount=2=3" gives the value "2=3".
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) return std::nullopt;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (!QMBRequestValueIsSafe(value, "=")) return std::nullopt;
        // A repeated key is refused, a second Action included, so the receiver cannot be left to
        // choose between two values.
        if (!seen.insert(key).second) return std::nullopt;
        if (key == "Action") {
            if (value != "79" && value != "80" && value != "81") return std::nullopt;
            action = value;
        } else if (infoRequestKeys().count(key)) {
            lines += key + "=" + value + "\r\n";
        } else {
            return std::nullopt;
        }
    }
    if (action.empty()) return std::nullopt;
    return "Action=" + action + "\r\n" + lines;
}

void VQUIWebHomeView::OnDealOtherRequestData(const std::shared_ptr<VQWebViewCommData>& request) {
    // An absent function name or parameter list counts as empty, so a request without a name ends
    // in the last branch. The request itself must not be null.
    const std::string function = webHomeLower(request->function.value_or(std::string()));
    const std::vector<std::string> params = request->ayParam.value_or(std::vector<std::string>{});
    if (function == kFuncMainMenu) {
        RemoveRequest(request);
        if (params.size() >= kMainMenuSiteParams) {
            const auto site = QMBJumpToZXMenuSite::GetJumpMenuSite(std::atoi(params[1].c_str()), params[2], params[3],
                                                                   params[4]);
            DealMenuSite(site.get(), params[0]);
        } else if (params.size() >= kMainMenuAlertParams) {
            // Two to four parameters become one message with a line each: "a", "b", "c" show as
            // "a\r\nb\r\nc".
            std::string text = params[0];
            for (std::size_t i = 1; i < params.size(); ++i) text += "\r\n" + params[i];
            AfxOrvMsgBoxEx(text, 0, 0);
        } else {
            BeginRequestTimer();
        }
    } else if (function == kFuncOpenURL) {
        RemoveRequest(request);
        // The page sends the type first and the address second, the reverse of OpenNewWebView's
        // parameters.
        if (params.size() >= 2)
            OpenNewWebView(params[1], params[0]);
        else
            BeginRequestTimer();
    } else if (function == kFuncInfoName) {
        RemoveRequest(request);
        if (params.size() >= 2)
            OpenInfoWebView(params[0], params[1]);
        else
            BeginRequestTimer();
    } else if (function == kFuncShowInfo) {
        // The site is the last parameter, and counts only when there are at least two. Without one
        // the rights test is skipped and the request text alone decides.
        const std::string site = params.size() >= 2 ? params.back() : std::string();
        if (!site.empty() && !QMBJumpToZXZhongXin::IsCanReadZXBySite(site)) {
            RemoveRequest(request);
            PopDialog(QMBJumpToZXZhongXin::GetPrivilegeBySite(site));
            BeginRequestTimer();
            return;
        }
        // What goes out is the rebuilt text and not the page's own. On success the request is not
        // removed here, unlike in the branches above, because SendBridgeRequest still takes it.
        const std::optional<std::string> text = InfoRequestText(request->requestURL.value_or(std::string()));
        if (!text) {
            Alert(kPageBadParameters);
            RemoveRequest(request);
            BeginRequestTimer();
            return;
        }
        SendBridgeRequest(request, *text);
    } else {
        Alert(kNotOurs);
        OnDealUnknownRequestData(request);
    }
}

void VQUIWebHomeView::DealMenuSite(const QMBJumpToZXMenuSite* site, const std::string& name) {
    if (!site) {
        OrvMsgBox4(std::string(kInvalidItem), nullptr, std::nullopt);
        return;
    }
    switch (site->menuType) {
        case kKindUnknown:
            OrvMsgBox((kUnknownMenuId + name).c_str());
            return;
        case kKindNews:
            // Rights are tested before the jump; without them the customer gets the dialog for
            // that site's rights record. The jumper is made at the first jump and reused.
            if (QMBJumpToZXZhongXin::IsCanReadZXBySite(site->childSite)) {
                if (!zxJumper) zxJumper = std::make_unique<QMBJumpToZXZhongXin>();
                zxJumper->JumpToZXByMenuSite(site);
            } else {
                PopDialog(QMBJumpToZXZhongXin::GetPrivilegeBySite(site->childSite));
            }
            return;
        case kKindWebAddress:
            OpenNewWebView(site->childSite, kTypeURL);
            return;
        case kKindWebPath:
            // The address builder keeps the token on the firm's own host.
            OpenNewWebView(QMBUIHomePageViewController::WebPathAddress(site->childSite), kTypeURL);
            return;
        case kKindStatement:
            ShowStatementDialog();
            return;
        case kKindOrderCentre:
            OpenOrderCenter(0, menuIdOfHex(site->childSite), std::string());
            return;
        case kKindNothing:
        case kKindNothingToo:
            return;
        case kKindBranchMap:
            // The overlay gets its content before it is brought forward.
            if (innerShowView) innerShowView->ShowZJYYBView();
            OnShowView();
            return;
        case kKindChat:
            if (g_pIMCommHandle && g_pIMCommHandle->HaveSystemMsg()) ShowChatPopup();
            return;
        default:
            OrvMsgBox((kUnknownMenuKind + name).c_str());
            return;
    }
}

// ---- Dialogs and pages ----

void VQUIWebHomeView::PopDialog(const std::shared_ptr<QMBInfoPrivilegeData>& record) { ShowNoPrivilegeDialog(record); }

void VQUIWebHomeView::PopDialog(const std::string& menuTitle) {
    // The menu table is built on first need. A title without a row gives a null record, and the
    // dialog still opens with it.
    if (!g_dicFixedZXMap) QMBUIHomePageViewController::ResetFixedZXMap();
    const auto row = QMBUIHomePageViewController::GetFixedZXMapObj(menuTitle);
    ShowNoPrivilegeDialog(row ? QMBJumpToZXMenuSite::GetPrivilegeData(row.get()) : nullptr);
}

void VQUIWebHomeView::GotoOrderCenter(const std::shared_ptr<QMBInfoPrivilegeData>& record) {
    if (!record) return;
    OpenOrderCenter(kPackageSearchPage, kPackageSearchMenu, record->menuVQID);
}

void VQUIWebHomeView::OpenOrderCenter(int page, int menuId, const std::string& products) {
    // Each opening makes a new controller, which replaces the one held before. Its controls must
    // exist before SwitchPage fills them, and it is pushed last. The page number serves as a yes
    // or no: 1 is the package search, anything else is not.
    m_orderCenter = std::make_shared<VQPLOrderCenterViewController>();
    if (!m_orderCenter->bInitAllControls) m_orderCenter->initAllControls();
    m_orderCenter->setDelegate(this);
    m_orderCenter->SwitchPage(page == kPackageSearchPage, menuId, VQPLUserInfo::FromLoginData(loginData, products));
    if (UINavigationController* nav = g_navigationController.get()) nav->pushViewController(m_orderCenter, false);
}

std::optional<std::string> VQUIWebHomeView::PageFolderPath(const std::string& name) {
    const std::string folder = GetLocalHomeHtmlPath().GetNsString().value_or(std::string());
    if (folder.empty()) return std::nullopt;
    // The name is appended as it is, with no separator added, and is not trusted until the check
    // below has resolved the joined path.
    const std::string path = folder + name;
    // The resolved file must stay in the page folder.
    if (!VQUIInnerShowView::PageFolderFileURL(path)) return std::nullopt;
    return path;
}

void VQUIWebHomeView::OpenNewWebView(const std::string& address, const std::string& type) {
    std::string target = address;
    // Just the type "file", in any case of letters, is resolved against the page folder; other
    // types pass their address on unchanged. The type is handed on as the page wrote it.
    if (webHomeLower(type) == kTypeFile) {
        const std::optional<std::string> path = PageFolderPath(address);
        if (!path) {
            QMBCMacFilePath::WriteLog("a page outside the page folder was refused");
            return;
        }
        target = *path;
    }
    if (innerShowView) {
        // The overlay comes forward only if it accepted the address, so a refused one leaves the
        // home page in view. The dialog serves when no overlay has been made.
        if (innerShowView->LoadURLRequest(target, type)) OnShowView();
        return;
    }
    ShowContentDialogURL(target, type);
}

void VQUIWebHomeView::OpenInfoWebView(const std::string& menuID, const std::string& title) {
    // Spaces in a menu ID arrive as "[bl]", so "a[bl]b" becomes "a b". The title is left as it
    // came.
    ShowContentDialogMenu(QMBReplaceAll(menuID, kSpaceMarker, " "), title);
}

void VQUIWebHomeView::ShowContentDialogMenu(const std::string& menuID, const std::string& title) {
    auto dialog = New<QMBHomepageInfoContentDialog>();
    QMBCHqDataBuffer id;
    id.CopyStr(menuID.c_str());
    dialog->SetMenuID(id, title);
    // The dialog keeps itself while it shows.
    dialog->show();
}

// ---- Dialogs ----

void VQUIWebHomeView::ShowNoPrivilegeDialog(const std::shared_ptr<QMBInfoPrivilegeData>& record) {
    const std::string_view raw = RecordFieldText(loginData.userName);
    // Only shown: what does not decode shows as U+FFFD.
    const std::string userName = ChangeGBKToUTF8Lenient(raw.data(), static_cast<int>(raw.size()));
    // The member holds the dialog, and a new one takes the place of the last. Record and delegate
    // are set before show(), so its buttons can reach GotoOrderCenter from the start.
    privilegeDlg = QMBHomepageNoPrivilegeDialog::initWithUserName(userName);
    privilegeDlg->setPrivilegeData(userName, record);
    privilegeDlg->delegate = static_cast<QMBHomepageNoPrivilegeDialogDelegate*>(this);
    privilegeDlg->show();
}

void VQUIWebHomeView::ShowStatementDialog() {
    // The dialog keeps itself while it shows.
    New<QMBHomePageDZDPromptDlg>()->show();
}

void VQUIWebHomeView::ShowChatPopup() {
    QMBIMLoginAndUserInfoData* engine = g_pIMCommHandle.get();
    // DealMenuSite has asked this already, but the test is repeated because the first message is
    // read by index below.
    if (!engine || !engine->HaveSystemMsg()) return;
    // The dialog keeps itself until it is closed.
    auto popup = New<QMBIMPopMsgDialog>();
    popup->setPData(engine);
    popup->ShowMessage(engine->m_ayShowMsg[0]);
    popup->show();
}

void VQUIWebHomeView::ShowContentDialogURL(const std::string& address, const std::string& type) {
    // The dialog shows itself and keeps itself while it shows.
    New<QMBHomepageInfoContentDialog>()->LoadURLRequest(address, type);
}
