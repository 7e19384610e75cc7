#pragma once
// The stock trading menu's query screens: funds, positions, today's orders
// and the order-cancelling screen, today's trades, shareholder accounts,
// history trades, allotment numbers, fund flow and deliveries. Each sets its
// query's action and form; the two order screens add the cancel.
#include "shell/QMBConfirmedRequests.h"
#include "trade/QMBUIBaseSearchView.h"
#include "trade/TradePages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Funds (3821) and the fund allocation flow (3816): one class, the action by
// the page it is built for.
class QMBUISearchFundView : public QMBUIBaseSearchView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kMoneyQuery;
    static constexpr std::uint32_t kAllocationPageType = tradepage::kAllocationQuery;
    static constexpr const char* kAction = "116";
    static constexpr const char* kAllocationAction = "197";
    void InitComm() override;
    // A screen moved to the other page asks that page's action.
    void setPageType(std::int32_t nPageType) override;

private:
    static const char* ActionOfPage(std::int32_t nPageType);
};

class QMBUISearchStockView : public QMBUIBaseSearchView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kPositionQuery;
    void InitComm() override;
};

// Today's orders, with the cancel of the chosen order: "撤单" asks for the
// confirmation, "确定" sends the cancel through the query's confirmed-request
// service under the query's key; its reply shows its message and reloads
// the first page.
//
// The order a confirmation names is held from the moment it opens: a late
// reply to the screen's own query selects row 0 again, and the cancel must
// still go to the order the user confirmed. Only a confirmed order is ever
// cancelled: nothing reads the selected row at "确定".
class QMBUISearchDRWTView : public QMBUIBaseSearchView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kTodayOrderQuery;
    static constexpr const char* kAction = "113";
    // Toolbar buttons: four columns.
    static constexpr int kTagRefresh = 65;
    static constexpr int kTagBack = 66;
    static constexpr int kTagNext = 67;
    static constexpr int kTagOperator = 68;
    static constexpr const char* kConfirmCancel = "您确定对所选委托进行撤单处理吗？";
    static constexpr const char* kNotCancellable = "该委托不可撤！";
    // What a cancel says when its connection closed or could not be made,
    // when its confirmation was let go, while another still waits, and when
    // it went and its answer did not come.
    static constexpr const char* kCancelNotSent = "撤单未能发出：交易连接已断开，请稍后重新撤单！";
    static constexpr const char* kCancelNotConnected = "撤单未能发出：无法连接交易服务器，请检查网络后重新撤单！";
    static constexpr const char* kCancelStale = "该确认已失效，撤单未发出，请重新撤单！";
    static constexpr const char* kCancelWaiting = "上一笔撤单尚未发出，请稍后再试！";
    static constexpr const char* kCancelUnknown = "撤单已发出，但未收到应答，结果未知：请到当日委托查看，勿重复撤单！";

    // One order as a confirmation names it (UTF-8, no blank cells).
    struct HeldOrder {
        std::string account;
        std::string contract;
        std::string code;
    };

    void InitComm() override;
    void InitData() override;
    void CreateToolbar(bool bRecreate, CGRect frame) override;
    using QMBUIBaseSearchView::OnRecvData;
    // The query's column numbers (and the first row's code), then the base's.
    void OnRecvData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) override;
    static constexpr const char* kNoLongerListed = "该委托已不在委托列表中，未撤单！";

    // The selected data row as an order; none when it cannot be cancelled
    // (says "该委托不可撤！" for a "否" row on the cancelling page).
    std::optional<HeldOrder> SelectedOrder(bool bWarn) const;
    // The same for a row of this query's columns.
    std::optional<HeldOrder> OrderOfRow(const std::vector<std::string>& row, bool bWarn) const;
    // The order is a row of the page as it is now (account and contract).
    bool Lists(const HeldOrder& order) const;
    // The confirmation text of an order.
    static std::string CancelText(const HeldOrder& order);
    // The cancel request of the order under the key nKey, as page nPage
    // writes it (the margin cancel on the margin pages); false when a cell
    // cannot go into a request line.
    static bool WriteCancel(const HeldOrder& order, std::int32_t nPage, std::int32_t nKey, QMBMoneyRequest& request);
    // Opens the cancel confirmation of the order (the selected one when
    // none is given) on the service, which sends it under a key of its own;
    // screen names who confirms. False when nothing can be cancelled.
    template <class Screen>
    bool ConfirmCancel(const Screen* screen, QMBConfirmedRequests& service,
                       std::optional<HeldOrder> order = std::nullopt);
    // "撤单": behind the login gate, the confirmation of the selected order.
    virtual void Operator();
    // A cancel confirmed from a pop-up over this page goes with the page.
    void EmptyConfirmed() override;

    std::int32_t m_nDrawIndex = -1;
    std::int32_t m_nContactIndex = -1;
    std::int32_t m_nAccountIndex = -1;
    std::int32_t m_nStockIndex = -1;
    std::optional<std::string> m_sStockCode;

