/*
 * Runs the phone-number login to the service on one page with three modes in m_nLoginType: 0 the
 * typed form, 1 the automatic login behind a progress view, 2 the activation panel. A request is
 * built into m_strSending, and OnCommNotify takes the reply if it carries this page's requester
 * key. Success marks JY_LOGIN_SYSTEM, saves the account and ends in OnOK, which closes the sheet
 * and passes control to whatever waited for the login. The page's own timers test a lifetime token
 * before touching it.
 */
#include "login/QMBSystermLoginViewControl.h"

#include "comm/CommGlobals.h"
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/QMBLoginData.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "login/QMBUISystermLoginExView.h"
#include "comm/ReplyCells.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/ShellGlobals.h"
#include "shell/SystemFunctions.h"
#include "shell/VantleAppDelegate.h"

#include <QUrl>

using platform::CGAffineTransform;
using platform::LifetimeWatch;
using platform::MsgParam;
using platform::NSError;
using platform::NSURLRequest;
using platform::New;
using platform::Timer;
using platform::UIActivityIndicatorView;
using platform::UIActivityIndicatorViewStyleWhiteLarge;
using platform::UIAlertView;
using platform::UIBarButtonItem;
using platform::UIBarButtonItemStyleBordered;
using platform::UIBarButtonSystemItemFlexibleSpace;
using platform::UIBarStyleBlack;
using platform::UIBarStyleDefault;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIButtonTypeRoundedRect;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UIInterfaceOrientation;
using platform::UIKeyboardType;
using platform::UILabel;
using platform::UINavigationController;
using platform::UIProgressView;
using platform::UITextAlignment;
using platform::UITextBorderStyleRoundedRect;
using platform::UITextField;
using platform::UIToolbar;
using platform::UIView;
using platform::UIViewAutoresizingFlexibleHeight;
using platform::UIViewAutoresizingFlexibleLeftMargin;
using platform::UIViewAutoresizingFlexibleRightMargin;
using platform::UIViewAutoresizingFlexibleTopMargin;
using platform::UIViewAutoresizingFlexibleWidth;
using platform::UIWebView;
using platform::UIWebViewNavigationType;
using platform::runLoop;

namespace {

// With kProgressStep and kProgressFull this makes one sweep of the bar 200 / 5 = 40 ticks, or 12
// seconds. The bar shows activity, not real progress; the time-out is counted separately in
// m_nTimerOut.
constexpr double kProgressTick = 0.3;
constexpr double kIndicatorStopDelay = 0.1;
constexpr double kHandOverDelay = 0.1;
constexpr double kRegistDelay = 0.2;
// This flag and the next go to SetTradeLogState in the place where JY_LOGIN_SYSTEM is passed for
// the login itself.
constexpr int kGuestOffered = 0x40000;
constexpr int kAutoLoginDeclined = 0x20000;
constexpr float kProgressStep = 5;
constexpr float kProgressFull = 200;
constexpr double kAnswerDelay = 0.1;
// Toolbar, gap and link strip are stacked from the bottom edge of the page, so the top of the
// strip lies 44 + 6 + 30 = 80 points above that edge.
constexpr double kToolbarHeight = 44;
constexpr double kStripHeight = 30;
constexpr double kStripWidth = 240;
constexpr double kStripBottomGap = 6;
constexpr int kToolbarFirstTag = 49;
constexpr std::uint32_t kFirmSiteBackground = 0x1D1D1D;


// Callers go on without waiting for the result; a failure only brings up a message and does not
// undo the login. The callback captures nothing, so it does not depend on the page still being
// there.
void saveSystemAccount() {
    QMBServerListDeal::SaveAndLoadLogin(0, 0, [](int ok) {
        if (!ok) OrvMsgBox("系统账号保存失败");
    });
}

}  // namespace

// ---- progress view ----

QMBUISystermLoginView::~QMBUISystermLoginView() {
    // The timers and the alert all point back to this view, the alert as its delegate, so they are
    // ended with it.
    m_proTimer.invalidate();
    m_stopIndicator.invalidate();
    m_answer.invalidate();
    if (m_timeOutAlert) m_timeOutAlert->dismissWithClickedButtonIndex(0, false);
}

// True when both addresses are http or https with a host, the hosts match without regard to case,
// and the written ports are equal. The port is -1 when none is written, so an address with an
// explicit 80 does not match the same host without a port. The schemes are not compared with each
// other, and a subdomain counts as another host. Passing the same address twice merely checks that
// it is a usable web address.
bool QMBFirmSiteAllows(const std::string& site, const std::string& url) {
    const QUrl home(QString::fromStdString(site));
    const QUrl target(QString::fromStdString(url));
    auto web = [](const QUrl& u) {
        const QString scheme = u.scheme().toLower();
        return u.isValid() && (scheme == "http" || scheme == "https") && !u.host().isEmpty();
    };
    if (!web(home) || !web(target)) return false;
    return home.host().compare(target.host(), Qt::CaseInsensitive) == 0 && home.port(-1) == target.port(-1);
}

