#pragma once
// What the dialogs shown over a dimming mask share, whatever view they build
// on. Each kind of dialog (the Kind argument, which derives from this) keeps
// its own mask window and dialog stack in Kind::maskState().
//
// show: sized to the content, centred on the screen, put on the mask window
// (made, over the application's first window, for the first dialog), the
// dialog below hidden, then a three-step bounce; didPresentDialog follows
// the first bounce only. A shown dialog holds itself until its dismissal has
// ended, so a caller may let it go right after show. It turns with the
// status bar to each new orientation 1 to 4 (heard from the device's and
// the status bar's notifications).
//
// dismissAnimated: a fade (or none), then the dialog leaves the stack where
// it stands in it; the dialog below comes back with a bounce only when the
// top one went and it is not fading out itself; the last one takes the mask
// window away and gives the key back to the first window.
//
// The centre is the screen's centre in every orientation and system
// version: the kit lays the mask window out in the turned screen, whose
// size the screen reports, so there is no portrait-fixed space to swap into.
#include "platform/NotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/Weak.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

// The shared state of one kind of dialog.
template <class Dialog>
struct QMBMaskedDialogState {
    std::shared_ptr<platform::UIWindow> mask;
    platform::Weak<platform::UIView> previousWindow;
    // Last = top; each entry held by its dialog's own keep-alive.
    std::vector<Dialog*> stack;
};

template <class Base, class Kind>
class QMBMaskedDialog : public Base {
public:
    static constexpr const char* kMaskImage = "masque_black.png";
    static constexpr double kFadeSeconds = 0.3;
    static constexpr double kMaskFadeSeconds = 0.2;
    // The bounce: from almost nothing past the full size, back under it, then home.
    static constexpr double kBounce1Seconds = 0.2, kBounce2Seconds = 0.15, kBounce3Seconds = 0.15;
    static constexpr double kBounceStartScale = 0.001, kBounce1Scale = 1.1, kBounce2Scale = 0.9;

    ~QMBMaskedDialog() override { unregisterObservers(); }

    platform::UIView* contentView() {
        if (!m_contentView) loadContentView();
        return m_contentView.get();
    }
    void setContentView(const std::shared_ptr<platform::UIView>& view) { m_contentView = view; }
    // Subclasses make the content; the base has none to give.
    virtual void loadContentView() {
        throw std::logic_error(std::string(dialogKind()) +
                               ": loadContentView must be overridden to provide a valid content view");
    }
    CGSize sizeThatFits(CGSize) const override {
        return m_contentView ? m_contentView->frame().size : CGSizeMake(0, 0);
    }
    bool visible() const { return this->superview() && !this->isHidden(); }
    bool showing() const { return m_showing; }
    bool presented() const { return m_presented; }
    // The status-bar orientation the dialog was last fitted to.
    int orientation() const { return m_orientation; }

    virtual void show() {
        if (m_showing) return;
        // Shown again while its fade still runs: that dismissal ends now.
        if (m_fading) dismissCleanup();
        m_showing = true;
        m_keepAlive = this->shared_from_this();
        registerObservers();
        sizeToFitOrientation(false);
        // A faded dialog comes back opaque.
        this->setAlpha(1);
        willPresentDialog();
        if (Kind::maskState().stack.empty()) maskWindowPresent();
        maskWindowAddDialog();
        bounce();
    }

    void dismissAnimated(bool animated) {
        if (!m_showing) return;
        m_showing = false;
        willDismissDialog();
        if (!animated) {
            dismissCleanup();
            return;
        }
        m_fading = true;
        const std::uint64_t fade = ++m_fadeCount;
        auto self = m_keepAlive;
        this->animateWithDuration(
            kFadeSeconds, [this] { this->setAlpha(0); },
            [this, self, fade](bool) {
                if (m_fading && fade == m_fadeCount) dismissCleanup();
            });
    }

    virtual void willPresentDialog() {}
    virtual void didPresentDialog() {}
    virtual void willDismissDialog() {}
    virtual void didDismissDialog() {}

    // The mask window and the stack of this kind (none while no dialog shows).
    static platform::UIWindow* maskWindow() { return Kind::maskState().mask.get(); }
    static const std::vector<Kind*>& dialogStack() { return Kind::maskState().stack; }

protected:
    // The content view gets flexible margins and becomes the subview;
    // sizeFirst sizes the dialog to it before it is added.
    void addContentView(bool sizeFirst) {
        platform::UIView* content = contentView();
        content->setAutoresizingMask(platform::UIViewAutoresizingFlexibleLeftMargin |
                                     platform::UIViewAutoresizingFlexibleRightMargin |
                                     platform::UIViewAutoresizingFlexibleTopMargin |
                                     platform::UIViewAutoresizingFlexibleBottomMargin);
        if (sizeFirst) this->sizeToFit();
        this->addSubview(content);
    }
    virtual const char* dialogKind() const = 0;

private:
    Kind* self() { return static_cast<Kind*>(this); }

    static platform::CGAffineTransform transformForOrientation() {
        switch (platform::UIApplication::sharedApplication().statusBarOrientation()) {
            case 2: return platform::CGAffineTransformMakeRotation(-std::numbers::pi);
            case 3: return platform::CGAffineTransformMakeRotation(std::numbers::pi / 2);
            case 4: return platform::CGAffineTransformMakeRotation(std::numbers::pi * 3 / 2);
            default: return platform::CGAffineTransformIdentity;
        }
    }

