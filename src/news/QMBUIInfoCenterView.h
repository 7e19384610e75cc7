#pragma once
// A list pane of the plain news centre (the centre list and the sub-column
// list beside it): a title bar with the list's name and up and down
// buttons over a table at least 20 rows high.
#include "news/QMBImforItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseView.h"

#include <cstdint>
#include <memory>

class QMBUIInfoCenterView;

class QMBUIInfoCenterViewDealEvent : public virtual platform::Trackable {
public:
    // A list row within the list was chosen.
    virtual void DealCenterSelectRow(platform::UITableView* tableView, platform::NSIndexPath indexPath) {
        (void)tableView, (void)indexPath;
    }
    // The pane's up or down button was tapped.
    virtual void DealCenterViewButton(QMBUIInfoCenterView* view, platform::UIButton* button) {
        (void)view, (void)button;
    }

protected:
    ~QMBUIInfoCenterViewDealEvent() override = default;
};

class QMBUIInfoCenterView : public QMBUIBaseView,
                            public platform::UITableViewDataSource,
                            public platform::UITableViewDelegate {
public:
    static constexpr int kMinRows = 20;
    static constexpr double kRowHeight = 44;
    static constexpr double kBarHeight = 44;
    static constexpr int kAccessoryTag = 10000;

    void setFrame(CGRect frame) override;
    // Builds the bar, its buttons and the table once, and frames them for
    // the pane's size every time.
    void LoadPageInfo();
    // Nil is ignored; otherwise the first row becomes the selected one.
    void setMyarray(const QMBImforItemArray* items);
    const QMBImforItemArray& myarray() const { return m_items; }
    void upPage();
    void downPage();

    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;

    std::shared_ptr<platform::UINavigationBar> navBar;
    std::shared_ptr<platform::UIImageView> navImage;
    std::shared_ptr<platform::UITableView> centerTableV;
    std::shared_ptr<platform::UILabel> navBarLabel;
    std::shared_ptr<platform::UIButton> upButton;
    std::shared_ptr<platform::UIButton> downButton;
    std::uint32_t m_selectRow = 0;
    platform::Weak<QMBUIInfoCenterViewDealEvent> delegate;

private:
    QMBImforItemArray m_items;
};
