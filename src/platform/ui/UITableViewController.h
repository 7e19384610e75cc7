#pragma once
// A controller whose view is a table, which it serves as data source and
// delegate; when it is about to appear it reloads the table the first time
// and clears the selection (unless told not to).
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"

#include <memory>

namespace platform {

class UITableViewController : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    explicit UITableViewController(UITableViewStyle style = UITableViewStylePlain) : m_style(style) {}

    UITableView* tableView();
    bool clearsSelectionOnViewWillAppear() const { return m_clearsSelection; }
    void setClearsSelectionOnViewWillAppear(bool clears) { m_clearsSelection = clears; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // Empty by default; subclasses give their rows.
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) override;

private:
    UITableViewStyle m_style;
    bool m_clearsSelection = true;
    bool m_loaded = false;
};

}  // namespace platform