// The positions assume a view 320 points wide: the bar has 40 points on either side of its 240,
// and the indicator stands in the middle at 140. The picture belongs to the dark look only, and
// m_imgLogin stays null when the image is not found.
void QMBUISystermLoginView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    if (g_nQMBBlackTitle == 1) {
        if (auto image = UIImage::imageNamed("QMBAutoLogin.png")) {
            m_imgLogin = New<UIImageView>(CGRectMake(0, 0, image->size().width, image->size().height));
            m_imgLogin->setImage(image);
            addSubview(m_imgLogin);
        }
    }
    m_lblTipsTitle = New<UILabel>(CGRectMake(0, 332, 320, 20));
    m_lblTipsTitle->setBackgroundColor(UIColor::clearColor());
    m_lblTipsTitle->setTextColor(UIColor::whiteColor());
    m_lblTipsTitle->setFont(UIFont::systemFontOfSize(14));
    m_lblTipsTitle->setText("");
    addSubview(m_lblTipsTitle);
    m_pActivityV = New<UIActivityIndicatorView>(CGRectMake(140, 200, 40, 40));
    m_pActivityV->setActivityIndicatorViewStyle(UIActivityIndicatorViewStyleWhiteLarge);
    addSubview(m_pActivityV);
    m_progbar = New<UIProgressView>(CGRectMake(40, 300, 240, 9));
    m_progbar->setProgressTintColor(UIColorRandom::colorByCOLORREF(0xD52609));
    addSubview(m_progbar);
    m_nCurTimer = 0;
    m_nTimerOut = 0;
}

// Both actions run from the answer to the time-out alert: succ for a retry, fail for any other
// answer. Without a delegate or a succ action the alert offers no retry.
void QMBUISystermLoginView::SetDelgate(Trackable* delegate, std::function<void()> succ, std::function<void()> fail) {
    m_delgate = delegate;
    m_Succaction = std::move(succ);
    m_FailAction = std::move(fail);
}

// Ends a running timer first, so a second call does not double the tick rate. The time-out count
// is left as it is; OnLogin sets it back to 0 for each attempt.
void QMBUISystermLoginView::StarTimer() {
    m_proTimer.invalidate();
    const LifetimeWatch life = lifeToken();
    m_proTimer.start(kProgressTick, true, [this, life] {
        if (life.alive()) OnUpdate();
    });
    if (m_pActivityV) m_pActivityV->startAnimating();
}

void QMBUISystermLoginView::StopTimer() {
    m_proTimer.invalidate();
    const LifetimeWatch life = lifeToken();
    // The indicator spins on for 0.1 s after the ticks have ended; the token covers the case that
    // the view is released in between.
    m_stopIndicator.start(kIndicatorStopDelay, false, [this, life] {
        if (life.alive() && m_pActivityV) m_pActivityV->stopAnimating();
    });
}

void QMBUISystermLoginView::OnUpdate() {
    if (!m_progbar) {
        m_proTimer.invalidate();
        return;
    }
    // The count stops the bar as well as raising the alert: once it has reached kTimeOutTicks the
    // bar stands still. At 200 the position wraps to 0 before it is drawn, so the fullest bar
    // shown is 195 / 200 = 0.975.
    if (m_nTimerOut < kTimeOutTicks) {
        m_nCurTimer += kProgressStep;
        if (m_nCurTimer >= kProgressFull) m_nCurTimer = 0;
        m_progbar->setProgress(m_nCurTimer / kProgressFull);
        m_nTimerOut += 1;
    }
    if (m_nTimerOut != kTimeOutTicks) return;
    // One past the limit means that the alert has been shown. The timer keeps ticking, but neither
    // test above matches any more, so no second alert appears until OnLogin puts the count back to
    // 0.
    m_nTimerOut = kTimeOutTicks + 1;
    const bool canRetry = m_delgate && m_Succaction;
    m_timeOutAlert = UIAlertView::create("系统提示", canRetry ? kSysLoginTimedOut : kSysLoginAutoFailed, this, std::nullopt);
    if (canRetry) {
        m_timeOutAlert->addButtonWithTitle("是");
        m_timeOutAlert->addButtonWithTitle("否");
    } else {
        m_timeOutAlert->addButtonWithTitle("确定");
    }
    m_timeOutAlert->show();
}

// Goes by the button's title, not its index, because the alert has either two buttons or one. Only
// "是" retries; "否" and the lone "确定" both count as declining and are recorded as
// kAutoLoginDeclined.
void QMBUISystermLoginView::alertView(UIAlertView* alert, int clickedButtonIndex) {
    const bool retry = alert && alert->buttonTitleAtIndex(clickedButtonIndex) == "是";
    m_timeOutAlert.reset();
    if (!retry) QMBServerListDeal::SetTradeLogState(1, kAutoLoginDeclined);
    const LifetimeWatch life = lifeToken();
    // The action runs after the alert's own callback has returned. By then the view or its
    // delegate may be gone, and in that case nothing happens.
    m_answer.start(kAnswerDelay, false, [this, life, retry] {
        if (!life.alive() || !m_delgate) return;
        if (retry && m_Succaction) m_Succaction();
        if (!retry && m_FailAction) m_FailAction();
    });
}

// ---- page ----

QMBSystermLoginViewControl::QMBSystermLoginViewControl() : m_key(this) {}

// Steps still waiting are cancelled and the page is taken off the exchange, which would otherwise
// go on holding a pointer to it.
QMBSystermLoginViewControl::~QMBSystermLoginViewControl() {
    m_loginTimer.invalidate();
    for (auto& timer : m_timers) timer->invalidate();
    if (g_pExchangeComm) g_pExchangeComm->Remove(this);
}

