/*
 * Builds the launch login page, animates its opening and hands over to the tab bar. viewDidLoad
 * prepares the data, builds the views, wires the buttons, registers with the exchange and fills in
 * the remembered user, in that order, since later steps use what earlier ones made. The opening is
 * a chain of two timers: ViewFromBottomToUp leads to MoveToUp, which slides the logo and calls
 * ShowOtherViews, which reveals the form. A rotation goes through AdjustPosition, which lays the
 * page out again and replays that chain. A login and the quotes-only entry both end in handOver.
 */
#include "login/QMBUIVQPLViewController.h"

#include "comm/CommGlobals.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIKeyboard.h"
#include "shell/ShellGlobals.h"
#include "shell/SystemFunctions.h"
#include "shell/VantleAppDelegate.h"

namespace {

constexpr double kOpeningDelay = 1.0;
constexpr double kRotationDelay = 0.1;
constexpr double kSlideSeconds = 1.0;
// Counted from the start of the slide, not its end: the form appears 1.6 - 1.0 = 0.6 seconds after
// the logo has settled. From loading that makes 1.0 + 1.6 = 2.6 seconds, after a rotation 0.1 +
// 1.6 = 1.7.
constexpr double kShowFormDelay = 1.6;
constexpr double kKeyboardRoomSeconds = 0.3;
constexpr double kHandOverSeconds = 0.1;
constexpr double kLogoStartY = -40;
constexpr double kLogoEndY = 25;
constexpr double kPanelBelowOwnHeight = 68;
// Subtracted from the panel's height: at the fallback height the panel rises to y 330 - 280 = 50,
// against 330 + 68 = 398 at rest.
constexpr double kPanelAboveKeyboard = 280;
constexpr double kFirmLogoRight = 20;
constexpr double kFirmLogoBottom = 30;
// Size of the form panel when its picture is missing.
constexpr CGSize kFormPanelSize{640, 330};

// The firm's service hotline and web address under the buttons.
constexpr char kHotline[] = "客服热线：95388（工作日 8:30-17:00）";
constexpr char kWebAddress[] = "www.shuohe-sec.com.cn";
constexpr std::uint32_t kContactColour = 0x310728;

// Takes 0xRRGGBB: 0x310728 splits into red 0x31 = 49, green 0x07 = 7 and blue 0x28 = 40, each
// divided by 255.
platform::UIColor colourOf(std::uint32_t rgb) {
    return platform::UIColor::colorWithRed(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                                           (rgb & 0xFF) / 255.0, 1);
}

// The view takes the picture's own size; the fallback size counts only when the picture is
// missing, so that positions derived from the frame still work. Callers set the origin afterwards.
std::shared_ptr<platform::UIImageView> imageView(const char* name, CGSize fallback) {
    auto view = platform::New<platform::UIImageView>(CGRectMake(0, 0, fallback.width, fallback.height));
    if (auto image = platform::UIImage::imageNamed(name)) {
        view->setImage(image);
        view->setFrame(CGRectMake(0, 0, image->size().width, image->size().height));
    }
    return view;
}

}  // namespace

QMBUIVQPLViewController::QMBUIVQPLViewController(VantleAppDelegate* pDelegate)
    : QMBVQPLLoginPage(QMBVQPLLoginExchange::Screen::Launch, JY_LOGIN_STOCK), m_delegate(pDelegate) {}

// Covers a page destroyed without having disappeared. After viewDidDisappear this is a second
// Unregister, so that call has to stand repetition.
QMBUIVQPLViewController::~QMBUIVQPLViewController() {
    m_exchange->Unregister();
    stopEditingTimers();
}

void QMBUIVQPLViewController::viewDidLoad() {
    QMBVQPLLoginPage::viewDidLoad();
    initAllData();
    InitAllControl();
    LoadAction();
    m_exchange->Register();
    ShowUserInfo();
    srandNumber();
}

void QMBUIVQPLViewController::initAllData() {
    if (!m_delegate) m_delegate = g_pAppDelegate.get();
    // Queued before the form exists: the form is not locked while it waits.
    if (!resetAndLoadLists()) m_exchange->OnLoadYYB(false);
    isShowRegView = false;
}

