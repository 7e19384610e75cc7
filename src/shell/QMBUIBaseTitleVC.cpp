/*
 * Builds the custom title bar of a page, keeps its size and text up to date, and turns button
 * presses into posted messages. viewDidLoad has CreateTitleView hang one title view on the
 * navigation item; later passes find its background, label and left button again by tag.
 * LayoutTitleView fits the bar to the page width and then refreshes the text through
 * ViewControlSetTitle, which ends in the SetTitleView taking three texts. SetStock keeps the
 * page's copy of the stock record and passes it on to a loaded quote view. Left presses wait on a
 * timer, with the message id held in a global.
 */
#include "shell/QMBUIBaseTitleVC.h"

#include "core/QMBColorFunctions.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellPages.h"
#include "shell/SystemFunctions.h"
#include "shell/VantleAppDelegate.h"

#include <cstring>

int g_nLeftButtonInfo = -1;

namespace {

constexpr double kTitleHeight = 44;
constexpr double kLogoWidthWithoutImage = 96;
constexpr double kLogoHeightWithoutImage = 44;
constexpr double kTitleLabelWidth = 300;
constexpr double kTitleGapAfterLogo = 30;
constexpr std::uint32_t kDarkPageColour = 0x1D1D1D;
constexpr std::uint32_t kLightPageColour = 0xF5F5F5;
constexpr const char* kHomeTabTitle = "岚舟人生";

// On a page 320 points wide at x 0 this gives x -10 and width 320 + 20 = 340 before system version
// 8, so the bar overhangs 10 points on both sides. From version 8 on it gives x -20 and width 320.
CGRect titleRect(CGRect b) {
    return CGRectMake(b.origin.x + QMBUIBaseTitleVC::GetLeftDiff(), b.origin.y,
                      b.size.width - QMBUIBaseTitleVC::GetWidthDiff(), kTitleHeight);
}

}  // namespace

QMBUIBaseTitleVC::QMBUIBaseTitleVC() { setTitle(""); }

QMBUIBaseTitleVC::~QMBUIBaseTitleVC() {
    // The navigation item holds the title view as well, so it has to let go too, not just the
    // members.
    navigationItem()->setTitleView(nullptr);
    m_pTitleView.reset();
    m_pTitleImageV.reset();
}

// The field values come first because CreateTitleView and the hooks behind the two button calls
// are virtual: a subclass's versions already run from here and may read them.
void QMBUIBaseTitleVC::viewDidLoad() {
    m_lLeftbtnWidth = 0;
    m_bTitleHor = 0;
    m_bHqTitle = 0;
    m_lTitleNum = 1;
    m_lNavWidth = static_cast<std::int32_t>(view()->frame().size.width);
    m_lNavHeight = 44;
    m_pTitleView.reset();
    platform::UIViewController::viewDidLoad();
    navigationItem()->setHidesBackButton(true);
    CreateTitleView();
    view()->setBackgroundColor(
        UIColorRandom::colorByCOLORREF(g_nQMBBlackTitle == 1 ? kDarkPageColour : kLightPageColour));
    SetLeftButtonItem(0);
    SetRightButtonItem(0);
}

void QMBUIBaseTitleVC::NavigationBarHidden(bool bHidden) {
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(bHidden);
}

void QMBUIBaseTitleVC::viewDidAppear(bool animated) {
    platform::UIViewController::viewDidAppear(animated);
    LayoutTitleView();
}

CGRect QMBUIBaseTitleVC::GetNowButtonRect(int nIndex) {
    (void)nIndex;
    return CGRectZero;
}

void QMBUIBaseTitleVC::viewDidDisappear(bool animated) { platform::UIViewController::viewDidDisappear(animated); }

void QMBUIBaseTitleVC::ReSetNavTitleWidth() {
    m_lNavWidth = static_cast<std::int32_t>(view()->bounds().size.width);
}

// The bar is resized before the text is set again. The background is placed from 0, 0 because its
// coordinates are relative to the title view, which already carries the left offset.
void QMBUIBaseTitleVC::LayoutTitleView() {
    ReSetNavTitleWidth();
    if (const auto& title = navigationItem()->titleView()) {
        const CGRect r = titleRect(view()->bounds());
        title->setFrame(r);
        if (platform::UIView* back = title->viewWithTag(kTitleBackgroundTag))
            back->setFrame(CGRectMake(0, 0, r.size.width, r.size.height));
    }
    ViewControlSetTitle();
}

