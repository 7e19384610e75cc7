#pragma once
// An alert with a table between its message and its buttons, for a choice
// from a list inside an alert. The caller gives the table's data source and
// delegate (held weakly). Showing it makes the table (tableHeight points
// high, 150 when it is 0) and grows the alert by that height plus 16, moving
// it up by half as much, so it stays centred, and its buttons down.
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/Weak.h"

#include <memory>
#include <optional>
#include <string>

class UIAlertTableView : public platform::UIAlertView {
public:
    static constexpr int kDefaultTableHeight = 150;
    static constexpr int kTableMargin = 16;
    static constexpr double kTableX = 11;
    static constexpr double kTableWidth = 262;

    static std::shared_ptr<UIAlertTableView> create(const std::string& title, const std::string& message,
                                                    platform::UIAlertViewDelegate* delegate,
                                                    const std::optional<std::string>& cancelButtonTitle);

    platform::UITableViewDataSource* dataSource() const { return m_dataSource.get(); }
    void setDataSource(platform::UITableViewDataSource* dataSource) { m_dataSource = dataSource; }
    platform::UITableViewDelegate* tableDelegate() const { return m_tableDelegate.get(); }
    void setTableDelegate(platform::UITableViewDelegate* tableDelegate) { m_tableDelegate = tableDelegate; }
    int tableHeight() const { return m_tableHeight; }
    void setTableHeight(int tableHeight) { m_tableHeight = tableHeight; }
    int tableExtHeight() const { return m_tableExtHeight; }
    platform::UITableView* tableView() const { return m_tableView.get(); }

    // prepare, then the alert shows.
    void show() override;
    // The table made (plain, light grey) with the stored delegate and data
    // source, as the alert's lowest view.
    void prepare();

protected:
    UIAlertTableView() = default;
    // After the alert's own layout: taller, higher, the table under the
    // message and the buttons below it.
    void layoutAnimated(bool animated) override;

private:
    std::shared_ptr<platform::UITableView> m_tableView;
    platform::Weak<platform::UITableViewDataSource> m_dataSource;
    platform::Weak<platform::UITableViewDelegate> m_tableDelegate;
    int m_tableHeight = 0;
    int m_tableExtHeight = 0;
};