void QMBUIVQPLViewController::InitAllControl() {
    // Both viewDidLoad and an early AdjustPosition come here; the flag keeps the views from being
    // built twice. The login form goes first because the registration part reads the frames of the
    // form panel, the centre container and the cancel button.
    if (initAllControls) return;
    LoginType = {kModeSimple, kModeSms};
    initLoginControl();
    initRegisterUserInfoControl();
    ViewFromBottomToUp(kOpeningDelay);
    initAllControls = true;
}

void QMBUIVQPLViewController::initLoginControl() {
    platform::UIView* page = view();
    isViewHeng = page->bounds().size.width > page->bounds().size.height;

    imgBackground = platform::New<platform::UIImageView>(page->bounds());
    imgBackground->setUserInteractionEnabled(true);
    page->addSubview(imgBackground);
    imgBackground4 = imageView("logo_vq.png", CGSizeMake(160, 40));
    imgBackground->addSubview(imgBackground4);

    m_imgBackground3 = imageView("login_box2.png", kFormPanelSize);
    // Image views ignore touches by default, so without this the fields and buttons on the panel
    // would get none.
    m_imgBackground3->setUserInteractionEnabled(true);
    const CGSize box = m_imgBackground3->frame().size;
    // As wide as the form panel, so its children are placed in panel coordinates and a rotation
    // only has to centre this one container.
    m_centerImgBackground = platform::New<platform::UIView>(CGRectMake(0, 0, box.width, page->bounds().size.height));
    m_centerImgBackground->setBackgroundColor(platform::UIColor::clearColor());
    page->addSubview(m_centerImgBackground);

    imgBackground2 = imageView("logo.png", CGSizeMake(360, 90));
    const CGSize logo = imgBackground2->frame().size;
    imgBackground2->setFrame(CGRectMake((box.width - logo.width) / 2, kLogoStartY, logo.width, logo.height));
    m_centerImgBackground->addSubview(imgBackground2);

    m_imgBackground3->setFrame(CGRectMake(0, box.height + kPanelBelowOwnHeight, box.width, box.height));
    m_imgBackground3->setHidden(true);
    m_centerImgBackground->addSubview(m_imgBackground3);
    placeBackground();

    FormLayout l;
    l.kind = CGRectMake(42, 18, 150, 30);
    l.branch = CGRectMake(210, 18, 308, 30);
    l.account = CGRectMake(42, 58, 230, 30);
    l.accountSwitch = CGRectMake(300, 60, 79, 27);
    l.accountSwitchLabel = CGRectMake(390, 58, 100, 30);
    l.password = CGRectMake(42, 98, 230, 30);
    l.passSwitch = CGRectMake(300, 100, 79, 27);
    l.passSwitchLabel = CGRectMake(390, 98, 100, 30);
    l.mode = CGRectMake(42, 146, 100, 30);
    // As wide as the row allows before the check code, so that its
    // placeholder ("输入右侧验证码" at 16 points) shows whole.
    l.checkField = CGRectMake(150, 146, 140, 30);
    // The row is tight: the check field ends at 150 + 140 = 290, this label runs from 297 to 359
    // and the tip starts at 367. Widening one means moving the next.
    l.checkLabel = CGRectMake(297, 147, 62, 27);
    l.checkTip = CGRectMake(367, 146, 230, 30);
    l.ok = CGRectMake(42, 223, 102, 36);
    l.cancel = CGRectMake(156, 223, 102, 36);
    buildForm(m_imgBackground3.get(), l);
    // The SMS button lies on the page, in line with the check-code row.
    GreateDongTaiKouLing(m_imgBackground3.get(), 25, 18);

    m_OnlyHQ = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    // Continues the row's 12-point gaps: cancel ends at 156 + 102 = 258, so this button starts at
    // 270.
    m_OnlyHQ->setFrame(CGRectMake(270, 224, 100, 34));
    if (auto picture = platform::UIImage::imageNamed("login_onlyhq.png"))
        m_OnlyHQ->setBackgroundImage(picture, platform::UIControlStateNormal);
    m_OnlyHQ->setTitle("只看行情", platform::UIControlStateNormal);
    m_OnlyHQ->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
    m_imgBackground3->addSubview(m_OnlyHQ);

    // The hotline and the web address, 30 points below the buttons.
    const double y = l.ok.origin.y + l.ok.size.height + 30;
    auto phone = imageView("login_phone.png", CGSizeMake(16, 14));
    phone->setFrame(CGRectMake(42, y + 3, 16, 14));
    m_imgBackground3->addSubview(phone);
    const double hotlineX = 62;
    auto contact = [&](CGRect frame, const char* text) {
        auto label = platform::New<platform::UILabel>(frame);
        label->setText(text);
        label->setFont(platform::UIFont::boldSystemFontOfSize(14));
        label->setTextColor(colourOf(kContactColour));
        label->setBackgroundColor(platform::UIColor::clearColor());
        label->setTextAlignment(platform::UITextAlignment::Left);
        m_imgBackground3->addSubview(label);
    };
    contact(CGRectMake(hotlineX, y, 280, 20), kHotline);
    auto web = imageView("login_website.png", CGSizeMake(17, 14));
    web->setFrame(CGRectMake(hotlineX + 285, y + 3, 17, 14));
    m_imgBackground3->addSubview(web);
    contact(CGRectMake(hotlineX + 285 + 21, y, 170, 20), kWebAddress);
}

