#pragma once
// The tool-bar items of the query, order, transfer, fund, login, settings
// and menu screens: a button placed by column in a 320-point-wide bar. The
// tag holds the bar's column count in bits 4-7 (0 means 6) and the item's
// column, from 1, in bits 0-3; tag 0 makes the disabled title item that
// shows the firm's name.
#include "platform/ui/UIBarButtonItem.h"

#include <functional>
#include <memory>
#include <string>

class QMBBarButtonItem : public platform::UIBarButtonItem {
public:
    static constexpr double kTitleItemWidth = 310;
    static constexpr double kButtonHeight = 35;
    // The title of the tag-0 item when the configuration's apply code is 1.
    static constexpr const char* kBrandTitle = "岚 舟 移 动 行 情";

    // initWithTitle:tag:target:action:
    static std::shared_ptr<QMBBarButtonItem> initWithTitle(const std::string& title, int tag,
                                                           platform::Trackable* target, std::function<void()> action);

    // The custom view is a button and both target and action were given.
    bool IsHaveActionAndDelegate() const;
    const std::string& GetTitleString() const { return m_nsTitle; }

    // Where the button of a column lies in the bar, and its width.
    static CGRect ButtonFrame(const std::string& title, int tag);

    std::string m_nsTitle;
    platform::Weak<platform::Trackable> m_delegate;
    std::function<void()> m_action;

    explicit QMBBarButtonItem(const std::shared_ptr<platform::UIView>& customView)
        : platform::UIBarButtonItem(customView) {}
    QMBBarButtonItem(const std::string& title, platform::UIBarButtonItemStyle style)
        : platform::UIBarButtonItem(title, style) {}
};