void QMBUIBaseTitleVC::CreateTitleView() {
    using namespace platform;
    // Makes repeated calls harmless: a title view already on the navigation item is kept, along
    // with the label added to it.
    if (navigationItem()->titleView()) return;
    const CGRect r = titleRect(view()->bounds());
    m_pTitleView = New<UIView>(r);

    // Inside the title view, from its origin: the kit's bar centres title
    // views without the platform's side margins, which the offset of the
    // title view itself makes up for.
    auto background = New<UIImageView>(CGRectMake(0, 0, r.size.width, r.size.height));
    background->setTag(kTitleBackgroundTag);
    background->setImage(UIImage::imageNamed("头部背景.png"));
    m_pTitleView->addSubview(background);

    auto logo = UIImage::imageNamed("logoBack.png");
    CGSize size{kLogoWidthWithoutImage, kLogoHeightWithoutImage};
    CGPoint imageOrigin = r.origin;
    // Without the picture the button keeps the 96 by 44 fallback size, so there is still an area
    // to tap for HomeChange.
    if (logo) {
        size = logo->size();
        imageOrigin = CGPointMake(2, 2.5);
    }
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setBackgroundImage(logo, UIControlStateNormal);
    button->setFrame(CGRectMake(2, 0, size.width, size.height));
    button->setTag(kTitleLogoButtonTag);
    button->addTarget(this, &QMBUIBaseTitleVC::HomeChange, UIControlEventTouchUpInside);
    m_pTitleView->addSubview(button);
    // SetTitleView reads this size to start the title text to the right of the logo.
    m_szLog = size;

    m_pTitleImageV = New<UIImageView>(CGRectMake(imageOrigin.x, imageOrigin.y, size.width, size.height));
    m_pTitleImageV->setTag(kTitleLogoImageTag);
    m_pTitleImageV->setImage(logo);

    navigationItem()->setTitleView(m_pTitleView);
}

void QMBUIBaseTitleVC::HomeChange() {
    if (VantleAppDelegate* app = g_pAppDelegate.get()) app->VQPL_ChangeToTabBarByName(kHomeTabTitle);
}

// Passing none resets the left button and the title count but leaves m_pStock as it was, so
// GetStock still returns the earlier record.
int QMBUIBaseTitleVC::SetStock(const StockUserInfo* pStock) {
    if (!pStock) {
        SetLeftButtonItem(0);
        m_lTitleNum = 1;
        return 0;
    }
    // Only the codes are compared. A record with the same code but other differing fields is not
    // copied, and the quote view is not told.
    if (QMBSameCodeInfo(pStock->m_ciStockCode, m_pStock.m_ciStockCode)) return 0;
    std::memcpy(&m_pStock, pStock, sizeof(StockUserInfo));
    SetLeftButtonItem(m_pStock.m_ciStockCode.m_cCodeType);
    // viewIfLoaded keeps this call from loading the page's view early. The quote view gets the
    // address of the page's own copy, not of the caller's record.
    if (auto* quoteView = dynamic_cast<QMBQuoteView*>(viewIfLoaded())) quoteView->SetStock(&m_pStock);
    return 1;
}

int QMBUIBaseTitleVC::GetLeftDiff() { return IsOSOver8() ? -20 : -10; }

int QMBUIBaseTitleVC::GetWidthDiff() { return IsOSOver8() ? 0 : 2 * GetLeftDiff(); }

void QMBUIBaseTitleVC::ViewControlSetTitle() { SetTitleView(&m_pStock); }

// The constructor sets an empty title, so a page that never names itself gets no label from here.
// The stock is ignored; a subclass that shows it overrides this method.
void QMBUIBaseTitleVC::SetTitleView(const StockUserInfo* pStock) {
    (void)pStock;
    if (!title().empty()) SetFirstTitleView(title());
}

void QMBUIBaseTitleVC::SetFirstTitleView(const std::string& text) { SetTitleView(text, "", ""); }

void QMBUIBaseTitleVC::SetTitleView(const std::string& first, const std::string& second) {
    SetTitleView(first, second, "");
}

void QMBUIBaseTitleVC::SetTitleView(const std::string& first, const std::string& second, const std::string& thrid) {
    using namespace platform;
    (void)second;
    (void)thrid;
    m_lTitleNum = 1;
    // With the fallback logo size stored by CreateTitleView, the text starts at 96 + 30 = 126.
    m_lLeftbtnWidth = static_cast<std::int32_t>(m_szLog.width) + static_cast<std::int32_t>(kTitleGapAfterLogo);
    if (!navigationItem()->titleView()) CreateTitleView();
    const auto& titleView = navigationItem()->titleView();
    const CGRect frame = CGRectMake(m_lLeftbtnWidth, 0, kTitleLabelWidth, m_lNavHeight);
    // The label is made once and then found by its tag, so later calls change only its frame and
    // text; font, colour and shrinking down to size 14 stay from the first call.
    if (auto* label = dynamic_cast<UILabel*>(titleView->viewWithTag(kTitleLabelTag))) {
        label->setFrame(frame);
        label->setText(first);
    } else {
        auto created = New<UILabel>(frame);
        created->setTag(kTitleLabelTag);
        created->setFont(UIFont::systemFontOfSize(20));
        created->setTextAlignment(UITextAlignment::Left);
        created->setAdjustsFontSizeToFitWidth(true);
        created->setMinimumFontSize(14);
        created->setTextColor(UIColor::whiteColor());
        created->setBackgroundColor(UIColor::clearColor());
        created->setText(first);
        titleView->addSubview(created);
    }
    navigationItem()->setTitleView(titleView);
}

