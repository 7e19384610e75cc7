/*
 * Stacks three panes of equal size and keeps them as large as the view itself. Which one is
 * visible depends on their hidden flags, which the controller changes through the public members.
 */
#include "home/ordercenter/VQPLOrderCenterRightView.h"

#include "home/ordercenter/ServiceIntroduceSubView.h"
#include "home/ordercenter/ServicePackageSubView.h"
#include "home/ordercenter/ServiceSearchSubView.h"

using platform::New;

VQPLOrderCenterRightView::VQPLOrderCenterRightView() = default;
VQPLOrderCenterRightView::~VQPLOrderCenterRightView() = default;

void VQPLOrderCenterRightView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    const CGRect full = CGRectMake(0, 0, frame.size.width, frame.size.height);
    introduceSubview = New<ServiceIntroduceSubView>(full);
    packageSubview = New<ServicePackageSubView>(full);
    searchSubview = New<ServiceSearchSubView>(full);
    packageSubview->setHidden(true);
    searchSubview->setHidden(true);
    addSubview(introduceSubview);
    addSubview(packageSubview);
    addSubview(searchSubview);
    bInit = true;
}

void VQPLOrderCenterRightView::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    // The base class may change the frame before the panes are made; the flag keeps that call from
    // using null pointers.
    if (!bInit) return;
    const CGRect full = CGRectMake(0, 0, frame.size.width, frame.size.height);
    introduceSubview->setFrame(full);
    packageSubview->setFrame(full);
    searchSubview->setFrame(full);
}
