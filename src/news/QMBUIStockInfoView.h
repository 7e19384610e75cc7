#pragma once
// The intraday information list of the edition's stock page: a titled table
// of news, research and rating notes on the shown stock or index (Action 79
// by column id and menu site, on the information connection). The host
// gives the column headings (their count, 2 to 6, chooses the row layout)
// and then the column; each row keeps its slots in one text, each slot
// followed by "|": title, time, rating, industry, institution, target price.
// A touched row opens its article in the home page's content dialog.
//
// Every request goes out under a requester key of its own, taken when the
// column is asked for, so a reply to an earlier column can no longer fill
// the list. An error reply shows its "ErrorMessage" as the list's one row.
#include "comm/QMBCInfoBase.h"
#include "news/QMBImforItem.h"
#include "news/StockInfoRows.h"
#include "platform/RequesterKeys.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "shell/ShellPages.h"
#include "shell/QMBUIBaseTradeView.h"

#include <array>
#include <optional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBUIStockInfoView : public QMBUIBaseTradeView,
                           public QMBStockInfoList,
                           public platform::UITableViewDataSource,
                           public platform::UITableViewDelegate {
public:
    // The columns in the order of their label tags (1 to 7).
    using Column = stockinfo::Column;
    static constexpr Column kStockName = stockinfo::kStockName, kTitle = stockinfo::kTitle,
                            kGrade = stockinfo::kGrade, kTargetPrice = stockinfo::kTargetPrice,
                            kMechanism = stockinfo::kMechanism, kIndustry = stockinfo::kIndustry,
                            kTime = stockinfo::kTime;
    static constexpr int kColumns = stockinfo::kColumns;
    using ColumnFrames = std::array<CGRect, kColumns>;
    // Shown in a row that has no text.
    static constexpr const char* kNoInfo = "没有相关信息";
    static constexpr int kCellWidth = 90;
    static constexpr int kCellHeight = 31;

    // The places of the columns for a heading count (2 to 6) in a view W
    // wide, the title starting at x0; absent columns get a zero rectangle.
    // None for another count.
    static std::optional<ColumnFrames> FramesForHeadCount(int nHeads, double W, double x0);
    // The heading count a column id lays out ("10004" by whether a stock is
    // given); 0 for an id of no layout.
    static int HeadCountOfMenu(const std::string& szMenuID, bool bWithStock);

    void InitData() override;
    void initWithFrame(CGRect frame) override;
    // The base's, then the layout.
    void setFrame(CGRect frame) override;
    void LoadPageInfo(CGRect frame);
    void drawRect(CGRect rect) override;

    // QMBStockInfoList.
    using QMBUIBaseTradeView::SetStock;
    void setAyHeaderString(const std::vector<std::string>& heads) override;
    void SetStock(const StockUserInfo* pStock, const std::string& szMenuID, int nMenuSite) override;
    void setMyarray(std::vector<std::string> rows);

    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // The items of a reply by the heading count's rules.
    void getDataArray(QMBImforItemArray& items, const QMBCJyDataParse& reply);

    // Table.
    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    void willDisplayCell(platform::UITableView* tableView, platform::UITableViewCell* cell,
                         platform::NSIndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;

    void InitProgressView(CGRect rect) override;
    void InitBarRect(CGRect rect) override;

    // The key the request now out carries; 0 before the first column.
    std::int32_t CurrentRequestKey() const { return m_requestKey ? m_requestKey->value() : 0; }

    platform::UITableView* leftTableV() const { return m_table.get(); }
    const std::vector<std::string>& myarray() const { return m_myarray; }
    const QMBImforItemArray& ayInfoData() const { return m_ayInfoData; }
    QMBCInfoBase* pBaseInfo() const { return m_pBaseInfo.get(); }
    const std::vector<std::string>& ayHeaderString() const { return m_ayHeaderString; }
    platform::UILabel* headLabel(Column column) const { return m_heads[column].get(); }
    std::uint32_t m_selectRow = 0;

private:
    int headCount() const { return static_cast<int>(m_ayHeaderString.size()); }
    // The headings of the last column asked for, at their places for the
    // present width; nothing for an id of no layout.
    void placeHeadings();
    // The row's text into its cell's labels.
    void fillCell(platform::UITableViewCell& cell, int row);

    std::shared_ptr<platform::UITableView> m_table;
    std::vector<std::string> m_myarray;
    std::unique_ptr<QMBCInfoBase> m_pBaseInfo;
    QMBImforItemArray m_ayInfoData;
    std::vector<std::string> m_ayHeaderString;
    std::array<std::shared_ptr<platform::UILabel>, kColumns> m_heads;
    ColumnFrames m_rowFrames{};
    int m_headLayout = 0;  // the heading count the headings are laid out for
    std::unique_ptr<platform::RequesterKey> m_requestKey;
};
