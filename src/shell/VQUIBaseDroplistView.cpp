/*
 * Shows a drop-down panel, made of a title bar, a content view from the subclass and an OK bar,
 * over a host view. The list itself covers the host and the panel sits inside it at m_showRect,
 * which the placement, drawing and touch code share. showInView picks the host, showDropListView
 * converts and places the rectangle, and loadShowPopView creates missing parts and lays all of
 * them out, border images and arrow included. Pressing OK closes the list after a delay through
 * OnOK; a touch outside the panel removes it at once.
 */
#include "shell/VQUIBaseDroplistView.h"

#include "platform/RunLoop.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>
#include <stdexcept>

using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIEvent;
using platform::UIImage;
using platform::UIImageView;
using platform::UILabel;
using platform::UITextAlignment;
using platform::UITouch;
using platform::UITouchSet;
using platform::UIView;
using platform::UIWindow;
using platform::runLoop;

namespace {

constexpr double kCornerRadius = 4;
constexpr double kCapWidth = 20;
constexpr double kArrowOverlap = 3;
constexpr const char* kEdgeImage = "VQDropBGTop";
constexpr const char* kCornerImage = "VQDropBGTopLeft";
constexpr const char* kArrowImage = "VQDropBGArrow";

UIColor barColour() { return UIColor::colorWithWhite(225.0 / 255.0, 1); }

std::shared_ptr<UIImage> turned(const std::shared_ptr<UIImage>& image, int quarterTurns) {
    if (!image || quarterTurns == 0) return image;
    return image->imageRotatedByQuarterTurns(quarterTurns);
}

// Finds the picture by tag or creates it, so setFrame can run again and again without stacking
// copies. The name and the position count just for a new picture. The parent owns the result; the
// raw pointer is for immediate use.
UIImageView* pictureWithTag(UIView* parent, int tag, const char* name, bool behind) {
    if (auto* existing = dynamic_cast<UIImageView*>(parent->viewWithTag(tag))) return existing;
    auto picture = New<UIImageView>();
    picture->setImage(UIImage::imageNamed(name));
    picture->setTag(tag);
    picture->setBackgroundColor(UIColor::clearColor());
    if (behind)
        parent->insertSubview(picture.get(), 0);
    else
        parent->addSubview(picture);
    return picture.get();
}

}  // namespace

// ---------------------------------------------------------------- title bar

void VQUIDroplistTitleView::setFrame(CGRect frame) {
    QMBUIBaseView::setFrame(frame);
    // The label is made on the first setFrame. Before that setText has no effect and getText
    // returns an empty string.
    if (!m_label) {
        m_label = New<UILabel>(CGRectZero);
        m_label->setTag(kLabelTag);
        m_label->setBackgroundColor(UIColor::clearColor());
        m_label->setTextColor(UIColor::whiteColor());
        m_label->setTextAlignment(UITextAlignment::Center);
        m_label->setText("未命名选择");
        addSubview(m_label);
        pictureWithTag(this, kBackgroundTag, "VQDropListTitleBG", true);
    }
    const CGRect whole = CGRectMake(0, 0, frame.size.width, frame.size.height);
    m_label->setFrame(whole);
    if (UIView* background = viewWithTag(kBackgroundTag)) background->setFrame(whole);
}

// A null text clears the title here, whereas VQUIBaseDroplistView::setTitle ignores null and keeps
// the old one.
void VQUIDroplistTitleView::setText(const std::string* text) {
    if (m_label) m_label->setText(text ? *text : std::string());
}

std::string VQUIDroplistTitleView::getText() const { return m_label ? m_label->text() : std::string(); }

// ---------------------------------------------------------------- OK bar

