/*
 * Builds the trade login dialog in code and ties it to the login exchange, which is registered
 * while the dialog is on screen. Setup runs in a fixed order: lists, controls, button targets,
 * registration, then the remembered user and a check code, because later steps use what earlier
 * ones made. The login type must be set before the view loads. The dialog closes itself after a
 * login or a cancel; an order begun on a chart page is then resumed or given up.
 */
#include "login/QMBVQPLLoginViewController.h"

#include "core/QMBServerListDeal.h"
#include "market/QuoteHost.h"
#include "platform/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationBar.h"
#include "shell/QMBUIBaseHQViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/ShellGlobals.h"
#include "shell/TradeLoginHooks.h"
#include "shell/VantleAppDelegate.h"

namespace {

constexpr double kAboveCentre = 25;
constexpr double kPageOpacity = 0.9;
// Stands in for the picture's size when login_black.png cannot be loaded, so the form still has a
// panel to sit on.
constexpr CGSize kBackgroundSize{450, 200};
constexpr int kNoRightButton = -1;
constexpr int kAnnounceLogin = 3;

}  // namespace

QMBVQPLLoginViewController::QMBVQPLLoginViewController()
    : QMBVQPLLoginPage(QMBVQPLLoginExchange::Screen::Dialog, JY_LOGIN_STOCK) {}

// The exchange belongs to the base class and so still exists in this body. Unregistering here
// covers a dialog destroyed without a viewDidDisappear.
QMBVQPLLoginViewController::~QMBVQPLLoginViewController() {
    m_exchange->Unregister();
    stopEditingTimers();
}

// The type is held in three places that must agree: here for OnLoginSucc, in the exchange for the
// login, and in the account manager, which picks the stored accounts and branch by it. Change it
// only through this setter. Both values in use, 1 and 16, fit the narrower int8.
void QMBVQPLLoginViewController::setM_nLoginType(int nLoginType) {
    m_nLoginType = nLoginType;
    m_exchange->m_nLoginType = nLoginType;
    m_exchange->m_MagageAccount.setM_cLoginType(static_cast<std::int8_t>(nLoginType));
}

// Turns the raw pointer into shared ownership, so the tab page lives at least as long as the
// dialog refers to it. A page no shared_ptr owns gives null, and then no tab is shown after the
// login.
void QMBVQPLLoginViewController::setM_pTabBarShowVC(platform::UIViewController* pTab) {
    m_pTabBarShowVC = pTab ? pTab->weak_from_this().lock() : nullptr;
}

void QMBVQPLLoginViewController::viewDidLoad() {
    QMBVQPLLoginPage::viewDidLoad();
    initAllData();
    InitAllControl();
    LoadAction();
    m_exchange->Register();
    ShowUserInfo();
    SetSrandNumber();
}

void QMBVQPLLoginViewController::initAllData() {
    // Must come before the filter, which copies from the device-wide list loaded here. The result
    // can be ignored, because the filter's own result decides whether OnLoadYYB runs.
    resetAndLoadLists();
    if (m_exchange->FilterDialogYYBList() <= 1) m_exchange->OnLoadYYB();
}

void QMBVQPLLoginViewController::InitAllControl() {
    initLoginControl();
    LoginType = {kModeSimple, kModeSms};
}

void QMBVQPLLoginViewController::initLoginControl() {
    platform::UIView* page = view();
    page->setAlpha(kPageOpacity);
    page->setBackgroundColor(platform::UIColor::colorWithWhite(0.11, 1));
    CGSize size = kBackgroundSize;
    imgBackground = platform::New<platform::UIImageView>(CGRectMake(0, 0, size.width, size.height));
    if (auto image = platform::UIImage::imageNamed("login_black.png")) {
        imgBackground->setImage(image);
        size = image->size();
    }
    const CGRect bounds = page->bounds();
    // Centred, then raised by 25 points: on a 1024 by 768 page the 450 by 200 panel starts at x =
    // 287 and y = 284 - 25 = 259.
    imgBackground->setFrame(CGRectMake((bounds.size.width - size.width) / 2,
                                       (bounds.size.height - size.height) / 2 - kAboveCentre, size.width, size.height));
    // With all four margins flexible and no flexible width or height, a page resize moves the
    // panel but never stretches it, so the fixed frames below stay valid.
    imgBackground->setAutoresizingMask(platform::UIViewAutoresizingFlexibleLeftMargin |
                                       platform::UIViewAutoresizingFlexibleRightMargin |
                                       platform::UIViewAutoresizingFlexibleTopMargin |
                                       platform::UIViewAutoresizingFlexibleBottomMargin);
    // Image views ignore touches by default, and their subviews with them; without this no field
    // or button on the panel would react.
    imgBackground->setUserInteractionEnabled(true);
    page->addSubview(imgBackground);

    // Frames are relative to the panel, not the page, and are laid out for 450 by 200: the tip
    // ends at x = 445 and the buttons at y = 192. They do not scale with another picture size.
    FormLayout l;
    l.kind = CGRectMake(14, 8, 150, 30);
    l.branch = CGRectMake(174, 8, 262, 30);
    l.account = CGRectMake(14, 44, 230, 29);
    l.accountSwitch = CGRectMake(252, 45, 79, 27);
    l.accountSwitchLabel = CGRectMake(336, 44, 100, 29);
    l.password = CGRectMake(14, 78, 230, 29);
    l.passSwitch = CGRectMake(252, 79, 79, 27);
    l.passSwitchLabel = CGRectMake(336, 78, 100, 29);
    l.mode = CGRectMake(14, 114, 80, 30);
    l.checkField = CGRectMake(98, 114, 146, 29);
    l.checkLabel = CGRectMake(249, 115, 62, 27);
    l.checkTip = CGRectMake(315, 114, 130, 30);
    l.ok = CGRectMake(110, 156, 104, 36);
    l.cancel = CGRectMake(236, 156, 103, 36);
    buildForm(imgBackground.get(), l);
    // Placed from the password field, so it follows buildForm. That field is 230 wide and ends at
    // x = 244, which gives a button 125 wide starting at x = 249.
    GreateDongTaiKouLing(imgBackground.get(), 5, 8);
}