void QMBSystermLoginViewControl::setDelegate(Trackable* delegate, std::function<void()> action) {
    m_delegate = delegate;
    m_action = std::move(action);
}

// The first message wins: later calls are ignored as long as it waits. OnOK or OpenRegist moves it
// out, after which a new one can be set.
void QMBSystermLoginViewControl::setMsgID(std::uint32_t nMsg, MsgParam wParam, MsgParam lParam) {
    if (m_pMsg) return;
    m_pMsg = std::make_unique<QMBUIMessage>();
    m_pMsg->m_nMsgType = nMsg;
    m_pMsg->m_wParam = wParam;
    m_pMsg->m_lParam = lParam;
}

// Runs a member function once after the delay. Each call gets a timer of its own, so one pending
// step does not cancel another; m_timers keeps them until the page is destroyed, which is also
// where they are invalidated.
void QMBSystermLoginViewControl::after(double seconds, void (QMBSystermLoginViewControl::*step)()) {
    auto timer = std::make_shared<Timer>();
    const LifetimeWatch life = lifeToken();
    timer->start(seconds, false, [this, life, step] {
        if (life.alive()) (this->*step)();
    });
    m_timers.push_back(timer);
}

// The mode must be set before the view loads, because it decides which controls are made. The
// login record must exist as well, since its phone number fills the first field.
void QMBSystermLoginViewControl::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    const bool dark = g_nQMBBlackTitle == 1;
    view()->setBackgroundColor(dark ? UIColorRandom::colorByCOLORREF(0x161616) : UIColorRandom::colorByCOLORREF(0xF5F5F5));

    m_closeItem = std::make_shared<UIBarButtonItem>("关闭", UIBarButtonItemStyleBordered);
    m_closeItem->setTag(4);
    m_closeItem->setTarget(this, &QMBSystermLoginViewControl::OnOK);
    navigationItem()->setRightBarButtonItem(m_closeItem);

    m_sectionTitle = New<UILabel>(CGRectMake(10, 20, 300, 30));
    m_sectionTitle->setText(m_nLoginType != 0 ? "手机号码激活" : "手机号码登录");
    m_sectionTitle->setBackgroundColor(UIColor::clearColor());
    m_sectionTitle->setTextColor(dark ? UIColorRandom::colorByCOLORREF(0xCCCCCC) : UIColorRandom::colorByCOLORREF(0x3D3D3D));
    m_sectionTitle->setFont(UIFont::boldSystemFontOfSize(18));
    view()->addSubview(m_sectionTitle);

    // The coordinates are meant for a column 320 points wide: 20 + 280 + 20. AutoCenterView later
    // moves the fields into such a column in the middle of the sheet.
    auto makeField = [&](double y, const char* placeholder) {
        auto text = New<UITextField>(CGRectMake(20, y, 280, 44));
        text->setKeyboardType(static_cast<UIKeyboardType>(g_keyType));
        text->setDelegate(this);
        text->setFont(UIFont::systemFontOfSize(18));
        text->setPlaceholder(placeholder);
        text->setTextAlignment(UITextAlignment::Center);
        text->setTextColor(UIColorRandom::colorByCOLORREF(0x646464));
        view()->addSubview(text);
        return text;
    };
    m_tfAccount = makeField(60, "输入手机号码");
    m_tfAccount->setText(std::string(JYServiceLoginData::FieldText(g_pJYLoginData->m_mobilecode)));
    m_tfPasswd = makeField(112, "输入密码");
    // The stored key is never shown, not even masked.
    m_tfPasswd->setSecureTextEntry(true);
    m_tfPasswd->setText("");

    m_pLoginView.reset();
    if (g_pSystermConfig) setTitle(std::string(QMBBufferText(g_pSystermConfig->m_strCompanyName)));

    // The automatic login registers for replies here and not just in viewDidAppear, because
    // OpenLogin starts the login timer at once.
    if (m_nLoginType == 1) {
        if (g_pExchangeComm) g_pExchangeComm->Add(this);
        OpenLogin(true);
    }

    stSavePassword = New<QMBUIBaseSwitch>(CGRectMake(200, 300, 100, 38));
    stSavePassword->setHidden(true);
    view()->addSubview(stSavePassword);

    // Only the typed form gets a login button. The other modes still create the two fields but
    // hide them, so code that reads m_tfAccount finds a field in each mode.
    if (m_nLoginType == 0) {
        m_tfAccount->setBorderStyle(UITextBorderStyleRoundedRect);
        m_tfPasswd->setBorderStyle(UITextBorderStyleRoundedRect);
        m_btnLogin = UIButton::buttonWithType(UIButtonTypeRoundedRect);
        m_btnLogin->setFrame(CGRectMake(80, 166, 160, 38));
        m_btnLogin->setTitle("登录", UIControlStateNormal);
        m_btnLogin->setTitle("登录", UIControlStateHighlighted);
        m_btnLogin->addTarget(this, &QMBSystermLoginViewControl::OnLoginNormal, UIControlEventTouchUpInside);
        view()->addSubview(m_btnLogin);
    } else {
        m_tfAccount->setHidden(true);
        m_tfPasswd->setHidden(true);
    }

    // This title replaces the company name set above. "交易登录" appears only when a message waits for
    // the login and the look is not the dark one.
    setTitle(m_pMsg && g_nQMBBlackTitle != 1 ? "交易登录" : "登录");
    // Must come before the link strip and the toolbar are made: AutoCenterView takes over whatever
    // the page holds at that moment, while those two have to stay on the page itself to keep to
    // its bottom edge.
    if (m_nLoginType == 0 || m_nLoginType == 1) AutoCenterView();
    if (m_nLoginType == 0) {
        makeLinkStrip();
        makeToolbar();
    }
    LayoutControls();
}

