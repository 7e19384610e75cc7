/*
 * Implements a push button whose titles, colours, shadows and images are kept per control state
 * and resolved for the current one. The setters and state changes lead to refresh(), which copies
 * the resolved values into an image view and a label and places both. The placing starts from the
 * content rectangle: imageSize() and titleSize() share out its width, and the two rect methods
 * align the pair as one block. sizeThatFits() reuses the same measuring with a huge rectangle.
 * Bezel, background image and the round icons are not subviews but are drawn in paintWidget(), so
 * refresh() also asks for a repaint.
 */
#include "platform/ui/UIButton.h"

#include "platform/ui/QtViews.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr double kTitleFontSize = 15;
constexpr double kIconSize = 22;
constexpr double kRoundedRadius = 8;
constexpr double kRoundedPadding = 12;
constexpr double kDisabledAlpha = 0.5;

// The platform's blue of titles and icons.
UIColor systemBlue() { return UIColor::colorWithRed(0.196, 0.31, 0.522, 1); }

// These types have a fixed size and a drawn symbol: buttonWithType(), sizeThatFits() and
// paintWidget() all branch on this test, so a new icon type must be added here and given its
// strokes there.
bool isIconType(UIButtonType type) {
    return type == UIButtonTypeDetailDisclosure || type == UIButtonTypeInfoLight || type == UIButtonTypeInfoDark ||
           type == UIButtonTypeContactAdd;
}

}  // namespace

// Writes the colour map directly instead of calling setTitleColor(), as the label and image view
// do not exist until initWithFrame(). A rounded button turns its title white when highlighted
// because its bezel turns blue then.
UIButton::UIButton(UIButtonType type) : m_type(type) {
    if (type == UIButtonTypeRoundedRect) {
        m_titleColors[UIControlStateNormal] = systemBlue();
        m_titleColors[UIControlStateHighlighted] = UIColor::whiteColor();
    } else {
        m_titleColors[UIControlStateNormal] = UIColor::whiteColor();
    }
}

// Icon buttons start at 22 by 22; the other types start with an empty frame and show nothing
// useful until the caller sets one.
std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
    const double side = isIconType(type) ? kIconSize : 0;
    return New<UIButton>(CGRectMake(0, 0, side, side), type);
}

void UIButton::initWithFrame(CGRect frame) {
    // The subviews are made before the base initialisation, so a setFrame() during it already
    // finds them. The image view is added first and therefore lies under the title.
    m_imageView = New<UIImageView>();
    m_titleLabel = New<UILabel>();
    m_titleLabel->setFont(UIFont::boldSystemFontOfSize(kTitleFontSize));
    m_titleLabel->setLineBreakMode(UILineBreakMode::MiddleTruncation);
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    UIControl::initWithFrame(frame);
    refresh();
}

template <class T>
std::optional<T> UIButton::lookup(const std::map<unsigned, T>& values, unsigned state) {
    // An exact match comes first. With highlighted and selected both set, the order is the
    // combined entry, then highlighted, then selected, then normal. An entry that holds an empty
    // title or a null image still counts as found and stops the search, which lets a state show
    // nothing on purpose.
    if (auto it = values.find(state); it != values.end()) return it->second;
    // A combined state falls back on its parts, highlighted first.
    for (unsigned part : {unsigned(UIControlStateHighlighted), unsigned(UIControlStateSelected),
                          unsigned(UIControlStateDisabled)}) {
        if (!(state & part)) continue;
        if (auto it = values.find(part); it != values.end()) return it->second;
    }
    if (auto it = values.find(UIControlStateNormal); it != values.end()) return it->second;
    // Reached when not even the normal state has an entry; each caller picks its own substitute,
    // such as an empty title, white text or no image.
    return std::nullopt;
}

void UIButton::setTitle(const std::string& title, unsigned state) {
    m_titles[state] = title;
    refresh();
}

std::optional<std::string> UIButton::titleForState(unsigned state) const { return lookup(m_titles, state); }

std::string UIButton::currentTitle() const { return titleForState(state()).value_or(""); }

void UIButton::setTitleColor(const UIColor& color, unsigned state) {
    m_titleColors[state] = color;
    refresh();
}

