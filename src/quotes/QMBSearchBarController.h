#pragma once
// A compact stock search on a search bar: the bar heads a table that lists
// up to four Shenzhen stocks whose codes begin with the typed text. No page
// of the client opens it, and a tapped row does nothing; the stock search
// page is the search of the quote screens.
#include "platform/ui/UILabel.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITableViewController.h"
#include "quotes/QMBStockDataManager.h"

#include <memory>
#include <string>

// A row: name (yellow), code and market type (white).
class QMBStockDataViewCell : public platform::UITableViewCell {
public:
    static constexpr int kNameTag = 999;
    static constexpr int kCodeTag = 998;
    static constexpr int kPlaceTag = 997;

    using platform::UITableViewCell::UITableViewCell;
    void initWithFrame(CGRect frame) override;
    void setInfoFromStockDataManage(const QMBStockDataContain& contain);
    void setSelected(bool selected, bool animated) override;
    platform::UILabel* label(int tag) const;

    QMBStockDataContain stockmanage;
};

class QMBSearchBarController : public platform::UITableViewController, public platform::UISearchBarDelegate {
public:
    QMBSearchBarController();

    void viewDidLoad() override;

    void textDidChange(platform::UISearchBar* searchBar, const std::string& text) override;
    void searchBarSearchButtonClicked(platform::UISearchBar* searchBar) override;
    void searchBarCancelButtonClicked(platform::UISearchBar* searchBar) override;

    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;

    platform::UISearchBar* searchBar() const { return m_searchBar.get(); }

    std::unique_ptr<QMBStockDataManager> m_data;

private:
    std::shared_ptr<platform::UISearchBar> m_searchBar;
};
