#pragma once
// The base of the home page's modal dialogs: a dialog is not placed in a
// page but shown over everything, centred on a dimming mask that covers the
// application's window. Dialogs opened while another shows are stacked;
// only the top one is visible. A shown dialog keeps itself alive until it is
// dismissed, so the caller may let it go right after show.
//
// As a trade request view a dialog can queue a text request, register with
// a reply dispatcher and show the loading overlay over itself.
#include "trade/QMBUIBaseTradeView.h"

#include <memory>
#include <vector>

class QMBHomepageDialog : public QMBUIBaseTradeView {
public:
    static constexpr const char* kMaskImage = "masque_black.png";
    static constexpr double kFadeSeconds = 0.3;

    ~QMBHomepageDialog() override;
    // The base, then the content view (loadContentView) as the only subview.
    void initWithFrame(CGRect frame) override;

    platform::UIView* contentView();
    void setContentView(const std::shared_ptr<platform::UIView>& view) { m_contentView = view; }
    // Subclasses make the content; the base has none to give.
    virtual void loadContentView();
    CGSize sizeThatFits(CGSize size) const override;
    bool visible() const;

    virtual void show();
    void dismissAnimated(bool animated);

    virtual void willPresentDialog() {}
    virtual void willDismissDialog() {}
    virtual void didDismissDialog() {}

    bool showing() const { return m_showing; }

    // The shared mask and dialog stack (none while no dialog shows).
    static platform::UIView* maskView();
    static const std::vector<QMBHomepageDialog*>& dialogStack();

private:
    void dismissCleanup();
    void centreOnMask();

    std::shared_ptr<platform::UIView> m_contentView;
    bool m_showing = false;
    std::shared_ptr<platform::UIView> m_keepAlive;
};
