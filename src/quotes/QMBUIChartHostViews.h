#pragma once
// The plain chart host views: each builds its quote message window once,
// choosing only the display mode of the window's quote panel and the menu id
// of its first page; everything else is the quote view base's.
#include "shell/QMBUIBaseHQView.h"

#include <cstdint>
#include <string>

// Builds the view's window once: on g_pComm, in the display mode, created over
// the rectangle for the view's own stock with exactly the menu id given (0
// included), requesting at once when bRefresh is set, then drawing into the
// view. Auto-push is set before Create.
void BuildHostMsgWnd(QMBUIBaseHQView* view, CGRect rect, int bRefresh, std::int16_t nDisplayMode,
                     std::uint32_t nMenuID, bool bAutoPush = true);

// Display mode 15; menu id 2675 when nMenuID is set, else 0.
class QMBUIDetailView : public QMBUIBaseHQView {
public:
    void NewDispObject(CGRect rect, int bRefresh) override;
    int nMenuID = 0;
};

// The history time-share: display mode 5, page type 18.
class QMBUIHistoryTrendView : public QMBUIBaseHQView {
public:
    void NewDispObject(CGRect rect, int bRefresh) override;
    int nMenuID = 0;
    std::int32_t lPreDate = 0;
    StockUserInfo* pPreStock = nullptr;
};

// The horizontal K-line: display mode 10, the K-line page.
class QMBUIKLineHorView : public QMBUIBaseHQView {
public:
    void NewDispObject(CGRect rect, int bRefresh) override;
};

// The quote panel in the display mode the creator chose (2 by default).
class QMBUIStockDetailView : public QMBUIBaseHQView {
public:
    ~QMBUIStockDetailView() override;
    void NewDispObject(CGRect rect, int bRefresh) override;
    int nMenuID = 0;
    int m_ShowNowAndTrace = 2;
};

// The scrolling index strip: display mode 13, no auto-push.
class QMBUIScrolReportView : public QMBUIStockDetailView {
public:
    void NewDispObject(CGRect rect, int bRefresh) override;
    // Starts the window's scrolling report object.
    void InitData() override;
};

// The time-share page (or the page of a preset menu id).
class QMBUIStockTrendViewEx : public QMBUIBaseHQView {
public:
    ~QMBUIStockTrendViewEx() override;
    void NewDispObject(CGRect rect, int bRefresh) override;
    int nMenuID = 0;
};

// The stock's name (empty without a record or a name) and its code characters.
std::string StockNameOf(const StockUserInfo* pStock);
std::string StockCodeOf(const StockUserInfo* pStock);

// Takes the view's window off the quote connection.
void RemoveHostMsgWnd(QMBUIBaseHQView* view);
