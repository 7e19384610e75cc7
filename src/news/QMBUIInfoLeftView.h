#pragma once
// The menu pane of the plain news centre: one table of the first-level
// columns, at least 15 rows high (the rows past the menu are blank and
// choose nothing).
#include "news/QMBImforItem.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseView.h"

#include <cstdint>
#include <memory>

class QMBUIInfoLeftViewDealEvent : public virtual platform::Trackable {
public:
    // A menu row within the menu was chosen.
    virtual void DealLeftSelectRow(platform::UITableView* tableView, platform::NSIndexPath indexPath) {
        (void)tableView, (void)indexPath;
    }

protected:
    ~QMBUIInfoLeftViewDealEvent() override = default;
};

class QMBUIInfoLeftView : public QMBUIBaseView,
                          public platform::UITableViewDataSource,
                          public platform::UITableViewDelegate {
public:
    static constexpr int kMinRows = 15;
    static constexpr double kRowHeight = 44;

    void setFrame(CGRect frame) override;
    // Builds the table once; later frames leave it where it is.
    void LoadPageInfo();
    // Nil is ignored; the rows are reloaded.
    void setMyarray(const QMBImforItemArray* items);
    const QMBImforItemArray& myarray() const { return m_items; }

    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;

    std::shared_ptr<platform::UITableView> leftTableV;
    std::uint32_t m_selectRow = 0;
    platform::Weak<QMBUIInfoLeftViewDealEvent> delegate;

private:
    QMBImforItemArray m_items;
};
