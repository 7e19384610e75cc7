#pragma once
// The firm's portfolios as one quote list: one pseudo-stock (market type
// 18000, the portfolio's code) per portfolio, or, in the detail state, the
// component stocks of one portfolio. The view's own quote message window
// asks it for the stocks to list and hands the rows back; the view fills
// its grid and, for the one-key trade views, collects the name, code and
// one price column of every row.
#include "comm/VQDealInfoXML.h"
#include "core/StockRecords.h"
#include "market/QMBReportInfo.h"
#include "platform/RunLoop.h"
#include "portfolio/VQDealUnionStockInfo.h"
#include "quotes/QMBUIReportGridView.h"
#include "quotes/QMBUIReportListView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The owner of the view takes the report info of a chosen portfolio.
class VQUIUnionViewReportDelegate {
public:
    virtual ~VQUIUnionViewReportDelegate() = default;
    virtual void LoadPageData(const QMBReportInfo* pInfo) = 0;
};

class VQUIUnionViewReport : public QMBUIReportListView,
                            public QMBUIBaseHQViewDelegate,
                            public OnHQScrollViewSelectDelegate {
public:
    static constexpr double kMinTimerSeconds = 0.5;
    static constexpr double kReloadDelay = 0.2;
    static constexpr std::uint16_t kListReportType = 0xD000;
    static constexpr std::uint16_t kPortfolioReportType = 0xE000;
    static constexpr std::uint16_t kDetailReportType = 0xC000;
    static constexpr std::uint32_t kNextPageMenu = 1738, kPreviousPageMenu = 1739;

    VQUIUnionViewReport();
    ~VQUIUnionViewReport() override;

    void InitData();
    // The grid, made on first use, fills the view.
    void setFrame(CGRect frame) override;

    // Makes the list when absent; unless forced a non-empty one stays, else
    // it is filled again from dealXML.
    void CreateAllUnionStockInfo(bool bForce);
    // The one-key views hand over the process-wide portfolios.
    void setUnionStockList(const VQUnionStockList* list);
    int GetStockUserInfoList(StockUserInfoList* ayList) override;
    // The components of one portfolio: nID below 0 is a report type (its low
    // 12 bits the index, top bits 0xC in the detail state, 0xE otherwise),
    // else the index itself. Their number.
    int GetStockUserInfoListDetail(StockUserInfoList* ayList, std::int16_t nID);
    // Index below 0: the list (0xD000); from 0 on 0xE000 plus the index (12
    // bits); page item 10057, page type 4, current report type 100.
    static std::unique_ptr<QMBReportInfo> GetUnionReportInfo(int index, const std::string& name);
    // The list page: portfolios kept, list report info, request 0.5 s later.
    void LoadPageData();
    void InitReport(const QMBReportInfo* pInfo, bool bRequest);
    // 0 for none; 1 for a single selection; a double click is recorded (0).
    int SetStock(const StockUserInfo* pStock, bool bDoubleClick);
    int SetStockAndSendPush(const StockUserInfo* pStock);
    using QMBUIBaseHQView::SetStock;
    void OnSelectLine(platform::UIView* view, int row, int clicked) override;
    void ShowListInfoView(int row, bool bDoubleClick);
    void ShowListInfoView(int row) { ShowListInfoView(row, false); }
    void OnPageChanged(platform::UIView* view, int pageEvent) override;
    void OnTurnPageNext() override;
    void OnTurnPageBack() override;
    void LoadData() override;
    using QMBUIBaseHQViewDelegate::QMBUIBaseHQViewSetData;
    void QMBUIBaseHQViewSetData(QMBUIBaseHQView* view, const QMBReportGrid* params) override;
    void ForceReloadData();
    void SendRequest();
    // Type 0 the request timer, 1 the auto-push timer; at least 0.5 s.
    void OpenAndCloseTimer(int type, bool open, bool restart, double seconds);
    void OnDealTimer(int type);
    bool IsTimerRunning(int type) const;
    void ClearZHData();
    void OnDealCancel() { m_bDoubleClick = 0; }
    bool DealLongPress(CGPoint point) override;
    virtual void SendAutoPush() {}
    int GetPreHisTrendDate() { return -1; }
    int GetNextHisTrendDate() { return -1; }

    QMBUIReportGridView* m_pGridView() const { return m_grid.get(); }
    const std::vector<StockUserInfo>& m_pStockList() const { return m_stocks; }
    const VQUnionStockList* unionStockList() const { return m_union.get(); }
    // The parsed list reply the portfolios are read from; set by the owner.
    void setDealXML(std::shared_ptr<VQDealInfoXML> xml) { dealXML = std::move(xml); }

    std::shared_ptr<VQDealInfoXML> dealXML;
    int unionSt_HQ = 0;
    int isBuy_Pay = 0;
    int selectIndex = 0;
    int selectZHIndex = 0;
    std::vector<std::string> stockNameValueArray, stockPriceValue, stockCodeValue;
    char m_bFirst = 1;
    char m_bDoubleClick = 0;

    // A portfolio's pseudo-stock: market type 18000, the record's code and name.
    static StockUserInfo PseudoStockOf(const VQUnionStockInfo& info);

private:
    std::unique_ptr<VQUnionStockList> m_union;
    std::shared_ptr<QMBUIReportGridView> m_grid;
    std::vector<StockUserInfo> m_stocks;
    int m_firstRow = 0;
    platform::Timer m_pDelayRequestTimer, m_pDelayAutoPushTimer, m_reloadTimer;
};