void QMBUIVQPLViewController::placeBackground() {
    platform::UIView* page = view();
    const CGRect bounds = page->bounds();
    isViewHeng = bounds.size.width > bounds.size.height;
    // The background has one of two fixed sizes whatever the page measures. The firm logo is its
    // child, so it is placed against this size: a 160 by 40 logo in landscape lands at x 1024 - 20
    // - 160 = 844, y 768 - 30 - 40 = 698.
    imgBackground->setFrame(isViewHeng ? CGRectMake(0, 0, 1024, 768) : CGRectMake(0, 0, 768, 1024));
    if (auto image = platform::UIImage::imageNamed(isViewHeng ? "Default-Landscape.png" : "Default-Portrait.png")) {
        imgBackground->setImage(image);
    } else {
        imgBackground->setBackgroundColor(platform::UIColor::colorWithRed(0.36, 0.05, 0.04, 1));
    }
    const CGRect bg = imgBackground->frame();
    const CGSize firm = imgBackground4->frame().size;
    imgBackground4->setFrame(CGRectMake(bg.size.width - kFirmLogoRight - firm.width,
                                        bg.size.height - kFirmLogoBottom - firm.height, firm.width, firm.height));
    const CGSize box = m_centerImgBackground->frame().size;
    // Centres the container: a 640-wide panel gets x 192 on a page 1024 wide and x 64 on one 768
    // wide.
    m_centerImgBackground->setFrame(CGRectMake((bounds.size.width - box.width) / 2, 0, box.width, bounds.size.height));
}

void QMBUIVQPLViewController::LoadAction() {
    m_OK->addTarget(this, &QMBUIVQPLViewController::OnButtonClicked, platform::UIControlEventTouchUpInside);
    m_Cancel->addTarget(this, &QMBUIVQPLViewController::OnButtonClicked, platform::UIControlEventTouchUpInside);
    m_OnlyHQ->addTarget(this, &QMBUIVQPLViewController::OnButtonClicked, platform::UIControlEventTouchUpInside);
    // The handler belongs to the base page, so the target is cast to make object and method
    // pointer name the same class.
    m_PassedSwitch->addTarget(static_cast<QMBVQPLLoginPage*>(this), &QMBVQPLLoginPage::OnSwitchChange, platform::UIControlEventValueChanged);
}

void QMBUIVQPLViewController::ShowUserInfo() {
    m_nsAccount->setPlaceholder("账号");
    const bool stockAccount = showRememberedUser(m_exchange->m_MagageAccount, true);
    QMBVQPLManageAccount& margin = m_exchange->m_MagageAccountRZRQ;
    // Loaded even when a stock account is shown, because OnComboxSel takes the margin account from
    // this list once the margin branch is chosen.
    margin.LoadHandleAccountList();
    margin.LoadYybInfo();
    if (!stockAccount && !margin.m_ayAccountList.empty()) showRememberedUser(margin, true);
}

