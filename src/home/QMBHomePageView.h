#pragma once
// The base of the home page's panels: a request view whose requests go over
// the information connection unless it switches, the orientation it lays
// itself out for, and the home page controller as its delegate.
//
// QMBUIHomePageControllerDelegate is what the panels ask of the controller.
#include "platform/CGGeometry.h"
#include "platform/ui/Weak.h"
#include "trade/QMBUIBaseTradeView.h"

#include <cstdint>
#include <string>

class QMBImforItem;

class QMBUIHomePageControllerDelegate : public virtual platform::Trackable {
public:
    // Shows a URL, or the HTML text of a page, in the centre panel.
    virtual void showWebViewInCenterWith(const std::string& text) { (void)text; }
    // Opens the drop-down menu of that top-bar title at that point.
    virtual void showTopMenu(CGPoint point, const std::string& title) { (void)point, (void)title; }
    virtual void hideTopMenu() {}
    // Carries out the menu item of that title.
    virtual void DealMenu(const std::string& title) { (void)title; }
    // The same for an entry of the drop-down, with the first-level entry it
    // was tapped under (the held-stock or own-stock column of the news rows).
    virtual void DealMenu(const std::string& title, const std::string& column) { (void)column, DealMenu(title); }
    // The left panel has the rights and held stocks; the centre may start.
    virtual void LeftDataRequestReturn() {}
    virtual void OpenInfoWebView(const QMBImforItem* item) { (void)item; }
    virtual void DealZjyybBtnClick() {}
    virtual void DealJjzlBtnClick() {}
};

class QMBHomePageView : public QMBUIBaseTradeView {
public:
    QMBHomePageView() = default;

    // The base's, then the information connection (the panel joins its
    // dispatcher when it appears, not before).
    void InitData() override;
    // The base's; afterwards the subviews exist (isAllViewsinitialized).
    void setFrame(CGRect frame) override;
    void setFrame(CGRect frame, std::int32_t orientation);
    // The orientation recorded is 3 or 4 (1 and 2 are portrait).
    bool isDeviceLandscape() const { return interfaceOrientation == 3 || interfaceOrientation == 4; }
    void setInterfaceOrientation(std::int32_t orientation) { interfaceOrientation = orientation; }

    std::uint8_t isAllViewsinitialized = 0;
    std::int32_t interfaceOrientation = 0;
    platform::Weak<QMBUIHomePageControllerDelegate> delegate;
};
