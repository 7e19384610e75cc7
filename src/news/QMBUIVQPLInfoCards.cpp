/*
 * Builds the four columns as containers in the host view and moves those containers sideways, by
 * drag or after a selection. A touch runs through touchesBegan, touchesMoved and touchesEnded;
 * TMView makes the cards follow the finger, and TEView slides them to a resting place on release.
 * Three flags, isCenterViewMove, isCenterView2Move and isRightViewMove, say which containers the
 * drag may move, and both methods update them as the cards meet or part. viewshow must have run
 * first, as the moving methods do nothing without the containers.
 */
#include "news/QMBUIVQPLInfoCards.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIKitTypes.h"

using platform::New;
using platform::UIApplication;
using platform::UIColor;
using platform::UIEvent;
using platform::UIImage;
using platform::UIImageView;
using platform::UIInterfaceOrientationIsPortrait;
using platform::UITouch;
using platform::UITouchSet;
using platform::UIView;

namespace {

// At 48 the second-level menu leaves a 48 wide edge of the first-level one uncovered. The list's
// pane sits 30 inside its container, so at 18 the pane starts at 18 + 30 = 48 and lies exactly
// over the second-level menu.
constexpr double kCentreLowest = 48;
constexpr double kListLowest = 18;
constexpr double kDragThreshold = 50;

double rightEdge(const UIView* view) { return view->frame().origin.x + view->frame().size.width; }

void placeAt(UIView* view, double x) {
    CGRect frame = view->frame();
    frame.origin.x = x;
    view->setFrame(frame);
}

std::shared_ptr<UIImageView> cardImage(const char* name, CGRect frame) {
    auto view = New<UIImageView>(frame);
    view->setImage(UIImage::imageNamed(name));
    return view;
}

}  // namespace

double QMBUIVQPLInfoCards::topInset() const { return UIApplication::systemMajorVersion() >= 7 ? 64 : 0; }

void QMBUIVQPLInfoCards::viewshow(UIView* host, int orientation) {
    if (!host) return;
    // movedLeftView doubles as the mark that everything is built; later calls go straight to the
    // layout.
    if (!movedLeftView) {
        m_host = host;
        pBakView = New<UIImageView>(CGRectMake(0, 0, 1024, 768));
        host->addSubview(pBakView);
        movedLeftView = New<UIView>(CGRectMake(0, 0, 230, 642));
        movedCenterView = New<UIView>(CGRectMake(0, 0, 488, 642));
        // The list and content containers are 30 wider than their panes (518 = 30 + 488, 824 = 30
        // + 794). The extra strip at the left holds the shadow that falls on the card below.
        movedCenterView2 = New<UIView>(CGRectMake(0, 0, 518, 642));
        movedRightView = New<UIView>(CGRectMake(0, 0, 824, 642));
        leftView = New<QMBUIVQPLInfoLeftView>(CGRectMake(0, 0, 230, 642));
        centerView = New<QMBUIVQPLInfoCenterView>(CGRectMake(0, 0, 488, 642));
        centerView2 = New<QMBUIVQPLInfoCenterView2>(CGRectMake(30, 0, 488, 642));
        rightView = New<QMBUIVQPLInfoRightView>(CGRectMake(30, 0, 794, 642));
        pCenterView2Shadow = cardImage("资讯阴影.png", CGRectMake(0, 0, 30, 898));
        pRightViewShadow = cardImage("资讯阴影.png", CGRectMake(0, 0, 30, 898));
        for (UIView* container : {movedLeftView.get(), movedCenterView.get(), movedCenterView2.get(), movedRightView.get()})
            container->setBackgroundColor(UIColor::clearColor());
        movedLeftView->addSubview(leftView);
        movedCenterView->addSubview(centerView);
        movedCenterView2->addSubview(pCenterView2Shadow);
        movedCenterView2->addSubview(centerView2);
        movedRightView->addSubview(pRightViewShadow);
        movedRightView->addSubview(rightView);
        rightView->setBackgroundColor(UIColor::whiteColor());
        leftView->setMainViewContrl(this);
        centerView->setMainViewContrl(this);
        centerView2->setMainViewContrl(this);
        rightView->setMainViewContrl(this);
        // The order of adding is the stacking order: each card lies over the one before it, and
        // all lie over the background picture.
        for (const auto& container : {movedLeftView, movedCenterView, movedCenterView2, movedRightView})
            host->addSubview(container);
        movedCenterView2->setHidden(true);
        movedRightView->setHidden(true);
    }
    xzView(orientation);
}

