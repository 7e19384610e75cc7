/*
 * Gives a page its shared actions, most of them messages posted through QMBUIBaseMessage::OnMsg,
 * some carrying the page's stock. Quote work goes through a cast of the loaded view to
 * QMBQuoteView; with another kind of view, or none loaded yet, those steps are skipped and the
 * base GetMsgWnd yields null. m_cOpenOptional, m_cLoading and m_cMouseDown together make up
 * IsCannotTransform, so whatever sets one of them must see that it is cleared again.
 */
#include "shell/QMBUIBaseViewController.h"

#include "comm/QMBCConnectionManager.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCMsgWnd.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/ShellPages.h"

#include <QUrl>
#include <algorithm>

namespace {

constexpr int kMaxBackOnLoginEnd = 3;
constexpr std::uint32_t kAddRemoveUserStockItem = 3405;
constexpr std::uint32_t kOptionalSheetID = 1;
constexpr double kOptionalSheetSize = 400;

// Empty when there are no settings or no number in them; of several numbers only the first is
// used.
std::string hotlineNumber() {
    if (!g_pSystermConfig || g_pSystermConfig->m_pPhoneArray.empty()) return {};
    return std::string(QMBBufferText(g_pSystermConfig->m_pPhoneArray.front()));
}

}  // namespace

QMBUIBaseViewController::~QMBUIBaseViewController() {
    // The sheet is held by shared pointer and may outlive the page, so its delegate is cleared
    // first; a later button press would otherwise call into a destroyed page.
    if (m_phoneSheet) m_phoneSheet->setDelegate(nullptr);
    m_pToolbar.reset();
    m_pOptional.reset();
}

void QMBUIBaseViewController::viewDidLoad() {
    QMBUIBaseTitleVC::viewDidLoad();
    m_msgtype = -1;
    m_cTransToHor = 0;
    m_cMouseDown = 0;
    m_cOpenOptional = 0;
    m_cLoading = 0;
    m_btransform = 0;
}

void QMBUIBaseViewController::viewDidAppear(bool animated) {
    QMBUIBaseTitleVC::viewDidAppear(animated);
    ViewControlSetTitle();
    if (auto* quoteView = dynamic_cast<QMBQuoteView*>(viewIfLoaded())) quoteView->ClearTouchPoint();
    m_cLoading = 0;
}

void QMBUIBaseViewController::OnReturnBack() { QMBUIBaseMessage::OnMsg(MSG_RETURN_BACK, 0, 0); }

// The message window joins the quote connection before the request is made, and the view gets its
// stock before it is asked to request data for it.
void QMBUIBaseViewController::OnReflush() {
    OnAddHQComm();
    if (auto* quoteView = dynamic_cast<QMBQuoteView*>(viewIfLoaded())) {
        quoteView->SetStock(GetStock());
        quoteView->RequestData(GetStock());
    }
}

void QMBUIBaseViewController::showSelfSelection() { QMBUIBaseMessage::OnMsg(MSG_SELF_SELECTION, GetStock(), 0); }
void QMBUIBaseViewController::OnShowPrice() { QMBUIBaseMessage::OnMsg(MSG_SHOW_PRICE, 0, 0); }
void QMBUIBaseViewController::OnShowTread() { QMBUIBaseMessage::OnMsg(MSG_TREND_PAGE, GetStock(), 0); }
void QMBUIBaseViewController::OnShowTech() { QMBUIBaseMessage::OnMsg(MSG_TECH_PAGE, GetStock(), 0); }
void QMBUIBaseViewController::OnShowF10() { QMBUIBaseMessage::OnMsg(MSG_F10_PAGE, GetStock(), 0); }
void QMBUIBaseViewController::OnShowBuy() { QMBUIBaseMessage::OnMsg(MSG_SHOW_BUY, GetStock(), 0); }
void QMBUIBaseViewController::OnShowSell() { QMBUIBaseMessage::OnMsg(MSG_SHOW_SELL, 0, 0); }
void QMBUIBaseViewController::OnShowBuySell() { QMBUIBaseMessage::OnMsg(MSG_BUY_SELL, GetStock(), 0); }

void QMBUIBaseViewController::OnNeedLoginout(int nCount) {
    // The count is capped: with nCount 5 three back messages are posted, with 2 two, and with 0 or
    // less none. The logout and login messages follow in every case, after the backs.
    for (int i = 0; i < std::min(nCount, kMaxBackOnLoginEnd); ++i) QMBUIBaseMessage::OnMsg(MSG_RETURN_BACK, 0, 0);
    QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGOUT, 0, 0);
    QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGIN, 0, 0);
}