void QMBUIBaseTitleVC::OnRightItem() { OnQueryStock(); }

// The button is the custom view of the left bar item or, only when there is no such item, the
// tagged view inside the title view. A left item without a custom view therefore ends in no
// action.
void QMBUIBaseTitleVC::OnLeftItem() {
    platform::UIView* button = nullptr;
    if (const auto& left = navigationItem()->leftBarButtonItem()) {
        button = left->customView().get();
    } else if (const auto& titleView = navigationItem()->titleView()) {
        button = titleView->viewWithTag(kTitleLeftButtonTag);
    }
    // The button must be both a UIView and a QMBActionIdView for this cast to succeed. A null
    // button also gives null here, so one test covers both cases.
    auto* withAction = dynamic_cast<QMBActionIdView*>(button);
    if (!withAction) return;
    // The id is kept outside the page and read when the timer fires; another press on any page
    // before that replaces it.
    g_nLeftButtonInfo = withAction->actionid();
    m_leftItemTimer.start(kLeftItemDelaySeconds, false, [this] { OnLeftItemDelay(); });
}

void QMBUIBaseTitleVC::OnLeftItemDelay() {
    QMBUIBaseMessage::OnMsg(g_nLeftButtonInfo, 1, 0);
    // Reset only after the message was posted, since OnMsg takes its id from this variable.
    g_nLeftButtonInfo = -1;
}

void QMBUIBaseTitleVC::SetLeftButtonItem(int nType) { SetLeftButtonItem(nType, "", nullptr, {}); }

void QMBUIBaseTitleVC::doShowInfo() { QMBUIBaseMessage::OnMsg(MSG_SHOW_INFO, 0, 0); }

// Kind 1 leads through OnRightItem to OnQueryStock, any other kind to OnF10Info. The actions call
// virtual methods, so a subclass can change what a press does without building the button again.
void QMBUIBaseTitleVC::SetRightButtonItem(int nKind) {
    if (nKind == 1) {
        SetRightButtonItem(1, "换 股", this, [this] { OnRightItem(); });
    } else {
        SetRightButtonItem(nKind, "", this, [this] { OnF10Info(); });
    }
}

void QMBUIBaseTitleVC::OnQueryStock() { QMBUIBaseMessage::OnMsg(MSG_QUERY_STOCK, 0, 0); }

void QMBUIBaseTitleVC::OnRootView() { QMBUIBaseMessage::OnMsg(MSG_ROOT_VIEW, 0, 0); }

void QMBUIBaseTitleVC::OnF10Info() { QMBUIBaseMessage::OnMsg(MSG_F10_INFO, 0, 0); }

// The caption lies in one static buffer, so the next call overwrites it; copy the text if it must
// last. An unlisted family such as 0x3000 gives a null pointer, while family 0 gives an empty
// string, so callers must tell the two apart.
const char* QMBUIBaseTitleVC::GetLeftButtonInfo(std::uint16_t nMarketType, int* pMsgId) {
    static char caption[16];
    auto answer = [&](int msg, const char* text) -> const char* {
        if (pMsgId) *pMsgId = msg;
        std::strncpy(caption, text, sizeof caption - 1);
        // strncpy writes no terminator when the text fills the space it was given, so the last
        // byte is set by hand.
        caption[sizeof caption - 1] = '\0';
        return caption;
    };
    const unsigned family = nMarketType & 0xF000u;
    const unsigned exchange = nMarketType & 0x0F00u;
    const unsigned kind = nMarketType & 0x000Fu;
    switch (family) {
    case 0: return answer(MSG_RETURN_BACK, "");
    case 0x1000:
        // Kinds 0 and 0xE are caught before the exchange is looked at: 0x1201 answers 1713, but
        // 0x120E answers MSG_MY_USER_STOCK, as does 0x1301 with an exchange not listed here.
        if (exchange == 0 || kind == 0 || kind == 0xE) return answer(MSG_MY_USER_STOCK, "我的自选");
        if (exchange == 0x200) return answer(1713, "深证领先");
        if (exchange == 0x100) return answer(1704, "上证领先");
        return answer(MSG_MY_USER_STOCK, "我的自选");
    case 0x2000:
    case 0x4000:
    case 0x5000:
    case 0x8000: return answer(MSG_MY_USER_STOCK, "我的自选");
    default:
        if (pMsgId) *pMsgId = 0;
        return nullptr;
    }
}

void QMBCloseKeyboardIn(platform::UIView* pView) {
    if (!pView) return;
    // A copy: resigning may change the subviews.
    const auto subviews = pView->subviews();
    for (const auto& sub : subviews) sub->resignFirstResponder();
}

// A page whose view is not loaded passes null, which the helper ignores, so closing the keyboard
// never loads a view.
void QMBUIBaseTitleVC::OnCloseKeybord() { QMBCloseKeyboardIn(viewIfLoaded()); }