// Landscape puts the second-level menu at 230 to 718, the list at 687 and the content at 687 + 518
// - 30 = 1175. In portrait a host 768 wide gives a menu width of 538, the list at 738 and the
// content at 738 + 568 - 30 = 1276. The 30 taken off lets a card's shadow strip overlap its
// neighbour.
void QMBUIVQPLInfoCards::xzView(int orientation) {
    UIView* host = m_host.get();
    if (!host || !movedLeftView) return;
    isViewHeng = !UIInterfaceOrientationIsPortrait(orientation);
    const double top = topInset();
    const double height = isViewHeng ? 642 : 898;
    const double centreWidth = isViewHeng ? 488 : host->bounds().size.width - 230;
    const double centreX = 230;
    const double listX = isViewHeng ? 687 : centreX + centreWidth - 30;
    const double listWidth = centreWidth + 30;
    const double rightX = listX + listWidth - 30;
    const double rightWidth = isViewHeng ? 824 : 568;

    movedLeftView->setFrame(CGRectMake(0, top, 230, height));
    leftView->setFrame(CGRectMake(0, 0, 230, height));
    movedCenterView->setFrame(CGRectMake(centreX, top, centreWidth, height));
    centerView->setFrame(CGRectMake(0, 0, centreWidth, height));
    movedCenterView2->setFrame(CGRectMake(listX, top, listWidth, height));
    centerView2->setFrame(CGRectMake(30, 0, listWidth - 30, height));
    movedRightView->setFrame(CGRectMake(rightX, top, rightWidth, height));
    rightView->setFrame(CGRectMake(30, 0, rightWidth - 30, height));

    pBakView->setImage(UIImage::imageNamed(isViewHeng ? "背景_大.png" : "背景_大竖.png"));
    pBakView->setFrame(isViewHeng ? CGRectMake(0, 0, 1024, 768) : CGRectMake(0, 0, 768, 1024));
    pCenterView2Shadow->setHidden(movedCenterView2->frame().origin.x == 170);
}

// Points are taken in the host's coordinates, since a container slides under the finger and its
// own coordinates would shift with it.
CGPoint QMBUIVQPLInfoCards::pointOf(const UITouchSet& touches) const {
    UITouch* touch = touches.anyObject();
    return touch ? touch->locationInView(m_host.get()) : CGPointMake(0, 0);
}

// isBegin means a new touch may start, isEnd that one is open and may move or end. They swap here
// and swap back at the end, so a second touch during a drag is ignored.
void QMBUIVQPLInfoCards::touchesBegan(const UITouchSet& touches, UIEvent*) {
    if (!isBegin) return;
    beginPoint = currentPoint = firstPoint = pointOf(touches);
    m_firstMove = true;
    isBegin = false;
    isEnd = true;
}

void QMBUIVQPLInfoCards::touchesMoved(const UITouchSet& touches, UIEvent*) {
    if (!isEnd) return;
    const CGPoint point = pointOf(touches);
    // A purely vertical move leaves the cards alone.
    if (point.x != currentPoint.x) TMView(point);
    currentPoint = point;
}

void QMBUIVQPLInfoCards::touchesEnded(const UITouchSet& touches, UIEvent*) {
    if (!isEnd) return;
    endPoint = pointOf(touches);
    // TEView measures from beginPoint, which stays as set until the next touch is accepted.
    TEView(endPoint);
    isBegin = true;
    isEnd = false;
}

