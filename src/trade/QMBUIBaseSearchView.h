#pragma once
// The base of the trade query screens: one paged query, the four-pane
// result grid with a paging toolbar under it, and an optional panel beside
// or above the grid (m_nExtendViewFlag, m_nGridViewXPos, m_nGridViewYPos).
//
// Each reply of the query's own action is split into the grid's corner
// text, shown titles, first column and cells. A reply whose rows do not
// match its titles in width is not shown at all, and a reply without rows
// says "查无记录!": the grid never keeps an earlier reply's rows as if they
// were current. The row picked in the grid goes to the delegate (the
// trading workspace) as the security it holds.
//
// A concrete screen overrides InitComm: the base's first, then the query's
// action and form.
#include "platform/ui/UIToolbar.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUITradeGridView.h"
#include "trade/OnSearchViewPostMsg.h"
#include "trade/QMBUIBaseDateView.h"
#include "trade/QMBUIBaseSearchComm.h"
#include "shell/QMBUIBaseTradeView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMBUIBaseSearchView;

// What the row detail pop-up of a query screen is handed.
struct QMBSearchRowDetail {
    std::string title;
    std::int32_t nDrawFormat = 1;
    std::vector<std::string> titles;
    std::vector<std::string> row;
};

class QMBUIBaseSearchView : public QMBUIBaseTradeView,
                            public OnScrollViewSelectDelegate,
                            public CCommMsgPageData,
                            public CCommMsgInterface {
public:
    static constexpr int kRowHeight = 34;
    static constexpr int kToolbarHeight = 44;
    static constexpr int kMinGridWidth = 168;
    static constexpr int kMinGridHeight = 340;
    static constexpr int kCellWidth = 84;
    static constexpr int kMinCols = 11;
    static constexpr int kFirstColWidth = 90;
    // Toolbar buttons: four columns, the buttons in columns 2 to 4.
    static constexpr int kTagBackPage = 66;
    static constexpr int kTagLoadPage = 67;
    static constexpr int kTagNextPage = 68;
    // Panel places (m_nExtendViewFlag).
    static constexpr std::int32_t kPanelAbove = 1;
    static constexpr std::int32_t kPanelBelow = 2;
    static constexpr std::int32_t kPanelLeft = 0x10;

    static constexpr const char* kNoRecord = "查无记录!";
    static constexpr const char* kFilteredDone = "处理成功";
    // Said when a reply's rows do not match its titles; the grid is emptied.
    static constexpr const char* kMalformedReply = "查询结果格式有误，请刷新重试。";
    static constexpr const char* kYingKuiTitle = "盈亏";

    // The start option "--row-detail": the screens of the pages with a row
    // detail get a toolbar button that opens it (no other control does).
    static constexpr int kTagDetail = 69;
    static constexpr const char* kDetailTitle = "详细";
    static void SetDetailButtonShown(bool shown);

    // The row detail pop-up; until it is installed, OnDetail opens nothing.
    using RowDetailOpener = std::function<void(QMBUIBaseSearchView& screen, const QMBSearchRowDetail& detail)>;
    static void SetRowDetailOpener(RowDetailOpener opener);

    QMBUIBaseSearchView() = default;
    ~QMBUIBaseSearchView() override;

    void InitData() override;
    // The parent's, the layout (redrawn), and the query when there is none.
    void setFrame(CGRect frame) override;
    // A new query with both delegates, the shared arrays and the rows per page.
    virtual void InitComm();
    // Rows shown and asked per page; ignored unless above 0.
    void setMaxShowRows(std::int32_t rows);
    std::int32_t maxShowRows() const { return m_maxShowRows; }
    // The fund pages filter by code: the rows per page follow the page type.
    void setPageType(std::int32_t nPageType) override;

    virtual void LayoutSearchView(bool bRedraw);
    virtual void GetDataFromReceivedData() {}
    virtual void CreateAllViews();
    bool IsNeedFilterQuest() const;
    static bool IsNeedFilter(const char* szCode);
    // The paging toolbar; recreated with bRecreate, else only moved.
    virtual void CreateToolbar(bool bRecreate, CGRect frame);
    // A screen's own toolbar in place of the paging one: recreated with
    // bRecreate, else only moved; a new one carries the items makeItems gives.
    void CreateOwnToolbar(bool bRecreate, CGRect frame,
                          const std::function<std::vector<std::shared_ptr<platform::UIBarButtonItem>>()>& makeItems);
    virtual void GetArrayDataFromReceivedData();
    void ClearSubViewArray();

    // From the grid.
    void OnSelectLine(platform::UIView* view, int row) override;
    void OnSelectLine(platform::UIView* view, int row, int clicked) override;
    void OnTurnPageBack() override { BackPage(); }
    void OnTurnPageNext() override { NextPage(); }

    // From the query.
    void OnRecvData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) override;
    void OnDealSearchDataEx(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) override;
    bool AnswersNeedLoginout() const override { return true; }
    void OnNeedLoginout(int nCount) override { QMBUIBaseTradeView::OnNeedLoginout(nCount); }
    void OnRecvData() override { OnRecvDataState(); }
    void OnSendData() override { OnSendDataState(); }
    void OnDealError(std::int32_t nErrorNo) override;

    virtual void viewDidLoad();
    // The query registers, not the screen; appearing loads the first page
    // unless a reply is awaited.
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The row detail pop-up of the selected data row on the fund-collection,
    // allocation and transfer-log pages.
    virtual void OnDetail();
    // 4 when the toolbar's fifth item acts, else 0.
    virtual int IsHaveOperator() const;

    // Behind the trade-login gate, the query's own.
    virtual void LoadPage();
    virtual void NextPage();
    virtual void BackPage();

    // The overlay covers the grid and the toolbar; the strip lies along the
    // grid's lower edge.
    void InitProgressView(CGRect rect) override;
    void InitBarRect(CGRect rect) override;
    CGRect ProgressBarRect() const { return m_barRect; }
    void ClearInterface() override;
    // The query's confirmed requests are let go with the view's.
    void EmptyConfirmed() override;

    platform::UIToolbar* m_pToolbar() const { return m_toolbar.get(); }
    const std::shared_ptr<QMBSearchRows>& m_ayGridData() const { return m_rows; }
    const std::shared_ptr<QMBSearchTitles>& m_ayTitleData() const { return m_titles; }
    std::int32_t m_nSelectRow() const { return m_selectRow; }
    void setM_nSelectRow(std::int32_t n) { m_selectRow = n; }
    const std::vector<std::string>& m_ayHeaderData() const { return m_header; }
    const std::string& m_nsTopLeftData() const { return m_topLeft; }
    const QMBSearchRows& m_ayScrollerData() const { return m_cells; }
    const std::vector<std::string>& m_ayFirstColData() const { return m_firstCol; }
    QMBUIBaseSearchComm* m_pComm() const { return m_comm.get(); }
    QMBUITradeGridView* m_pGridView() const { return m_grid.get(); }

    std::int32_t m_nExtendViewFlag = 0;
    std::int32_t m_nGridViewYPos = 0;
    std::int32_t m_nGridViewXPos = 0;
    std::int32_t m_nDrawInFirstCol = 0;
    std::int32_t m_nNotDrawIndex = -1;
    std::int32_t m_nYingKui = -1;
    std::int32_t m_nDrawFormat = 1;
    std::int32_t m_nCodeIndex = -1;
    platform::Weak<OnSearchViewPostMsg> delegate;
    std::int32_t m_nGridHeight = -1;

    // The trade login the page's requests belong to (stock outside the ranges).
    std::int32_t QueryLoginType() const;

