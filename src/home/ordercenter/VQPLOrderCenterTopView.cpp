/*
 * Lays out a bar with a picture and a back button and passes a tap on the button to a weakly held
 * delegate. Init and frame changes both go through adjustView, which does nothing until bInit is
 * set.
 */
#include "home/ordercenter/VQPLOrderCenterTopView.h"

#include "platform/graphics/UIImage.h"

using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIImage;
using platform::UIImageView;

void VQPLOrderCenterTopView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    backGroundImage = New<UIImageView>();
    backButton = UIButton::buttonWithType(UIButtonTypeCustom);
    backButton->setBackgroundImage(UIImage::imageNamed("OC_BackButton.png"), UIControlStateNormal);
    backButton->setBackgroundImage(UIImage::imageNamed("OC_BackButtonHL.png"), UIControlStateHighlighted);
    backButton->addTarget(this, &VQPLOrderCenterTopView::OnBackButton, UIControlEventTouchUpInside);
    addSubview(backGroundImage);
    addSubview(backButton);
    bInit = true;
    adjustView();
}

void VQPLOrderCenterTopView::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    adjustView();
}

void VQPLOrderCenterTopView::adjustView() {
    if (!bInit) return;
    const CGSize size = bounds().size;
    backGroundImage->setFrame(CGRectMake(0, 0, size.width, size.height));
    backGroundImage->setImage(
        UIImage::imageNamed(size.width > size.height ? "OC_HeadBackgrnd_1.png" : "OC_HeadVertBackgrnd_1.png"));
    // Keeps the button 10 points from the right edge (75 - 65): on a bar 1024 wide it spans 949 to
    // 1014, on one 768 wide 693 to 758.
    backButton->setFrame(CGRectMake(size.width - 75, 10, 65, 31));
}

void VQPLOrderCenterTopView::OnBackButton() {
    // The delegate is held weakly, so a tap after it has gone does nothing.
    if (OrderCenterTopViewDealEvent* target = m_delegate.get()) target->BackToHomePage(this);
}
