#pragma once
// The left menu panel of a page: one content view (the menu view), an
// optional web view below it, a 5-point splitter along the right edge and a
// toggle button beside it. A tap on the splitter or the button, or a swipe
// over 10 points on the panel, goes to the delegate, which collapses or
// expands the panel.
//
// With both pictures ("QMBMenuSplitter.png", "QMBMenuSplitterBtn.png") the
// panel is wider than its page asks by the button's width: the splitter
// covers the last 5 points of the asked width, the button the extra band.
// On the trading workspace only a touch on the splitter at x 215 or 0 counts.
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseView.h"

#include <cstdint>
#include <memory>

class QMBUIBaseLeftView;

// OnMenu:nMenuID:moveFlag: the panel, its content view and the move flag:
// 0 for a tap, 37, 38, 39 or 40 for a swipe left, down, right or up.
class QMBLeftViewDelegate : public virtual platform::Trackable {
public:
    virtual void OnMenu(QMBUIBaseLeftView* pPanel, platform::UIView* pContent, int nMoveFlag) = 0;
};

class QMBUIBaseLeftView : public QMBUIBaseView {
public:
    static constexpr int kSplitterTag = 16;
    static constexpr int kButtonTag = 17;
    static constexpr double kSplitterWidth = 5;
    static constexpr double kWebViewHeight = 210;
    static constexpr int kSwipeThreshold = 10;

    void InitData() override;
    void setFrame(CGRect frame) override;

    platform::Trackable* m_delegate() const { return m_delegateRef.get(); }
    void setM_delegate(platform::Trackable* pDelegate) { m_delegateRef = pDelegate; }
    CGSize topLeft() const { return m_topLeft; }
    void setTopLeft(CGSize size);
    CGSize bottomRight() const { return m_bottomRight; }
    void setBottomRight(CGSize size);
    platform::UIView* showInView() const { return m_showInView.get(); }
    void setShowInView(const std::shared_ptr<platform::UIView>& view);
    platform::UIView* showWebView() const { return m_showWebView.get(); }
    void setShowWebView(const std::shared_ptr<platform::UIView>& view);
    bool m_bShowWebView() const { return m_showWebViewLaidOut; }
    void setM_bShowWebView(bool bShow) { m_showWebViewLaidOut = bShow; }
    bool showButtonInner() const { return m_buttonInner; }
    void setShowButtonInner(bool bInner) { m_buttonInner = bInner; }
    const std::shared_ptr<platform::UIImage>& m_pMenuSplitter() const { return m_splitterImage; }
    const std::shared_ptr<platform::UIImage>& m_pMenuButton() const { return m_buttonImage; }
    bool HasHideControl() const { return m_bHaveHidden; }
    int HiddenWidth() const { return m_nHiddenWidth; }

    // A zero rectangle stands for the panel's own frame.
    CGRect GetShowViewFrame(CGRect rect) const;
    CGRect GetShowWebViewFrame(CGRect rect) const;
    void OnSizeChange(CGRect rect);
    void CreateSplitterView(CGRect rect);
    void OnHiddenSelf() { HiddenSelf(0); }
    void HiddenSelf(int nMoveFlag);
    // 37, 38, 39, 40 or 0 for the move from the touch's start to the point.
    int GetMouseMoveType(CGPoint point) const;

    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;

private:
    double AdjustWidth() const;
    // The touch counts as one on the splitter (the trading workspace's rule).
    bool CountsOnWorkspace(CGPoint point) const;
    void layoutContent(platform::UIView* view, CGRect frame);

    platform::Weak<platform::Trackable> m_delegateRef;
    CGSize m_topLeft = CGSizeZero;
    CGSize m_bottomRight = CGSizeZero;
    int m_nHiddenWidth = 30;
    bool m_bHaveHidden = false;
    std::shared_ptr<platform::UIImage> m_splitterImage;
    std::shared_ptr<platform::UIImage> m_buttonImage;
    CGPoint m_starPoint = CGPointZero;
    int m_iMouseMove = 0;
    std::shared_ptr<platform::UIView> m_showInView;
    std::shared_ptr<platform::UIView> m_showWebView;
    bool m_showWebViewLaidOut = false;
    bool m_buttonInner = false;
    double m_splitterX = -1;
};
