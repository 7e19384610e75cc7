/*
 * Lays out a page of four windows, a stock search box and a web viewer that can cover them. The
 * first setFrame builds the subviews, and the calls that hand a delegate or a name to the windows
 * skip those that do not exist yet, so they must come after it. Later frames only move what is
 * there. Data requests and appearance events go to the two left windows alone. Both search actions
 * build an address and end in showWebView, whose page closeWebView hides again.
 */
#include "home/QMBUIHomePageCenterView.h"

#include "core/FirmSites.h"
#include "platform/Paths.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIWebView.h"

#include <cmath>

namespace {

constexpr double kLeftBottomDelay = 0.5;
constexpr double kLandscapeWindowWidth = 470, kPortraitWindowWidth = 414;
constexpr double kRightWidth = 330, kSearchHeight = 86, kRightTopHeight = 214;

platform::UIFont centreFont(double size) {
    return platform::UIFont::fontWithName("STHeitiSC-Medium", size).value_or(platform::UIFont::systemFontOfSize(size));
}

}  // namespace

// Runs once, from setFrame, while windowLeftTop is null. Frames given as empty here are set there.
// The order of the addSubview calls is the stacking order, with the web viewer and its close
// button last, above the windows they cover.
void QMBUIHomePageCenterView::buildViews() {
    windowLeftTop = QMBUIHomePageCenterWindowView::createWindowAt(2, "QMBHomepageCenterToolbarLogo1.png", "持仓股资讯",
                                                                  {"公司公告", "新闻信息", "公司研究", "行业研究"}, {});
    windowLeftBottom = QMBUIHomePageCenterWindowView::createWindowAt(3, "", "", {"财讯精选", "热点聚焦"}, {});
    windowRightTop = QMBUIHomePageCenterWindowView::createWindowAt(0, "QMBHomepageCenterToolbarLogo2.png", "朔禾视点",
                                                                   {"每日视点", "朔禾策略"}, {});
    windowRightBottom = QMBUIHomePageCenterWindowView::createWindowAt(1, "", "", {"岚舟·汀盈", "投资组合"}, {});
    for (const auto& window : {windowLeftTop, windowLeftBottom, windowRightTop, windowRightBottom}) addSubview(window);

    stockSearch = platform::New<platform::UIView>(CGRect{});
    auto searchBg = platform::UIImageView::imageViewWithImage(platform::UIImage::imageNamed("QMBHomepageCenterSearchBG.png"));
    stockSearch->addSubview(searchBg);
    auto fieldBg = platform::New<platform::UIImageView>(CGRect{{19, 18}, {249, 28}});
    fieldBg->setImage(platform::UIImage::imageNamed("QMBUIHomepagesearchFieldBG.png"));
    stockSearch->addSubview(fieldBg);
    searchField = platform::New<platform::UITextField>(CGRect{{52, 18}, {216, 28}});
    searchField->setClearButtonMode(platform::UITextFieldViewModeAlways);
    searchField->setPlaceholder(kSearchPlaceholder);
    searchField->setFont(centreFont(13));
    searchField->setContentVerticalAlignment(platform::UIControlContentVerticalAlignmentCenter);
    searchField->setKeyboardType(platform::UIKeyboardTypeNumberPad);
    searchField->setDelegate(this);
    stockSearch->addSubview(searchField);
    moreSearchBtn = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    moreSearchBtn->setFrame({{26, 58}, {88, 18}});
    moreSearchBtn->setTitle("更多搜索>>", platform::UIControlStateNormal);
    moreSearchBtn->titleLabel()->setFont(centreFont(13));
    moreSearchBtn->setTitleColor(platform::UIColor::colorWithRed(1.0, 0.747, 0.353, 1), platform::UIControlStateNormal);
    moreSearchBtn->addTarget(this, &QMBUIHomePageCenterView::moreSearchBtnClicked, platform::UIControlEventTouchUpInside);
    stockSearch->addSubview(moreSearchBtn);
    addSubview(stockSearch);

    webViewer = platform::New<QMBUIBaseInnerWebView>(CGRect{});
    webViewer->layer().setCornerRadius(6);
    webViewer->layer().setMasksToBounds(true);
    webViewer->setHidden(true);
    addSubview(webViewer);
    closeWebViewBtn = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    closeWebViewBtn->setImage(platform::UIImage::imageNamed("QMBHomepageWebViewCloseBtn.png"), platform::UIControlStateNormal);
    if (!closeWebViewBtn->currentImage()) {
        closeWebViewBtn->setTitle("✕", platform::UIControlStateNormal);
        closeWebViewBtn->setTitleColor(platform::UIColor::darkGrayColor(), platform::UIControlStateNormal);
    }
    closeWebViewBtn->addTarget(this, &QMBUIHomePageCenterView::closeWebView, platform::UIControlEventTouchUpInside);
    closeWebViewBtn->setHidden(true);
    addSubview(closeWebViewBtn);
}

