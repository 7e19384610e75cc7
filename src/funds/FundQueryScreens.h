#pragma once
// The fund query pages of the trading workspace: the day's fund orders and
// the cancellable ones with the fund-order cancel (141), the history of
// fund orders and trades, the fund shares and the fund accounts.
//
// The orders pages show the cancellable flag as "是" or "否"; "撤单" asks
// for a confirmation (tag 4) naming the fund, and "确定" hands the cancel
// 0.1 s later to the query's confirmed-request service, which sends it
// under the query's key ahead of any page; its reply shows its message and
// reloads the first page. The order a confirmation names is held from the
// moment it opens, so a reply that lands meanwhile (and selects row 0
// again) cannot turn the cancel to another order; nothing reads the
// selection at "确定". A row that cannot make the cancel opens no
// confirmation and says why.
//
// The shares query learns the columns the dividend-mode page needs.
#include "shell/QMBConfirmedRequests.h"
#include "trade/QMBUIBaseSearchView.h"
#include "trade/TradePages.h"

#include <cstdint>
#include <optional>
#include <string>

// The day's fund orders: the flag column as "是"/"否"; a reply of another
// action (the cancel) shows its message and reloads.
class QMBUIFundSearchDRWTComm : public QMBUIBaseSearchComm {
public:
    void DealOtherSearchData(const QMBCJyDataParse* pParse) override;
    void DealOtherData(const QMBCJyDataParse* pParse) override;

    std::int32_t m_nContactIndex = -1;
    std::int32_t m_nDrawIndex = -1;
    std::int32_t m_nJJAccountIndex = -1;
    std::int32_t m_nAmountIndex = -1;
    std::int32_t m_nFEAmountIndex = -1;
    std::int32_t m_nDateIndex = -1;
    std::int32_t m_nIsJERG = -1;
    std::int32_t m_nJJDMIndex = -1;
    std::int32_t m_nJJMCIndex = -1;
    std::int32_t m_nJJGSDMIndex = -1;

protected:
    void DataRowRule(const QMBJyGridRow& raw, std::vector<std::string>& cells) const override;
};

class QMBUIFundSearchDRWTView : public QMBUIBaseSearchView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kFundTodayOrders;
    static constexpr const char* kAction = "134";
    static constexpr int kTagLoadPage = 3;
    static constexpr int kTagBackPage = 4;
    static constexpr int kTagNextPage = 5;
    static constexpr int kTagWithdraw = 6;
    // The confirmation's alert tag.
    static constexpr int kWithdrawAlertTag = 4;
    static constexpr double kWithdrawDelay = 0.1;
    static constexpr const char* kWithdrawUnknown =
        "基金撤单已发出，但未收到应答，结果未知：请到基金当日委托查看，勿重复撤单！";
    static constexpr const char* kWithdrawNotSent = "基金撤单未能发出：交易连接已断开，请稍后重试！";
    static constexpr const char* kWithdrawNotConnected = "基金撤单未能发出：无法连接交易服务器，请检查网络后重试！";
    static constexpr const char* kNotCancellable = "该委托不可撤！";

    void InitComm() override;
    void InitData() override;
    void CreateToolbar(bool bRecreate, CGRect frame) override;
    using QMBUIBaseSearchView::OnRecvData;
    // The column numbers of the own query, then the base's.
    void OnRecvData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) override;
    // "撤单": the confirmation of the selected order, holding its cancel;
    // "确定" hands that on 0.1 s later. A row without the cells the cancel
    // needs says kNotCancellable, one whose cells cannot go out
    // fundpanel::kUnsendable, and no confirmation opens.
    void Withdraw();

    // One order as a confirmation names it (UTF-8 cells).
    struct HeldOrder {
        std::string account;
        std::string contract;
        std::string date;
        std::string company;
    };
    // The cancel of order under the key nKey into text; false when a cell
    // cannot go into a request line.
    static bool WriteWithdraw(const HeldOrder& order, std::int32_t nKey, QMBMoneyRequest& request);

    std::int32_t m_nContactIndex = -1;
    std::int32_t m_nDrawIndex = -1;
    std::int32_t m_nJJAccountIndex = -1;
    std::int32_t m_nAmountIndex = -1;
    std::int32_t m_nFEAmountIndex = -1;
    std::int32_t m_nDateIndex = -1;
    std::int32_t m_nIsJERG = -1;
    std::int32_t m_nJJDMIndex = -1;
    std::int32_t m_nJJMCIndex = -1;
    std::int32_t m_nJJGSDMIndex = -1;
};

// The cancellable fund orders.
class QMBUIFundSearchWithdrawView : public QMBUIFundSearchDRWTView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kFundWithdraw;
    static constexpr const char* kAction = "157";
    void InitComm() override;
};

class QMBUIFundSearchLSCJView : public QMBUIBaseSearchViewEx {
public:
    static constexpr std::uint32_t kPageType = tradepage::kFundHistoryTrades;
    void InitComm() override;
};

// The fund shares: the columns the dividend-mode page reads; the column
// named by "DrawIndex" is not drawn.
class QMBUIFundSearchGuFenComm : public QMBUIBaseSearchComm {
public:
    void DealOtherSearchData(const QMBCJyDataParse* pParse) override;
    void DealOtherData(const QMBCJyDataParse* pParse) override;

    std::int32_t m_nStockIndex = -1;
    std::int32_t m_nStockNumIndex = -1;
    std::int32_t m_nJJKYIndex = -1;
    std::int32_t m_nGSDM = -1;
    std::int32_t m_nFHType = -1;
    std::int32_t m_nDrawIndex = -1;
    std::int32_t m_nJJMCIndex = -1;
};

class QMBUIFundSearchGuFenView : public QMBUIBaseSearchView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kFundShares;
    static constexpr const char* kAction = "137";
    static constexpr int kTagLoadPage = 3;
    static constexpr int kTagBackPage = 4;
    static constexpr int kTagNextPage = 5;
    static constexpr int kTagFHChange = 6;

    void InitComm() override;
    void InitData() override;
    // "设置" only when the query's type is the dividend page's (4015, 4065).
    void CreateToolbar(bool bRecreate, CGRect frame) override;
    using QMBUIBaseSearchView::OnRecvData;
    void OnRecvData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) override;
    // The dividend-mode page's; nothing here.
    virtual void FHChange() {}
    void LockInterface(bool) {}
    virtual void OnFHChange() {}

    std::int32_t m_nStockIndex = -1;
    std::int32_t m_nStockNumIndex = -1;
    std::int32_t m_nJJKYIndex = -1;
    std::int32_t m_nGSDM = -1;
    std::int32_t m_nFHType = -1;
    std::int32_t m_nDrawIndex = -1;
    std::int32_t m_nJJMCIndex = -1;
};

class QMBUIFundSearchAccountView : public QMBUIBaseSearchView {
public:
    static constexpr std::uint32_t kPageType = tradepage::kFundAccounts;
    void InitComm() override;
};

class QMBUIFundSearchLSWTView : public QMBUIBaseSearchViewEx {
public:
    static constexpr std::uint32_t kPageType = tradepage::kFundHistoryOrders;
    void InitComm() override;
};

// Gives the trading workspace's page factory the fund query pages.
void RegisterFundQueryScreens();
