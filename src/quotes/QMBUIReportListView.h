#pragma once
// The hosting view of a quote list page: it owns the page's quote message
// window (made on the stock list page), hands the list's grid to its
// delegate after every answer, asks the delegate for the stocks of a list
// it supplies and passes the groups of a combined ranking on to it. Touches
// go to the window: a horizontal or vertical swipe as arrow key 37 to 40, a
// double tap opens the time-share page of the current row.
//
// The list screens are its delegate; without one (or when the delegate does
// not draw the grid itself) the view draws a plain grid: a header row of the
// column names and the cells of the active page in their colours.
#include "market/QMBCReportBase.h"
#include "market/QuoteHost.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBCMsgWnd;
class QMBCCommMsgBase;
class QMBReportInfo;
class QMBUIReportListView;

class QMBUIReportListViewDelegate : public virtual platform::Trackable {
public:
    // The list's grid after an answer; true when the delegate draws it.
    virtual bool reportListViewLoadData(QMBUIReportListView* view, const QMBReportGrid& grid) {
        (void)view;
        (void)grid;
        return false;
    }
    // Appends copies of the stocks of the list the screen supplies; their count.
    virtual int GetStockUserInfoList(StockUserInfoList* ayList) {
        (void)ayList;
        return 0;
    }
    // One combined-ranking group (24-byte head, 16-byte entries), winIndex 0-8.
    virtual void HandleReportData(const char* pBlock, std::int32_t nLen, int winIndex) {
        (void)pBlock;
        (void)nLen;
        (void)winIndex;
    }
};

class QMBUIReportListView : public platform::UIView,
                            public QMBHQHostView,
                            public QMBProcessBarView,
                            public QMBReportListHost {
public:
    QMBUIReportListView();
    ~QMBUIReportListView() override;

    // Makes the window on the stock list page, bound to the quote connection
    // manager (none: it only draws), in the view's bounds; it starts with the
    // view's descriptor when that is valid. Nothing when it exists.
    void CreateMsgWnd(QMBCCommMsgBase* pManager);
    // The same over the rectangle, on the quote connection; with bRefresh
    // the window asks for data at once.
    void NewDispObject(const QMBCOrvRect& rect, bool bRefresh);
    // Keeps a copy of the descriptor (none ignored); once the window exists
    // a valid one becomes its start page and its model's list.
    void setReportInfo(const QMBReportInfo* pInfo);
    const QMBReportInfo* m_riReportInfo() const { return m_info.get(); }
    // setReportInfo, the grid to the delegate; with bRequest asks the server
    // for the first page.
    void InitReport(const QMBReportInfo* pInfo, bool bRequest);
    bool IsUserStock() const;
    bool IsRectBrowse() const;
    // Changes, stores and reports the list (-1 add, -2 delete, else toggle);
    // a shown watchlist is loaded and asked for again. Mode 0 (ask first)
    // does nothing here: the quote views ask.
    void AddDelUserStock(int nMode, const StockUserInfo* pStock, int nIdx, int nPrompt);
    // Empties the recent list; the shown recent list is loaded and asked for again.
    void ClearRecentList();
    QMBCMsgWnd* GetMsgWnd() const { return m_pMsgWnd.get(); }
    QMBCReportBase* GetReport() const;
    void setDelegate(QMBUIReportListViewDelegate* delegate) { m_delegate = delegate; }

    // QMBReportListHost
    void LoadData() override;
    int GetStockUserInfoList(StockUserInfoList* ayList) override;
    void HandleReportData(const char* pBlock, std::int32_t nLen, int winIndex) override;
    // QMBHQHostView, QMBProcessBarView
    void setNeedsDisplay() override { platform::UIView::setNeedsDisplay(); }
    void StarProcessBar(int nFlag) override;
    void StopProcessBar() override;
    bool IsLoading() const { return m_bLoading; }

    // The codes registered for push last (the active page's).
    const CodeList& PushedCodes() const { return m_pushed; }

    void drawRect(CGRect rect) override;
    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void setFrame(CGRect frame) override;

    // Geometry of the plain grid.
    static constexpr int kHeaderHeight = 30;
    static constexpr int kRowHeight = 28;
    static constexpr int kSwipeDistance = 40;

private:
    void registerPushes();
    // The start page and the model follow the descriptor (a valid one only).
    void applyReportInfo();
    void reloadStartPage();
    std::unique_ptr<QMBReportInfo> m_info;
    void drawGrid(const QMBReportGrid& grid);

    std::unique_ptr<QMBCMsgWnd> m_pMsgWnd;
    platform::Weak<QMBUIReportListViewDelegate> m_delegate;
    bool m_bLoading = false;
    bool m_bDelegateDraws = false;
    CGPoint m_touchStart{};
    CodeList m_pushed;
};
