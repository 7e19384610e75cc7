#include "home/QMBUIHomePageCenterWindowView.h"

#include "platform/graphics/UIFont.h"

namespace {

constexpr double kWindowHeaderHeight = 32;

}  // namespace

std::shared_ptr<QMBUIHomePageCenterWindowView> QMBUIHomePageCenterWindowView::createWindowAt(
    std::int32_t position, const std::string& logo, const std::string& title, const std::vector<std::string>& segments,
    CGRect frame) {
    auto window = platform::New<QMBUIHomePageCenterWindowView>(frame);
    window->position = position;
    window->logo = logo;
    window->title = title;
    window->segments = segments;
    window->setBackgroundColor(platform::UIColor::colorWithRed(0.97, 0.96, 0.93, 1));
    window->layer().setCornerRadius(6);
    window->layer().setBorderWidth(1);
    window->layer().setBorderColor(platform::UIColor::colorWithRed(0.78, 0.72, 0.62, 1));
    return window;
}

void QMBUIHomePageCenterWindowView::setFrame(CGRect frame) {
    if (!headerLabel) {
        headerLabel = platform::New<platform::UILabel>(CGRect{});
        headerLabel->setBackgroundColor(platform::UIColor::colorWithRed(0.55, 0.13, 0.1, 1));
        headerLabel->setTextColor(platform::UIColor::whiteColor());
        headerLabel->setFont(platform::UIFont::boldSystemFontOfSize(14));
        addSubview(headerLabel);
    }
    std::string text = title.empty() ? "" : title + "   ";
    for (const std::string& segment : segments) text += "  " + segment;
    headerLabel->setText(text);
    headerLabel->setFrame({{0, 0}, {frame.size.width, kWindowHeaderHeight}});
    QMBHomePageView::setFrame(frame);
}