// TEView is not called, so the cards stay where the last move left them; a touchesEnded that
// follows is ignored because isEnd is now false.
void QMBUIVQPLInfoCards::HandleEndMove() {
    if (!isEnd) return;
    isBegin = true;
    isEnd = false;
}

// The bounds differ by side: with a space of 50, a shift of -50 is still None and -51 is Left,
// while +50 is already Right.
QMBUIVQPLInfoCards::Direction QMBUIVQPLInfoCards::isMoveToLeft(CGPoint point, double space) const {
    const double dx = point.x - beginPoint.x;
    if (dx < -space) return Direction::Left;
    if (dx >= space) return Direction::Right;
    return Direction::None;
}

void QMBUIVQPLInfoCards::resolveMove(UIView* view, double x, double lowest) { placeAt(view, x < lowest ? lowest : x); }

// The frame holds the target x as soon as this returns, while the picture is still sliding.
// Callers use that to compute the next card's place from rightEdge of the one just moved.
void QMBUIVQPLInfoCards::renewAdjustPosition(UIView* view, double x) {
    UIView::beginAnimations("Curl");
    UIView::setAnimationDuration(0.3);
    placeAt(view, x);
    UIView::commitAnimations();
}

void QMBUIVQPLInfoCards::TMView(CGPoint point) {
    if (!movedLeftView) return;
    // The first move of a touch only records its x, so the cards do not jump: moves to 300 and
    // then 310 give steps of 0 and 10.
    const double dx = m_firstMove ? 0 : point.x - m_lastX;
    m_firstMove = false;
    m_lastX = point.x;
    UIView* centre = movedCenterView.get();
    UIView* list = movedCenterView2.get();
    UIView* content = movedRightView.get();
    if (isCenterViewMove) {
        resolveMove(centre, centre->frame().origin.x + dx, kCentreLowest);
        pCenterView2Shadow->setHidden(false);
        // A visible list that is not moving by itself is pulled along, overlapping the menu's
        // right edge by 32.
        if (!list->isHidden() && !isCenterView2Move) placeAt(list, rightEdge(centre) - 32);
        // Dragged this far right, the menu closes the columns after it: list and content are
        // hidden and may no longer move. In landscape that takes 302 from the start place of 230.
        if (centre->frame().origin.x >= (isViewHeng ? 532 : 560.8333333333334)) {
            centre->setHidden(false);
            list->setHidden(true);
            content->setHidden(true);
            isCenterView2Move = false;
            isRightViewMove = false;
        }
        centerView->setM_preSelectRow(-1);
        centerView2->setM_preSelectRow(-1);
    }
    if (isCenterView2Move) {
        pCenterView2Shadow->setHidden(false);
        resolveMove(list, list->frame().origin.x + dx, kListLowest);
        // The menu joins the drag once the list reaches its edge. With the menu at 48 and 488 wide
        // the limit is 48 + 488 - 32 = 504. Cards rest with an overlap of 30, here at 506, which
        // already counts as touching, so a drag to the right takes both along.
        isCenterViewMove = list->frame().origin.x > rightEdge(centre) - 32;
        if (!content->isHidden() && !isRightViewMove) placeAt(content, rightEdge(list) - 32);
    }
    if (isRightViewMove) {
        resolveMove(content, content->frame().origin.x + dx, kListLowest);
        // The same rule one card further: content beyond the list's edge less 32 frees the list to
        // move, otherwise the list is held.
        if (content->frame().origin.x > rightEdge(list) - 32) {
            pCenterView2Shadow->setHidden(false);
            isCenterView2Move = true;
        } else {
            isCenterView2Move = false;
        }
    }
}

