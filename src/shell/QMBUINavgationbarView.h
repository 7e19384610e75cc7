#pragma once
// A title-bar button in its back, close, logo, left and right variants; the
// pages put it into their navigation items and read its actionid (the tag
// given at creation) when it is pressed.
#include "platform/ui/UIButton.h"
#include "shell/QMBUIBaseTitleVC.h"

#include <functional>
#include <memory>
#include <string>

class QMBUINavgationbarView : public platform::UIButton, public QMBActionIdView {
public:
    static constexpr const char* kBackTitle = "返回";
    static constexpr const char* kCloseTitle = "关闭";

    // initWithTitle:tag:target:action:bLeft: — the action runs on a tap.
    static std::shared_ptr<QMBUINavgationbarView> initWithTitle(const std::string& title, int tag,
                                                                platform::Trackable* target,
                                                                std::function<void()> action, bool bLeft);

    int actionid() const override { return m_actionid; }

private:
    void layoutLeft(const std::string& title, int tag);
    void layoutRight(const std::string& title, int tag);
    void titleStep(const std::string& title);
    void backImages();
    void titled(const std::string& title, double fontSize);
    // The picture for both states with the button sized to it; false without it.
    bool sizedImage(const char* name);

    int m_actionid = 0;
};

// The right title-bar button "关闭" (tag 4) of a page, running the action;
// kind -1 only clears the right button.
void QMBCloseButtonItem(platform::UIViewController* page, int nType, std::function<void()> action);
