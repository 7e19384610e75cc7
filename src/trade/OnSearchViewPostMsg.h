#pragma once
// Told which security a picked or typed row holds: the trading workspace by
// its query screens, the order panel by the grid of the screen that hosts it.
// Both calls are optional: the defaults ignore them.
#include "platform/ui/Weak.h"

#include <string>

namespace platform {
class UIView;
}

class OnSearchViewPostMsg : public virtual platform::Trackable {
public:
    // sender: the screen or the panel; market -1 when the sender does not know it.
    virtual void OnSearchViewSel(platform::UIView* sender, const std::string& stock, int market) {
        (void)sender, (void)stock, (void)market;
    }
    virtual void OnSearchViewSel(platform::UIView* sender, int selectIndex) { (void)sender, (void)selectIndex; }
};
