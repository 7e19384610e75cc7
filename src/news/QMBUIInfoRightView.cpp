/*
 * Lays out a title bar with buttons above a web view and passes taps on up and down to a delegate.
 * Each setFrame runs LoadPageInfo, which creates the subviews the first time and places them every
 * time. What the web view shows is left to the owner, which reaches it and the buttons through the
 * public fields.
 */
#include "news/QMBUIInfoRightView.h"
#include "core/QMBColorFunctions.h"

#include "platform/graphics/UIImage.h"

#include <algorithm>

using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateNormal;
using platform::UIImage;
using platform::UIImageView;
using platform::UINavigationBar;

namespace {

constexpr unsigned kBarTextColour = 0x595757;

// The article page the pane was made with; the news centre fills its own.
constexpr const char* kRightPaneTemplate =
    "<html><head><meta name=viewport content=width=320 /></head><body>[-bodyInfo-]</body></html>";

// The frame is left at zero because LoadPageInfo places every button once the pane's size is
// known.
std::shared_ptr<UIButton> rightPaneButton(const char* image) {
    auto button = std::make_shared<UIButton>(UIButtonTypeCustom);
    button->initWithFrame(CGRectZero);
    button->setImage(UIImage::imageNamed(image), UIControlStateNormal);
    return button;
}

}  // namespace

QMBUIInfoRightView::QMBUIInfoRightView() : currentStr(kRightPaneTemplate) {}

void QMBUIInfoRightView::setFrame(CGRect frame) {
    // The base must store the frame first, since LoadPageInfo reads the size back from frame().
    QMBUIBaseView::setFrame(frame);
    LoadPageInfo();
}

void QMBUIInfoRightView::LoadPageInfo() {
    const double w = frame().size.width;
    const double h = frame().size.height;
    // navBar stands for the whole set: all subviews are made together, so one null test covers
    // them and a second pass adds nothing twice.
    if (!navBar) {
        navBar = New<UINavigationBar>(CGRectZero);
        navImage = New<UIImageView>(CGRectZero);
        navImage->setImage(UIImage::imageNamed("QMBZXnavBar.png"));
        tvContent = New<QMBUIWebView>(CGRectZero);
        tvContent->setMultipleTouchEnabled(true);
        tvContent->setOpaque(false);
        tvContent->setBackgroundColor(UIColorRandom::colorByCOLORREF(kContentBackground));
        // Server texts and downloaded files show here: no scripts, no
        // reading of other local files; PDF reports in the engine's viewer.
        tvContent->setJavaScriptEnabled(false);
        tvContent->setPdfViewerEnabled(true);
        // Applies a choice made through setSizeToFont before the web view existed.
        tvContent->setScalesPageToFit(sizeToFont);
        // The full-screen and back buttons get no target here, unlike up and down; whoever owns
        // the pane attaches their actions.
        fdButton = rightPaneButton(kFullScreenImage);
        sxButton = 0;
        upButton = rightPaneButton("QMBUIZXupButton.png");
        upButton->addTarget(this, &QMBUIInfoRightView::upPage, UIControlEventTouchUpInside);
        downButton = rightPaneButton("QMBUIZXdownButton.png");
        downButton->addTarget(this, &QMBUIInfoRightView::downPage, UIControlEventTouchUpInside);
        backButton = rightPaneButton("QMBUIZXbackButton.png");
        backButton->setTitle(kBackTitle, UIControlStateNormal);
        backButton->setTitleColor(UIColorRandom::colorByCOLORREF(kBarTextColour), UIControlStateNormal);
        backButton->setHidden(true);
        // Later subviews lie over earlier ones, so the image must follow the bar it covers and the
        // buttons must follow the image, or they would be hidden.
        addSubview(navBar);
        addSubview(navImage);
        addSubview(tvContent);
        addSubview(fdButton);
        addSubview(upButton);
        addSubview(downButton);
        addSubview(backButton);
    }
    navBar->setFrame(CGRectMake(0, 0, w, kBarHeight));
    navImage->setFrame(CGRectMake(0, 0, w, kBarHeight));
    // A pane lower than the bar would give a negative height: 30 - 44 = -14 becomes 0.
    tvContent->setFrame(CGRectMake(0, kBarHeight, w, std::max(0.0, h - kBarHeight)));
    fdButton->setFrame(CGRectMake(w - 50, 5, 50, 40));
    // Up and down sit around the middle with a gap of 10: in a pane 700 wide, up spans 335 to 355
    // and down 365 to 385, while the full-screen button starts at 650.
    upButton->setFrame(CGRectMake(w / 2 - 15, 0, 20, kBarHeight));
    downButton->setFrame(CGRectMake(w / 2 + 15, 0, 20, kBarHeight));
    backButton->setFrame(CGRectMake(50, 0, 50, kBarHeight));
}

void QMBUIInfoRightView::setSizeToFont(bool fit) {
    sizeToFont = fit;
    if (tvContent) tvContent->setScalesPageToFit(fit);
}

void QMBUIInfoRightView::upPage() {
    // Both buttons go through the same delegate call, so the button passed along is the only thing
    // that tells up from down.
    if (QMBUIInfoRightViewDealEvent* target = delegate.get()) target->DealRightViewButton(this, upButton.get());
}

void QMBUIInfoRightView::downPage() {
    if (QMBUIInfoRightViewDealEvent* target = delegate.get()) target->DealRightViewButton(this, downButton.get());
}
