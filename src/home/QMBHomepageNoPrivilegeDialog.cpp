/*
 * Builds and runs a small notice dialog that greets a customer by name and offers up to two
 * actions, chosen by the title that a product record's level gives. The content is laid out first
 * with both action buttons hidden; taking a record then picks the message text and reveals them.
 * Clicks from both buttons reach one handler, which decides by the button's title, so the title
 * strings link the setup to the actions. That handler either hands the record to the delegate or
 * builds a web address from the record and opens it in a product dialog. It needs the stored
 * record and does nothing but log without one.
 */
#include "home/QMBHomepageNoPrivilegeDialog.h"

#include "comm/QMBLoginData.h"
#include "core/FirmSites.h"
#include "core/QMBCMacFilePath.h"
#include "home/QMBHomePageProductInfo.h"
#include "news/QMBInfoPrivilegeData.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControl;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateDisabled;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UILabel;
using platform::UITextAlignment;

namespace {

// The content: a light panel under a dark title strip.
constexpr double kNoRightsWidth = 640;
constexpr double kNoRightsHeight = 310;
constexpr double kNoRightsStrip = 40;
constexpr double kNoRightsClose = 36;
constexpr double kNoRightsMargin = 24;
constexpr CGRect kNameFrame = {{kNoRightsMargin, 56}, {200, 28}};
constexpr CGRect kMessageFrame = {{kNoRightsMargin, 96}, {kNoRightsWidth - 2 * kNoRightsMargin, 130}};
// The two buttons sit centred as a pair: they span 160 to 300 and 340 to 480 in a width of 640,
// leaving 160 free on either side and 40 between them.
constexpr CGRect kFunctionFrame = {{160, 248}, {140, 40}};
constexpr CGRect kProductFrame = {{340, 248}, {140, 40}};
constexpr const char* kNoRightsTitle = "温馨提示";
constexpr const char* kNoRightsCloseImage = "QMBButtonClose.png";
// Both paths end where a parameter can follow directly, one with "?" and the other with "&" after
// its fixed parameters. Keep that ending when changing them.
constexpr const char* kDescriptionPath = "/do/main/static/productdesc?";
constexpr const char* kEnablePath = "/do/main/product_status_action?rType=jsp&handle=ok&";

UIColor noRightsRgb(int r, int g, int b) { return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1); }

bool isProductId(const std::string& id) {
    // The empty check is needed because all_of is true for an empty range. The plain comparison
    // admits ASCII digits only, whatever the locale.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A NUL-terminated field of the login record, never read past its end.
template <std::size_t N>
std::string loginField(const char (&field)[N]) {
    // A field filled to its last byte holds no NUL; strnlen then returns N and the whole array is
    // taken.
    return std::string(field, strnlen(field, N));
}

std::shared_ptr<UIButton> noRightsButton(CGRect frame) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setBackgroundColor(noRightsRgb(196, 40, 40));
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(17));
    button->layer().setCornerRadius(6);
    // Stays hidden until ResolveTheButton knows the title, so a dialog without a usable record
    // offers just the close button.
    button->setHidden(true);
    return button;
}

}  // namespace

QMBHomepageNoPrivilegeDialog::QMBHomepageNoPrivilegeDialog() = default;

QMBHomepageNoPrivilegeDialog::~QMBHomepageNoPrivilegeDialog() = default;

