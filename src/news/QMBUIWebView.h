#pragma once
// The web views of the information tab: they always take several fingers at
// once (pinching the page).
#include "platform/ui/UIWebView.h"

class QMBUIWebView : public platform::UIWebView {
public:
    void initWithFrame(CGRect frame) override {
        platform::UIWebView::initWithFrame(frame);
        platform::UIView::setMultipleTouchEnabled(true);
    }
    bool isMultipleTouchEnabled() const { return true; }
    // Stays on whatever is asked.
    void setMultipleTouchEnabled(bool) { platform::UIView::setMultipleTouchEnabled(true); }
};