void QMBUIHomePageCenterView::setFrame(CGRect frame) {
    if (!windowLeftTop) buildViews();
    const double w = frame.size.width, h = frame.size.height;
    const bool landscape = isDeviceLandscape();
    const double L = landscape ? kLandscapeWindowWidth : kPortraitWindowWidth;
    // The lower windows start at 324, so they end at h - 84 in landscape and at h - 11 in
    // portrait.
    const double H = landscape ? h - 408 : h - 335;
    // Left windows start at 8, so 16 more than their width leaves an 8-point gap: the right column
    // is at 486 in landscape and 430 in portrait.
    const double rightX = std::trunc(L + 16);
    for (const auto& window : {windowLeftTop, windowLeftBottom, windowRightTop, windowRightBottom})
        window->setInterfaceOrientation(interfaceOrientation);
    windowLeftTop->setFrame({{8, 8}, {L, 308}});
    windowLeftBottom->setFrame({{8, 324}, {L, H}});
    stockSearch->setFrame({{rightX, 8}, {kRightWidth, kSearchHeight}});
    // The right column lines up with the left: this window ends at 102 + 214 = 316, as
    // windowLeftTop does, and the lower one starts at 86 + 24 + 214 = 324.
    windowRightTop->setFrame({{rightX, kSearchHeight + 16}, {kRightWidth, kRightTopHeight}});
    windowRightBottom->setFrame({{rightX, kSearchHeight + 24 + kRightTopHeight}, {kRightWidth, H}});
    webViewer->setFrame(landscape ? CGRect{{8, 8}, {w - 16, h - 98}} : CGRect{{8, 8}, {w - 16, h - 16}});
    // The viewer ends 8 points before the view's right edge, so the 38-point button covers its
    // last 30 points and reaches on to the edge.
    closeWebViewBtn->setFrame({{w - 38, 8}, {38, 35}});
    QMBHomePageView::setFrame(frame);
}

// A second arrangement with left windows of 669, which puts the right column at 685 and its far
// edge at 1015. Frames just set are read back to place the rest, so the left and upper ones must
// come first. The web viewer and the view's own frame are not touched, and the next setFrame
// brings back the normal widths.
void QMBUIHomePageCenterView::layoutWide(double height) {
    if (!windowLeftTop) return;
    windowLeftTop->setFrame({{8, 8}, {669, 308}});
    windowLeftBottom->setFrame({{8, 324}, {669, height - 408}});
    const double rightX = std::trunc(windowLeftTop->frame().size.width + 16);
    stockSearch->setFrame({{rightX, 8}, {kRightWidth, kSearchHeight}});
    windowRightTop->setFrame({{rightX, std::trunc(stockSearch->frame().size.height + 16)}, {kRightWidth, kRightTopHeight}});
    windowRightBottom->setFrame(
        {{std::trunc(windowLeftBottom->frame().size.width + 16),
          std::trunc(stockSearch->frame().size.height + 24 + windowRightTop->frame().size.height)},
         {kRightWidth, height - 408}});
}