    void sizeToFitOrientation(bool withTransform) {
        if (withTransform) this->setTransform(platform::CGAffineTransformIdentity);
        m_orientation = platform::UIApplication::sharedApplication().statusBarOrientation();
        this->sizeToFit();
        const CGRect screen = platform::UIScreen::mainScreen().bounds();
        this->setCenter(CGPointMake(screen.size.width / 2, screen.size.height / 2));
        if (withTransform) this->setTransform(transformForOrientation());
    }

    void bounce() {
        this->setTransform(platform::CGAffineTransformScale(transformForOrientation(), kBounceStartScale,
                                                            kBounceStartScale));
        auto keep = this->shared_from_this();
        this->animateWithDuration(
            kBounce1Seconds,
            [this] {
                this->setTransform(
                    platform::CGAffineTransformScale(transformForOrientation(), kBounce1Scale, kBounce1Scale));
            },
            [this, keep](bool) { bounce1AnimationDidStop(); });
    }
    void bounce1AnimationDidStop() {
        auto keep = this->shared_from_this();
        this->animateWithDuration(
            kBounce2Seconds,
            [this] {
                this->setTransform(
                    platform::CGAffineTransformScale(transformForOrientation(), kBounce2Scale, kBounce2Scale));
            },
            [this, keep](bool) { bounce2AnimationDidStop(); });
    }
    void bounce2AnimationDidStop() {
        auto keep = this->shared_from_this();
        this->animateWithDuration(
            kBounce3Seconds, [this] { this->setTransform(transformForOrientation()); },
            [this, keep](bool) { bounceDidStop(); });
    }
    void bounceDidStop() {
        if (m_presented) return;
        m_presented = true;
        didPresentDialog();
    }

    // The kit tells of a device turn before the interface turns, so the
    // status bar's own change is heard too.
    void registerObservers() {
        for (const char* name : {platform::UIDeviceOrientationDidChangeNotification,
                                 platform::UIApplicationDidChangeStatusBarOrientationNotification})
            platform::notificationCenter().addObserver(
                this, name, [this](const platform::Notification&) { deviceOrientationDidChange(); });
    }
    void unregisterObservers() { platform::notificationCenter().removeObserver(this); }
    bool shouldRotateToOrientation(int orientation) const {
        return orientation != m_orientation && orientation >= 1 && orientation <= 4;
    }
    void deviceOrientationDidChange() {
        auto& application = platform::UIApplication::sharedApplication();
        if (!shouldRotateToOrientation(application.statusBarOrientation())) return;
        this->animateWithDuration(
            application.statusBarOrientationAnimationDuration(), 0,
            platform::UIViewAnimationOptionCurveEaseOut | platform::UIViewAnimationOptionBeginFromCurrentState,
            [this] { sizeToFitOrientation(true); }, nullptr);
    }

    static void maskWindowPresent() {
        auto& s = Kind::maskState();
        if (s.mask) return;
        s.mask = platform::New<platform::UIWindow>(platform::UIScreen::mainScreen().bounds());
        s.mask->setWindowLevel(platform::UIWindowLevelNormal);
        s.mask->setBackgroundColor(platform::UIColor::clearColor());
        s.mask->setHidden(true);
        if (auto image = platform::UIImage::imageNamed(kMaskImage))
            s.mask->addSubview(platform::UIImageView::imageViewWithImage(image));
        const auto windows = platform::UIApplication::sharedApplication().windows();
        s.previousWindow = windows.empty() ? nullptr : static_cast<platform::UIView*>(windows.front());
        s.mask->makeKeyAndVisible();
        s.mask->setAlpha(0);
        platform::UIWindow* mask = s.mask.get();
        platform::UIView::animateWithDuration(kMaskFadeSeconds, 0, platform::UIViewAnimationOptionCurveEaseOut,
                                              [mask] { mask->setAlpha(1); }, nullptr);
    }
    static void maskWindowDismiss() {
        auto& s = Kind::maskState();
        if (auto* previous = dynamic_cast<platform::UIWindow*>(s.previousWindow.get())) previous->makeKeyAndVisible();
        s.previousWindow.reset();
        if (s.mask) s.mask->setHidden(true);
        s.mask.reset();
    }
    void maskWindowAddDialog() {
        auto& s = Kind::maskState();
        if (!s.mask || this->superview() == s.mask.get()) return;
        s.mask->addSubview(this->shared_from_this());
        this->setHidden(false);
        if (!s.stack.empty()) s.stack.back()->setHidden(true);
        s.stack.push_back(self());
    }
    void maskWindowRemoveDialog() {
        auto& s = Kind::maskState();
        if (!s.mask || this->superview() != s.mask.get()) return;
        this->removeFromSuperview();
        this->setHidden(true);
        // The dialog's own entry goes, wherever it stands; the one below
        // comes back only when the top went, and not while it fades out.
        const bool wasTop = !s.stack.empty() && s.stack.back() == self();
        s.stack.erase(std::remove(s.stack.begin(), s.stack.end(), self()), s.stack.end());
        if (wasTop && !s.stack.empty() && s.stack.back()->showing()) {
            Kind* top = s.stack.back();
            top->setHidden(false);
            static_cast<QMBMaskedDialog*>(top)->bounce();
        }
    }

    void dismissCleanup() {
        auto keep = m_keepAlive;
        m_fading = false;
        maskWindowRemoveDialog();
        if (Kind::maskState().stack.empty()) maskWindowDismiss();
        unregisterObservers();
        didDismissDialog();
        m_keepAlive.reset();
    }

    std::shared_ptr<platform::UIView> m_contentView;
    int m_orientation = 0;
    bool m_showing = false;
    bool m_presented = false;
    bool m_fading = false;
    std::uint64_t m_fadeCount = 0;
    std::shared_ptr<platform::UIView> m_keepAlive;
};
