#pragma once
// The news centre's four columns as cards: the first-level menu stays at
// the left, the second-level menu, the article list and the content pane
// lie over the column before them and slide with sideways drags. The page
// owns one of these, hands it its view at load and every rotation, and
// passes its own touches here; the columns pass theirs too.
#include "news/QMBUIVQPLInfoColumnViews.h"
#include "news/QMBUIVQPLInfoRightView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIView.h"

#include <memory>

class QMBUIVQPLInfoCards : public QMBUIVQPLInfoDragHost {
public:
    enum class Direction { None, Left, Right };

    // Builds the containers and panes in the host view (once), then lays
    // them out for the orientation.
    void viewshow(platform::UIView* host, int orientation);
    // Back to the start frames of the orientation; a slid layout is reset.
    void xzView(int orientation);

    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    // Closes a touch that ends elsewhere (a tap, a vertical drag) without
    // moving a card.
    void HandleEndMove() override;

    Direction isMoveToLeft(CGPoint point, double space) const;
    void TMView(CGPoint point);
    void TEView(CGPoint point);
    // Slides the container to x in 0.3 s.
    static void renewAdjustPosition(platform::UIView* view, double x);
    // Moves the container to x at once, not left of its bound.
    static void resolveMove(platform::UIView* view, double x, double lowest);

    // The card moves of a selection.
    void slideForSecondLevelRow();
    void slideForArticleRow();

    double topInset() const;

    std::shared_ptr<platform::UIView> movedLeftView;
    std::shared_ptr<platform::UIView> movedCenterView;
    std::shared_ptr<platform::UIView> movedCenterView2;
    std::shared_ptr<platform::UIView> movedRightView;
    std::shared_ptr<QMBUIVQPLInfoLeftView> leftView;
    std::shared_ptr<QMBUIVQPLInfoCenterView> centerView;
    std::shared_ptr<QMBUIVQPLInfoCenterView2> centerView2;
    std::shared_ptr<QMBUIVQPLInfoRightView> rightView;
    std::shared_ptr<platform::UIImageView> pCenterView2Shadow;
    std::shared_ptr<platform::UIImageView> pRightViewShadow;
    std::shared_ptr<platform::UIImageView> pBakView;

    bool isCenterViewMove = true;
    bool isCenterView2Move = false;
    bool isRightViewMove = false;
    bool isBegin = true;
    bool isEnd = false;
    bool isViewHeng = true;
    CGPoint beginPoint{0, 0};
    CGPoint currentPoint{0, 0};
    CGPoint endPoint{0, 0};
    CGPoint firstPoint{0, 0};

private:
    CGPoint pointOf(const platform::UITouchSet& touches) const;

    platform::Weak<platform::UIView> m_host;
    bool m_firstMove = false;
    double m_lastX = 0;
};