// On a sheet 540 points wide the strip starts at (540 - 240) / 2 = 150. The flexible top and side
// margins keep it centred above the toolbar when the page changes size.
void QMBSystermLoginViewControl::makeLinkStrip() {
    const CGRect page = view()->bounds();
    m_pTestView = New<UIView>(CGRectMake(std::floor((page.size.width - kStripWidth) / 2),
                                         page.size.height - kToolbarHeight - kStripHeight - kStripBottomGap,
                                         kStripWidth, kStripHeight));
    m_pTestView->setBackgroundColor(UIColor::clearColor());
    m_pTestView->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleLeftMargin |
                                     UIViewAutoresizingFlexibleRightMargin);
    // Each link takes half of the strip, 120 points; x is relative to the strip, not to the page.
    auto link = [&](double x, const char* title, void (QMBSystermLoginViewControl::*action)()) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(x, 0, kStripWidth / 2, kStripHeight));
        button->setTitle(title, UIControlStateNormal);
        button->setTitleColor(UIColorRandom::colorByCOLORREF(0x2A6FD0), UIControlStateNormal);
        button->setTitleColor(UIColorRandom::colorByCOLORREF(0xD52609), UIControlStateHighlighted);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        button->setNeedsLayout();
        button->layoutIfNeeded();
        button->addTarget(this, action, UIControlEventTouchUpInside);
        m_pTestView->addSubview(button);
        return button;
    };
    m_btnActivation = link(0, "手机激活", &QMBSystermLoginViewControl::OpenActivation);
    m_btnWebSite = link(kStripWidth / 2, "公司网站", &QMBSystermLoginViewControl::OnRegister);
    view()->addSubview(m_pTestView);
}

void QMBSystermLoginViewControl::makeToolbar() {
    const CGRect page = view()->bounds();
    m_toolbar = New<UIToolbar>(CGRectMake(0, page.size.height - kToolbarHeight, page.size.width, kToolbarHeight));
    m_toolbar->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleWidth);
    m_toolbar->setBarStyle(g_nQMBBlackTitle == 1 ? UIBarStyleBlack : UIBarStyleDefault);
    setToolbarItems({{"登录", &QMBSystermLoginViewControl::OnLoginNormal},
                     {"注册", &QMBSystermLoginViewControl::OnRegistNormal},
                     {"取消", &QMBSystermLoginViewControl::OnReturnBack}});
    view()->addSubview(m_toolbar);
}

// Replaces the whole bar and puts a flexible space between neighbours: three items give five
// entries, with the buttons at 0, 2 and 4 and the tags 49, 50 and 51. Put the way out last,
// because LockInterface leaves the last entry enabled. Without a toolbar, as in the automatic
// login, nothing happens.
void QMBSystermLoginViewControl::setToolbarItems(
    const std::vector<std::pair<const char*, void (QMBSystermLoginViewControl::*)()>>& items) {
    if (!m_toolbar) return;
    std::vector<std::shared_ptr<UIBarButtonItem>> bar;
    int tag = kToolbarFirstTag;
    for (const auto& [title, action] : items) {
        if (!bar.empty()) bar.push_back(std::make_shared<UIBarButtonItem>(UIBarButtonSystemItemFlexibleSpace));
        auto item = std::make_shared<UIBarButtonItem>(title, UIBarButtonItemStyleBordered);
        item->setTag(tag++);
        item->setTarget(this, action);
        bar.push_back(item);
    }
    m_toolbar->setItems(bar);
}

// Controls that were not made for the current mode are null and are skipped.
void QMBSystermLoginViewControl::showForm(bool shown) {
    for (const auto& control : std::initializer_list<std::shared_ptr<UIView>>{
             m_tfAccount, m_tfPasswd, m_btnLogin, m_sectionTitle, m_pTestView})
        if (control) control->setHidden(!shown);
}

// ---- activation panel ----

void QMBSystermLoginViewControl::OpenActivation() {
    // The panel opens from the typed form only; during the automatic login the call is ignored.
    // Mode 2 set below also makes OnLogin read the panel and send the activation request.
    if (m_nLoginType != 0 && m_nLoginType != 2) return;
    OnCloseKeybord();
    m_nLoginType = 2;
    showForm(false);
    // Built on first use and only hidden afterwards, so reopening shows the same panel. It fills
    // the space from the top of the centre column down to the toolbar; the height is held at 0 or
    // more in case there is no room.
    if (!m_pRegistView) {
        const CGRect page = view()->bounds();
        const double bottom = m_toolbar ? m_toolbar->frame().origin.y : page.size.height;
        double top = m_pAutoCenterView ? m_pAutoCenterView->frame().origin.y : 0;
        m_pRegistView = New<QMBUISystermLoginExView>(CGRectMake(
            std::floor((page.size.width - QMBUISystermLoginExView::kWidth) / 2), top, QMBUISystermLoginExView::kWidth,
            std::max(0.0, bottom - top)));
        m_pRegistView->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin);
        view()->addSubview(m_pRegistView);
        if (m_toolbar) view()->bringSubviewToFront(m_toolbar.get());
    }
    m_pRegistView->setHidden(false);
    setToolbarItems({{"获取激活码", &QMBSystermLoginViewControl::OnGetActiveCode},
                     {"激活", &QMBSystermLoginViewControl::OnLogin},
                     {"返回", &QMBSystermLoginViewControl::CloseActivation}});
}