protected:
    // The tag of the toolbar's button at index 0 to 3 (its columns and place).
    virtual int ToolbarTag(int nIndex) const { return kTagRefresh + nIndex; }

private:
    // The services of others (the row-detail pop-up) that confirmed a cancel
    // of this page's orders.
    std::vector<std::pair<platform::LifetimeWatch, QMBConfirmedRequests*>> m_lent;

};

template <class Screen>
bool QMBUISearchDRWTView::ConfirmCancel(const Screen* screen, QMBConfirmedRequests& service,
                                        std::optional<HeldOrder> order) {
    if (!order) order = SelectedOrder(true);
    if (!order) return false;
    if (QMBUIBaseSearchComm* query = m_pComm(); !query || &service != &query->Confirmed()) {
        std::erase_if(m_lent, [](const auto& lent) { return !lent.first.alive(); });
        m_lent.emplace_back(service.Life(), &service);
    }
    QMBConfirmation confirmation;
    confirmation.message = CancelText(*order);
    confirmation.texts.notSent = kCancelNotSent;
    confirmation.texts.notConnected = kCancelNotConnected;
    confirmation.texts.stale = kCancelStale;
    confirmation.texts.waiting = kCancelWaiting;
    confirmation.texts.unknown = kCancelUnknown;
    // "确定" writes the cancel at once.
    confirmation.delay = 0;
    // The page and the order are read now: "确定" writes what was shown.
    return service.Confirm(screen, std::move(confirmation),
                           [order = std::move(*order), page = pageType()](QMBMoneyRequest& request) {
                               return WriteCancel(order, page, request.Key(), request);
                           });
}

// The order-cancelling page: today's orders that may be cancelled.
class QMBUISearchWithdrawView : public QMBUISearchDRWTView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kStockWithdraw;
    static constexpr const char* kAction = "152";
    void InitComm() override;
};

class QMBUISearchDRCJView : public QMBUIBaseSearchView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kTodayTradeQuery;
    void InitComm() override;
};

// The shareholder accounts: the account kinds the server sends as codes
// ("SHACCOUNT") show under the names of the login's table ("上海A股").
class QMBUISearchGDZLView : public QMBUIBaseSearchView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kShareholderQuery;
    void InitComm() override;

protected:
    std::string GridCell(std::size_t row, std::size_t column) const override;
};

// The dated screens: the dates are the bar's, copied before each first page.
class QMBUISearchLSCJView : public QMBUIBaseSearchViewEx {
public:
    static constexpr std::uint32_t kPageType = tradepage::kHistoryTradeQuery;
    void InitComm() override;
};

class QMBUISearchPHView : public QMBUIBaseSearchViewEx {
public:
    static constexpr std::uint32_t kPageType = tradepage::kAllotmentQuery;
    void InitComm() override;
};

class QMBUISearchFundLSView : public QMBUIBaseSearchViewEx {
public:
    static constexpr std::uint32_t kPageType = tradepage::kMoneyFlowQuery;
    void InitComm() override;
};

class QMBUISearchJGView : public QMBUIBaseSearchViewEx {
public:
    static constexpr std::uint32_t kPageType = tradepage::kDeliveryQuery;
    void InitComm() override;
};

// Gives the trading workspace's page factory the makers of these screens,
// and the query screens their row detail pop-up.
void RegisterStockQueryScreens();
