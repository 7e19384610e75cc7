#pragma once
// The ordering centre's package search pane: a title, a search bar and a
// table of found packages, one 84-point row each with the package's name,
// description and an order button that asks the centre for the package's
// ordering page. The search button hands the bar's text to the centre.
#include "home/ordercenter/VQPLSearchData.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseView.h"

#include <memory>
#include <string>

class ServiceSearchDelegate : public virtual platform::Trackable {
public:
    virtual void OnStartSearch(const std::string& text) { (void)text; }
    virtual void JumpToOrderPage(const std::optional<std::string>& pkgId, const std::optional<std::string>& pkgType) {
        (void)pkgId;
        (void)pkgType;
    }

protected:
    ~ServiceSearchDelegate() override = default;
};

// One result row: name, description and order button, laid out by the
// cell's size on every frame change.
class VQPLMyTableViewCell : public platform::UITableViewCell {
public:
    explicit VQPLMyTableViewCell(const std::string& reuseIdentifier);
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;

    std::shared_ptr<platform::UILabel> myLabel1;   // package name
    std::shared_ptr<platform::UILabel> myLabel2;   // description
    std::shared_ptr<platform::UIButton> myButton1;  // order button

private:
    void layoutParts(CGSize size);
};

// A search bar that draws no background; no page makes one.
class VQPLMyUISearchBar : public platform::UISearchBar {
public:
    void initWithFrame(CGRect frame) override;
};

class ServiceSearchSubView : public QMBUIBaseView,
                             public platform::UISearchBarDelegate,
                             public platform::UITableViewDataSource,
                             public platform::UITableViewDelegate {
public:
    static constexpr double kRowHeight = 84;
    static constexpr int kOrderButtonTag = 30000;

    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    void adjustView(CGRect frame);
    // The rows to show (the page's own array); none is ignored.
    void setMyArray(const std::shared_ptr<VQPLSearchDataArray>& rows);

    ServiceSearchDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(ServiceSearchDelegate* delegate) { m_delegate = delegate; }

    void OnOrderButtonClicked(platform::UIButton* sender);

    // Search bar.
    void searchBarSearchButtonClicked(platform::UISearchBar* searchBar) override;
    void searchBarCancelButtonClicked(platform::UISearchBar* searchBar) override;
    // Table.
    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;

    bool bInit = false;
    std::shared_ptr<platform::UIImageView> backGroundImage;
    std::shared_ptr<platform::UITableView> searchTableView;
    int nTableWidth = 0;
    int nTableHeight = 0;
    std::shared_ptr<platform::UISearchBar> theSearchBar;
    std::shared_ptr<VQPLSearchDataArray> pkgArray;
    std::shared_ptr<platform::UILabel> titleLabel;

private:
    platform::Weak<ServiceSearchDelegate> m_delegate;
};
