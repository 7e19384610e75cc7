/*
 * Shows pages in a web view and lets the application's own local pages call into it. A page's call
 * arrives as a navigation to the bridge scheme or in a queue fetched by script, and joins
 * m_ayRequestList. A one-shot timer then handles the front request, either at once or by sending
 * it through m_strSending. The reply comes back to OnCommNotify, is matched by key and request
 * number, and is handed to the page as a script call. Only pages inside the folder given to
 * setLocalHomePage may use the bridge, which is checked on arrival and again before an answer.
 */
#include "home/webbridge/VQUIWebInnerView.h"

#include "comm/CommGlobals.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/RequestText.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "core/StockRecords.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCMsgWnd.h"
#include "platform/graphics/CGColor.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseMessage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

using platform::MsgParam;
using platform::NSError;
using platform::NSURLRequest;
using platform::New;
using platform::UIApplication;
using platform::UIButton;
using platform::UIButtonTypeRoundedRect;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateNormal;
using platform::UIImageView;
using platform::UIKeyboardTypeURL;
using platform::UIReturnKeyGo;
using platform::UIScrollView;
using platform::UITextBorderStyleRoundedRect;
using platform::UITextField;
using platform::UIWebView;
using platform::UIWebViewNavigationType;
using platform::UIWebViewNavigationTypeLinkClicked;
using platform::Weak;