void VQUIDroplistToolView::setFrame(CGRect frame) {
    QMBUIBaseView::setFrame(frame);
    const double width = frame.size.width;
    const double height = frame.size.height;
    if (!m_button) {
        m_button = UIButton::buttonWithType(UIButtonTypeCustom);
        m_button->setTag(kButtonTag);
        m_button->setTitle("确定", UIControlStateNormal);
        m_button->setTitle("确定", UIControlStateHighlighted);
        m_button->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
        m_button->setTitleColor(UIColor::darkGrayColor(), UIControlStateHighlighted);
        addSubview(m_button);
    }
    m_button->setFrame(CGRectMake(0, 0, width, height));
    // A narrow bar splits its width between the two ends: width 30 gives caps of 15 and no middle,
    // width 100 gives 20, 60 and 20.
    const double cap = width < 2 * kCapWidth ? width / 2 : kCapWidth;
    const double y = (height - kPictureHeight) / 2;
    pictureWithTag(this, kHeadTag, "VQDropListButtonBGHead", true)->setFrame(CGRectMake(0, y, cap, kPictureHeight));
    pictureWithTag(this, kMiddleTag, "VQDropListButtonBG", true)
        ->setFrame(CGRectMake(cap, y, std::max(0.0, width - 2 * cap), kPictureHeight));
    pictureWithTag(this, kFootTag, "VQDropListButtonBGFoot", true)
        ->setFrame(CGRectMake(width - cap, y, cap, kPictureHeight));
}

// ---------------------------------------------------------------- list

void VQUIBaseDroplistView::initWithFrame(CGRect frame) {
    // The order matters: initDroplist zeroes m_showRect, so the frame is stored after it, and
    // loadShowPopView then builds the parts from it. The content view is therefore requested
    // during this call, before any code a subclass runs after it.
    QMBUIBaseView::initWithFrame(frame);
    setClipsToBounds(true);
    layer().setCornerRadius(kCornerRadius);
    setBackgroundColor(UIColor::colorWithWhite(0.1, 0.2));
    initDroplist();
    m_showRect = frame;
    loadShowPopView(m_showRect);
}

void VQUIBaseDroplistView::initDroplist() {
    m_droplistID = 0xFFFFFFFFu;
    m_dataDelegate.reset();
    m_showRect = CGRectZero;
    m_hiddenTitle = false;
    m_hiddenTool = false;
}

// Reaching this body means the subclass supplied no content view, so it throws instead of
// returning null, which loadShowPopView would dereference.
std::shared_ptr<UIView> VQUIBaseDroplistView::loadContectView(CGRect rect) {
    (void)rect;
    throw std::logic_error("VQUIBaseDroplistView: a drop-down list must make its own content view");
}

std::shared_ptr<VQUIDroplistTitleView> VQUIBaseDroplistView::GetTitleView() {
    auto title = New<VQUIDroplistTitleView>(CGRectZero);
    title->setBackgroundColor(barColour());
    title->setOpaque(true);
    title->setTag(kTitleTag);
    return title;
}

std::shared_ptr<VQUIDroplistToolView> VQUIBaseDroplistView::GetToolBar() {
    auto tool = New<VQUIDroplistToolView>(CGRectZero);
    tool->setBackgroundColor(barColour());
    tool->setTag(kToolTag);
    tool->buttonSelect()->addTarget(this, &VQUIBaseDroplistView::onButtonSelect, UIControlEventTouchUpInside);
    return tool;
}

void VQUIBaseDroplistView::setTitle(const std::string* text) {
    if (m_titleView && text) m_titleView->setText(text);
}

// Lays the panel out again from m_showRect: without the title the content starts at 0 and is
// offered kTitleHeight more, so the total stays the same if the content takes what it is offered.
void VQUIBaseDroplistView::setHiddenTitle(bool hidden) {
    if (hidden == m_hiddenTitle) return;
    m_hiddenTitle = hidden;
    loadShowPopView(m_showRect);
}

// Changes the bar's visibility alone; loadShowPopView keeps kToolHeight reserved for it either
// way.
void VQUIBaseDroplistView::setHiddenTool(bool hidden) {
    if (hidden == m_hiddenTool) return;
    m_hiddenTool = hidden;
    loadShowPopView(m_showRect);
}

