/*
 * Puts a list inside an alert by letting the base alert lay itself out and then stretching the
 * result. Showing runs prepare, which settles the heights and makes the table once, and then the
 * base show. The layout pass reads those heights to grow the panel, place the table and move the
 * controls down.
 */
#include "home/UIAlertTableView.h"

#include "platform/ui/UIControl.h"
#include "platform/ui/UIView.h"

using platform::New;
using platform::UIAlertViewDelegate;
using platform::UIColor;
using platform::UIControl;
using platform::UITableView;
using platform::UITableViewStylePlain;
using platform::UIView;

std::shared_ptr<UIAlertTableView> UIAlertTableView::create(const std::string& title, const std::string& message,
                                                           UIAlertViewDelegate* delegate,
                                                           const std::optional<std::string>& cancelButtonTitle) {
    // The constructor is protected, so make_shared could not reach it.
    std::shared_ptr<UIAlertTableView> alert(new UIAlertTableView());
    alert->init(title, message, delegate, cancelButtonTitle);
    return alert;
}

void UIAlertTableView::show() {
    if (isVisible()) return;
    prepare();
    UIAlertView::show();
}

void UIAlertTableView::prepare() {
    if (m_tableHeight == 0) m_tableHeight = kDefaultTableHeight;
    m_tableExtHeight = m_tableHeight + kTableMargin;
    // A second showing keeps the one table.
    if (m_tableView) return;
    m_tableView = New<UITableView>(CGRectZero, UITableViewStylePlain);
    m_tableView->setBackgroundColor(UIColor::lightGrayColor());
    // Both pointers are read once, here, so they must be set before the first prepare.
    m_tableView->setDelegate(m_tableDelegate.get());
    m_tableView->setDataSource(m_dataSource.get());
    // The layout is made when the alert is shown.
    insertSubview(m_tableView, 0);
}

void UIAlertTableView::layoutAnimated(bool animated) {
    UIAlertView::layoutAnimated(animated);
    UIView* panel = alertPanel();
    if (!panel || !m_tableView) return;
    const double ext = m_tableExtHeight;
    CGRect frame = panel->frame();
    // With the default table the extra height is 150 + 16 = 166, so the panel rises by 83.
    frame.origin.y -= m_tableExtHeight / 2;
    frame.size.height += ext;
    panel->setFrame(frame);
    // The anchor: the last view before the first button, the table aside.
    // Without one the table starts a margin below the top.
    double anchorBottom = 0;
    for (const auto& sub : panel->subviews()) {
        if (dynamic_cast<UIControl*>(sub.get())) break;
        if (sub != m_tableView) anchorBottom = CGRectGetMaxY(sub->frame());
    }
    // If the message ends at 80, a default table runs from 96 to 246.
    m_tableView->setFrame(CGRectMake(kTableX, anchorBottom + kTableMargin, kTableWidth, m_tableHeight));
    // The shift is relative: it counts on the base layout having just placed the controls.
    for (const auto& sub : panel->subviews())
        if (dynamic_cast<UIControl*>(sub.get())) sub->setFrame(CGRectOffset(sub->frame(), 0, ext));
}
