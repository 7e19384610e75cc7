#pragma once
// The stock trading menu's query screens: funds, positions, today's orders
// and the order-cancelling screen, today's trades, shareholder accounts,
// history trades, allotment numbers, fund flow and deliveries. Each sets its
// query's action and form; the two order screens add the cancel.
#include "platform/ui/UIAlertView.h"
#include "trade/HeldCancel.h"
#include "trade/QMBUIBaseSearchView.h"
#include "trade/TradePages.h"

#include <cstdint>
#include <optional>
#include <string>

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
// confirmation, "确定" sends the cancel through the screen's query, whose
// reply shows its message and reloads the first page.
//
// The order a confirmation names is held from the moment it opens: a late
// reply to the screen's own query selects row 0 again, and the cancel must
// still go to the order the user confirmed.
class QMBUISearchDRWTView : public QMBUIBaseSearchView, public platform::UIAlertViewDelegate {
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
    // Modes of GetOperatorAndShowMessage.
    static constexpr int kModeConfirm = 0;
    static constexpr int kModeRequest = 1;

    void InitComm() override;
    void InitData() override;
    void CreateToolbar(bool bRecreate, CGRect frame) override;
    using QMBUIBaseSearchView::OnRecvData;
    // The query's column numbers (and the first row's code), then the base's.
    void OnRecvData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) override;
    // Mode 0: the confirmation text of the selected order into strMessage,
    // and that order held for the cancel; mode 1: the cancel request of the
    // held order (else the selected one) with the key nKey. 1 when something
    // was written.
    int GetOperatorAndShowMessage(int nMode, QMBCHqDataBuffer* strMessage, std::int32_t nKey);
    // "撤单": behind the login gate, the confirmation of the selected order.
    virtual void Operator();
    // "确定" sends the cancel of the held order; "取消" lets it go.
    void alertView(platform::UIAlertView* alertView, int clickedButtonIndex) override;
    // Lets the held order go (a confirmation answered with "取消").
    void ForgetHeldOrder() { m_held.Drop(); }

    std::int32_t m_nDrawIndex = -1;
    std::int32_t m_nContactIndex = -1;
    std::int32_t m_nAccountIndex = -1;
    std::int32_t m_nStockIndex = -1;
    std::optional<std::string> m_sStockCode;

protected:
    // The tag of the toolbar's button at index 0 to 3 (its columns and place).
    virtual int ToolbarTag(int nIndex) const { return kTagRefresh + nIndex; }

private:
    // One order as a confirmation named it (UTF-8, no blank cells).
    struct HeldOrder {
        std::string account;
        std::string contract;
        std::string code;
    };
    // The selected data row as an order; none when it cannot be cancelled
    // (says "该委托不可撤！" for a "否" row on the cancelling page).
    std::optional<HeldOrder> SelectedOrder(bool bWarn) const;

    HeldCancel<HeldOrder> m_held;
};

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

class QMBUISearchGDZLView : public QMBUIBaseSearchView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kShareholderQuery;
    void InitComm() override;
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
