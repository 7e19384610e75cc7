#pragma once
// The frozen-pane grid: inside a framed view, a top-left corner, a top row
// that scrolls only sideways, a left column that scrolls only up and down,
// and a centre the user scrolls freely, which the top row and the left
// column follow. Pulling the centre 55 points or more beyond its top or
// bottom edge turns the page: 0.3 s after the finger lifts, OnPageBack or
// OnPageNext runs (subclasses load the page and set nCurPage and
// nPageCount); labels show the page counter, wrapping around.
//
// The grid draws no cells: subclasses fill the panes and set the centre's
// content size (SetCenterViewSize).
#include "platform/RunLoop.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "shell/VQUIFrameImageView.h"

#include <cstdint>
#include <memory>
#include <string>

// A scroll view that never scrolls to a negative horizontal offset.
class QMBUIScrollView : public platform::UIScrollView {
public:
    using platform::UIScrollView::setContentOffset;
    void setContentOffset(CGPoint offset) override;
};

class QMBUIBaseGridView : public VQUIFrameImageView, public platform::UIScrollViewDelegate {
public:
    static constexpr double kPullDistance = 55;
    static constexpr double kPageTurnDelay = 0.3;
    static constexpr double kIndicatorHeight = 40;
    static constexpr double kSpinnerSize = 20;

    QMBUIBaseGridView() = default;
    ~QMBUIBaseGridView() override;

    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    // The initial sizes and flags; no panes.
    void InitSizeAndStyle();
    // Creates the panes and indicators when missing, else moves the panes.
    void InitFrame(CGRect frame);
    // YES when the size changed: the centre's content size, the top row's
    // content width and the left column's content height follow it.
    bool SetCenterViewSize(CGSize size);
    // The top row or the left column follows the centre's offset (rect's
    // origin) over the centre's size; flag flashes its scroll indicators.
    void SetScrollViewContent(platform::UIScrollView* pane, CGRect rect, bool flag);

    // Hooks run 0.3 s after a pull beyond the top or the bottom.
    virtual void OnPageBack() {}
    virtual void OnPageNext() {}

    int GetTopHeight() const;
    // 0 when the left column is hidden; else shows it (and the corner unless
    // the top row is hidden) and answers its width.
    int GetLeftWidth();
    // Each argument is the hide flag.
    void SetShowTop(bool bHide);
    void SetShowLeft(bool bHide);
    void SetShowFlush(bool bHide);

    // The centre's scrolling.
    void scrollViewDidScroll(platform::UIScrollView* scrollView) override;
    void scrollViewDidZoom(platform::UIScrollView* scrollView) override { (void)scrollView; }
    void scrollViewWillBeginDragging(platform::UIScrollView* scrollView) override;
    void scrollViewDidEndDragging(platform::UIScrollView* scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(platform::UIScrollView* scrollView) override;
    void scrollViewDidEndDecelerating(platform::UIScrollView* scrollView) override;

    // The page counter texts for the pull down and the pull up.
    static std::string BackPageText(bool bRelease, int nCurPage, int nPageCount);
    static std::string NextPageText(bool bRelease, int nCurPage, int nPageCount);

    platform::UIView* m_pTopLeftView() const { return m_topLeft.get(); }
    QMBUIScrollView* m_pTopView() const { return m_top.get(); }
    QMBUIScrollView* m_pLeftView() const { return m_left.get(); }
    QMBUIScrollView* m_pCenterView() const { return m_center.get(); }
    platform::UILabel* backPage() const { return m_backPage.get(); }
    platform::UILabel* backPage2() const { return m_backPage2.get(); }
    platform::UILabel* nextPage() const { return m_nextPage.get(); }
    platform::UILabel* nextPage2() const { return m_nextPage2.get(); }
    platform::UIActivityIndicatorView* activityView() const { return m_activity.get(); }
    platform::UIActivityIndicatorView* activityView2() const { return m_activity2.get(); }

    bool m_bTopDraging = false;
    bool m_bLeftDraging = false;
    bool m_bCenterpDraging = false;
    std::int32_t m_nScrollStyle = 0;
    std::int32_t m_nTopViewHeight = 36;
    std::int32_t m_nLeftViewWidth = 100;
    std::int32_t m_nDefaultCellHeight = 36;
    std::int32_t m_nDefaultCellWidth = 80;
    CGSize m_szCenterViewSize{480, 0};
    std::int32_t nCurPage = 1;
    std::int32_t nPageCount = 1;
    bool bShowTop = false;
    bool bShowLeft = false;
    bool bShowFlush = false;

private:
    // Both frozen panes follow the centre.
    void followCentre(bool flag);
    void schedulePageTurn(bool back);
    std::shared_ptr<platform::UILabel> makeIndicator(platform::UIView* pane, CGRect frame,
                                                     platform::UITextAlignment alignment, const std::string& text);
    std::shared_ptr<platform::UIActivityIndicatorView> makeSpinner(platform::UILabel* label);

    std::shared_ptr<platform::UIView> m_topLeft;
    std::shared_ptr<QMBUIScrollView> m_top;
    std::shared_ptr<QMBUIScrollView> m_left;
    std::shared_ptr<QMBUIScrollView> m_center;
    std::shared_ptr<platform::UILabel> m_backPage, m_backPage2, m_nextPage, m_nextPage2;
    std::shared_ptr<platform::UIActivityIndicatorView> m_activity, m_activity2;
    platform::Timer m_pageTimer;
};