void QMBUIBaseViewController::OnBackMsg(int nMsg, platform::MsgParam wParam, platform::MsgParam lParam) {
    if (nMsg == MSG_CLICK_PRICE) return;
    QMBUIBaseMessage::OnMsg(nMsg, wParam, lParam);
}

QMBCMsgWnd* QMBUIBaseViewController::GetMsgWnd() {
    auto* quoteView = dynamic_cast<QMBQuoteView*>(viewIfLoaded());
    return quoteView ? quoteView->GetMsgWnd() : nullptr;
}

void QMBUIBaseViewController::actionSheet(platform::UIActionSheet* sheet, int clickedButtonIndex) {
    // Only the listed number is dialled; cancel and any other index do nothing.
    if (sheet == m_phoneSheet.get()) m_phoneSheet.reset();
    if (clickedButtonIndex != 0) return;
    // Read again from the settings, not from the sheet's button, so a list emptied while the sheet
    // was open dials nothing.
    const std::string number = hotlineNumber();
    if (!number.empty()) OnMakePhoneCall(number);
}

void QMBUIBaseViewController::OnMakePhoneCall(const std::string& number) {
    // The listed characters stay as they are because they have a meaning when dialling; a space
    // does not. "+86 10#2" becomes "tel:+86%2010#2".
    const QByteArray escaped = QUrl::toPercentEncoding(QString::fromStdString(number), "-+*#");
    platform::UIApplication::sharedApplication().openURL("tel:" + escaped.toStdString());
}

void QMBUIBaseViewController::OnShowPhoneList() {
    using namespace platform;
    m_phoneSheet = std::make_shared<UIActionSheet>("拨打电话", this, std::string("Cancel"), std::nullopt,
                                                   std::vector<std::string>{hotlineNumber()});
    // The sheet takes the bar's style by its numeric value, so the two style enumerations have to
    // keep matching values. Without a navigation controller the sheet keeps its own default.
    if (auto* nav = navigationController())
        m_phoneSheet->setActionSheetStyle(static_cast<UIActionSheetStyle>(nav->navigationBar()->barStyle()));
    m_phoneSheet->showInView(view());
}

void QMBUIBaseViewController::OnOpenNetView() {
    if (!g_pSystermConfig) return;
    platform::UIApplication::sharedApplication().openURL(
        std::string(QMBBufferText(g_pSystermConfig->m_strMobileWebSite)));
}

void QMBUIBaseViewController::OnOptional() {
    // Leaves before the open flag is set; with no sheet there would be no menu choice to clear it,
    // and IsCannotTransform would stay true.
    if (!m_pOptional || m_pOptional->GetCount() == 0) return;
    m_cOpenOptional = 1;
    const bool isUserStock = QMBCMsgWnd::FindUserStock(0, GetStock(), 0) >= 0;
    // m_pOptional is kept between openings, so the wording is set anew each time to fit the
    // current stock. A FindUserStock index of 0 or more means the stock is already in the list.
    m_pOptional->RenameMenu(kAddRemoveUserStockItem, std::string(isUserStock ? "移出自选" : "加入自选"), 1);
    const CGRect screen = platform::UIScreen::mainScreen().bounds();
    auto sheet = platform::New<QMBMyMenuActionSheet>(
        CGRectMake(screen.origin.x, screen.origin.y, kOptionalSheetSize, kOptionalSheetSize));
    sheet->setDelegate(this);
    sheet->SetActionSheet(kOptionalSheetID, m_pOptional);
    view()->addSubview(sheet);
    view()->bringSubviewToFront(sheet.get());
    // Held weakly, so this member does not keep a closed sheet alive.
    m_optionalSheet = sheet;
}

void QMBUIBaseViewController::OnMenu(int nMenuID, QMBTMenuViewData* pItem) {
    (void)nMenuID;
    (void)pItem;
    // An override has to call this or clear the flag itself, or IsCannotTransform keeps returning
    // true after the choice.
    m_cOpenOptional = 0;
}

void QMBUIBaseViewController::OnAddHQComm() {
    if (g_pComm) g_pComm->Add(GetMsgWnd());
}

void QMBUIBaseViewController::OnRemoveHQComm() {
    if (g_pComm) g_pComm->Remove(GetMsgWnd());
}
