/*
 * Runs the web home page's start: it prepares the local pages, asks for the customer's rights and
 * held stocks, and loads the page once the answers are in or given up. Each appearance requests
 * the rights; their reply fills the customer text and leads to the held-stock request if the
 * customer has a stock trade login, or else straight to the page. OnReturnHomePage ends each path
 * and hands over the stocks before the load. Both requests share one failure count, loadTimes.
 * Chat message counts arrive apart from this, by notification, and go to the page view.
 */
#include "home/VQWebHomeViewController.h"

#include "chat/QMBIMLoginAndUserInfoData.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBLoginData.h"
#include "comm/ReplyCells.h"
#include "comm/TradeRequestRecords.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "core/QMBTextValue.h"
#include "home/CustomerInfoWords.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "platform/graphics/CGColor.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/Weak.h"
#include "shell/QMBHomePageView.h"

#include <cstring>

namespace {

// Server and login texts are GBK; ASCII passes unchanged.
std::string webHomeText(std::string_view raw) {
    if (raw.empty()) return {};
    // Text that does not decode becomes empty here, so a value that is sent back is either exact
    // or absent, not altered by replacement characters.
    return ChangeGBKToUTF8Ex(raw.data(), static_cast<int>(raw.size())).value_or(std::string());
}

// The same for a text only shown: what does not decode shows as U+FFFD.
std::string webHomeShownText(std::string_view raw) {
    if (raw.empty()) return {};
    return ChangeGBKToUTF8Lenient(raw.data(), static_cast<int>(raw.size()));
}

}  // namespace

VQWebHomeViewController::VQWebHomeViewController() { m_nPageInfo = kPartCenter; }

VQWebHomeViewController::~VQWebHomeViewController() {
    // The timer and the notification are stopped first, so neither can call into a controller
    // being taken down. The request handle is told it has disappeared while its delegate is still
    // set, and is cut off after that.
    m_chatTimer.invalidate();
    platform::notificationCenter().removeObserver(this, QMBIMLoginAndUserInfoData::kRecvNewMsg);
    if (webRequestHandle) {
        webRequestHandle->viewDidDisappear(false);
        webRequestHandle->delegate = nullptr;
    }
}

void VQWebHomeViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    // The notification centre keeps the callback, so it holds a weak reference and does nothing
    // once the controller is gone.
    platform::Weak<VQWebHomeViewController> self(this);
    platform::notificationCenter().addObserver(this, QMBIMLoginAndUserInfoData::kRecvNewMsg,
                                               [self](const platform::Notification& notification) {
                                                   if (VQWebHomeViewController* page = self.get())
                                                       page->onIMRecvNewMsg(notification);
                                               });
    if (platform::UINavigationController* nav = navigationController()) nav->setNavigationBarHidden(true, false);
    webRequestHandle = platform::New<VQWebRequestHandle>(CGRectZero);
    webRequestHandle->delegate = this;
    webRequestHandle->setIPhoneKey(m_key.value());
    loginInfo = std::make_unique<VQLoginAccountInfo>();
    // The pages are copied, checked and unpacked anew each time the view loads.
    VQUIWebHomeView::checkLocalHomePage();
    // The chat engine is global and may exist already; a second one is not made.
    if (!g_pIMCommHandle) QMBIMLoginAndUserInfoData::CreateCommHandle();
}

void VQWebHomeViewController::viewDidAppear(bool animated) {
    QMBUIBaseIPadViewController::viewDidAppear(animated);
    if (webHomeView) webHomeView->viewDidAppear(animated);
    if (!webRequestHandle) return;
    webRequestHandle->viewDidAppear(animated);
    // The handle is told it has appeared before it gets its first request. The reply comes back
    // through OnCommNotify and sets off the remaining steps.
    webRequestHandle->OnRequestPrivelege();
}

void VQWebHomeViewController::viewDidDisappear(bool animated) {
    if (webRequestHandle) webRequestHandle->viewDidDisappear(animated);
    if (webHomeView) webHomeView->viewDidDisappear(animated);
    QMBUIBaseIPadViewController::viewDidDisappear(animated);
}

void VQWebHomeViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    QMBUIBaseIPadViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    platform::UIView* centre = m_pCenterView();
    if (!centre) return;
    // Layout can run many times. The page view is made once and put back if it was detached, while
    // its page name and frame are set on each run.
    if (!webHomeView) {
        webHomeView = platform::New<VQUIWebHomeView>(centre->frame());
        VQUIWebInnerView::OnDisableDragScrol(webHomeView->innerWebView.get());
        webHomeView->setBackgroundColor(platform::UIColor::colorWithRed(0.5, 0, 0.5, 1));
        view()->addSubview(webHomeView);
    } else if (!webHomeView->superview()) {
        view()->addSubview(webHomeView);
    }
    webHomeView->setLocalHomePage(VQUIWebHomeView::GetLocalHomeHtmlName().GetNsString().value_or(std::string()));
    webHomeView->setFrame(centre->frame());
}

// ---- Replies ----

void VQWebHomeViewController::OnCommNotify(const QMBCJyDataParse& reply) {
    const bool rights = reply.IsAction(VQWebRequestHandle::kRightsAction);
    const bool heldStocks = reply.IsAction(VQWebRequestHandle::kHeldStockAction);
    // Replies to other actions fall through without effect, failed ones too. A good reply to
    // either request sets the failure count back to 0.
    if (reply.GetErrorNo() < 0) {
        if (rights || heldStocks) resolvedWhenReloadFailed(replycells::shownText(reply, "ErrorMessage"), reply);
        return;
    }
    if (rights || heldStocks) loadTimes = 0;
    if (rights)
        dealRightsReply(reply);
    else if (heldStocks)
        dealHeldStockReply(reply);
}

void VQWebHomeViewController::dealRightsReply(const QMBCJyDataParse& reply) {
    std::vector<std::string> cells;
    // Takes one row, the second of the grid. With fewer rows cells stays empty.
    GetDataArray(&cells, &reply, 1, 1);
    // The login fields are set after the reply's cells, and reloadLeftViewData comes last because
    // it builds the page's text from all of them. If the cells are not accepted, the earlier text
    // stays, and afterRights runs in both cases.
    if (loginInfo && loginInfo->setPrivelegeDataByArray(&cells, 0) == 1) {
        loginInfo->userName = webHomeShownText(RecordFieldText(loginData.userName));
        loginInfo->userLevel = webHomeShownText(RecordFieldText(loginData.fxdj));
        loginInfo->userHoldTime = webHomeShownText(RecordFieldText(loginData.holdTime));
        QMBJumpToZXZhongXin::ResetZXMap(loginInfo->userLanMuList.value_or(std::string()));
        reloadLeftViewData();
    }
    afterRights();
}

void VQWebHomeViewController::afterRights() {
    if (!g_bIsLoginNotTrade && QMBServerListDeal::IsTradeLogin(JY_LOGIN_STOCK)) {
        // On this path the page is not loaded yet: the held-stock reply does that, whether good or
        // failed. The chat timer fires once and holds the controller weakly.
        if (webRequestHandle) webRequestHandle->OnRequestChiCang();
        platform::Weak<VQWebHomeViewController> self(this);
        m_chatTimer.start(kChatRestartSeconds, false, [self] {
            if (VQWebHomeViewController* page = self.get()) page->OnRequestIMInfo();
        });
    } else {
        OnReturnHomePage();
    }
}

void VQWebHomeViewController::dealHeldStockReply(const QMBCJyDataParse& reply) {
    const std::optional<std::string> codes = QMBHomePageView::HeldStockCodes(reply);
    // Without them the page still loads, with the held stocks it had.
    if (!codes) OrvMsgBox(kHeldStockFailed);
    else if (!codes->empty()) QMBHomePageView::StoreHeldStocks(*codes);
    OnReturnHomePage();
}