void QMBVQPLLoginViewController::LoadAction() {
    m_OK->addTarget(this, &QMBVQPLLoginViewController::OnButtonClicked, platform::UIControlEventTouchUpInside);
    m_Cancel->addTarget(this, &QMBVQPLLoginViewController::OnButtonClicked, platform::UIControlEventTouchUpInside);
    // The handler is a base class method, so the target is cast to match its class.
    m_PassedSwitch->addTarget(static_cast<QMBVQPLLoginPage*>(this), &QMBVQPLLoginPage::OnSwitchChange, platform::UIControlEventValueChanged);
}

void QMBVQPLLoginViewController::ShowUserInfo() {
    m_nsAccount->setPlaceholder("账号");
    showRememberedUser(m_exchange->m_MagageAccount, true);
}

void QMBVQPLLoginViewController::SetSrandNumber() {
    if (m_lbChkPwd) m_lbChkPwd->setText(QMBServerListDeal::GetLoginRandData(-1));
}

void QMBVQPLLoginViewController::OnButtonClicked(platform::UIButton* sender) { QMBVQPLLoginPage::OnButtonClicked(sender); }

void QMBVQPLLoginViewController::OnLoginSucc() {
    // Closing releases the dialog: it stays alive to the end of this call.
    const auto self = weak_from_this().lock();
    stopEditingTimers();
    QMBUIBaseMessage::IPadPopViewController(nullptr, 0);
    if (const auto& clear = GetTradeLoginHooks().ClearHomeUserData) clear();
    // The announcement needs both a result of exactly 1 for this login type and a login that was
    // marked through setSelfViewLogin.
    if (QMBServerListDeal::IsTradeLogin(m_nLoginType) == 1 && selfViewLogin)
        QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGIN_CHANGED, kAnnounceLogin, 0);
    if (m_pTabBarShowVC) {
        if (VantleAppDelegate* delegate = g_pAppDelegate.get()) delegate->ShowViewController(m_pTabBarShowVC.get());
    }
    // Last on purpose: it looks at the current page only after the pop and the tab switch have
    // been requested.
    OnDealOption();
}

void QMBVQPLLoginViewController::OnDealOption() {
    auto* page = dynamic_cast<QMBUIBaseHQViewController*>(g_pCurrentShowVC.get());
    // Both ends of the range count, so a page flag added between kBuy and kWithdraw would be
    // resumed too. A null current page or one of another class fails the cast and ends here.
    if (!page || page->nFlag < QMBUIBaseHQViewController::kBuy || page->nFlag > QMBUIBaseHQViewController::kWithdraw)
        return;
    // The dialog is gone by then: the run loop holds the timer.
    platform::runLoop().schedule(kResumeOrderSeconds, false, [shown = platform::Weak<QMBUIBaseHQViewController>(page)] {
        // The weak reference turns this into a no-op when the page closes within the 0.3 seconds.
        // Nothing of the dialog is captured.
        if (shown) QMBUIBaseHQViewController::ResumeChartOrder(shown.get());
    });
}

void QMBVQPLLoginViewController::SetRightButtonItem(int nType, const std::string& title, platform::Trackable* target,
                                                    std::function<void()> action) {
    (void)title, (void)target, (void)action;
    // Cleared first, so kind -1 leaves the bar without a right button. The caller's title, target
    // and action are not used: closing from the bar must go through OnCancel.
    navigationItem()->setRightBarButtonItem(nullptr);
    if (nType == kNoRightButton) return;
    auto button = QMBUINavgationbarView::initWithTitle(QMBUINavgationbarView::kCloseTitle, kCloseButtonTag, this,
                                                       [this] { OnCancel(); }, false);
    navigationItem()->setRightBarButtonItem(platform::New<platform::UIBarButtonItem>(button));
}

void QMBVQPLLoginViewController::OnCancel() {
    stopEditingTimers();
    // The order that waited for this login is given up with it.
    QMBUIBaseHQViewController::AbandonChartOrder(g_pCurrentShowVC.get());
    // Kept last because the pop can release the dialog, and no member may be touched after it.
    QMBUIBaseMessage::IPadPopViewController(nullptr, 0);
}

void QMBVQPLLoginViewController::viewDidAppear(bool animated) {
    QMBVQPLLoginPage::viewDidAppear(animated);
    // Needed when the dialog comes back after viewDidDisappear unregistered it, since viewDidLoad
    // does not run again. On the first showing this is the second Register call.
    m_exchange->Register();
}

void QMBVQPLLoginViewController::viewDidDisappear(bool animated) {
    m_exchange->Unregister();
    QMBVQPLLoginPage::viewDidDisappear(animated);
}
