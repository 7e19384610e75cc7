#pragma once
// The information title list of the quote panels (made by the page factory
// as "QMBUIInformationViewController"): the columns or articles of its
// builder's menu id, for the builder's stock (Action 82), all columns of a
// stock (81) or the general columns (80). A sub-column opens a further
// list on the panel's own navigation; an article opens the plain-text page
// (m_nType 0) or the HTML page. An error reply shows its message in place
// of the table until the next good reply.
//
// Paging (OnTurnPageNext/Back), OnSearch and OnClickTableCellButton are
// operations for a host; no control of the list calls them.
#include "news/QMBImforItem.h"
#include "news/QMBInfoRequestPage.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/Weak.h"
#include "shell/ShellPages.h"

#include <cstdint>
#include <memory>
#include <optional>

class QMBUIInformationViewController : public QMBInfoRequestPage,
                                       public QMBInformationListPage,
                                       public platform::UITableViewDataSource,
                                       public platform::UITableViewDelegate {
public:
    static constexpr const char* kWaitingTitle = "正在请求数据，请稍候...";
    static constexpr int kMinRows = 7;
    static constexpr double kRowHeight = 36;
    static constexpr int kAccessoryTagBase = 10000;
    static constexpr int kNoSelection = 999;

    QMBUIInformationViewController();
    ~QMBUIInformationViewController() override;

    void viewDidLoad() override;
    // The base's, then table and text view take the box (44 points less
    // high when embedded).
    void ResetViewBox(CGRect rect) override;

    // ---- the title rows ----
    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    void willDisplayCell(platform::UITableView* tableView, platform::UITableViewCell* cell,
                         platform::NSIndexPath indexPath) override;
    // The cell's row, handled as a chosen row.
    void OnClickTableCellButton(platform::UITableViewCell* cell);

    // Replaces table and text view.
    void CreateTableView();
    // Posts MSG_SHOW_BUY.
    void OnSearch();
    // The next or previous page of the builder, when there is one, is asked for.
    void OnTurnPageNext();
    void OnTurnPageBack();
    // Opens the entry of the row: a sub-column list or an article page.
    void DealSelectRow(std::optional<platform::NSIndexPath> indexPath);
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // The placeholder entry alone, the table shown.
    void ClearTableView();

    // ---- the list page interface of the panels ----
    void setM_nType(int nType) override { QMBInfoRequestPage::setM_nType(nType); }
    int m_nType() const override { return QMBInfoRequestPage::m_nType(); }
    QMBCInfoBase* m_pInfoBase() override { return QMBInfoRequestPage::m_pInfoBase(); }
    // The latest-news panel sets itself; the list never calls it.
    void setDelegate(QMBInfoMenuDelegate* delegate) override { m_delegate = delegate; }
    QMBInfoMenuDelegate* delegate() const { return m_delegate.get(); }

    platform::UITableView* m_tableView() const { return m_table.get(); }
    platform::UITextView* m_pTextView() const { return m_textView.get(); }
    const QMBImforItemArray& m_myarray() const { return m_items; }
    int m_selectRow() const { return m_selected; }

private:
    void showPlaceholder();
    void showTable();
    std::shared_ptr<platform::UIView> patternBackground() const;
    void openSubColumn(const QMBImforItem& item);
    void openArticle(int row, const QMBImforItem& item);

    std::shared_ptr<platform::UITextView> m_textView;
    std::shared_ptr<platform::UITableView> m_table;
    QMBImforItemArray m_items;
    int m_selected = kNoSelection;
    platform::Weak<QMBInfoMenuDelegate> m_delegate;
};

// Registers the list with the page factory.
void InstallInformationListPage();
