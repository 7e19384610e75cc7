#pragma once
// The quote view that hosts the stock-list engine of a quote list page. It
// owns the page's report descriptor and the quote message window on the
// stock list page, loads the descriptor into the window's list model and,
// whenever the model has a page of rows, hands the model's grid to its
// delegate (the list page, which fills the report grid lying over this
// view). It draws nothing itself and leaves touches to that grid.
//
// It also changes the watchlist and clears the recently viewed list, and
// loads again the list it shows when that was the one changed; as the top
// quote view it is what the dispatcher's clearing of the recent list reaches.
#include "market/QMBCReportBase.h"
#include "market/QuoteHost.h"
#include "shell/QMBUIBaseHQView.h"

#include <cstdint>
#include <memory>

class QMBCCommMsgBase;
class QMBReportInfo;

// A host of the list view that also supplies the stocks of a list the view
// supplies itself (report kind 100).
class QMBUIReportListViewDelegate : public QMBUIBaseHQViewDelegate {
public:
    // Appends copies of the stocks; their count.
    virtual int GetStockUserInfoList(StockUserInfoList* ayList) {
        (void)ayList;
        return 0;
    }
};

class QMBUIReportListView : public QMBUIBaseHQView, public QMBReportListHost {
public:
    QMBUIReportListView() = default;
    ~QMBUIReportListView() override = default;

    // As from an interface file: the base's, and a new empty descriptor.
    void initWithCoder(CGRect frame);

    // Makes the window once, on the quote connection manager, over the
    // rectangle; with bRefresh it asks for the view's list at once.
    void NewDispObject(const QMBCOrvRect& rect, bool bRefresh);
    // The same over a view rectangle, as the quote views are asked.
    void NewDispObject(CGRect rect, int bRefresh) override;
    // The same on another connection manager (none: it only draws).
    void NewDispObject(const QMBCOrvRect& rect, bool bRefresh, QMBCCommMsgBase* pManager);
    // Keeps a copy of the descriptor (none ignored); once the window exists
    // a valid one becomes its start page and its model's list.
    void setReportInfo(const QMBReportInfo* pInfo);
    const QMBReportInfo* m_riReportInfo() const { return m_info.get(); }
    bool IsUserStock() const;
    bool IsRectBrowse() const;
    // Mode 0 asks first (the base's question); any other mode changes,
    // stores and reports the list at once (-1 add, -2 delete, else toggle),
    // and a shown watchlist is loaded and asked for again. Nothing without
    // a window.
    void AddDelUserStock(int nMode, const StockUserInfo* pStock, int nIdx, int nPrompt) override;
    // Empties the recent list; a shown recent list is loaded and asked for again.
    void ClearRecentList() override;
    // The window's list model, or none.
    QMBCReportBase* GetReport() const;

    // What the engine asks (QMBReportListHost): the grid after a page
    // arrived; the stocks of a list the view supplies; a combined ranking's
    // groups. Views that supply their own lists override the first two.
    void LoadData() override;
    int GetStockUserInfoList(StockUserInfoList* ayList) override;
    void HandleReportData(const char* pBlock, std::int32_t nLen, int winIndex) override;

    // The grid lying over the view takes the touches and draws the list.
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    bool DealLongPress(CGPoint point) override;
    void drawRect(CGRect rect) override;

private:
    // The window's start page and its model follow the descriptor (a valid one only).
    void applyReportInfo();
    // The model loads the start page again and asks for it.
    void reloadStartPage();

    std::unique_ptr<QMBReportInfo> m_info;
};