// The reverse of OpenActivation: mode, form and toolbar go back together, because the toolbar's
// buttons only fit the mode they were set for.
void QMBSystermLoginViewControl::CloseActivation() {
    if (m_nLoginType != 2 || !m_pRegistView) return;
    OnCloseKeybord();
    m_nLoginType = 0;
    m_pRegistView->setHidden(true);
    showForm(true);
    setToolbarItems({{"登录", &QMBSystermLoginViewControl::OnLoginNormal},
                     {"注册", &QMBSystermLoginViewControl::OnRegistNormal},
                     {"取消", &QMBSystermLoginViewControl::OnReturnBack}});
}

void QMBSystermLoginViewControl::OnGetActiveCode() {
    if (!m_pRegistView) return;
    ActivationData data{};
    data.m_nKey = GetRequesterKey();
    // False means that the panel did not supply its data; no request is built then and the panel
    // stays open.
    if (!m_pRegistView->SetActiveData(&data)) return;
    // The page's requests share this one buffer, so it is emptied before a new one is built.
    m_strSending.Empty();
    QMBExchangeDealRequest::GetActivationData(&data, &m_strSending);
    OnSendDataState();
}

// ---- the firm's web site ----

void QMBSystermLoginViewControl::OnRegister() {
    const std::string site = g_pSystermConfig ? std::string(QMBBufferText(g_pSystermConfig->m_strMobileWebSite)) : "";
    // Comparing the site with itself tests just its form: an empty setting, another scheme or a
    // missing host ends here with a message.
    if (!QMBFirmSiteAllows(site, site)) {
        OrvMsgBox(kSysLoginBadSite);
        return;
    }
    OnCloseKeybord();
    if (!webView) {
        const CGRect page = view()->bounds();
        // The sheet is smaller than the site's 540 x 570: the view fits the
        // page below its title bar.
        const double top = ContentTop();
        webView = New<UIWebView>(CGRectMake(0, top, page.size.width, std::max(0.0, page.size.height - top)));
        webView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        webView->setBackgroundColor(UIColorRandom::colorByCOLORREF(kFirmSiteBackground));
        webView->setOpaque(false);
        webView->setScalesPageToFit(true);
        webView->setMultipleTouchEnabled(true);
        // The site is shown without scripts, and as its delegate the page is asked in
        // shouldStartLoadWithRequest before a load starts.
        webView->setJavaScriptEnabled(false);
        webView->setDelegate(this);
        view()->addSubview(webView);
    }
    if (!pBtn) {
        pBtn = std::make_shared<UIBarButtonItem>("返回", UIBarButtonItemStyleBordered);
        pBtn->setTarget(this, &QMBSystermLoginViewControl::OnCancel);
    }
    // The left button doubles as the sign that the site is showing. Without this test a second
    // call would store the site's own title in m_titleBeforeSite, and OnCancel could not bring the
    // page's title back.
    if (!navigationItem()->leftBarButtonItem()) {
        m_titleBeforeSite = title();
        setTitle(kFirmSiteTitle);
        ViewControlSetTitle();
        showLoginParts(false);
    }
    navigationItem()->setLeftBarButtonItem(pBtn);
    webView->loadRequest(NSURLRequest::requestWithURL(site));
}

void QMBSystermLoginViewControl::OnCancel() {
    if (webView) {
        // The delegate is removed before the load is stopped, so the view being taken down no
        // longer calls the page. The progress bar is therefore stopped explicitly below.
        webView->setDelegate(nullptr);
        webView->stopLoading();
        webView->removeFromSuperview();
        webView.reset();
    }
    StopProcessBar();
    // Has to be read before the button is removed at the end; without a button the site was not
    // showing and there is no title to restore.
    if (navigationItem()->leftBarButtonItem()) {
        setTitle(m_titleBeforeSite);
        ViewControlSetTitle();
        showLoginParts(true);
    }
    navigationItem()->setLeftBarButtonItem(nullptr);
}

// Hiding the centre column hides the fields in it while keeping what was typed. The activation
// panel is not handled here: the strip with the site button is hidden while that panel shows.
void QMBSystermLoginViewControl::showLoginParts(bool shown) {
    for (UIView* part : {m_pAutoCenterView.get(), m_pTestView.get(), static_cast<UIView*>(m_toolbar.get())})
        if (part) part->setHidden(!shown);
    if (const auto& bar = navigationItem()->titleView())
        if (UIView* logo = bar->viewWithTag(kTitleLogoButtonTag)) logo->setHidden(!shown);
}

// The y, in the page's own coordinates, at which content clears the navigation bar. With a bar
// from 0 to 44, a view starting at 0 gets 44, and a view that already starts at 44 gets 0. A
// missing or hidden bar gives 0.
double QMBSystermLoginViewControl::ContentTop() {
    UINavigationController* nav = navigationController();
    if (!nav || nav->isNavigationBarHidden()) return 0;
    const CGRect bar = nav->navigationBar()->frame();
    const double bottom = bar.origin.y + bar.size.height;
    return view()->frame().origin.y < bottom ? bottom : 0;
}