void QMBUIHomePageCenterView::setSubviewsDelegate(QMBUIHomePageControllerDelegate* d) {
    for (const auto& window : {windowLeftTop, windowLeftBottom, windowRightTop, windowRightBottom})
        if (window) window->delegate = d;
}

void QMBUIHomePageCenterView::setCurKHName(const std::string& name) {
    curKHName = name;
    for (const auto& window : {windowLeftTop, windowLeftBottom, windowRightTop, windowRightBottom})
        if (window) window->setCurKHName(name);
}

void QMBUIHomePageCenterView::OnSendDataState() {
    OnRequestLeftTop();
    // The bottom window asks half a second after the top one. The callback holds the view weakly,
    // as the view may be gone by the time it runs.
    platform::Weak<QMBUIHomePageCenterView> self(this);
    m_leftBottomTimer.start(kLeftBottomDelay, false, [self] {
        if (QMBUIHomePageCenterView* view = self.get()) view->OnRequestLeftBottom();
    });
}

void QMBUIHomePageCenterView::OnRequestLeftTop() {
    if (windowLeftTop) windowLeftTop->OnSendDataState();
}

void QMBUIHomePageCenterView::OnRequestLeftBottom() {
    if (windowLeftBottom) windowLeftBottom->OnSendDataState();
}

void QMBUIHomePageCenterView::viewDidAppear(bool animated) {
    if (windowLeftTop) windowLeftTop->viewDidAppear(animated);
    if (windowLeftBottom) windowLeftBottom->viewDidAppear(animated);
}

void QMBUIHomePageCenterView::viewDidDisappear(bool animated) {
    if (windowLeftTop) windowLeftTop->viewDidDisappear(animated);
    if (windowLeftBottom) windowLeftBottom->viewDidDisappear(animated);
}

void QMBUIHomePageCenterView::showWebView(const std::string& text) {
    if (!webViewer || text.empty()) return;
    webViewer->setHidden(false);
    closeWebViewBtn->setHidden(false);
    bringSubviewToFront(webViewer.get());
    // Must follow the viewer, which would otherwise lie over its own close button.
    bringSubviewToFront(closeWebViewBtn.get());
    shownText = text;
    // Just the first four letters decide: "http" also takes in https addresses, and text that
    // starts otherwise is loaded as HTML. Its base is the bundle folder, so relative links in it
    // lead to files there.
    if (text.rfind("http", 0) == 0)
        webViewer->loadRequest(platform::NSURLRequest::requestWithURL(text));
    else
        webViewer->loadHTMLString(text, "file://" + platform::Paths::bundle() + "/");
}

void QMBUIHomePageCenterView::closeWebView() {
    if (!webViewer) return;
    webViewer->OnStop();
    webViewer->setHidden(true);
    closeWebViewBtn->setHidden(true);
}

void QMBUIHomePageCenterView::moreSearchBtnClicked() {
    showWebView(FirmAddress::Build(FirmSites::Current(), FirmSite::StockSearch, kMoreSearchPath, {}));
}

// The keyboard is dismissed before the page comes up. A null field gives an empty keyword, and the
// search page is still asked for.
bool QMBUIHomePageCenterView::textFieldShouldReturn(platform::UITextField* textField) {
    if (textField) textField->resignFirstResponder();
    const std::string keyword = textField ? textField->text() : std::string();
    showWebView(FirmAddress::Build(FirmSites::Current(), FirmSite::StockSearch, kSearchPath, {{"keywords", keyword}}));
    return true;
}

// Uses this view's own delegate, not the one setSubviewsDelegate gives to the windows; without it
// the touch has no effect.
void QMBUIHomePageCenterView::touchesEnded(const platform::UITouchSet&, platform::UIEvent*) {
    if (QMBUIHomePageControllerDelegate* d = delegate.get()) d->hideTopMenu();
}