// ---- Buttons and pickers ----

void QMBUIVQPLViewController::OnButtonClicked(platform::UIButton* sender) {
    // The null test matters before the button exists: a null sender would otherwise match the null
    // m_OnlyHQ and start the hand-over.
    if (sender && sender == m_OnlyHQ.get()) {
        m_onlyHQTimer.start(kHandOverSeconds, false, [this] { OnLoginSuccOnlyHQ(); });
        commonTail();
        return;
    }
    QMBVQPLLoginPage::OnButtonClicked(sender);
}

void QMBUIVQPLViewController::OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) {
    QMBVQPLLoginPage::OnComboxSel(nListID, nSel, nsText);
    if (static_cast<int>(nListID) != kPickerBranch || nSel < 0 ||
        static_cast<std::size_t>(nSel) >= g_YYBListArray.size())
        return;
    // Cleared first, so a typed account is dropped on each valid branch choice, also while the
    // picker turns, and the field stays empty if no list has an entry.
    m_nsAccount->setText("");
    const QMBVQPLManageAccount& stock = m_exchange->m_MagageAccount;
    const QMBVQPLManageAccount& margin = m_exchange->m_MagageAccountRZRQ;
    // The margin branch with an empty margin list falls through to the first stock account.
    if (m_nsYybList->text() == kBranchMargin && !margin.m_ayAccountList.empty()) {
        m_nsAccount->setText(std::string(QMBBufferText(margin.m_ayAccountList.front())));
    } else if (!stock.m_ayAccountList.empty()) {
        m_nsAccount->setText(std::string(QMBBufferText(stock.m_ayAccountList.front())));
    }
}

// Despite the name, true enables the controls and false disables them: registerUserInfo passes
// false, CloseRegistrationPanel true.
void QMBUIVQPLViewController::LockInterface(bool bUnlock) {
    QMBVQPLLoginPage::LockInterface(bUnlock);
    if (m_OnlyHQ) m_OnlyHQ->setEnabled(bUnlock);
}

// The posted task holds the page weakly and checks page and delegate when it runs, as either may
// be gone by then.
void QMBUIVQPLViewController::handOver(int tab) {
    // The tab bar replaces this screen: the change runs after this call returns.
    platform::runLoop().post([self = platform::Weak<QMBUIVQPLViewController>(this), tab] {
        if (!self) return;
        if (VantleAppDelegate* delegate = self->m_delegate.get()) delegate->VQPL_ChangeToTabBarByIndex(tab);
    });
}

void QMBUIVQPLViewController::OnLoginSucc() { handOver(kLoginTab); }
void QMBUIVQPLViewController::OnLoginSuccOnlyHQ() { handOver(kQuotesOnlyTab); }

// ---- Layout and the opening animation ----

bool QMBUIVQPLViewController::shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) {
    isViewHeng = !platform::UIInterfaceOrientationIsPortrait(orientation);
    return true;
}

// Not a plain getter: with g_IPhoneOSVer at 6 or more it first refreshes isViewHeng from the
// status bar; below that it answers the value stored last.
bool QMBUIVQPLViewController::getIsViewHeng() {
    if (g_IPhoneOSVer >= 6)
        isViewHeng = !platform::UIInterfaceOrientationIsPortrait(
            platform::UIApplication::sharedApplication().statusBarOrientation());
    return isViewHeng;
}

CGRect QMBUIVQPLViewController::GetValidShowViewRect(platform::UIInterfaceOrientation orientation) {
    return platform::UIInterfaceOrientationIsPortrait(orientation) ? CGRectMake(0, 0, 768, 1024)
                                                                   : CGRectMake(0, 0, 1024, 768);
}

void QMBUIVQPLViewController::willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                                       double duration) {
    QMBVQPLLoginPage::willAnimateRotationToInterfaceOrientation(orientation, duration);
    LoadLayoutMutilViews(0, -1);
}

void QMBUIVQPLViewController::LoadLayoutMutilViews(int nOrientation, int nMode) {
    (void)nOrientation;
    (void)nMode;
    AdjustPosition();
}

