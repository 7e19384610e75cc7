/*
 * Shows a picture with a title over it, both stretched to the bar's size. Callers assign
 * barBgImage and title as plain fields, which changes nothing on screen until the next setFrame
 * copies them into the two subviews.
 */
#include "home/branchmap/BusinessInfoDownBar.h"

#include "platform/graphics/UIFont.h"

namespace {

constexpr const char* kBarTitleFont = "STHeitiSC-Medium";
constexpr double kBarTitleSize = 17;

}  // namespace

void BusinessInfoDownBar::initWithFrame(CGRect frame) {
    imageView = platform::New<platform::UIImageView>(CGRectZero);
    imageView->setImage(barBgImage);
    titleLabel = platform::New<platform::UILabel>(CGRectZero);
    title.reset();
    UIView::initWithFrame(frame);
    addSubview(imageView);
    addSubview(titleLabel);
}

void BusinessInfoDownBar::setFrame(CGRect frame) {
    // Before initWithFrame has made both subviews there is nothing to fill, and just the base view
    // takes the frame.
    if (imageView && titleLabel) {
        const CGRect inside = CGRectMake(0, 0, frame.size.width, frame.size.height);
        imageView->setBackgroundColor(platform::UIColor::clearColor());
        imageView->setImage(barBgImage);
        imageView->setFrame(inside);
        titleLabel->setText(title.value_or(""));
        titleLabel->setBackgroundColor(platform::UIColor::clearColor());
        titleLabel->setFont(platform::UIFont::fontWithName(kBarTitleFont, kBarTitleSize)
                                .value_or(platform::UIFont::boldSystemFontOfSize(kBarTitleSize)));
        titleLabel->setFrame(inside);
    }
    UIView::setFrame(frame);
}