bool QMBSystermLoginViewControl::shouldStartLoadWithRequest(UIWebView*, const NSURLRequest& request,
                                                            UIWebViewNavigationType) {
    // The site is read from the configuration for each request. Without a configuration it is
    // empty, and QMBFirmSiteAllows then refuses every address.
    const std::string site = g_pSystermConfig ? std::string(QMBBufferText(g_pSystermConfig->m_strMobileWebSite)) : "";
    return QMBFirmSiteAllows(site, request.URL);
}

// The bar started here is ended by the finish or the failure of the load, or by OnCancel when the
// user leaves first.
void QMBSystermLoginViewControl::webViewDidStartLoad(UIWebView*) { StarProcessBar(0); }

void QMBSystermLoginViewControl::webViewDidFinishLoad(UIWebView*) { StopProcessBar(); }

void QMBSystermLoginViewControl::didFailLoadWithError(UIWebView*, const NSError&) { StopProcessBar(); }

// Works once; later calls find the column and do nothing. The column is 320 points wide and starts
// at (540 - 320) / 2 = 110 on the sheet, so a field at x = 20 ends up at 130.
void QMBSystermLoginViewControl::AutoCenterView() {
    if (!m_pAutoCenterView) {
        m_pAutoCenterView = New<UIView>(CGRectMake((540 - 320) / 2, ContentTop(), 320, 372));
        if (const auto& background = view()->backgroundColor()) m_pAutoCenterView->setBackgroundColor(*background);
        // A copy of the list, because each addSubview below takes a child away from the page while
        // the loop runs.
        const auto children = view()->subviews();
        for (const auto& child : children) {
            if (child == m_pAutoCenterView) continue;
            m_pAutoCenterView->addSubview(child);
        }
        view()->addSubview(m_pAutoCenterView);
    }
}

void QMBSystermLoginViewControl::viewDidAppear(bool animated) {
    QMBUIBaseIPadViewController::viewDidAppear(animated);
    if (g_pExchangeComm) g_pExchangeComm->Add(this);
}

void QMBSystermLoginViewControl::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                           double duration) {
    // The sheet keeps its size: none of the full page's re-layout.
    QMBMyTimerViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    UIView* page = view();
    page->setTransform(CGAffineTransform{});
    LayoutTitleView();
    // Only x is computed again; y stays as it was, since the sheet does not change its height.
    if (m_pTestView) {
        const CGRect f = m_pTestView->frame();
        m_pTestView->setFrame(
            CGRectMake(std::floor((page->bounds().size.width - f.size.width) / 2), f.origin.y, f.size.width, f.size.height));
    }
    page->setNeedsDisplay();
}

// From here on replies no longer reach the page; viewDidAppear registers it again. Stopping the
// progress timer also keeps the time-out alert from coming up over another page.
void QMBSystermLoginViewControl::viewDidDisappear(bool animated) {
    QMBUIBaseIPadViewController::viewDidDisappear(animated);
    if (g_pExchangeComm) g_pExchangeComm->Remove(this);
    if (m_pLoginView) m_pLoginView->StopTimer();
}

// Only the phone number is required; an empty password is sent as it is, and the server's reply
// decides.
void QMBSystermLoginViewControl::OnLoginNormal() {
    const std::string phone = m_tfAccount ? m_tfAccount->text() : std::string();
    if (phone.empty()) {
        OrvMsgBox(kSysLoginEmptyAccount);
        return;
    }
    JYServiceLoginData& record = *g_pJYLoginData;
    JYServiceLoginData::CopyField(record.m_mobilecode, "");
    JYServiceLoginData::CopyField(record.m_checkKey, "");
    // The record is filled before the request is built, because SysLoginPhoneNum is handed neither
    // phone nor password. OnCommNotify does not put the earlier values back when the login is
    // refused.
    JYServiceLoginData::CopyField(record.m_mobilecode, phone);
    JYServiceLoginData::CopyField(record.m_checkKey, m_tfPasswd ? m_tfPasswd->text() : std::string());
    m_strSending.Empty();
    QMBExchangeDealRequest::SysLoginPhoneNum(&m_strSending, GetRequesterKey());
    serviceLoginStarts();
    OnSendDataState();
}

// Unlike OnLoginNormal this leaves the login record and the login mark alone: the input goes into
// a local structure only.
void QMBSystermLoginViewControl::OnRegistNormal() {
    const std::string phone = m_tfAccount ? m_tfAccount->text() : std::string();
    if (phone.empty()) {
        OrvMsgBox(kSysLoginEmptyAccount);
        return;
    }
    RegistData data{};
    data.m_nKey = GetRequesterKey();
    const std::string password = m_tfPasswd ? m_tfPasswd->text() : std::string();
    // snprintf cuts an overlong entry to the size of the field and always ends it with a zero
    // byte; a field of 12 bytes would keep 11 characters.
    std::snprintf(data.m_mobileCode, sizeof data.m_mobileCode, "%s", phone.c_str());
    std::snprintf(data.m_checkKey, sizeof data.m_checkKey, "%s", password.c_str());
    m_strSending.Empty();
    QMBExchangeDealRequest::GetRegistData(&data, &m_strSending);
    OnSendDataState();
}

