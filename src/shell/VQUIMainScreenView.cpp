#include "shell/VQUIMainScreenView.h"

#include "platform/NotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"

#include <algorithm>
#include <numbers>

using namespace platform;

namespace {

constexpr double kOrientationSeconds = 0.3;

struct MaskState {
    std::shared_ptr<UIWindow> mask;
    Weak<UIView> firstWindow;
    std::vector<VQUIMainScreenView*> stack;
};

MaskState& maskState() {
    static MaskState state;
    return state;
}

}  // namespace

VQUIMainScreenView::~VQUIMainScreenView() { unregisterObservers(); }

void VQUIMainScreenView::initWithFrame(CGRect frame) {
    QMBUIBaseView::initWithFrame(frame);
    addContentView(false);
}

UIWindow* VQUIMainScreenView::maskWindow() { return maskState().mask.get(); }

const std::vector<VQUIMainScreenView*>& VQUIMainScreenView::dialogStack() { return maskState().stack; }

void VQUIMainScreenView::show() {
    if (showing()) return;
    beginShowing();
    registerObservers();
    sizeToFitOrientation(false);
    willPresentDialog();
    if (maskState().stack.empty()) maskWindowPresent();
    maskWindowAddDialog(this);
    bounce();
}

void VQUIMainScreenView::leaveMask() {
    maskWindowRemoveDialog(this);
    if (maskState().stack.empty()) maskWindowDismiss();
    unregisterObservers();
}

void VQUIMainScreenView::maskWindowPresent() {
    MaskState& s = maskState();
    if (s.mask) return;
    s.mask = New<UIWindow>(UIScreen::mainScreen().bounds());
    s.mask->setBackgroundColor(UIColor::clearColor());
    if (auto image = UIImage::imageNamed(kMaskImage)) s.mask->addSubview(UIImageView::imageViewWithImage(image));
    const auto windows = UIApplication::sharedApplication().windows();
    s.firstWindow = windows.empty() ? nullptr : static_cast<UIView*>(windows.front());
    s.mask->makeKeyAndVisible();
    s.mask->setAlpha(0);
    UIWindow* mask = s.mask.get();
    animateWithDuration(kMaskFadeSeconds, 0, UIViewAnimationOptionCurveEaseOut, [mask] { mask->setAlpha(1); }, nullptr);
}

void VQUIMainScreenView::maskWindowDismiss() {
    MaskState& s = maskState();
    if (auto* first = dynamic_cast<UIWindow*>(s.firstWindow.get())) first->makeKeyAndVisible();
    s.firstWindow.reset();
    if (s.mask) s.mask->setHidden(true);
    s.mask.reset();
}

void VQUIMainScreenView::maskWindowAddDialog(VQUIMainScreenView* dialog) {
    MaskState& s = maskState();
    if (!s.mask || dialog->superview() == s.mask.get()) return;
    s.mask->addSubview(dialog);
    dialog->setHidden(false);
    if (!s.stack.empty()) s.stack.back()->setHidden(true);
    s.stack.push_back(dialog);
}

void VQUIMainScreenView::maskWindowRemoveDialog(VQUIMainScreenView* dialog) {
    MaskState& s = maskState();
    if (!s.mask || dialog->superview() != s.mask.get()) return;
    dialog->removeFromSuperview();
    dialog->setHidden(true);
    // The dialog itself leaves the stack, wherever it is in it.
    s.stack.erase(std::remove(s.stack.begin(), s.stack.end(), dialog), s.stack.end());
    if (!s.stack.empty()) {
        VQUIMainScreenView* top = s.stack.back();
        top->setHidden(false);
        top->bounce();
    }
}

CGAffineTransform VQUIMainScreenView::transformForOrientation() const {
    switch (UIApplication::sharedApplication().statusBarOrientation()) {
        case 2: return CGAffineTransformMakeRotation(-std::numbers::pi);
        case 3: return CGAffineTransformMakeRotation(std::numbers::pi / 2);
        case 4: return CGAffineTransformMakeRotation(std::numbers::pi * 3 / 2);
        default: return CGAffineTransformIdentity;
    }
}

void VQUIMainScreenView::sizeToFitOrientation(bool withTransform) {
    if (withTransform) setTransform(CGAffineTransformIdentity);
    m_orientation = UIApplication::sharedApplication().statusBarOrientation();
    sizeToFit();
    const CGRect screen = UIScreen::mainScreen().bounds();
    setCenter(CGPointMake(screen.size.width / 2, screen.size.height / 2));
    if (withTransform) setTransform(transformForOrientation());
}

void VQUIMainScreenView::bounce() {
    setTransform(CGAffineTransformScale(transformForOrientation(), 0.001, 0.001));
    auto self = shared_from_this();
    animateWithDuration(
        0.2, [this] { setTransform(CGAffineTransformScale(transformForOrientation(), 1.1, 1.1)); },
        [self](bool) { static_cast<VQUIMainScreenView*>(self.get())->bounce1AnimationDidStop(); });
}

void VQUIMainScreenView::bounce1AnimationDidStop() {
    auto self = shared_from_this();
    animateWithDuration(
        0.15, [this] { setTransform(CGAffineTransformScale(transformForOrientation(), 0.9, 0.9)); },
        [self](bool) { static_cast<VQUIMainScreenView*>(self.get())->bounce2AnimationDidStop(); });
}

void VQUIMainScreenView::bounce2AnimationDidStop() {
    auto self = shared_from_this();
    animateWithDuration(
        0.15, [this] { setTransform(transformForOrientation()); },
        [self](bool) { static_cast<VQUIMainScreenView*>(self.get())->bounceDidStop(); });
}

void VQUIMainScreenView::bounceDidStop() {
    if (m_presented) return;
    m_presented = true;
    didPresentDialog();
}

void VQUIMainScreenView::registerObservers() {
    notificationCenter().addObserver(this, UIDeviceOrientationDidChangeNotification,
                                     [this](const Notification&) { deviceOrientationDidChange(); });
}

void VQUIMainScreenView::unregisterObservers() { notificationCenter().removeObserver(this); }

bool VQUIMainScreenView::shouldRotateToOrientation(int orientation) const {
    return orientation != m_orientation && orientation >= 1 && orientation <= 4;
}

void VQUIMainScreenView::deviceOrientationDidChange() {
    if (!shouldRotateToOrientation(UIApplication::sharedApplication().statusBarOrientation())) return;
    animateWithDuration(kOrientationSeconds, 0,
                        UIViewAnimationOptionCurveEaseOut | UIViewAnimationOptionBeginFromCurrentState,
                        [this] { sizeToFitOrientation(true); }, nullptr);
}