// Climbs to the outermost view below the window. A view outside any window gives the root of its
// tree, and one without a parent gives itself.
UIView* VQUIBaseDroplistView::getScreenView(UIView* view) {
    if (!view) return nullptr;
    UIView* current = view;
    while (UIView* parent = current->superview()) {
        if (dynamic_cast<UIWindow*>(parent)) return current;
        current = parent;
    }
    return current;
}

// Returns the nearest ancestor that has a view controller. The view's own controller is not looked
// at, and if no ancestor has one the result is the outermost view below the window.
UIView* VQUIBaseDroplistView::getFirstReponderView(UIView* view) {
    if (!view) return nullptr;
    UIView* current = view;
    for (;;) {
        UIView* parent = current->superview();
        if (!parent || dynamic_cast<UIWindow*>(parent)) return current;
        if (parent->viewController()) return parent;
        current = parent;
    }
}

CGRect VQUIBaseDroplistView::convertToScreenRect(CGRect rect, UIView* view) {
    UIView* screen = getScreenView(view);
    if (!view || !screen) return rect;
    return view->convertRectToView(rect, screen);
}

// showType chooses the host: 1 the nearest ancestor with a controller, 3 the view itself, any
// other value the outermost view. The list must already be owned by a shared_ptr, as
// shared_from_this throws otherwise.
void VQUIBaseDroplistView::showInView(UIView* view, int showType, CGRect frame, int flag) {
    UIView* host = nullptr;
    if (showType == 1)
        host = getFirstReponderView(view);
    else if (showType == 3)
        host = view;
    else
        host = getScreenView(view);
    if (!host && showType != 3) return;
    auto self = std::dynamic_pointer_cast<VQUIBaseDroplistView>(shared_from_this());
    showDropListView(self, host, view, frame, flag);
}

// Expects m_showRect in view's coordinates for flags other than 1 and leaves it in host's
// coordinates, which the list shares by covering the host.
void VQUIBaseDroplistView::showDropListView(const std::shared_ptr<VQUIBaseDroplistView>& list, UIView* host,
                                            UIView* view, CGRect frame, int flag) {
    (void)frame;
    if (!list || !view) return;
    if (!host) host = view;
    const CGRect bounds = host->bounds();
    // The qualified call skips any setFrame override. Covering the whole host lets touches beside
    // the panel reach touchesEnded.
    list->UIView::setFrame(CGRectMake(0, 0, bounds.size.width, bounds.size.height));
    CGRect rect = list->m_showRect;
    if (flag == 1) {
        // Centres the panel and keeps its size: 200 x 300 in bounds of 320 x 480 at the origin
        // lands at (60, 90).
        rect.origin.x = bounds.origin.x + (bounds.size.width - rect.size.width) / 2;
        rect.origin.y = bounds.origin.y + (bounds.size.height - rect.size.height) / 2;
        list->m_showRect = rect;
        list->m_arrowDirection = kNoArrow;
    } else if (flag == 2) {
        // Both rectangles must be in host coordinates before LayoutShowRectIn, which measures them
        // against the host's bounds.
        list->m_showRect = view->convertRectToView(rect, host);
        list->m_arrowRect = view->convertRectToView(list->m_arrowRect, host);
        list->LayoutShowRectIn(bounds, flag);
    } else {
        rect = view->convertRectToView(rect, host);
        // The top border images are drawn kBorder above the panel, so this shift puts their upper
        // edge at the requested y.
        if (!list->m_hiddenPNGBorder) rect.origin.y += kBorder;
        list->m_showRect = rect;
        list->m_arrowDirection = kNoArrow;
    }
    list->loadShowPopView(list->m_showRect);
    host->addSubview(list);
    host->bringSubviewToFront(list.get());
}