void VQWebHomeViewController::resolvedWhenReloadFailed(const std::string& message, const QMBCJyDataParse& reply) {
    // For rights, the first failure makes the count 1 and asks again; a second makes it 2, which
    // gives up, resets it to 0 and goes on without customer data. A first held-stock failure is
    // not retried: the page loads at once.
    ++loadTimes;
    if (loadTimes > 1) {
        if (webRequestHandle) webRequestHandle->OnRecvDataState();
        loadTimes = 0;
        if (!reply.IsAction(VQWebRequestHandle::kRightsAction)) {
            // Given up: the page still loads, with what it has.
            OnReturnHomePage();
            return;
        }
        // The customer is told once why the page shows no customer data;
        // none of an earlier answer stays, and the held stocks still come.
        OrvMsgBox(CustomerInfoRefusedText(message).c_str());
        if (webHomeView) webHomeView->loginInfoString.clear();
        afterRights();
        return;
    }
    if (reply.IsAction(VQWebRequestHandle::kRightsAction)) {
        if (webRequestHandle) webRequestHandle->OnRequestPrivelege();
    } else if (reply.IsAction(VQWebRequestHandle::kHeldStockAction)) {
        OnReturnHomePage();
    }
}

bool VQWebHomeViewController::GetDataArray(std::vector<std::string>* array, const QMBCJyDataParse* reply, int first,
                                           int count) {
    if (!array || !reply || first < 0 || count < 0) return false;
    const QMBJyGrid& grid = reply->m_ayRetGrid;
    if (grid.empty() || grid.size() <= static_cast<std::size_t>(first)) return false;
    // The end is cut to the grid's size: with 3 rows, first 1 and count 5, rows 1 and 2 are read.
    // Cells are appended in one flat run after whatever the array already held.
    const std::size_t end = std::min(grid.size(), static_cast<std::size_t>(first) + static_cast<std::size_t>(count));
    for (std::size_t i = static_cast<std::size_t>(first); i < end; ++i)
        for (const QMBCHqDataBuffer& cell : grid[i]) array->push_back(replycells::text(cell));
    return true;
}

// ---- The page ----

std::string VQWebHomeViewController::CustomerDataText(const VQLoginAccountInfo& info) {
    auto field = [](const std::optional<std::string>& value) { return value.value_or(std::string()); };
    // The values carry no names, so their order is the format. An absent field must stay as an
    // empty text, or all later ones would move up a place.
    const std::string values[] = {
        "1",
        // The page only shows these four; the token goes back in the firm's addresses.
        webHomeShownText(RecordFieldText(loginData.userCode)),
        webHomeShownText(RecordFieldText(loginData.khBranch)),
        webHomeShownText(RecordFieldText(loginData.fundAccount)),
        webHomeShownText(RecordFieldText(loginData.userName)),
        webHomeText(RecordFieldText(loginData.osKey)),
        field(info.userLanzoBi),
        field(info.userAccountLevel),
        field(info.userManagerPhone),
        field(info.userManagerEMail),
        field(info.userManagerName),
        field(info.userFenXianFlag),
        field(info.userFenXianLevel),
        field(info.userServiceInfo),
        g_nsLastNetAddr,
        g_nsLastLoginTime,
    };
    std::string text;
    // Each value is followed by "|", the last one too: "1", "A" and an empty text give "1|A||".
    // The pass below also turns "/" into "|", so a value "a/b" takes up two places.
    for (const std::string& value : values) text += value + "|";
    for (char& c : text)
        if (c == '/') c = '|';
    return text;
}

void VQWebHomeViewController::reloadLeftViewData() {
    // This just stores the text; the page receives it in OnFirstLoadPage after the next load.
    if (webHomeView && loginInfo) webHomeView->loginInfoString = CustomerDataText(*loginInfo);
}

void VQWebHomeViewController::OnReturnHomePage() {
    if (!webHomeView) return;
    // The stocks must be in place before OnHomePage, since the page's set-up pushes this string.
    webHomeView->userStockString = std::string(RecordFieldText(loginData.heldStocks));
    webHomeView->OnHomePage();
}

void VQWebHomeViewController::OnRequestIMInfo() {
    if (g_pIMCommHandle) g_pIMCommHandle->BeginTimer(1, 1);
}

void VQWebHomeViewController::onIMRecvNewMsg(const platform::Notification& notification) {
    if (!webHomeView || !notification.userInfo) return;
    const auto found = notification.userInfo->find(QMBIMLoginAndUserInfoData::kMsgCountKey);
    // A notification without the count is ignored. The view decides whether the count can be
    // pushed now or has to wait.
    if (found != notification.userInfo->end()) webHomeView->onUpdateIMMsgCount(found->second);
}