void QMBHomepageNoPrivilegeDialog::loadContentView() {
    auto content = New<UIView>(CGRectMake(0, 0, kNoRightsWidth, kNoRightsHeight));
    content->setBackgroundColor(noRightsRgb(246, 244, 240));
    content->layer().setCornerRadius(8);
    // Clips the square-cornered title strip to the rounded corners of the panel.
    content->layer().setMasksToBounds(true);

    auto strip = New<UILabel>(CGRectMake(0, 0, kNoRightsWidth, kNoRightsStrip));
    strip->setBackgroundColor(noRightsRgb(40, 40, 44));
    strip->setTextColor(UIColor::whiteColor());
    strip->setFont(UIFont::boldSystemFontOfSize(18));
    strip->setTextAlignment(UITextAlignment::Center);
    strip->setText(kNoRightsTitle);
    content->addSubview(strip);

    username = New<UILabel>(kNameFrame);
    username->setFont(UIFont::boldSystemFontOfSize(18));
    username->setTextColor(noRightsRgb(196, 40, 40));
    username->setBackgroundColor(UIColor::clearColor());
    content->addSubview(username);
    hello = New<UILabel>(CGRectMake(CGRectGetMaxX(kNameFrame), kNameFrame.origin.y, 200, kNameFrame.size.height));
    hello->setFont(UIFont::systemFontOfSize(18));
    hello->setBackgroundColor(UIColor::clearColor());
    // The text starts with a comma, so it reads correctly only when it stands directly after the
    // name; layoutName keeps it there.
    hello->setText(kHello);
    content->addSubview(hello);

    showmsg = New<UILabel>(kMessageFrame);
    showmsg->setFont(UIFont::systemFontOfSize(14));
    // Zero lifts the line limit; the longer message has three line breaks and needs four lines or
    // more.
    showmsg->setNumberOfLines(0);
    showmsg->setBackgroundColor(UIColor::clearColor());
    content->addSubview(showmsg);

    function = noRightsButton(kFunctionFrame);
    function->addTarget(this, &QMBHomepageNoPrivilegeDialog::onButtonClicked, UIControlEventTouchUpInside);
    content->addSubview(function);
    productsaying = noRightsButton(kProductFrame);
    productsaying->setBackgroundColor(noRightsRgb(70, 110, 170));
    productsaying->setTitle(kProductButtonTitle, UIControlStateNormal);
    productsaying->addTarget(this, &QMBHomepageNoPrivilegeDialog::onButtonClicked, UIControlEventTouchUpInside);
    content->addSubview(productsaying);

    // Added after the strip, which spans the full width, so that it lies on top of it. The inset
    // is (40 - 36) / 2 = 2 from the top.
    btnClose = UIButton::buttonWithType(UIButtonTypeCustom);
    btnClose->setFrame(CGRectMake(kNoRightsWidth - kNoRightsClose, (kNoRightsStrip - kNoRightsClose) / 2,
                                  kNoRightsClose, kNoRightsClose));
    if (auto image = UIImage::imageNamed(kNoRightsCloseImage)) btnClose->setImage(image, UIControlStateNormal);
    btnClose->addTarget(this, &QMBHomepageNoPrivilegeDialog::cancel, UIControlEventTouchUpInside);
    content->addSubview(btnClose);
    setContentView(content);
}

std::shared_ptr<QMBHomepageNoPrivilegeDialog> QMBHomepageNoPrivilegeDialog::initWithUserName(
    const std::string& userName) {
    // The labels must exist once New returns, because layoutName uses them without a check.
    auto dialog = New<QMBHomepageNoPrivilegeDialog>(CGRectZero);
    dialog->layoutName(userName);
    dialog->setSayings();
    return dialog;
}

std::shared_ptr<QMBHomepageNoPrivilegeDialog> QMBHomepageNoPrivilegeDialog::initWithUserName(
    const std::string& userName, const std::any& data) {
    // The greeting is in place before the record is tried, so refused data still leaves a dialog
    // with a name and hidden action buttons.
    auto dialog = initWithUserName(userName);
    dialog->setPrivilegeData(userName, data);
    return dialog;
}

void QMBHomepageNoPrivilegeDialog::setPrivilegeData(const std::string& userName, const std::any& data) {
    // The pointer form of any_cast yields null on another type instead of throwing. The type must
    // match exactly: a raw pointer or a shared_ptr to const is refused too. The second test
    // refuses an empty shared_ptr, so pData is never replaced by null here.
    const auto* record = std::any_cast<std::shared_ptr<QMBInfoPrivilegeData>>(&data);
    if (!record || !*record) return;
    pData = *record;
    function->titleLabel()->setTextAlignment(UITextAlignment::Center);
    layoutName(userName);
    // Must come before ResolveTheButton, which copies one of these texts into the message label.
    setSayings();
    const std::string title = QMBInfoPrivilegeData::GetLevelTitle(pData->menuLevel);
    function->titleLabel()->setText(title);
    // The normal-state title is the one onButtonClicked reads to choose the action; the others
    // keep the wording the same in the disabled and highlighted states.
    for (unsigned state : {UIControlStateNormal, UIControlStateDisabled, UIControlStateHighlighted})
        function->setTitle(title, state);
    ResolveTheButton(title);
}

