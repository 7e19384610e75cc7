#pragma once
// PLACEHOLDER for the home page's news windows: a framed box with the
// window's logo, title and segment titles, and no requests yet. The news
// window issue replaces it with the real lists (same creation and calls).
#include "home/QMBHomePageView.h"
#include "platform/ui/UILabel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBUIHomePageCenterWindowView : public QMBHomePageView {
public:
    static std::shared_ptr<QMBUIHomePageCenterWindowView> createWindowAt(std::int32_t position, const std::string& logo,
                                                                         const std::string& title,
                                                                         const std::vector<std::string>& segments,
                                                                         CGRect frame);
    void setCurKHName(const std::string& name) { curKHName = name; }
    // Placeholder: the lists are not asked for yet.
    void OnSendDataState() override {}
    using QMBHomePageView::setFrame;
    void setFrame(CGRect frame) override;

    std::int32_t position = 0;
    std::string logo, title, curKHName;
    std::vector<std::string> segments;
    std::shared_ptr<platform::UILabel> headerLabel;
};
