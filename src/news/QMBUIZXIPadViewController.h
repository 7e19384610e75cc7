#pragma once
// The base of the news pages: the shell's page with a switch between the
// news sections in its title view, made on demand. The switch tells its
// delegate which section was picked; no page asks for the switch yet.
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseIPadViewController.h"

#include <memory>

class QMBUIZXIPadViewController;

class ZXSegmentedContrlDeal : public virtual platform::Trackable {
public:
    virtual void DealSegmentedSelect(QMBUIZXIPadViewController* page, platform::UISegmentedControl* control) = 0;

protected:
    ~ZXSegmentedContrlDeal() override = default;
};

class QMBUIZXIPadViewController : public QMBUIBaseIPadViewController {
public:
    static constexpr double kSwitchX = 20;
    static constexpr double kSwitchWidth = 400;

    // Builds the switch once: "股市焦点", "资讯中心", "内部交易", "大宗交易",
    // the first selected.
    void loadSegControl();
    // Tells the delegate, when there is one.
    void dealSelect();

    platform::UISegmentedControl* segZXSwitch() const { return m_segZXSwitch.get(); }
    ZXSegmentedContrlDeal* delegate() const { return m_delegate.get(); }
    void setDelegate(ZXSegmentedContrlDeal* pDelegate) { m_delegate = pDelegate; }

private:
    std::shared_ptr<platform::UISegmentedControl> m_segZXSwitch;
    platform::Weak<ZXSegmentedContrlDeal> m_delegate;
};