protected:
    // Gives the query the screen's delegates, arrays and rows per page.
    void AttachComm(std::unique_ptr<QMBUIBaseSearchComm> comm);
    // The grid's rectangle by the panel flag.
    CGRect GridFrame() const;
    // Empties the display and the rows, says why.
    void ShowMalformedReply();
    // A screen's own build of the shown texts: corner, titles, cells, first
    // column and the profit-and-loss place among the shown titles. The grid
    // shows them at the next CreateAllViews.
    void SetShownContent(std::string corner, std::vector<std::string> header, QMBSearchRows cells,
                         std::vector<std::string> firstCol, std::int32_t yingKui);
    // The text a cell of a data row shows: its value, or, for a cell without
    // one (empty, or bytes that do not decode), what the server's bytes read
    // as; one blank for nothing.
    std::string ShownCell(std::size_t row, std::size_t column) const;
    // What the grid shows of a cell: ShownCell, unless a screen names the
    // server's codes in words.
    virtual std::string GridCell(std::size_t row, std::size_t column) const { return ShownCell(row, column); }

private:
    // Rows per page of the query: 200 on the fund pages.
    std::int32_t RowsPerPage() const;

    std::shared_ptr<platform::UIToolbar> m_toolbar;
    std::shared_ptr<QMBSearchRows> m_rows = std::make_shared<QMBSearchRows>();
    std::shared_ptr<QMBSearchTitles> m_titles = std::make_shared<QMBSearchTitles>();
    std::shared_ptr<QMBSearchRows> m_shownRows = std::make_shared<QMBSearchRows>();
    std::string m_topLeft;
    QMBSearchRows m_cells;
    std::vector<std::string> m_header;
    std::vector<std::string> m_firstCol;
    std::int32_t m_selectRow = 0;
    std::unique_ptr<QMBUIBaseSearchComm> m_comm;
    std::shared_ptr<QMBUITradeGridView> m_grid;
    std::int32_t m_maxShowRows = 10;
    CGRect m_barRect = CGRectZero;
};

// A dated query: the date range bar, 84 high across the top, supplies the
// dates of each first page.
class QMBUIBaseSearchViewEx : public QMBUIBaseSearchView, public QMBUIBaseDateViewDelegate {
public:
    static constexpr int kDateBarHeight = 84;

    void InitData() override;
    // The bar's dates into the query, then the base's.
    void LoadPage() override;
    void LayoutSearchView(bool bRedraw) override;

    QMBUIBaseDateView* m_pDateView() const { return m_dateView.get(); }

private:
    std::shared_ptr<QMBUIBaseDateView> m_dateView;
};
