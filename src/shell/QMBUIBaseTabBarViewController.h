#pragma once
// The root tab bar controller of the application.
//
// So far the platform's tab bar controller turned only to the two landscape
// orientations; the drawn bar, the More item with its popover and the tap
// routing come with the tab bar shell.
#include "platform/ui/UITabBarController.h"

class QMBUIBaseTabBarViewController : public platform::UITabBarController {
public:
    QMBUIBaseTabBarViewController() = default;

    bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) override {
        return orientation == platform::UIInterfaceOrientationLandscapeLeft ||
               orientation == platform::UIInterfaceOrientationLandscapeRight;
    }
    unsigned supportedInterfaceOrientations() override { return platform::UIInterfaceOrientationMaskLandscape; }
};
