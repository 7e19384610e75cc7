#include "home/QMBHomepageDialog.h"

#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>

using namespace platform;

namespace {

// One mask for every home dialog, on top of the application's first window.
struct HomeDialogMask {
    std::shared_ptr<UIView> mask;
    std::vector<QMBHomepageDialog*> stack;
};

HomeDialogMask& homeDialogMask() {
    static HomeDialogMask state;
    return state;
}

UIWindow* homeDialogHostWindow() {
    const auto windows = UIApplication::sharedApplication().windows();
    return windows.empty() ? nullptr : windows.front();
}

}  // namespace

QMBHomepageDialog::~QMBHomepageDialog() = default;

void QMBHomepageDialog::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    // Sized to the content first, so its margins start at 0.
    addContentView(true);
}

UIView* QMBHomepageDialog::maskView() { return homeDialogMask().mask.get(); }

const std::vector<QMBHomepageDialog*>& QMBHomepageDialog::dialogStack() { return homeDialogMask().stack; }

void QMBHomepageDialog::show() {
    if (showing()) return;
    HomeDialogMask& s = homeDialogMask();
    if (!s.mask) {
        UIWindow* window = homeDialogHostWindow();
        if (!window) return;
        s.mask = New<UIView>(window->bounds());
        s.mask->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        s.mask->setBackgroundColor(UIColor::clearColor());
        if (auto image = UIImage::imageNamed(kMaskImage)) {
            auto dim = UIImageView::imageViewWithImage(image);
            dim->setFrame(s.mask->bounds());
            dim->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
            s.mask->addSubview(dim);
        }
        window->addSubview(s.mask);
        s.mask->setAlpha(0);
        UIView* mask = s.mask.get();
        animateWithDuration(kMaskFadeSeconds, 0, UIViewAnimationOptionCurveEaseOut, [mask] { mask->setAlpha(1); },
                            nullptr);
    }
    beginShowing();
    sizeToFit();
    willPresentDialog();
    s.mask->addSubview(this);
    centreOnMask();
    setAlpha(1);
    setHidden(false);
    if (!s.stack.empty()) s.stack.back()->setHidden(true);
    s.stack.push_back(this);
}

void QMBHomepageDialog::centreOnMask() {
    if (!superview()) return;
    const CGRect area = superview()->bounds();
    setCenter(CGPointMake(area.size.width / 2, area.size.height / 2));
}

void QMBHomepageDialog::leaveMask() {
    HomeDialogMask& s = homeDialogMask();
    if (s.mask && superview() == s.mask.get()) {
        removeFromSuperview();
        setHidden(true);
        // The dialog leaves the stack wherever it is in it.
        s.stack.erase(std::remove(s.stack.begin(), s.stack.end(), this), s.stack.end());
        if (!s.stack.empty()) s.stack.back()->setHidden(false);
    }
    if (s.stack.empty() && s.mask) {
        s.mask->removeFromSuperview();
        s.mask.reset();
    }
}
