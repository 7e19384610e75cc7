/*
 * Puts a section switch in the navigation item's title view and passes its selection changes on to
 * a delegate.
 */
#include "news/QMBUIZXIPadViewController.h"

#include "platform/ui/UINavigationBar.h"

using platform::New;
using platform::UIColor;
using platform::UIControlEventValueChanged;
using platform::UINavigationItem;
using platform::UISegmentedControl;
using platform::UISegmentedControlStylePlain;

void QMBUIZXIPadViewController::loadSegControl() {
    // Only the first call builds the switch, so calling again cannot reset the chosen segment.
    if (m_segZXSwitch) return;
    UINavigationItem* item = navigationItem();
    // An existing title view lends only its y and height, since x and width are overwritten below;
    // without one the switch is 30 high at y 0.
    CGRect frame = item && item->titleView() ? item->titleView()->frame() : CGRectMake(0, 0, kSwitchWidth, 30);
    frame.origin.x = kSwitchX;
    frame.size.width = kSwitchWidth;
    m_segZXSwitch = New<UISegmentedControl>(frame, std::vector<std::string>{"股市焦点", "资讯中心", "内部交易", "大宗交易"});
    m_segZXSwitch->setSegmentedControlStyle(UISegmentedControlStylePlain);
    m_segZXSwitch->setTintColor(UIColor::darkGrayColor());
    m_segZXSwitch->setSelectedSegmentIndex(0);
    m_segZXSwitch->addTarget(this, &QMBUIZXIPadViewController::dealSelect, UIControlEventValueChanged);
    if (item) item->setTitleView(m_segZXSwitch);
}

void QMBUIZXIPadViewController::dealSelect() {
    if (ZXSegmentedContrlDeal* target = m_delegate.get()) target->DealSegmentedSelect(this, m_segZXSwitch.get());
}
