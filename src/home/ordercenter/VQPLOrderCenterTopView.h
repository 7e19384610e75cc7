#pragma once
// The ordering centre's title bar: a background picture for the bar's
// orientation and a back button at its right end, which asks the delegate
// to close the centre.
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIView.h"
#include "platform/ui/Weak.h"

#include <memory>

class VQPLOrderCenterTopView;

class OrderCenterTopViewDealEvent : public virtual platform::Trackable {
public:
    virtual void BackToHomePage(VQPLOrderCenterTopView* sender) { (void)sender; }

protected:
    ~OrderCenterTopViewDealEvent() override = default;
};

class VQPLOrderCenterTopView : public platform::UIView {
public:
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;

    OrderCenterTopViewDealEvent* delegate() const { return m_delegate.get(); }
    void setDelegate(OrderCenterTopViewDealEvent* delegate) { m_delegate = delegate; }

    std::shared_ptr<platform::UIImageView> backGroundImage;
    std::shared_ptr<platform::UIButton> backButton;
    bool bInit = false;

private:
    void adjustView();
    void OnBackButton();

    platform::Weak<OrderCenterTopViewDealEvent> m_delegate;
};