// Chooses the side of the anchor A where the panel S goes within the bounds B, then sets
// m_showRect, m_arrowDirection and m_arrowOffset. With B 320 x 480 at the origin and A at (100,
// 50) sized 80 x 30, the room is left 100, right 140, top 50, bottom 400. The panel goes below if
// its height plus kArrowRoom is under 400, else to the right, since 140 beats 100.
void VQUIBaseDroplistView::LayoutShowRectIn(CGRect B, int flag) {
    (void)flag;
    CGRect A = m_arrowRect;
    CGRect S = m_showRect;
    // Without an arrow rectangle the panel's own origin serves as an anchor of zero size.
    if (CGRectEqualToRect(A, CGRectZero)) A.origin = S.origin;
    const double left = A.origin.x - B.origin.x;
    const double right = B.size.width - A.size.width - A.origin.x;
    const double top = A.origin.y - B.origin.y;
    const double bottom = B.size.height - A.size.height - A.origin.y;
    const double widest = std::max(left, right);
    const double tallest = std::max(top, bottom);
    const bool moreLeft = left > right;
    const bool moreAbove = top > bottom;
    int direction;
    if (!moreAbove)
        direction = tallest > S.size.height + kArrowRoom ? kBelow : (moreLeft ? kLeft : kRight);
    else if (!moreLeft)
        direction = widest > S.size.width + kArrowRoom ? kRight : kAbove;
    else
        direction = widest > S.size.width + kArrowRoom ? kLeft : kAbove;

    // The sums take S's origin to be the anchor's lower-left corner. For an anchor at y 300 of
    // height 30, S starts at y 330; a panel 200 high placed above moves to 100 - kArrowGap, so it
    // ends kArrowGap over the anchor.
    switch (direction) {
    case kBelow: S.origin.y += kArrowGap; break;
    case kAbove: S.origin.y = S.origin.y - kArrowGap - S.size.height - A.size.height; break;
    case kRight: S.origin.x += A.size.width + kArrowGap; break;
    default: S.origin.x = S.origin.x - kArrowGap - S.size.width; break;
    }
    if (direction == kBelow || direction == kAbove) {
        // Centres the panel on the anchor: anchor x 100 and width 80 with a panel 200 wide give k
        // = 40. A negative k would run off the left side, so the panel then starts at kBorder.
        const double k = A.origin.x + (A.size.width - S.size.width) / 2;
        S.origin.x = k >= 0 ? B.origin.x + k + kBorder : B.origin.x + kBorder;
        // Applied last, so the right limit wins over the left one when the panel is too wide for
        // both.
        if (S.origin.x + S.size.width > B.size.width - kBorder) S.origin.x = B.size.width - kBorder - S.size.width;
        // Distance from the panel's left side to the arrow, so that the arrow's middle meets the
        // anchor's middle. The minimum of kBorder keeps it away from the corner.
        m_arrowOffset = std::max(kBorder, A.origin.x + (A.size.width - kArrowWidth) / 2 - S.origin.x);
    } else {
        const double k = A.origin.y + (A.size.height - S.size.height) / 2;
        S.origin.y = k >= 0 ? B.origin.y + k + kBorder : B.origin.y + kBorder;
        if (S.origin.y + S.size.height > B.size.height - kBorder) S.origin.y = B.size.height - kBorder - S.size.height;
        m_arrowOffset = std::max(kBorder, A.origin.y + (A.size.height - kArrowWidth) / 2 - S.origin.y);
    }
    m_arrowDirection = direction;
    m_showRect = S;
}

