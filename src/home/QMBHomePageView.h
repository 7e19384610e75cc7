#pragma once
// The base of the home page's panels: a request view whose requests go over
// the information connection unless it switches, the orientation it lays
// itself out for, and the home page controller as its delegate.
//
// QMBUIHomePageControllerDelegate is what the panels ask of the controller;
// so far the one step the left panel takes.
#include "platform/ui/Weak.h"
#include "trade/QMBUIBaseTradeView.h"

#include <cstdint>

class QMBUIHomePageControllerDelegate : public virtual platform::Trackable {
public:
    // The left panel has the rights and held stocks; the centre may start.
    virtual void LeftDataRequestReturn() {}
};

class QMBHomePageView : public QMBUIBaseTradeView {
public:
    QMBHomePageView() = default;

    // The base's, then the information connection (the panel joins its
    // dispatcher when it appears, not before).
    void InitData() override;
    // The orientation recorded is 3 or 4 (1 and 2 are portrait).
    bool isDeviceLandscape() const { return interfaceOrientation == 3 || interfaceOrientation == 4; }

    std::int32_t interfaceOrientation = 0;
    platform::Weak<QMBUIHomePageControllerDelegate> delegate;
};