UIColor UIButton::titleColorForState(unsigned state) const {
    return lookup(m_titleColors, state).value_or(UIColor::whiteColor());
}

void UIButton::setTitleShadowColor(const UIColor& color, unsigned state) {
    m_shadowColors[state] = color;
    refresh();
}

void UIButton::setImage(const std::shared_ptr<UIImage>& image, unsigned state) {
    m_images[state] = image;
    refresh();
}

std::shared_ptr<UIImage> UIButton::imageForState(unsigned state) const {
    return lookup(m_images, state).value_or(nullptr);
}

void UIButton::setBackgroundImage(const std::shared_ptr<UIImage>& image, unsigned state) {
    m_backgrounds[state] = image;
    refresh();
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(unsigned state) const {
    return lookup(m_backgrounds, state).value_or(nullptr);
}

void UIButton::setContentEdgeInsets(UIEdgeInsets insets) {
    m_contentInsets = insets;
    refresh();
}

void UIButton::setTitleEdgeInsets(UIEdgeInsets insets) {
    m_titleInsets = insets;
    refresh();
}

void UIButton::setImageEdgeInsets(UIEdgeInsets insets) {
    m_imageInsets = insets;
    refresh();
}

void UIButton::setAdjustsImageWhenHighlighted(bool adjusts) {
    m_adjustsWhenHighlighted = adjusts;
    refresh();
}

void UIButton::setAdjustsImageWhenDisabled(bool adjusts) {
    m_adjustsWhenDisabled = adjusts;
    refresh();
}

void UIButton::stateDidChange() { refresh(); }

void UIButton::setFrame(CGRect frame) {
    // The base call must come first, since refresh() lays out from bounds().
    UIControl::setFrame(frame);
    refresh();
}

void UIButton::layoutSubviews() { refresh(); }

CGRect UIButton::contentRectForBounds(CGRect bounds) const { return UIEdgeInsetsInsetRect(bounds, m_contentInsets); }

// Each side is limited by itself, so the proportions are not kept: a 40 by 40 image in content 30
// wide and 50 high yields 30 by 40. Insets larger than the button make the content negative, which
// counts as zero here.
CGSize UIButton::imageSize(CGRect content) const {
    const auto image = currentImage();
    if (!image) return CGSizeZero;
    const CGSize s = image->size();
    return CGSizeMake(std::min(s.width, std::max(0.0, content.size.width)),
                      std::min(s.height, std::max(0.0, content.size.height)));
}

CGSize UIButton::titleSize(CGRect content) const {
    const std::string title = currentTitle();
    if (title.empty() || !m_titleLabel) return CGSizeZero;
    TextStyle style;
    style.font = m_titleLabel->font();
    style.lines = m_titleLabel->numberOfLines();
    // A one-line title passes 0 in place of the content width; the limit is applied to the result
    // below.
    const CGSize s = measureText(title, style, m_titleLabel->numberOfLines() == 1 ? 0 : content.size.width);
    // The image takes its width first and the title gets the rest: in content 100 wide with a
    // 30-point image, the title has at most 70. Image and title together therefore never exceed a
    // content of positive width.
    return CGSizeMake(std::min(s.width, std::max(0.0, content.size.width - imageSize(content).width)),
                      std::min(s.height, std::max(0.0, content.size.height)));
}

namespace {

// Places an item of the given width within the content, after `before`
// points of other items and followed by `after`, by the alignment.
double startX(UIControlContentHorizontalAlignment a, CGRect content, double total) {
    // The total is the width of image and title together. In content from 0 to 100 with a total of
    // 60, the block starts at 0 for left and fill, 40 for right and 20 when centred.
    switch (a) {
    case UIControlContentHorizontalAlignmentLeft:
    case UIControlContentHorizontalAlignmentFill: return content.origin.x;
    case UIControlContentHorizontalAlignmentRight: return CGRectGetMaxX(content) - total;
    default: return content.origin.x + (content.size.width - total) / 2;
    }
}

// Unlike the horizontal case, image and title each pass their own height, so they are aligned
// separately and a low title sits centred beside a tall image.
double startY(UIControlContentVerticalAlignment a, CGRect content, double h) {
    switch (a) {
    case UIControlContentVerticalAlignmentTop:
    case UIControlContentVerticalAlignmentFill: return content.origin.y;
    case UIControlContentVerticalAlignmentBottom: return CGRectGetMaxY(content) - h;
    default: return content.origin.y + (content.size.height - h) / 2;
    }
}

}  // namespace

CGRect UIButton::imageRectForContentRect(CGRect content) const {
    const CGSize image = imageSize(content);
    if (image.width <= 0) return CGRectZero;
    // Only with fill on both axes and no title is the image stretched over the whole content; in
    // the other cases it keeps the size from imageSize().
    if (contentHorizontalAlignment() == UIControlContentHorizontalAlignmentFill &&
        contentVerticalAlignment() == UIControlContentVerticalAlignmentFill && currentTitle().empty())
        return UIEdgeInsetsInsetRect(content, m_imageInsets);
    const double total = image.width + titleSize(content).width;
    const double x = startX(contentHorizontalAlignment(), content, total);
    // The insets apply after alignment and do not affect the title's place. A left inset of 5 with
    // a right one of -5 moves the image by 5 and leaves its width alone.
    return UIEdgeInsetsInsetRect(CGRectMake(x, startY(contentVerticalAlignment(), content, image.height), image.width,
                                            image.height),
                                 m_imageInsets);
}

CGRect UIButton::titleRectForContentRect(CGRect content) const {
    const CGSize title = titleSize(content);
    if (title.width <= 0) return CGRectZero;
    const CGSize image = imageSize(content);
    const double total = image.width + title.width;
    // The title follows the image directly. With content 100 wide, an image of 20 and a title of
    // 40, the centred block starts at 20 and the title at 40.
    const double x = startX(contentHorizontalAlignment(), content, total) + image.width;
    double width = title.width;
    // Fill hands the title all the width the image leaves, more than its text may need; refresh()
    // centres the text within it.
    if (contentHorizontalAlignment() == UIControlContentHorizontalAlignmentFill)
        width = std::max(0.0, content.size.width - image.width);
    return UIEdgeInsetsInsetRect(CGRectMake(x, startY(contentVerticalAlignment(), content, title.height), width,
                                            title.height),
                                 m_titleInsets);
}

void UIButton::refresh() {
    // Base class initialisation and early setters can get here before the subviews exist. Nothing
    // is lost, because initWithFrame() ends with a refresh of its own.
    if (!m_titleLabel || !m_imageView) return;
    const unsigned s = state();
    m_titleLabel->setText(currentTitle());
    UIColor color = titleColorForState(s);
    // Halves the colour's alpha only if no colour was set for the disabled state itself, so an
    // explicit disabled colour appears exactly as given.
    if (!isEnabled() && !m_titleColors.count(UIControlStateDisabled))
        color = color.colorWithAlphaComponent(color.cgColor().alpha * kDisabledAlpha);
    m_titleLabel->setTextColor(color);
    if (auto shadow = lookup(m_shadowColors, s)) m_titleLabel->setShadowColor(*shadow);
    m_imageView->setImage(currentImage());
    // Automatic dimming stands in for a missing highlighted image. Once one is set, even a null
    // one, it is shown without dimming; the disabled alpha below follows the same rule.
    const bool pressed = isHighlighted() && m_adjustsWhenHighlighted && !m_images.count(UIControlStateHighlighted);
    m_imageView->setDimmed(pressed);
    m_imageView->setAlpha(!isEnabled() && m_adjustsWhenDisabled && !m_images.count(UIControlStateDisabled)
                              ? kDisabledAlpha
                              : 1.0);
    const CGRect content = contentRectForBounds(bounds());
    m_imageView->setFrame(imageRectForContentRect(content));
    m_titleLabel->setFrame(titleRectForContentRect(content));
    m_titleLabel->setTextAlignment(UITextAlignment::Center);
    // The subviews are up to date by now, but the bezel, the background image and the icons depend
    // on the state too and are painted by the button itself.
    setNeedsDisplay();
}

CGSize UIButton::sizeThatFits(CGSize size) const {
    (void)size;
    if (isIconType(m_type)) return CGSizeMake(kIconSize, kIconSize);
    // Bounds this large keep the limits in imageSize() and titleSize() from cutting anything, so
    // the natural sizes come back. The size passed in is ignored.
    const CGRect unbounded = CGRectMake(0, 0, 1e6, 1e6);
    const CGSize image = imageSize(unbounded);
    const CGSize title = titleSize(unbounded);
    // Only the content insets add to the size; the title and image insets merely shift things
    // within it.
    double w = image.width + title.width + m_contentInsets.left + m_contentInsets.right;
    double h = std::max(image.height, title.height) + m_contentInsets.top + m_contentInsets.bottom;
    if (const auto background = currentBackgroundImage()) {
        // A background image sets a least size, so it is not shrunk by a short title.
        w = std::max(w, background->size().width);
        h = std::max(h, background->size().height);
    }
    // The padding comes after the comparison with the background. An image of 20 and a title of
    // 35.2 make 55.2, the padding raises that to 79.2, and rounding up gives 80, so the title is
    // not cut by a fraction.
    if (m_type == UIButtonTypeRoundedRect) w += 2 * kRoundedPadding;
    return CGSizeMake(std::ceil(w), std::ceil(h));
}

void UIButton::paintWidget(QPainter& painter) {
    UIControl::paintWidget(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area(0, 0, bounds().size.width, bounds().size.height);
    // A background image takes the place of the bezel instead of being drawn over it.
    if (m_type == UIButtonTypeRoundedRect && !currentBackgroundImage()) {
        const QRectF r = area.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(QColor(0xa0, 0xa4, 0xab), 1));
        painter.setBrush(isHighlighted() ? QColor(0x1e, 0x5f, 0xd8) : QColor(Qt::white));
        painter.drawPath(roundedPath(r, kRoundedRadius));
    }
    if (const auto background = currentBackgroundImage()) {
        drawImage(painter, *background, area, !isEnabled() && m_adjustsWhenDisabled ? kDisabledAlpha : 1.0);
        // Without a highlighted background of its own, a pressed button gets a dark veil over its
        // full rectangle, including parts where the image is transparent.
        if (isHighlighted() && m_adjustsWhenHighlighted && !m_backgrounds.count(UIControlStateHighlighted))
            painter.fillRect(area, QColor(0, 0, 0, 60));
    }
    if (isIconType(m_type)) {
        // The small round icons: "i" for information, ">" for detail, "+" to add.
        const double side = std::min(area.width(), area.height()) - 2;
        const QRectF circle(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
        const bool light = m_type == UIButtonTypeInfoLight;
        painter.setPen(Qt::NoPen);
        painter.setBrush(light ? QColor(Qt::white) : QColor(0x32, 0x4f, 0x85));
        if (isHighlighted()) painter.setBrush(QColor(0x1e, 0x5f, 0xd8));
        painter.drawEllipse(circle);
        painter.setPen(QPen(light ? QColor(0x32, 0x4f, 0x85) : QColor(Qt::white), 2));
        const QPointF c = circle.center();
        // The strokes scale with the circle: at a diameter of 20, r is 5, so the plus is 10 points
        // across and the arrow 5 wide and 10 high.
        const double r = side / 4;
        if (m_type == UIButtonTypeContactAdd) {
            painter.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
            painter.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
        } else if (m_type == UIButtonTypeDetailDisclosure) {
            painter.drawLine(QPointF(c.x() - r / 2, c.y() - r), QPointF(c.x() + r / 2, c.y()));
            painter.drawLine(QPointF(c.x() + r / 2, c.y()), QPointF(c.x() - r / 2, c.y() + r));
        } else {
            // The stem of the "i" runs from just above the centre down to r below it, and the dot
            // sits three quarters of r above; for r of 5 that is -1.25 to 5, with the dot at
            // -3.75.
            painter.drawLine(QPointF(c.x(), c.y() - r / 4), QPointF(c.x(), c.y() + r));
            painter.drawPoint(QPointF(c.x(), c.y() - r * 0.75));
        }
    }
}

}  // namespace platform