// With false the progress view is only prepared, fully transparent and behind the rest. With true
// the page goes into mode 1, shows the view and logs in after m_fTimeSpace seconds.
void QMBSystermLoginViewControl::OpenLogin(bool bFlag) {
    if (!m_pLoginView) {
        m_pLoginView = New<QMBUISystermLoginView>(CGRectMake(0, 0, 320, 416));
        m_pLoginView->setBackgroundColor(g_nQMBBlackTitle == 1 ? UIColorRandom::colorByCOLORREF(0x161616) : UIColorRandom::colorByCOLORREF(0xF5F5F5));
        m_pLoginView->setAlpha(0);
        view()->insertSubview(m_pLoginView.get(), 0);
        const LifetimeWatch life = lifeToken();
        // A retry repeats OnLogin; declining goes to OnOK, which closes the page without a login.
        m_pLoginView->SetDelgate(
            this, [this, life] { if (life.alive()) OnLogin(); }, [this, life] { if (life.alive()) OnOK(); });
    }
    if (!bFlag) return;
    m_nLoginType = 1;
    m_pLoginView->setAlpha(1);
    view()->bringSubviewToFront(m_pLoginView.get());
    if (m_pRegistView) view()->sendSubviewToBack(m_pRegistView.get());
    m_pLoginView->StarTimer();
    const LifetimeWatch life = lifeToken();
    m_loginTimer.start(m_fTimeSpace, false, [this, life] {
        if (life.alive()) OnLogin();
    });
}

// Serves the login timer, the retry answer and the activation button alike. The time-out count
// starts anew for each attempt, so a retry gets the full waiting time.
void QMBSystermLoginViewControl::OnLogin() {
    if (m_nLoginType == 1 && m_pLoginView) m_pLoginView->m_nTimerOut = 0;
    // SetLoginData must succeed before the phone number is tested, because in mode 2 the panel
    // supplies the login data.
    if (m_nLoginType == 2 && (!m_pRegistView || !m_pRegistView->SetLoginData())) return;
    if (JYServiceLoginData::FieldText(g_pJYLoginData->m_mobilecode).empty()) {
        OrvMsgBox(kSysLoginNoPhone);
        return;
    }
    m_strSending.Empty();
    if (m_nLoginType == 2)
        QMBExchangeDealRequest::SysActiveLogin(&m_strSending, GetRequesterKey());
    else
        QMBExchangeDealRequest::SysLogin(&m_strSending, GetRequesterKey());
    serviceLoginStarts();
    // The flag has to be up before the connection is started: sendPending sends nothing without
    // it.
    m_cBeSending = 1;
    QMBCConnectionManager::InitExchangeComm(nullptr, 0, false);
}

// Withdraws the login mark until a good reply sets it again, so a failed attempt leaves OnOK
// seeing no login. The requests for an activation code and for registration do not come through
// here and leave an existing login in force.
void QMBSystermLoginViewControl::serviceLoginStarts() {
    // A trade login (the launch login, say) may be why this one was asked
    // for: it is no part of the service login and stays.
    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_SYSTEM);
}

std::uint32_t QMBSystermLoginViewControl::OnRequestData(MsgParam, CommNotifyInfo*) {
    sendPending();
    return 0;
}

// The flag is dropped even when nothing could be sent, so one request goes out at most once
// however often the connection asks.
void QMBSystermLoginViewControl::sendPending() {
    if (g_pExchangeComm && m_cBeSending && !m_strSending.IsEmpty())
        g_pExchangeComm->SendData(m_strSending.data(), m_strSending.size());
    m_cBeSending = 0;
}

void QMBSystermLoginViewControl::showMessage(const QMBCJyDataParse& reply) {
    const std::string message = replycells::shownText(reply, "ErrorMessage");
    if (!message.empty()) OrvMsgBox(message.c_str());
}

// Replies with another requester key are left alone with 0. The waiting state ends first, for
// errors too, so the page can be used again.
std::uint32_t QMBSystermLoginViewControl::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    if (!reply || !reply->IsIphoneKey(GetRequesterKey())) return 0;
    OnRecvDataState();
    const std::int32_t error = reply->GetErrorNo();
    if (error < 0) {
        showMessage(*reply);
        // A barred account closes the page. A refused automatic login (action 223) goes on to
        // registration instead; other errors show their message and leave the page open for
        // another try.
        if (error == kSysLoginBarredError) {
            after(kHandOverDelay, &QMBSystermLoginViewControl::OnOK);
        } else if (reply->IsAction("223") && m_nLoginType == 1) {
            if (m_pLoginView) m_pLoginView->StopTimer();
            // The cast picks the OpenRegist without arguments, the only form that fits the member
            // pointer taken by after.
            after(kRegistDelay, static_cast<void (QMBSystermLoginViewControl::*)()>(&QMBSystermLoginViewControl::OpenRegist));
        }
        return 0;
    }
    if (!reply->IsAction("223") && !reply->IsAction("204")) {
        // Other actions never count as a login, even without an error: 211 and 224 show their
        // message, the rest pass silently.
        if (reply->IsAction("211") || reply->IsAction("224")) showMessage(*reply);
        return 1;
    }
    showMessage(*reply);
    if (m_nLoginType == 1 || m_nLoginType == 2) {
        // A password in the reply replaces the key in the record. This must happen before
        // OnLoginSucc runs 0.1 s later, because the account is saved there.
        const std::string password = replycells::text(*reply, "password");
        if (!password.empty()) JYServiceLoginData::CopyField(g_pJYLoginData->m_checkKey, password);
        after(kHandOverDelay, &QMBSystermLoginViewControl::OnLoginSucc);
    } else {
        // The typed form keeps the key the user entered, so it can mark and save at once and needs
        // only the delayed close.
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_SYSTEM);
        saveSystemAccount();
        after(kHandOverDelay, &QMBSystermLoginViewControl::OnOK);
    }
    return 1;
}

