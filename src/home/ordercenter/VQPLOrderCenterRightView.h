#pragma once
// The ordering centre's right area: holds the introduction, package web and
// search panes, each filling it; the introduction shows first.
#include "platform/ui/UIView.h"

#include <memory>

class ServiceIntroduceSubView;
class ServicePackageSubView;
class ServiceSearchSubView;

class VQPLOrderCenterRightView : public platform::UIView {
public:
    VQPLOrderCenterRightView();
    ~VQPLOrderCenterRightView() override;
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;

    std::shared_ptr<ServiceIntroduceSubView> introduceSubview;
    std::shared_ptr<ServicePackageSubView> packageSubview;
    std::shared_ptr<ServiceSearchSubView> searchSubview;
    bool bInit = false;
};
