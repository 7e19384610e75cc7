/*
 * Builds a table as the controller's view, with the controller as its data source and delegate,
 * and fills and deselects it just before it appears.
 */
#include "platform/ui/UITableViewController.h"

#include "platform/ui/UIApplication.h"

namespace platform {

// Null when the installed view is not a table, so callers have to check.
UITableView* UITableViewController::tableView() { return dynamic_cast<UITableView*>(view()); }

void UITableViewController::loadView() {
    auto table = New<UITableView>(UIScreen::mainScreen().applicationFrame(), m_style);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table);
}

void UITableViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    UITableView* table = tableView();
    if (!table) return;
    // Later appearances keep the rows they have; a subclass whose data changed has to reload the
    // table itself.
    if (!m_loaded) {
        table->reloadData();
        m_loaded = true;
    }
    if (m_clearsSelection)
        if (auto selected = table->indexPathForSelectedRow()) table->deselectRowAtIndexPath(*selected, animated);
}

int UITableViewController::numberOfRowsInSection(UITableView* tableView, int section) {
    (void)tableView;
    (void)section;
    return 0;
}

std::shared_ptr<UITableViewCell> UITableViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                              NSIndexPath indexPath) {
    (void)tableView;
    (void)indexPath;
    return nullptr;
}

}  // namespace platform