// The mark has to be set before OnOK, which chooses its way by asking IsTradeLogin. The activation
// code is dropped from the record once it has served.
void QMBSystermLoginViewControl::OnLoginSucc() {
    QMBServerListDeal::SetTradeLogState(0, kGuestOffered);
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_SYSTEM);
    saveSystemAccount();
    if (m_nLoginType == 2) JYServiceLoginData::CopyField(g_pJYLoginData->m_activeCode, "");
    if (m_nLoginType == 1 && m_pLoginView) m_pLoginView->StopTimer();
    OnOK();
}

// Closes the page in one of four ways: a login in the app's root navigation goes on to LoginSucc,
// a waiting message is delivered, a delegate gets its action, and otherwise the sheet just closes.
// The first match wins, so a waiting message keeps the delegate's action from running.
void QMBSystermLoginViewControl::OnOK() {
    // Dismissing may release the page: keep it until the end.
    const auto self = shared_from_this();
    UIViewController* nav = navigationController();
    // Inside a navigation controller it is that controller which gets dismissed, not the page
    // alone.
    UIViewController* sheet = nav ? nav : this;
    const bool loggedIn = QMBServerListDeal::IsTradeLogin(JY_LOGIN_SYSTEM) == 1;
    if (nav && nav == g_navigationController.get() && loggedIn) {
        sheet->dismissViewControllerAnimated(false);
        if (auto* app = g_pAppDelegate.get()) app->LoginSucc();
    } else if (m_pMsg && loggedIn) {
        sheet->dismissViewControllerAnimated(false);
        // The message is moved out, so a second OnOK cannot deliver it again.
        QMBUIBaseMessage::OnDealMessage(std::move(m_pMsg));
    } else if (loggedIn && m_delegate && m_action) {
        sheet->dismissViewControllerAnimated(false);
        // Delegate and action are copied into the lambda because the page may be gone after 0.1 s;
        // the delegate is tested again when the lambda runs.
        runLoop().schedule(kHandOverDelay, false, [delegate = m_delegate, action = m_action] {
            if (delegate) action();
        });
    } else {
        // Reached without a login, or after one that nobody waits for.
        sheet->dismissViewControllerAnimated(true);
    }
}

void QMBSystermLoginViewControl::OpenRegist(bool bFlag) {
    if (!bFlag) return;
    const auto self = shared_from_this();
    UIViewController* nav = navigationController();
    (nav ? nav : static_cast<UIViewController*>(this))->dismissViewControllerAnimated(false);
    // The waiting message goes along to the registration, so it is not lost with this page. The
    // shared_ptr around it makes the lambda copyable, which a captured unique_ptr would not allow.
    auto msg = std::make_shared<std::unique_ptr<QMBUIMessage>>(std::move(m_pMsg));
    runLoop().schedule(kRegistDelay, false, [msg] {
        QMBUIBaseMessage::SystermLoginRegist(std::move(*msg), false, static_cast<float>(kRegistDelay));
    });
}

// Entry 1 turns g_bUseCMWap off and stores state 1, entry 0 does the opposite. Another index, such
// as -1, keeps the current choice and only stores its state again. The quote connection is set up
// anew in each case.
void QMBSystermLoginViewControl::OnComboxSel(std::uint32_t, int nSel, const std::string&) {
    if (nSel == 1) {
        g_bUseCMWap = false;
        QMBServerListDeal::SetLoginState(1);
    } else if (nSel == 0) {
        g_bUseCMWap = true;
        QMBServerListDeal::SetLoginState(0);
    } else {
        QMBServerListDeal::SetLoginState(g_bUseCMWap ? 0 : 1);
    }
    QMBCConnectionManager::InitComm(nullptr, g_nHQPort, true);
}

void QMBSystermLoginViewControl::doChooseSwitch(QMBUIBaseSwitch* sender) {
    if (!sender) return;
    // The switch has the opposite sense of the flag: on means g_bUseCMWap is false and the state
    // 1, the same as entry 1 in OnComboxSel.
    g_bUseCMWap = !sender->isOn();
    QMBServerListDeal::SetLoginState(sender->isOn() ? 1 : 0);
    QMBCConnectionManager::InitComm(nullptr, g_nHQPort, true);
}

// True enables and false disables, as the parameter says, not the method's name. The close button
// is locked too, which leaves the toolbar's last button as the way out.
void QMBSystermLoginViewControl::LockInterface(bool bUnlock) {
    if (m_closeItem) m_closeItem->setEnabled(bUnlock);
    if (!m_toolbar || m_toolbar->items().size() < 2) return;
    const auto& items = m_toolbar->items();
    // Stops before the last entry: of five entries 0 to 3 change, while 4, "取消" or "返回", stays
    // usable during a request.
    for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i]->setEnabled(bUnlock);
}