void QMBUIVQPLViewController::AdjustPosition() {
    // A rotation that arrives before the views exist builds them instead; InitAllControl places
    // them and starts the opening itself, so nothing is left to adjust.
    if (!initAllControls) {
        InitAllControl();
        initAllControls = true;
        return;
    }
    // Has to come first: it refreshes isViewHeng from the page's bounds, and the registration
    // panel's y below is chosen by that flag.
    placeBackground();
    RotationCartoon();
    if (isShowRegView && manageRegView) {
        CGRect f = manageRegView->frame();
        f.origin.y = isViewHeng ? kRegPanelLandscapeY : kRegPanelPortraitY;
        manageRegView->setFrame(f);
    }
    for (platform::UITextField* field : formFields())
        if (field) field->resignFirstResponder();
}

void QMBUIVQPLViewController::RotationCartoon() {
    CGRect panel = m_imgBackground3->frame();
    panel.origin.y = panel.size.height + kPanelBelowOwnHeight;
    m_imgBackground3->setFrame(panel);
    m_imgBackground3->setHidden(true);
    CGRect logo = imgBackground2->frame();
    // Relative to where the logo stands: from its end at 25 it goes to -15. The start may vary,
    // since MoveToUp sets the absolute end position.
    logo.origin.y -= 40;
    imgBackground2->setFrame(logo);
    // MovedImgBckGround3 may have hidden the logo to make room for the keyboard in landscape.
    imgBackground2->setHidden(false);
    ViewFromBottomToUp(kRotationDelay);
}

void QMBUIVQPLViewController::ViewFromBottomToUp(double delay) {
    m_animationTimer.start(delay, false, [this] { MoveToUp(); });
}

// Frame changes between begin and commit are animated. The logo in fact slides down, from -40 at
// the opening to 25, as y grows downwards.
void QMBUIVQPLViewController::MoveToUp() {
    platform::UIView::beginAnimations("Curl");
    platform::UIView::setAnimationDuration(kSlideSeconds);
    CGRect logo = imgBackground2->frame();
    logo.origin.y = kLogoEndY;
    imgBackground2->setFrame(logo);
    platform::UIView::commitAnimations();
    ShowOtherViews(kShowFormDelay);
}

void QMBUIVQPLViewController::ShowOtherViews(double delay) {
    m_showFormTimer.start(delay, false, [this] { HideViewControlCell(); });
}

// Shows the form panel, contrary to its name; it is the last link of the opening chain.
void QMBUIVQPLViewController::HideViewControlCell() { m_imgBackground3->setHidden(false); }

// Room for a keyboard that takes some; a desktop keyboard takes none, and a
// form that jumped away under the first click would send the next one
// elsewhere.
void QMBUIVQPLViewController::MovedImgBckGround3() {
    if (platform::KeyboardHeight() <= 0) return;
    const bool landscape = view()->bounds().size.width > view()->bounds().size.height;
    isViewHeng = landscape;
    platform::UIView::beginAnimations("Curl");
    platform::UIView::setAnimationDuration(kKeyboardRoomSeconds);
    CGRect panel = m_imgBackground3->frame();
    // In landscape the raised panel would overlap the logo: at fallback sizes the panel starts at
    // y 50 while the logo covers 25 to 115. In portrait the panel keeps its resting place and the
    // logo stays.
    imgBackground2->setHidden(landscape);
    panel.origin.y = landscape ? panel.size.height - kPanelAboveKeyboard : panel.size.height + kPanelBelowOwnHeight;
    m_imgBackground3->setFrame(panel);
    platform::UIView::commitAnimations();
}

// Back from a page pushed over it (the fund shop of the start option), which
// took the screen off the dispatcher: it listens again, and a request queued
// meanwhile (the branch list of the set-up) asks for the connection again.
void QMBUIVQPLViewController::viewDidAppear(bool animated) {
    (void)animated;
    // Registering comes before sending, so that the answer to a queued request finds this screen
    // listening. On the first appearance this repeats the Register of viewDidLoad.
    m_exchange->Register();
    m_exchange->SendQueued();
}

void QMBUIVQPLViewController::viewDidDisappear(bool animated) {
    (void)animated;
    m_exchange->Unregister();
}