// Safe to repeat in the sense that parts are created once and then just moved, so the setters and
// showDropListView call it for any change. The parts are stacked from the top, as each position
// needs the height of the part above.
void VQUIBaseDroplistView::loadShowPopView(CGRect rect) {
    const double x = rect.origin.x;
    const double y = rect.origin.y;
    const double w = rect.size.width;
    const double h = rect.size.height;
    if (!m_showPopView) {
        m_showPopView = New<UIView>(CGRectZero);
        m_showPopView->setTag(kPanelTag);
        m_showPopView->setClipsToBounds(true);
        m_showPopView->layer().setCornerRadius(kCornerRadius);
        m_showPopView->layer().setBorderWidth(1);
        m_showPopView->layer().setBorderColor(UIColor::blackColor());
        m_showPopView->setBackgroundColor(UIColor::colorWithWhite(0, 1));
        addSubview(m_showPopView);
    }
    m_showPopView->setFrame(rect);

    if (!m_titleView) {
        m_titleView = GetTitleView();
        m_showPopView->addSubview(m_titleView);
    }
    m_titleView->setFrame(CGRectMake(0, 0, w, kTitleHeight));
    m_titleView->setHidden(m_hiddenTitle);
    const double t = m_hiddenTitle ? 0 : kTitleHeight;

    const CGRect contentFrame = CGRectMake(0, t, w, h - t - kToolHeight);
    if (!m_contentView) {
        m_contentView = loadContectView(contentFrame);
        m_contentView->setTag(kContentTag);
        m_showPopView->addSubview(m_contentView);
    }
    m_contentView->setFrame(contentFrame);
    // Read back after setFrame because the content view may settle on another height than the one
    // offered; the OK bar follows the real one.
    const double c = m_contentView->frame().size.height;

    if (!m_toolBar) {
        m_toolBar = GetToolBar();
        m_showPopView->addSubview(m_toolBar);
    }
    m_toolBar->setFrame(CGRectMake(0, t + c, w, kToolHeight));
    m_toolBar->setHidden(m_hiddenTool);

    // The recorded height becomes the sum of the three parts, so the border, the arrow and the hit
    // test in touchesEnded agree on it.
    m_showRect.size.height = t + c + kToolHeight;
    const CGRect panel = CGRectMake(x, y, w, m_showRect.size.height);
    layoutBorder(panel);
    layoutArrow(panel);
}

// Finds a border piece by tag or creates it below the panel, which must exist by then. The image
// is used for a new piece and ignored for an existing one.
std::shared_ptr<UIImageView> VQUIBaseDroplistView::borderPiece(int tag, const std::shared_ptr<UIImage>& image) {
    if (auto existing = retain(dynamic_cast<UIImageView*>(viewWithTag(tag)))) return existing;
    auto piece = New<UIImageView>();
    piece->setImage(image);
    piece->setTag(tag);
    piece->setBackgroundColor(UIColor::clearColor());
    insertSubviewBelow(piece.get(), m_showPopView.get());
    return piece;
}

void VQUIBaseDroplistView::layoutBorder(CGRect panel) {
    const double x = panel.origin.x;
    const double y = panel.origin.y;
    const double w = panel.size.width;
    const double H = panel.size.height;
    const double x1 = x + 1;
    const double w1 = w - 1;
    const auto edge = UIImage::imageNamed(kEdgeImage);
    const auto corner = UIImage::imageNamed(kCornerImage);
    const CGSize c = corner ? corner->size() : CGSizeMake(kBorder, kBorder);
    struct Piece {
        int tag;
        std::shared_ptr<UIImage> image;
        CGRect frame;
    };
    // The source images fit the top side and the top-left corner. Tags then run left, bottom,
    // right, and bottom-left, bottom-right, top-right, with turns of -1, 2 and 1. The left pieces
    // start from x1, so the left edge reaches one point into the panel.
    const Piece pieces[] = {
        {kBorderTopTag, edge, CGRectMake(x1 + kBorder, y - kBorder, w1 - 2 * kBorder, kBorder)},
        {kBorderTopTag + 1, turned(edge, -1), CGRectMake(x1 - kBorder, y + kBorder, kBorder, H - 2 * kBorder)},
        {kBorderTopTag + 2, turned(edge, 2), CGRectMake(x1 + kBorder, y + H, w1 - 2 * kBorder, kBorder)},
        {kBorderTopTag + 3, turned(edge, 1), CGRectMake(x + w, y + kBorder, kBorder, H - 2 * kBorder)},
        {kCornerTopLeftTag, corner, CGRectMake(x1 - kBorder, y - kBorder, c.width, c.height)},
        {kCornerTopLeftTag + 1, turned(corner, -1), CGRectMake(x1 - kBorder, y + H - kBorder, c.width, c.height)},
        {kCornerTopLeftTag + 2, turned(corner, 2), CGRectMake(x + w - kBorder, y + H - kBorder, c.width, c.height)},
        {kCornerTopLeftTag + 3, turned(corner, 1), CGRectMake(x + w - kBorder, y - kBorder, c.width, c.height)},
    };
    for (const Piece& p : pieces) {
        auto view = borderPiece(p.tag, p.image);
        view->setFrame(p.frame);
        view->setHidden(m_hiddenPNGBorder);
    }
}