namespace {

// A page without the bridge script answers the empty text, as the call's
// failure would, without raising an error in the page's console.
constexpr const char* kInitFlagScript = "typeof GetJSOCInitFlag === 'function' ? GetJSOCInitFlag() : '';";
constexpr const char* kFetchQueueScript = "JSOCFetchQueueMsg();";
constexpr const char* kInitFlagDone = "true";
// Compared with exact case in AddRequestCommData, unlike the "tp_" names, which are lower-cased
// first.
constexpr const char* kCancelAll = "CancelAllRequest";
constexpr const char* kBadParameters = "无效参数";
constexpr const char* kNoWebData = "获取Web数据失败!";
constexpr const char* kUnknownFunction = "未知接口函数：";
constexpr const char* kUnknownCommand = "WebInnerView 警告：收到未知命令行 ";
// Must agree with the action number written out in SendPageXml, as OnDealRequestWebData recognises
// the reply by it.
constexpr const char* kExtInfoAction = "25002";
// Must agree with the action line in OnRequestURL, since OnCommNotify opens the contact page by
// this number.
constexpr const char* kContactPageAction = "1555";
constexpr const char* kMainPageName = "main.htm";
constexpr const char* kFileScheme = "file://";

constexpr double kBarButtonWidth = 40;
constexpr double kBarButtonHeight = 30;
constexpr double kBarButtonTop = 5;
constexpr double kBarButtonStep = 45;
constexpr double kURLFieldTop = 45;
constexpr double kURLFieldHeight = 30;
constexpr std::size_t kStockCodeLength = 6;
constexpr int kStockPageFromWeb = 1;
constexpr int kUserStockToggle = 0;

// compare clamps the count to the text's length, so a text shorter than the prefix simply does not
// match.
bool startsWithText(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

bool endsWithText(const std::string& text, const std::string& suffix) {
    // The size test must come first: without it the subtraction would wrap and compare would
    // throw.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string lowerAscii(std::string text) {
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which bytes above 0x7F can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent escapes undone; a "%" without two hex digits stays.
std::string percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so "100%" and "%4" stay as they are. Decoding is
        // done once: "%252F" becomes "%2F" and not "/".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexDigit(text[i + 1]);
            const int lo = hexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A path as a "file:" URL, every byte but the unreserved ones and "/" escaped.

bool isInfoListAction(const QMBCJyDataParse& reply) {
    // For these actions OnDealRequestWebData joins the reply's rows into one text, and shows no
    // message when the reply is an error.
    return reply.IsAction("79") || reply.IsAction("80") || reply.IsAction("81");
}

}  // namespace

VQUIWebInnerView::VQUIWebInnerView() = default;

// The timer's callback holds a plain this, and the dispatcher and both child views hold a pointer
// to this object as well. All are detached here, since the shared child views can outlive it.
VQUIWebInnerView::~VQUIWebInnerView() {
    m_pumpTimer.invalidate();
    LeaveDispatcher();
    if (innerWebView) innerWebView->setDelegate(nullptr);
    if (inputURL) inputURL->setDelegate(nullptr);
}

void VQUIWebInnerView::initWithFrame(CGRect frame) { QMBBaseTimerView::initWithFrame(frame); }

// LoadViews makes only the views that are still absent, so repeated frame changes just lay out the
// existing ones.
void VQUIWebInnerView::setFrame(CGRect frame) {
    QMBBaseTimerView::setFrame(frame);
    LoadViews();
    LayoutViews();
}

void VQUIWebInnerView::drawRect(CGRect rect) { OnDrawRect(rect); }

// ---- Bar and web view ----

void VQUIWebInnerView::LoadViews() {
    if (!navControlView) {
        navControlView = New<UIView>(CGRectZero);
        navControlView->setBackgroundColor(UIColor::colorWithRed(0.6, 0.4, 0.2, 1));
        addSubview(navControlView);
    }
    const char* titles[] = {"主页", "后退", "停止", "刷新", "前进", "关闭"};
    std::shared_ptr<UIButton>* buttons[] = {&homeButtom, &prevButton, &stopButton, &loadButton, &nextButton, &closeButton};
    // Titles and button slots are paired by index, so both arrays need six entries in the same
    // order.
    for (int i = 0; i < 6; ++i) {
        if (*buttons[i]) continue;
        auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
        // Buttons are 40 wide and 45 apart: the fourth (i = 3) starts at 135 and leaves a gap of 5
        // before the next.
        button->setFrame(CGRectMake(kBarButtonStep * i, kBarButtonTop, kBarButtonWidth, kBarButtonHeight));
        button->setTitle(titles[i], UIControlStateNormal);
        button->addTarget(this, &VQUIWebInnerView::OnButtonClicked, UIControlEventTouchUpInside);
        navControlView->addSubview(button);
        *buttons[i] = button;
    }
    if (!inputURL) {
        inputURL = New<UITextField>(CGRectZero);
        inputURL->setBackgroundColor(UIColor::whiteColor());
        inputURL->setPlaceholder("请输入网址");
        inputURL->setBorderStyle(UITextBorderStyleRoundedRect);
        inputURL->setKeyboardType(UIKeyboardTypeURL);
        inputURL->setReturnKeyType(UIReturnKeyGo);
        inputURL->setDelegate(this);
        navControlView->addSubview(inputURL);
    }
    if (!innerWebView) {
        innerWebView = New<UIWebView>(CGRectZero);
        innerWebView->setBackgroundColor(UIColor::lightGrayColor());
        innerWebView->setScalesPageToFit(true);
        innerWebView->setDelegate(this);
        addSubview(innerWebView);
    }
}

void VQUIWebInnerView::LayoutFrameImage() {
    userImgFrame = 0;
    LoadAllImage(-1);
}

void VQUIWebInnerView::LayoutViews() {
    LayoutFrameImage();
    const CGRect content = GetContentRect();
    if (navControlView) {
        // The bar gets no height and is hidden, and the address field, being its child, is hidden
        // with it. The web view can therefore take the whole content area.
        navControlView->setFrame(CGRectMake(content.origin.x, content.origin.y, content.size.width, 0));
        navControlView->setHidden(true);
    }
    if (inputURL) inputURL->setFrame(CGRectMake(0, kURLFieldTop, content.size.width, kURLFieldHeight));
    if (innerWebView) innerWebView->setFrame(content);
}

// ---- The bar ----

void VQUIWebInnerView::OnButtonClicked(UIButton* sender) {
    if (!sender) return;
    if (sender == homeButtom.get()) OnHomePage();
    else if (sender == prevButton.get()) OnPrevPage();
    else if (sender == stopButton.get()) OnStopPage();
    else if (sender == loadButton.get()) OnLoadPage();
    else if (sender == nextButton.get()) OnNextPage();
}

// Text that begins with a slash or backslash is taken as a file path and turned into a file
// address. Anything else is loaded as written.
void VQUIWebInnerView::LoadURLString(const std::string& text) {
    if (!innerWebView || text.empty()) return;
    const bool path = text[0] == '/' || text[0] == '\\';
    // Set before the load starts, because shouldStartLoadWithRequest lets an address outside the
    // page folder through only when it equals this text.
    m_programLoad = path ? FileAddress(text) : text;
    innerWebView->loadRequest(NSURLRequest::requestWithURL(m_programLoad));
}

void VQUIWebInnerView::LoadAndSetInputURL(const std::string& text) {
    if (inputURL && !text.empty()) inputURL->setText(text);
    LoadURLString(text);
}

void VQUIWebInnerView::OnHomePage() {
    // A local home page takes precedence over the configured web site; with neither of them
    // nothing is loaded.
    if (m_localHomePage) {
        LoadURLString(*m_localHomePage);
    } else if (g_pSystermConfig) {
        if (auto site = g_pSystermConfig->m_strMobileWebSite.GetNsString()) LoadURLString(*site);
    }
}

void VQUIWebInnerView::OnPrevPage() {
    if (!innerWebView) return;
    if (innerWebView->canGoBack()) innerWebView->goBack();
    if (inputURL) inputURL->setText(innerWebView->request().URL);
}

void VQUIWebInnerView::OnNextPage() {
    if (!innerWebView) return;
    if (innerWebView->canGoForward()) innerWebView->goForward();
    if (inputURL) inputURL->setText(innerWebView->request().URL);
}

void VQUIWebInnerView::OnStopPage() {
    if (innerWebView && innerWebView->isLoading()) innerWebView->stopLoading();
}

void VQUIWebInnerView::OnLoadPage() {
    if (innerWebView && !innerWebView->isLoading()) innerWebView->reload();
}

bool VQUIWebInnerView::textFieldShouldReturn(UITextField* textField) {
    if (!textField) return true;
    // A typed address goes through LoadURLString and so counts as the program's own load, which
    // the navigation check lets through.
    LoadURLString(textField->text());
    textField->resignFirstResponder();
    return true;
}

void VQUIWebInnerView::OnDealCancel() {
    QMBBaseTimerView::OnDealCancel();
    OnStopPage();
    // The overlay also ends a wait for a reply that never comes: the request
    // given up on must not hold the queue.
    if (m_ayRequestList && !m_ayRequestList->empty() && m_ayRequestList->front()->isRequesting) {
        m_ayRequestList->pop_front();
        m_cBeSending = 0;
        // Keeps the abandoned bytes from being sent later. If the reply still arrives, no queued
        // request matches its number and key, so no page is answered.
        m_strSending.Empty();
    }
    // The pump stands still while a request is in flight, so it has to be started again for the
    // requests behind it.
    BeginRequestTimer();
}

void VQUIWebInnerView::OnDisableDragScrol(UIWebView* webView) {
    if (!webView) return;
    for (const auto& sub : webView->subviews()) {
        // Only image views directly inside a scroll view are hidden; those deeper down are left
        // alone.
        if (!dynamic_cast<UIScrollView*>(sub.get())) continue;
        for (const auto& inner : sub->subviews())
            if (dynamic_cast<UIImageView*>(inner.get())) inner->setHidden(true);
    }
    if (UIScrollView* scroll = webView->scrollView()) scroll->setBounces(false);
}

// ---- Own pages ----

void VQUIWebInnerView::setLocalHomePage(const std::string& path) {
    // The folder is stored in canonical form, as IsOwnPageAddress compares canonical paths. The
    // closing slash matters: without it the folder "/app/pages" would also match
    // "/app/pages2/x.htm". If the folder cannot be resolved the text is empty, and then no address
    // counts as an own page.
    m_localHomePage = path;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(std::filesystem::path(path).parent_path(), error);
    m_pageFolder = error || folder.empty() ? std::string() : folder.string() + "/";
}

bool VQUIWebInnerView::IsOwnPageAddress(const std::string& address) const {
    if (m_pageFolder.empty()) return false;
    std::string path;
    if (startsWithText(lowerAscii(address.substr(0, std::strlen(kFileScheme))), kFileScheme)) {
        std::string rest = address.substr(std::strlen(kFileScheme));
        // Query and fragment are cut off before decoding, so an escaped "%3F" remains part of the
        // file name.
        rest = rest.substr(0, rest.find_first_of("?#"));
        // "file://localhost/..." names the same file as "file:///...".
        if (startsWithText(rest, "localhost/")) rest = rest.substr(std::strlen("localhost"));
        path = percentDecoded(rest);
    } else if (startsWithText(address, "/")) {
        path = address;
    } else {
        return false;
    }
    // A decoded "%00" would end the name early for the system's file calls, so the path compared
    // and the path opened could differ.
    if (path.find('\0') != std::string::npos) return false;
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    return startsWithText(canonical.string(), m_pageFolder);
}

// Judged by the address the web view reports at the moment of the call, so callbacks ask again
// when they run.
bool VQUIWebInnerView::ShowsOwnPage() const { return innerWebView && IsOwnPageAddress(innerWebView->request().URL); }

// ---- Navigation ----

bool VQUIWebInnerView::shouldStartLoadWithRequest(UIWebView* webView, const NSURLRequest& request,
                                                  UIWebViewNavigationType navigationType) {
    // Decides each navigation. Bridge addresses are handled as calls and never loaded, mail and
    // telephone links go to the system, and other addresses load only if the program asked for
    // them or they are own pages.
    const std::string& address = request.URL;
    const std::size_t colon = address.find(':');
    const std::string scheme = colon == std::string::npos ? std::string() : address.substr(0, colon);
    const std::string lower = lowerAscii(scheme);
    // The system is asked only for a link the user clicked on an own page. A script or redirect to
    // such an address falls through to the last test and is refused.
    if ((lower == "mailto" || lower == "tel") && navigationType == UIWebViewNavigationTypeLinkClicked) {
        if (ShowsOwnPage()) UIApplication::sharedApplication().openURL(address);
        return false;
    }
    if (scheme == jsoc::kScheme) {
        if (ShowsOwnPage()) HandleBridgeURL(address);
        return false;
    }
    if (startsWithText(address, jsoc::kScheme) && endsWithText(address, jsoc::kQueueHost)) {
        if (ShowsOwnPage()) OnDealMessageQueueFromWebView(webView);
        return false;
    }
    // The permission is used up by the first match, so a later navigation to the same address has
    // to pass the last test.
    if (!m_programLoad.empty() && address == m_programLoad) {
        m_programLoad.clear();
        return true;
    }
    return address == "about:blank" || IsOwnPageAddress(address);
}

// An address whose host is the queue's only signals that messages are waiting, which are then
// fetched by script. Any other host means that the message is carried in the address itself.
void VQUIWebInnerView::HandleBridgeURL(const std::string& address) {
    const std::string text = percentDecoded(address);
    const std::string scheme = jsoc::kScheme;
    // The caller has matched the scheme up to the colon; the extra 1 skips that colon.
    const std::string afterScheme = text.substr(scheme.size() + 1);
    std::string host;
    if (startsWithText(afterScheme, "//")) {
        const std::string rest = afterScheme.substr(2);
        host = rest.substr(0, rest.find_first_of("/?#["));
    }
    if (lowerAscii(host) == jsoc::kQueueHost) {
        OnDealMessageQueueFromWebView(innerWebView.get());
        return;
    }
    const std::string joined = scheme + "://" + host;
    // Without a host there is no message to take out, so the user sees the text that was received.
    if (host.empty() || !startsWithText(text, joined)) {
        Alert(kUnknownCommand + scheme + "://" + afterScheme);
        return;
    }
    const std::string rest = QMBReplaceAll(text, joined, "");
    if (auto message = jsocbridge::NormaliseMessage(rest)) {
        AddRequestCommData(*message);
    } else {
        Alert(rest);
    }
}

void VQUIWebInnerView::OnDealMessageQueueFromWebView(UIWebView* webView) {
    if (!webView) return;
    // The script's answer may come after this view is gone, so the callback holds a weak reference
    // and not this.
    Weak<VQUIWebInnerView> self(this);
    webView->evaluateJavaScript(kFetchQueueScript, [self](const std::string& queued) {
        VQUIWebInnerView* view = self.get();
        // The page may have changed while the script ran; a queue text is then dropped.
        if (!view || !view->ShowsOwnPage()) return;
        // Each piece comes with its normalised message, or with none if it could not be read. A
        // bad piece is shown to the user and does not stop the ones after it.
        for (const auto& [piece, message] : jsocbridge::SplitQueue(queued)) {
            if (piece.empty()) continue;
            if (message)
                view->AddRequestCommData(*message);
            else
                view->Alert(piece);
        }
    });
}

void VQUIWebInnerView::webViewDidStartLoad(UIWebView*) { beginLoadingAnimation(); }

void VQUIWebInnerView::didFailLoadWithError(UIWebView*, const NSError&) { endLoadingAnimation(); }

// Sets up the bridge in an own page that has just loaded. The page's flag is read twice, because
// OnLoadCryptJSFile runs in between when the first answer is empty. Still empty means no bridge,
// "true" means already set up, and any other answer makes this view send the protocol's markers.
void VQUIWebInnerView::webViewDidFinishLoad(UIWebView* webView) {
    endLoadingAnimation();
    if (!webView || !ShowsOwnPage()) return;
    Weak<VQUIWebInnerView> self(this);
    webView->evaluateJavaScript(kInitFlagScript, [self](const std::string& first) {
        VQUIWebInnerView* view = self.get();
        if (!view || !view->ShowsOwnPage()) return;
        if (first.empty()) view->OnLoadCryptJSFile();
        view->innerWebView->evaluateJavaScript(kInitFlagScript, [self](const std::string& second) {
            VQUIWebInnerView* again = self.get();
            if (!again || !again->ShowsOwnPage()) return;
            if (second.empty() || second == kInitFlagDone) return;
            std::string call = "SetJSOCCommProtocol(";
            // The order of the markers is the order of the arguments of SetJSOCCommProtocol, so it
            // must match the page's script.
            const char* markers[] = {jsoc::kScheme, jsoc::kQueueHost, jsoc::kMsgSep, jsoc::kMsgPrefix,
                                     jsoc::kFuncKey, jsoc::kArguKey, jsoc::kArguSep};
            for (std::size_t i = 0; i < std::size(markers); ++i)
                call += (i ? ", " : "") + jsocbridge::ScriptQuoted(markers[i]);
            call += ");";
            again->innerWebView->evaluateJavaScript(call);
            again->OnFirstLoadPage();
        });
    });
}

// ---- The queue and the pump ----

void VQUIWebInnerView::AddRequestCommData(const std::string& normalised) {
    // An empty message adds nothing, but the pump is still started.
    if (!normalised.empty()) {
        auto request = jsocbridge::MakeRequest(normalised);
        if (request->function == kCancelAll) {
            // Drops the waiting requests and the one in flight. The list is null afterwards, which
            // is why its users test the pointer before they look inside.
            m_ayRequestList.reset();
            return;
        }
        // Without a callback the request could never be answered and would
        // hold the queue: it is refused here.
        if (request->IsValud()) {
            if (!m_ayRequestList) m_ayRequestList = std::make_unique<std::deque<std::shared_ptr<VQWebViewCommData>>>();
            m_ayRequestList->push_back(std::move(request));
        }
    }
    BeginRequestTimer();
}

// Restarting replaces a pending run, so several requests added in quick succession lead to one run
// of OnDealRequestURL, kPumpSeconds after the last of them.
void VQUIWebInnerView::BeginRequestTimer() {
    m_pumpTimer.invalidate();
    m_pumpTimer.start(kPumpSeconds, false, [this] { OnDealRequestURL(); });
}

// Callers must pass a pointer held outside the queue, because std::remove goes on comparing with
// it while it moves the elements. A null request is accepted and changes nothing.
void VQUIWebInnerView::RemoveRequest(const std::shared_ptr<VQWebViewCommData>& request) {
    if (!m_ayRequestList || !request) return;
    auto& list = *m_ayRequestList;
    list.erase(std::remove(list.begin(), list.end(), request), list.end());
}

// Handles the front request and no other, so requests are served one at a time in order of
// arrival. Branches that finish at once remove the request and start the pump again; a request
// sent to the server stays at the front until its reply.
void VQUIWebInnerView::OnDealRequestURL() {
    m_pumpTimer.invalidate();
    // While this timer runs the queue waits, and the pump looks again after another kPumpSeconds.
    if (m_proTimer.isValid()) {
        BeginRequestTimer();
        return;
    }
    if (!m_ayRequestList || m_ayRequestList->empty()) return;
    // A copy of the pointer, so the request stays alive after RemoveRequest has taken it out of
    // the queue.
    const std::shared_ptr<VQWebViewCommData> head = m_ayRequestList->front();
    // Returns without starting the timer: the reply or OnDealCancel will do that for a request in
    // flight.
    if (head->isRequesting || !head->IsValud()) return;
    m_strSending.Empty();
    const std::string function = lowerAscii(*head->function);
    const std::size_t paramCount = head->ayParam ? head->ayParam->size() : 0;
    if (function == "tp_funcxml") {
        SendPageXml(head);
    } else if (function == "tp_changetopage") {
        RemoveRequest(head);
        if (paramCount < 2) {
            Alert(kBadParameters);
            BeginRequestTimer();
        }
    } else if (function == "tp_callpagefunction") {
        RemoveRequest(head);
        if (paramCount >= 2) {
            const int id = std::atoi((*head->ayParam)[0].c_str());
            // A true result lets the queue move on. After false the pump rests until something
            // else calls BeginRequestTimer.
            if (OnDealCallPageFunction(id, (*head->ayParam)[1], head->requestURL)) BeginRequestTimer();
        } else {
            Alert(kBadParameters);
            BeginRequestTimer();
        }
    } else if (function == "tp_alertmsgfunction") {
        RemoveRequest(head);
        if (head->requestURL) Alert(*head->requestURL);
    } else {
        OnDealOtherRequestData(head);
    }
}

// Wraps the page's document, once CleanPageXml has accepted it, in the grid of an action request.
void VQUIWebInnerView::SendPageXml(const std::shared_ptr<VQWebViewCommData>& request) {
    const std::optional<std::string> xml = jsocbridge::CleanPageXml(*request->requestURL);
    if (!xml) {
        // Only a plain "extinfo" document goes to the server.
        Alert(kBadParameters);
        RemoveRequest(request);
        BeginRequestTimer();
        return;
    }
    SendBridgeRequest(request, "Action=25002\r\n<GRID0>" + *xml + "</GRID0>\r\n");
}

// Puts the body, the request number and the header into m_strSending, then marks the request as in
// flight. The key and number stored here are what OnDealRequestWebData later looks for.
void VQUIWebInnerView::SendBridgeRequest(const std::shared_ptr<VQWebViewCommData>& request, const std::string& text) {
    // A session value the header refuses: no half-written request goes, the
    // page hears so instead of waiting, and the queue moves on. Asked first,
    // so that a refusal takes no request number.
    const auto refuse = [&] {
        m_strSending.Empty();
        Alert(kNoWebData);
        RemoveRequest(request);
        BeginRequestTimer();
    };
    if (!QMBExchangeDealRequest::CanWriteHeader(QMBExchangeDealRequest::HeaderKind::Info, 0)) return refuse();
    m_strSending.CopyStr(text.c_str());
    const char* reno = QMBExchangeDealRequest::GetReno();
    m_strSending.AddStr(reno);
    int number = 0;
    // "Reqno=57" gives 57; a text of another form gives 0.
    if (std::sscanf(reno, "Reqno=%d", &number) != 1) number = 0;
    const std::int32_t key = NextBridgeKey();
    if (QMBExchangeDealRequest::AddHeaderInfo(key, &m_strSending) <= 0) return refuse();
    JoinDispatcher();
    OnSendDataState();
    // Set only after the header has been written, so a refused request is never marked as in
    // flight.
    request->isRequesting = 1;
    request->requestIndex = static_cast<std::uint32_t>(number);
    request->requestKey = key;
}

void VQUIWebInnerView::OnDealOtherRequestData(const std::shared_ptr<VQWebViewCommData>& request) {
    OnDealUnknownRequestData(request);
}

void VQUIWebInnerView::OnDealUnknownRequestData(const std::shared_ptr<VQWebViewCommData>& request) {
    // For the function "foo" with the parameters "a" and "b" and the text "u", the message ends in
    // foo=='a', 'b', 'u'.
    std::string text = kUnknownFunction + request->function.value_or(std::string()) + "==";
    if (request->ayParam)
        for (const std::string& param : *request->ayParam) text += "'" + param + "', ";
    text += "'" + request->requestURL.value_or(std::string()) + "'";
    Alert(text);
    RemoveRequest(request);
    BeginRequestTimer();
}

// Answers true when the queue may go on at once, also for unusable input, and false after the
// stock page has been asked for.
bool VQUIWebInnerView::OnDealCallPageFunction(int nID, const std::string&, const std::optional<std::string>& params) {
    switch (nID) {
    case kPageStock: {
        if (!params) return true;
        // The pieces are the market type, the code and the name, in that order; with fewer than
        // three nothing is opened.
        const std::vector<std::string> pieces = jsocbridge::Split(*params, "|");
        if (pieces.size() < 3) return true;
        StockUserInfo stock;
        std::memset(&stock, 0, sizeof stock);
        stock.m_ciStockCode.m_cCodeType = static_cast<std::uint16_t>(std::atoi(pieces[0].c_str()));
        // Copies at most six bytes and never more than the piece holds. The memset above leaves
        // zeros behind a shorter code.
        std::memcpy(stock.m_ciStockCode.m_cCode, pieces[1].data(), std::min(pieces[1].size(), kStockCodeLength));
        SetStockInfoName(pieces[2], &stock);
        stock.m_lPrevClose = 1;
        QMBUIBaseMessage::OnMsg(MSG_STOCK_PAGE, &stock, kStockPageFromWeb);
        return false;
    }
    case kPageUserStockAdd:
    case kPageUserStockDel: {
        if (!params || !g_pDealInitStock) return true;
        // Several codes may come in one text, separated by bars. Each is searched first to learn
        // its market, which GetStockUserInfoEx needs along with the code. Codes without a match
        // are skipped and the rest still handled.
        for (const std::string& code : jsocbridge::Split(*params, "|")) {
            if (code.empty()) continue;
            QMBSearchDisplay shown;
            QMBSearchRecords records;
            if (g_pDealInitStock->Search(shown, records, code.c_str(), 0) <= 0 || records.empty() || !records.front())
                continue;
            const std::uint16_t market = records.front()->m_ciStockCode.m_cCodeType;
            int count = 0;
            const auto found = g_pDealInitStock->GetStockUserInfoEx(code.c_str(), market, count);
            if (found && !found->empty()) QMBCMsgWnd::AddDelUserStock(kUserStockToggle, &found->front(), 0, 1);
        }
        return true;
    }
    case 2001:
    case 2002: return false;
    default: return true;
    }
}

// ---- The connection ----

void VQUIWebInnerView::JoinDispatcher() {
    // Does nothing as long as there is no dispatcher, so it is called before a request as well as
    // when the view appears.
    if (g_pExchangeCommZX) g_pExchangeCommZX->Add(this);
}

void VQUIWebInnerView::LeaveDispatcher() {
    if (g_pExchangeCommZX) g_pExchangeCommZX->Remove(this);
}

void VQUIWebInnerView::viewDidAppear(bool animated) {
    QMBBaseTimerView::viewDidAppear(animated);
    JoinDispatcher();
}

// Once removed from the dispatcher, the view gets no replies from it until it joins again.
void VQUIWebInnerView::viewDidDisappear(bool animated) {
    QMBBaseTimerView::viewDidDisappear(animated);
    LeaveDispatcher();
}

void VQUIWebInnerView::OnSendDataState() {
    beginLoadingAnimation();
    // Marks m_strSending as pending; OnRequestData sends it when the connection asks.
    m_cBeSending = 1;
    QMBCConnectionManager::InitExchangeCommZX(nullptr, 0, false);
}

std::uint32_t VQUIWebInnerView::OnRequestData(MsgParam, CommNotifyInfo*) {
    if (g_pExchangeCommZX && m_cBeSending && !m_strSending.IsEmpty())
        g_pExchangeCommZX->SendData(m_strSending.data(), m_strSending.GetLength());
    // Cleared whether or not the bytes went out, so the same buffer is not sent again at the next
    // call.
    m_cBeSending = 0;
    return 0;
}

void VQUIWebInnerView::OnRecvDataState() { endLoadingAnimation(); }

// Bridge replies are tried first, as they carry keys of their own. The result is 1 for a reply
// this view has claimed and 0 for one meant for others.
std::uint32_t VQUIWebInnerView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    if (!reply) return 0;
    if (OnDealRequestWebData(*reply)) {
        // The front request has been answered, dropped or released for another try, so the pump
        // must run again.
        BeginRequestTimer();
        return 1;
    }
    if (!reply->IsIphoneKey(GetRequesterKey())) return 0;
    OnRecvDataState();
    if (reply->GetErrorNo() >= 1 && reply->IsAction(kContactPageAction)) OpenWebHTMLString(*reply, innerWebView.get());
    return 1;
}

std::int32_t VQUIWebInnerView::NextBridgeKey() {
    // Runs through the slots 1 to kRequesterKeyCount - 1 and starts over: with a count of 4 it
    // gives 1, 2, 3, 1. Slot 0 is never handed out, and IsBridgeKey refuses it.
    m_nextKeySlot = m_nextKeySlot % (kRequesterKeyCount - 1) + 1;
    return m_keys.value() + m_nextKeySlot;
}

bool VQUIWebInnerView::IsBridgeKey(std::int32_t key) const { return key != m_keys.value() && m_keys.contains(key); }

// Claims a reply that carries one of the bridge keys, even when its request is no longer queued.
// Such a late reply answers no page.
bool VQUIWebInnerView::OnDealRequestWebData(const QMBCJyDataParse& reply) {
    std::int32_t key = 0;
    // A reply can only be asked whether it has a given key, so the slots are tried in turn.
    for (int slot = 1; slot < kRequesterKeyCount && !key; ++slot)
        if (reply.IsIphoneKey(m_keys.value() + slot)) key = m_keys.value() + slot;
    if (!key || !IsBridgeKey(key)) return false;
    const auto number = static_cast<std::uint32_t>(reply.GetReqno());
    OnRecvDataState();
    std::shared_ptr<VQWebViewCommData> request;
    if (m_ayRequestList) {
        for (const auto& queued : *m_ayRequestList) {
            // The key alone is not enough because the slots repeat, so the request number must
            // match too.
            if (queued->isRequesting && queued->requestIndex == number && queued->requestKey == key) {
                request = queued;
                break;
            }
        }
    }
    // Cleared before the cases below. A reply without an error but with another action leaves the
    // request at the front, and the timer started by OnCommNotify sends it again under a new
    // number and key.
    if (request) request->isRequesting = 0;
    const bool infoList = isInfoListAction(reply);
    if (reply.GetErrorNo() >= 0 && reply.IsAction(kExtInfoAction)) {
        std::string text = reply.m_strGridData.IsValid()
                               ? jsocbridge::ServerText(reply.m_strGridData)
                               : std::string();
        // Line breaks are removed before the text is tested, so a reply of nothing but line breaks
        // counts as empty.
        text = QMBReplaceAll(QMBReplaceAll(std::move(text), "\r", ""), "\n", "");
        if (text.empty())
            Alert(kNoWebData);
        else if (request && innerWebView)
            AnswerPage(*request, text);
        RemoveRequest(request);
    } else if (reply.GetErrorNo() >= 0 && infoList) {
        std::vector<std::string> rows;
        getDataArray(rows, reply);
        std::string data;
        // Each row is closed by a break, the last one included: "a" and "b" give "a<br>b<br>".
        for (const std::string& row : rows) data += row + "<br>";
        if (request) AnswerPage(*request, data);
        RemoveRequest(request);
    } else if (reply.GetErrorNo() < 0) {
        if (!infoList) {
            const char* message = reply.GetErrorMessage();
            // A reply without a message text still brings up the box, with an empty text.
            Alert(message ? jsocbridge::ServerText(message) : std::string());
        }
        RemoveRequest(request);
    } else if (request && ++request->resendCount > kMaxResends) {
        // It goes again, but not for ever.
        Alert(kNoWebData);
        // The count is raised before the comparison, so with a limit of 3 the fourth such reply
        // ends the request.
        RemoveRequest(request);
    }
    return true;
}

void VQUIWebInnerView::AnswerPage(const VQWebViewCommData& request, const std::string& data) {
    // The user may have moved to another page while the request was under way; that page must not
    // receive the answer.
    if (!innerWebView || !ShowsOwnPage()) return;
    innerWebView->evaluateJavaScript(jsocbridge::AnswerScript(request, data));
}

int VQUIWebInnerView::getDataArray(std::vector<std::string>& rows, const QMBCJyDataParse& reply) {
    rows = jsocbridge::InfoListRows(reply);
    return static_cast<int>(rows.size());
}

// ---- The contact page ----

void VQUIWebInnerView::OnRequestURL(const std::string& contactID) {
    // The request number is not used here: the reply is recognised by the requester key and the
    // action.
    QMBRequestText lines("action=1555");
    lines.value("ContactID=", contactID).value("Price=", "1");
    // Written whole or not at all: a refused contact or session value leaves
    // what was pending as it was, and nothing waits for an answer.
    QMBCHqDataBuffer request;
    if (!lines.AppendTo(&request) || QMBExchangeDealRequest::AddHeader(GetRequesterKey(), &request) <= 0) return;
    m_strSending = std::move(request);
    JoinDispatcher();
    OnSendDataState();
}

// Shows the contact reply as a page. The text may itself be an address, in which case it also
// supplies the base for relative links.
void VQUIWebInnerView::OpenWebHTMLString(const QMBCJyDataParse& reply, UIWebView* webView) {
    if (!webView || !reply.m_strGridData.IsValid()) return;
    const std::string html =
        jsocbridge::ServerText(reply.m_strGridData);
    if (html.empty()) return;
    if (webView->isLoading()) webView->stopLoading();
    std::string base = QMBReplaceAll(html, kMainPageName, "");
    const bool isURL = base.find("://") != std::string::npos && base.find_first_of(" \r\n<>\"") == std::string::npos;
    if (!isURL) base.clear();
    // Has to be set before loadHTMLString, so that the navigation check lets the base address pass
    // once.
    m_programLoad = base.empty() ? "about:blank" : base;
    webView->loadHTMLString(html, base);
}

void VQUIWebInnerView::Alert(const std::string& text) { OrvMsgBox(text.c_str()); }

std::string VQUIWebInnerView::FileAddress(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = kFileScheme;
    // The byte must be unsigned: a negative value would be undefined for std::isalnum and would
    // index outside hex.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}
