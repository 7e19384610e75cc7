#pragma once
// The drop-down list: a panel with a title bar, a content area and an OK
// bar, framed by a picture border with an optional arrow at the field it
// belongs to, over a host view that it covers (so a touch anywhere outside
// the panel closes it without a choice). Subclasses supply the content
// (loadContectView) and report the choice in OnOK, which the OK button
// runs 0.1 s after it is released.
//
// Parts are subviews found again by fixed tags, so a layout makes each
// part once and afterwards only moves it.
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseView.h"

#include <cstdint>
#include <memory>
#include <string>

// The choice of a one-column list.
class VQDroplistSelect : public virtual platform::Trackable {
public:
    virtual void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) = 0;
};
// Optional: the row under the wheel while the user turns it.
class VQDroplistSelecting : public virtual platform::Trackable {
public:
    virtual void OnComboxSelecting(std::uint32_t nListID, int nSel, const std::string& nsText) = 0;
};

class VQUIDroplistTitleView : public QMBUIBaseView {
public:
    static constexpr int kLabelTag = 8449;
    static constexpr int kBackgroundTag = 8450;
    void setFrame(CGRect frame) override;
    void setText(const std::string* text);
    std::string getText() const;
    platform::UILabel* titleLable() const { return m_label.get(); }

private:
    std::shared_ptr<platform::UILabel> m_label;
};

class VQUIDroplistToolView : public QMBUIBaseView {
public:
    static constexpr int kButtonTag = 8961;
    static constexpr int kHeadTag = 8962;
    static constexpr int kMiddleTag = 8963;
    static constexpr int kFootTag = 8964;
    static constexpr double kPictureHeight = 38;
    void setFrame(CGRect frame) override;
    platform::UIButton* buttonSelect() const { return m_button.get(); }

private:
    std::shared_ptr<platform::UIButton> m_button;
};

class VQUIBaseDroplistView : public QMBUIBaseView {
public:
    static constexpr int kPanelTag = 8192;
    static constexpr int kArrowTag = 8193;
    static constexpr int kBorderTopTag = 8194;      // then left, bottom, right
    static constexpr int kCornerTopLeftTag = 8198;  // then bottom-left, bottom-right, top-right
    static constexpr int kTitleTag = 8448;
    static constexpr int kContentTag = 8704;
    static constexpr int kToolTag = 8960;
    static constexpr double kTitleHeight = 34;
    static constexpr double kToolHeight = 38;
    static constexpr double kBorder = 6;
    static constexpr double kArrowGap = 23;
    static constexpr double kArrowRoom = 26;
    static constexpr double kArrowWidth = 35;
    static constexpr double kOKDelay = 0.1;

    enum ArrowDirection : int { kNoArrow = 0, kBelow = 1, kRight = 2, kAbove = 3, kLeft = 4 };

    void initWithFrame(CGRect frame) override;
    // Subclasses call the base first.
    virtual void initDroplist();
    static CGRect getDefaultRect() { return CGRectMake(0, 0, 270, 300); }
    // The content view; every subclass makes its own.
    virtual std::shared_ptr<platform::UIView> loadContectView(CGRect rect);
    std::shared_ptr<VQUIDroplistTitleView> GetTitleView();
    std::shared_ptr<VQUIDroplistToolView> GetToolBar();

    void setTitle(const std::string* text);
    void setHiddenTitle(bool hidden);
    void setHiddenTool(bool hidden);
    bool hiddenTitle() const { return m_hiddenTitle; }
    bool hiddenTool() const { return m_hiddenTool; }

    // Show types: 1 in the nearest page's view, 3 in the view itself, any
    // other in the top-level view. Flags: 0 below a field, 1 centred, 2 with
    // an arrow at arrowRect.
    void showInView(platform::UIView* view, int showType, CGRect frame, int flag);
    static void showDropListView(const std::shared_ptr<VQUIBaseDroplistView>& list, platform::UIView* host,
                                 platform::UIView* view, CGRect frame, int flag);
    void LayoutShowRectIn(CGRect hostBounds, int flag);
    void loadShowPopView(CGRect rect);
    static platform::UIView* getScreenView(platform::UIView* view);
    static platform::UIView* getFirstReponderView(platform::UIView* view);
    static CGRect convertToScreenRect(CGRect rect, platform::UIView* view);

    virtual void onButtonSelect(platform::UIButton* sender);
    virtual void OnOK();
    virtual void OnCancel();

    void touchesBegan(const platform::UITouchSet&, platform::UIEvent*) override {}
    void touchesMoved(const platform::UITouchSet&, platform::UIEvent*) override {}
    void touchesCancelled(const platform::UITouchSet&, platform::UIEvent*) override {}
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;

    std::uint32_t droplistID() const { return m_droplistID; }
    void setDroplistID(std::uint32_t nID) { m_droplistID = nID; }
    platform::Trackable* delegate() const { return m_dataDelegate.get(); }
    void setDelegate(platform::Trackable* pDelegate) { m_dataDelegate = pDelegate; }
    CGRect showRect() const { return m_showRect; }
    void setShowRect(CGRect rect) { m_showRect = rect; }
    CGRect arrowRect() const { return m_arrowRect; }
    void setArrowRect(CGRect rect) { m_arrowRect = rect; }
    bool hiddenPNGBorder() const { return m_hiddenPNGBorder; }
    void setHiddenPNGBorder(bool hidden) { m_hiddenPNGBorder = hidden; }
    int arrowDirection() const { return m_arrowDirection; }
    void setArrowDirection(int direction) { m_arrowDirection = direction; }
    double arrowOffset() const { return m_arrowOffset; }
    void setArrowOffset(double offset) { m_arrowOffset = offset; }

    platform::UIView* showPopView() const { return m_showPopView.get(); }
    VQUIDroplistTitleView* titleView() const { return m_titleView.get(); }
    platform::UIView* contentView() const { return m_contentView.get(); }
    VQUIDroplistToolView* toolBar() const { return m_toolBar.get(); }
    platform::UIImageView* imgArrow() const { return m_imgArrow.get(); }

protected:
    // Runs OnOK after the delay; the list lives until then.
    void scheduleOK();

private:
    std::shared_ptr<platform::UIImageView> borderPiece(int tag, const std::shared_ptr<platform::UIImage>& image);
    void layoutBorder(CGRect panel);
    void layoutArrow(CGRect panel);

    std::uint32_t m_droplistID = 0xFFFFFFFFu;
    platform::Weak<platform::Trackable> m_dataDelegate;
    CGRect m_showRect = CGRectZero;
    bool m_hiddenTitle = false;
    bool m_hiddenTool = false;
    CGRect m_arrowRect = CGRectZero;
    bool m_hiddenPNGBorder = false;
    int m_arrowDirection = kNoArrow;
    double m_arrowOffset = 0;
    std::shared_ptr<platform::UIView> m_showPopView;
    std::shared_ptr<VQUIDroplistTitleView> m_titleView;
    std::shared_ptr<platform::UIView> m_contentView;
    std::shared_ptr<VQUIDroplistToolView> m_toolBar;
    std::shared_ptr<platform::UIImageView> m_imgArrow;
};
