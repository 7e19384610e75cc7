#pragma once
// The ordering centre's left menu column: the flat list of the service
// menu (VQPLServiceData), 47-point rows, top items with their icons and
// sub-items centred with an arrow. The last tapped top item and sub-item
// are highlighted (a sub-item tap highlights its top item too, by the
// sub-item's id). A tap tells the delegate; the table is then reloaded,
// except after the top items 3 and 5, whose page hands the column a new,
// expanded list.
//
// Beside it the middle list of the same family, which no page makes.
#include "home/ordercenter/VQPLServiceData.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseView.h"

#include <cstdint>
#include <memory>

class VQPLOrderCenterLeftView;
class VQPLOrderCenterMidView;

class OrderCenterLeftViewDealEvent : public virtual platform::Trackable {
public:
    virtual void DealLeftSelectRow(VQPLOrderCenterLeftView* view, platform::NSIndexPath indexPath) {
        (void)view;
        (void)indexPath;
    }

protected:
    ~OrderCenterLeftViewDealEvent() override = default;
};

class OrderCenterMidViewDealEvent : public virtual platform::Trackable {
public:
    virtual void DealMidSelectRow(VQPLOrderCenterMidView* view, platform::NSIndexPath indexPath) {
        (void)view;
        (void)indexPath;
    }

protected:
    ~OrderCenterMidViewDealEvent() override = default;
};

class VQPLOrderCenterLeftView : public QMBUIBaseView,
                                public platform::UITableViewDataSource,
                                public platform::UITableViewDelegate {
public:
    static constexpr double kRowHeight = 47;
    static constexpr int kArrowTag = 10000;

    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    // The flat list (owned by the menu data); none is ignored.
    void setMyArray(const VQPLServiceInfoArray* items);

    OrderCenterLeftViewDealEvent* delegate() const { return m_delegate.get(); }
    void setDelegate(OrderCenterLeftViewDealEvent* delegate) { m_delegate = delegate; }

    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;

    std::shared_ptr<platform::UITableView> leftTableView;
    const VQPLServiceInfoArray* leftArray = nullptr;
    int m_selectRow = 0;
    int m_selFirstIndex = 0;
    int m_selSecondIndex = 0;
    std::shared_ptr<platform::UIImageView> backGroundImage;
    bool bInit = false;

private:
    void adjustView(CGSize size);

    platform::Weak<OrderCenterLeftViewDealEvent> m_delegate;
};

class VQPLOrderCenterMidView : public QMBUIBaseView,
                               public platform::UITableViewDataSource,
                               public platform::UITableViewDelegate {
public:
    static constexpr double kRowHeight = 44;

    // The table is made on the first frame change and fills the view.
    void setFrame(CGRect frame) override;
    void setMyArray(const VQPLServiceInfoArray& items);

    OrderCenterMidViewDealEvent* delegate() const { return m_delegate.get(); }
    void setDelegate(OrderCenterMidViewDealEvent* delegate) { m_delegate = delegate; }

    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;

    std::shared_ptr<platform::UITableView> midTableView;
    VQPLServiceInfoArray midArray;
    std::uint32_t m_selectRow = 0;

private:
    platform::Weak<OrderCenterMidViewDealEvent> m_delegate;
};
