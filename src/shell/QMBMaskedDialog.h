#pragma once
// What the dialogs shown over a dimming mask share, whatever view they build
// on: the content view they take their size from, the showing flag that
// keeps a shown dialog alive until it goes, the fade on dismissal and the
// presentation hooks. Each kind keeps its own mask and stack and says how a
// dialog leaves them (leaveMask).
#include "platform/ui/UIView.h"

#include <memory>
#include <stdexcept>
#include <string>

template <class Base>
class QMBMaskedDialog : public Base {
public:
    static constexpr const char* kMaskImage = "masque_black.png";
    static constexpr double kFadeSeconds = 0.3;
    static constexpr double kMaskFadeSeconds = 0.2;

    platform::UIView* contentView() {
        if (!m_contentView) loadContentView();
        return m_contentView.get();
    }
    void setContentView(const std::shared_ptr<platform::UIView>& view) { m_contentView = view; }
    // Subclasses make the content; the base has none to give.
    virtual void loadContentView() {
        throw std::logic_error(std::string(dialogKind()) + ": a dialog must make its own content view");
    }
    CGSize sizeThatFits(CGSize) const override {
        return m_contentView ? m_contentView->frame().size : CGSizeMake(0, 0);
    }
    bool visible() const { return this->superview() && !this->isHidden(); }
    bool showing() const { return m_showing; }

    void dismissAnimated(bool animated) {
        if (!m_showing) return;
        m_showing = false;
        willDismissDialog();
        if (!animated) {
            dismissCleanup();
            return;
        }
        auto self = m_keepAlive;
        this->animateWithDuration(
            kFadeSeconds, [this] { this->setAlpha(0); }, [self](bool) {
                if (auto* dialog = dynamic_cast<QMBMaskedDialog*>(self.get())) dialog->dismissCleanup();
            });
    }

    virtual void willPresentDialog() {}
    virtual void willDismissDialog() {}
    virtual void didDismissDialog() {}

protected:
    // The content view fills the dialog and keeps centred when it resizes;
    // sizeFirst sizes the dialog to it before it is added.
    void addContentView(bool sizeFirst) {
        platform::UIView* content = contentView();
        content->setAutoresizingMask(45u);
        if (sizeFirst) this->sizeToFit();
        this->addSubview(content);
    }
    // A shown dialog holds itself until it has left its mask.
    void beginShowing() {
        m_showing = true;
        m_keepAlive = this->shared_from_this();
    }
    virtual void leaveMask() = 0;
    virtual const char* dialogKind() const = 0;

private:
    void dismissCleanup() {
        auto keep = m_keepAlive;
        leaveMask();
        didDismissDialog();
        m_keepAlive.reset();
    }

    std::shared_ptr<platform::UIView> m_contentView;
    bool m_showing = false;
    std::shared_ptr<platform::UIView> m_keepAlive;
};
