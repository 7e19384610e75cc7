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
    // manager (none: it only draws), in the view's bounds.
    void CreateMsgWnd(QMBCCommMsgBase* pManager);
    // Loads the descriptor; with bRequest asks the server for the first page.
    void InitReport(const QMBReportInfo* pInfo, bool bRequest);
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
    void drawGrid(const QMBReportGrid& grid);

    std::unique_ptr<QMBCMsgWnd> m_pMsgWnd;
    platform::Weak<QMBUIReportListViewDelegate> m_delegate;
    bool m_bLoading = false;
    bool m_bDelegateDraws = false;
    CGPoint m_touchStart{};
    CodeList m_pushed;
};
