#include "home/QMBHomepageDialog.h"

#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>
#include <stdexcept>

using namespace platform;

namespace {

constexpr double kMaskFadeSeconds = 0.2;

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
    UIView* content = contentView();
    content->setAutoresizingMask(45u);
    // Sized to the content first, so its margins start at 0.
    sizeToFit();
    addSubview(content);
}

UIView* QMBHomepageDialog::contentView() {
    if (!m_contentView) loadContentView();
    return m_contentView.get();
}

void QMBHomepageDialog::loadContentView() {
    throw std::logic_error("QMBHomepageDialog: a dialog must make its own content view");
}

CGSize QMBHomepageDialog::sizeThatFits(CGSize) const {
    return m_contentView ? m_contentView->frame().size : CGSizeMake(0, 0);
}

bool QMBHomepageDialog::visible() const { return superview() && !isHidden(); }

UIView* QMBHomepageDialog::maskView() { return homeDialogMask().mask.get(); }

const std::vector<QMBHomepageDialog*>& QMBHomepageDialog::dialogStack() { return homeDialogMask().stack; }

void QMBHomepageDialog::show() {
    if (m_showing) return;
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
    m_showing = true;
    m_keepAlive = shared_from_this();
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

void QMBHomepageDialog::dismissAnimated(bool animated) {
    if (!m_showing) return;
    m_showing = false;
    willDismissDialog();
    if (!animated) {
        dismissCleanup();
        return;
    }
    auto self = m_keepAlive;
    animateWithDuration(
        kFadeSeconds, [this] { setAlpha(0); }, [self](bool) {
            if (auto* dialog = dynamic_cast<QMBHomepageDialog*>(self.get())) dialog->dismissCleanup();
        });
}

void QMBHomepageDialog::dismissCleanup() {
    auto keep = m_keepAlive;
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
    didDismissDialog();
    m_keepAlive.reset();
}