void QMBHomepageNoPrivilegeDialog::ResolveTheButton(const std::string& title) {
    if (title == QMBInfoPrivilegeData::kEnableTitle)
        showmsg->setText(saying2);
    else if (title == QMBInfoPrivilegeData::kOrderCentreTitle)
        showmsg->setText(saying1);
    else
        return;
    // Reached only for the two known titles. Any other returns above, leaving the message and the
    // buttons' visibility as they were.
    productsaying->setHidden(false);
    function->setHidden(false);
}

void QMBHomepageNoPrivilegeDialog::layoutName(const std::string& userName) {
    username->setText(userName);
    // The label takes the size its text asks for and keeps its origin. With a name 60 wide at x
    // 24, the greeting moves to x 84.
    username->setFrame(CGRect{username->frame().origin, username->sizeThatFits(CGSizeZero)});
    CGRect after = hello->frame();
    after.origin.x = CGRectGetMaxX(username->frame());
    hello->setFrame(after);
}

void QMBHomepageNoPrivilegeDialog::setSayings() {
    saying1 = kSaying1;
    saying2 = kSaying2;
    saying3 = kSaying3;
}

void QMBHomepageNoPrivilegeDialog::onButtonClicked(UIControl* sender) {
    auto* button = dynamic_cast<UIButton*>(sender);
    if (!button) return;
    // The title selects the branch below, so changing a button's wording means changing the
    // constant compared here as well.
    const std::optional<std::string> title = button->titleForState(UIControlStateNormal);
    if (!title || title->empty()) return;
    if (!pData) {
        QMBCMacFilePath::WriteLog(kMissingRecordLog);
        return;
    }
    // The record and the delegate stay while this runs and the dialog goes.
    const std::shared_ptr<QMBInfoPrivilegeData> record = pData;
    if (*title == QMBInfoPrivilegeData::kOrderCentreTitle || *title == kConfirmTitle) {
        // The cast gives null for a missing delegate or one of another type; the call is then
        // skipped and the dialog still closes.
        if (auto* target = dynamic_cast<QMBHomepageNoPrivilegeDialogDelegate*>(delegate.get()))
            target->GotoOrderCenter(record);
        dismissAnimated(true);
    } else if (*title == kProductButtonTitle) {
        const std::string address = ProductDescriptionAddress(FirmSites::Current(), *record);
        // An empty address is logged as a fixed text and the dialog stays open; it closes only
        // after a page has been opened.
        if (address.empty()) {
            QMBCMacFilePath::WriteLog(kBadProductIdLog);
            return;
        }
        openProductPage(address, kProductInfoTitle);
        dismissAnimated(true);
    } else if (*title == QMBInfoPrivilegeData::kEnableTitle) {
        const std::string address = EnableAddress(FirmSites::Current(), *record, loginData);
        if (address.empty()) {
            QMBCMacFilePath::WriteLog(kBadProductIdLog);
            return;
        }
        openProductPage(address, kEnablePageTitle);
        dismissAnimated(true);
    }
}

void QMBHomepageNoPrivilegeDialog::cancel() { dismissAnimated(true); }

std::string QMBHomepageNoPrivilegeDialog::ProductDescriptionAddress(const FirmSites& sites,
                                                                    const QMBInfoPrivilegeData& record) {
    if (!isProductId(record.menuVQID)) return {};
    return FirmAddress::Build(sites, FirmSite::Web, kDescriptionPath, {{"id", record.menuVQID}});
}

std::string QMBHomepageNoPrivilegeDialog::EnableAddress(const FirmSites& sites, const QMBInfoPrivilegeData& record,
                                                        const QMBLoginDataRecord& login) {
    if (!isProductId(record.menuVQID)) return {};
    // The product id serves both as a value and as a parameter name: id 305 gives productid 305
    // and a parameter 305 with the value 1. The digit check above therefore guards a name as well
    // as a value.
    return FirmAddress::Build(sites, FirmSite::Web, kEnablePath,
                              {{"productid", record.menuVQID},
                               {record.menuVQID, "1"},
                               {"custid", loginField(login.userCode)},
                               {"orgid", loginField(login.khBranch)},
                               {"token", loginField(login.osKey), true},
                               {"operway", "d"},
                               {"acctype", loginField(login.accountKind)}});
}

void QMBHomepageNoPrivilegeDialog::openProductPage(const std::string& address, const char* title) {
    // Both callers return on an empty address beforehand, so none arrives here.
    auto page = New<QMBHomePageProductInfo>(CGRectZero);
    page->show(address, title, 1);
}