// The three blocks are separate tests on purpose, as an earlier one may set the flag a later one
// reads. A left drag on the menu with the list shown sets isCenterView2Move, and the second block
// then places the list in the same release. For a drag below the threshold the first two blocks
// slide nothing, but the third still settles menu and list.
void QMBUIVQPLInfoCards::TEView(CGPoint point) {
    if (!movedLeftView) return;
    const Direction direction = isMoveToLeft(point, kDragThreshold);
    UIView* centre = movedCenterView.get();
    UIView* list = movedCenterView2.get();
    UIView* content = movedRightView.get();
    if (isCenterViewMove) {
        if (direction == Direction::Left && list->isHidden()) {
            renewAdjustPosition(centre, 230);
            isCenterView2Move = false;
        } else if (direction == Direction::Left) {
            renewAdjustPosition(centre, kCentreLowest);
            isCenterView2Move = true;
        } else if (direction == Direction::Right) {
            renewAdjustPosition(centre, 230);
            isCenterView2Move = !list->isHidden();
        }
    }
    if (isCenterView2Move) {
        pCenterView2Shadow->setHidden(false);
        if (direction == Direction::Right) {
            // A menu away from 230 is put at its left stop and the list returns to its edge; a
            // menu at 230 takes over the drag instead. In landscape the list lands at 506 or 688.
            if (centre->frame().origin.x != 230) {
                placeAt(centre, kCentreLowest);
                isCenterViewMove = false;
            } else {
                isCenterViewMove = true;
                isCenterView2Move = false;
            }
            renewAdjustPosition(list, rightEdge(centre) - 30);
            isRightViewMove = false;
            renewAdjustPosition(content, rightEdge(list) - 30);
        } else if (direction == Direction::Left) {
            placeAt(centre, kCentreLowest);
            if (content->isHidden()) {
                // In landscape 488 + 18 = 506, the same as the menu's right edge, 48 + 488, less
                // the overlap of 30.
                renewAdjustPosition(list, isViewHeng ? centre->frame().size.width + 18 : 200);
                isCenterViewMove = false;
            } else {
                if (!isViewHeng && list->frame().origin.x >= 200) {
                    renewAdjustPosition(list, 200);
                } else {
                    pCenterView2Shadow->setHidden(true);
                    renewAdjustPosition(list, kListLowest);
                }
                // Lets the next block run in this same release and place the content.
                isRightViewMove = true;
            }
        }
    }
    if (isRightViewMove) {
        renewAdjustPosition(centre, kCentreLowest);
        if (list->frame().origin.x >= 200) {
            renewAdjustPosition(list, 200);
        } else {
            pCenterView2Shadow->setHidden(true);
            renewAdjustPosition(list, kListLowest);
        }
        if (direction == Direction::Left) {
            // Content normally stops at 170, so its pane starts at 200. In portrait with the list
            // at 200 it stops at the list's edge instead: 200 + 568 - 30 = 738 for a host 768
            // wide.
            renewAdjustPosition(content,
                                !isViewHeng && list->frame().origin.x == 200 ? rightEdge(list) - 30 : 170);
            isCenterViewMove = false;
            isCenterView2Move = false;
        } else if (direction == Direction::Right) {
            renewAdjustPosition(content, rightEdge(list) - 30);
            isCenterView2Move = true;
            isRightViewMove = true;
        }
    }
}

// The menu must move first, because in landscape the list's place is taken from its new right
// edge: 48 + 488 - 30 = 506.
void QMBUIVQPLInfoCards::slideForSecondLevelRow() {
    if (!movedLeftView) return;
    renewAdjustPosition(movedCenterView.get(), kCentreLowest);
    isCenterViewMove = false;
    movedCenterView2->setHidden(false);
    renewAdjustPosition(movedCenterView2.get(), isViewHeng ? rightEdge(movedCenterView.get()) - 30 : 200);
    isCenterView2Move = true;
}

// Leaves the content as the only card a drag moves at first; TMView frees the list again once the
// content is pulled past its edge.
void QMBUIVQPLInfoCards::slideForArticleRow() {
    if (!movedLeftView) return;
    isCenterViewMove = false;
    renewAdjustPosition(movedCenterView2.get(), kListLowest);
    pCenterView2Shadow->setHidden(true);
    isCenterView2Move = false;
    movedRightView->setHidden(false);
    rightView->setFrame(CGRectMake(30, 0, movedRightView->frame().size.width - 30, 898));
    renewAdjustPosition(movedRightView.get(), 170);
    isRightViewMove = true;
}