void VQUIBaseDroplistView::layoutArrow(CGRect panel) {
    const double x = panel.origin.x;
    const double y = panel.origin.y;
    const double w = panel.size.width;
    const double H = panel.size.height;
    const double x1 = x + 1;
    const auto upright = UIImage::imageNamed(kArrowImage);
    if (!m_imgArrow) {
        m_imgArrow = New<UIImageView>();
        m_imgArrow->setTag(kArrowTag);
        m_imgArrow->setBackgroundColor(UIColor::clearColor());
        addSubview(m_imgArrow);
    }
    // This range test relies on the four direction values lying between kBelow and kLeft, with
    // kNoArrow outside.
    const bool shown = m_arrowDirection >= kBelow && m_arrowDirection <= kLeft;
    m_imgArrow->setHidden(!shown);
    if (!shown) return;
    // Upright it points up; turned for the side it sits on.
    const int turns = m_arrowDirection == kBelow ? 0 : m_arrowDirection == kRight ? -1 : m_arrowDirection == kAbove ? 2 : 1;
    const auto image = turned(upright, turns);
    // Set on every layout, unlike the border images, because the direction can change between two
    // showings.
    m_imgArrow->setImage(image);
    const CGSize size = image ? image->size() : CGSizeZero;
    const double a = m_arrowOffset;
    CGPoint origin;
    // The direction names the panel's side of the anchor, so the arrow sits on the opposite side
    // of the panel. For kBelow, a panel top of 100 and an arrow 10 high give 100 - 10 - 3 = 87,
    // leaving 3 points between them.
    switch (m_arrowDirection) {
    case kBelow: origin = CGPointMake(x1 + a, y - size.height - kArrowOverlap); break;
    case kRight: origin = CGPointMake(x1 - size.width - kArrowOverlap, y + a); break;
    case kAbove: origin = CGPointMake(x1 + a, y + H + kArrowOverlap); break;
    default: origin = CGPointMake(x + w + kArrowOverlap, y + a); break;
    }
    m_imgArrow->setFrame(CGRectMake(origin.x, origin.y, size.width, size.height));
}

void VQUIBaseDroplistView::scheduleOK() {
    auto self = std::dynamic_pointer_cast<VQUIBaseDroplistView>(shared_from_this());
    // The captured shared_ptr keeps the list alive until the callback has run, even if a touch
    // removed it from the host meanwhile. OnOK must therefore cope with a list that is already off
    // screen.
    runLoop().schedule(kOKDelay, false, [self] { self->OnOK(); });
}

void VQUIBaseDroplistView::onButtonSelect(UIButton* sender) {
    (void)sender;
    scheduleOK();
}

void VQUIBaseDroplistView::OnOK() { removeFromSuperview(); }

void VQUIBaseDroplistView::OnCancel() { removeFromSuperview(); }

void VQUIBaseDroplistView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    (void)event;
    UITouch* touch = touches.anyObject();
    if (!touch) return;
    const CGPoint p = touch->locationInView(this);
    const CGRect r = m_showRect;
    // The edges count as inside, so a touch exactly on the border line keeps the list open. A
    // touch outside removes the list directly, without calling OnOK or OnCancel.
    const bool inside = p.x >= r.origin.x && p.x <= r.origin.x + r.size.width && p.y >= r.origin.y &&
                        p.y <= r.origin.y + r.size.height;
    if (!inside) removeFromSuperview();
}
