#pragma once
// The positions pane of the portfolio redemption page: the holdings of the
// chosen portfolio's funds (611), their available shares checked against
// the fund side with one batch share query (625), and the one-key
// redemption of every fund with shares (623).
//
// Shares are compared as decimals: a fund side that reports 100.5 against
// 100.7 held lowers the cell to 100.5, and a holding of 0.5 is redeemed. A
// code or item list longer than its request field is refused with a message
// instead of going out cut. Rows that cannot make the redemption say why
// instead of opening the confirmation. The redemption is made when its
// confirmation opens and handed to the pane's confirmed-request service:
// "确定" sends what the confirmation named, even when a reload changes the
// rows or drops their columns while the alert is open. A confirmed
// redemption waits for the connection in the service's own slot; the share
// query and the pages written meanwhile go after it, a second redemption is
// refused until it has gone, and one the session refuses is said and never
// sent later.
#include "comm/FundRequestRecords.h"
#include "platform/RunLoop.h"
#include "trade/OnSearchViewPostMsg.h"
#include "trade/QMBUIBaseSearchView.h"
#include "trade/TradePages.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class VQJJExtendZuHePositionComm : public QMBUIBaseSearchComm {
public:
    // The page request of the positions action; "fundpfcode=" follows the
    // header when a portfolio is set.
    void SearchInfo(std::int32_t nType) override;
    // Stores the portfolio; loads the first page when bRequest is set.
    void setVqCode(const std::optional<std::string>& code, bool bRequest);

    std::optional<std::string> vqCode;
    std::optional<std::string> vqExKey;
};

class VQJJExtendZuHePositionView : public QMBUIBaseSearchView, public OnSearchViewPostMsg {
public:
    static constexpr std::int32_t kPageType = tradepage::kPortfolioRedeem;
    static constexpr const char* kAction = "611";
    static constexpr int kTagLoadPage = 66;
    static constexpr int kTagRedeem = 68;
    static constexpr double kShareQueryDelay = 0.1;
    static constexpr double kReloadDelay = 0.2;

    static constexpr const char* kConfirmHead = "您确定要一键赎回下列基金吗？\r\n";
    static constexpr const char* kNoShares = "该组合中的所有基金持有份额均为零，无法进行赎回。";
    static constexpr const char* kCodeListTooLong = "组合中的基金过多，无法一次查询可用份额。";
    static constexpr const char* kItemListTooLong = "组合中的基金过多，无法一次提交一键赎回。";
    static constexpr const char* kMarkTooLong = "组合基金标记过长，无法进行一键赎回。";
    // Rows without the columns a redemption is made of.
    static constexpr const char* kIncompleteColumns = "持仓信息不完整，无法进行一键赎回。";
    // A redemption whose request cannot be written, and one confirmed that
    // the connection did not take.
    static constexpr const char* kNotWritten = "一键赎回未能发出：交易登录信息有误，请重新登录交易！";
    static constexpr const char* kNotSent = "一键赎回未能发出：交易连接已断开，请稍后重试！";
    static constexpr const char* kNotConnected = "一键赎回未能发出：无法连接交易服务器，请检查网络后重试！";
    static constexpr const char* kUnknown = "一键赎回已发出，但未收到应答，结果未知：请到基金当日委托查看，勿重复赎回！";
    // "确定" of a confirmation whose redemption is no longer held.
    static constexpr const char* kStale = "该确认已失效，一键赎回未发出，请重新操作。";
    // Another redemption while a confirmed one still waits for the connection.
    static constexpr const char* kWaiting = "上一笔一键赎回尚未发出，请稍后再试！";
    // What a request field holds: the share query's code list shares a
    // 1,024-byte line with its key, CR LF and the end mark; the redemption's
    // items and mark fill their fields less the end mark.
    static constexpr std::size_t kMaxCodeListBytes = 1024 - 21 - 2 - 1;
    static constexpr std::size_t kMaxItemListBytes = 1023;
    static constexpr std::size_t kMaxMarkBytes = 31;

    VQJJExtendZuHePositionView() = default;
    ~VQJJExtendZuHePositionView() override;

    void InitData() override;
    void InitComm() override;
    VQJJExtendZuHePositionComm* positionComm() const;

    // The pane and its query listen; nothing is loaded.
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    using QMBUIBaseSearchView::OnDealSearchDataEx;
    void OnDealSearchDataEx(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) override;
    // The grid, then the share query 0.1 s later while RequestChiCang is 1.
    void CreateAllViews() override;
    // A portfolio chosen in the portfolio list.
    using OnSearchViewPostMsg::OnSearchViewSel;
    void OnSearchViewSel(platform::UIView* sender, int selectIndex) override;
    void CreateToolbar(bool bRecreate, CGRect frame) override;

    // The batch share query of the shown funds; written while a confirmed
    // redemption waits, it goes after it.
    void OnRequestChiCang();
    // Lowers the available shares to the fund side's figures (none: to 0).
    void OnResetFundValue(const std::map<std::string, std::string>* values);

    // "赎回": the confirmation with the redemption of the shown rows held,
    // or why they cannot be redeemed; kWaiting while a confirmed
    // redemption still waits.
    void Operator();

    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void OnDealError(std::int32_t nErrorNo) override;

    std::int32_t KYIndex = -1;
    std::int32_t JJDMIndex = -1;
    std::int32_t PfCodeIndex = -1;
    std::int32_t ExKeyIndex = -1;
    std::int32_t RequestChiCang = 0;

private:
    // The redemption of the shown rows (its items and mark) and its
    // confirmation text; none, with the reason shown, when nothing
    // qualifies, a cell carries a separator of the batch, a list does not
    // fit its field or no request header can be written.
    std::optional<BatchJJRedeemFundData> MakeRedemption(std::string* confirmation) const;
    // Rows, the four columns, and the largest inside the first row.
    bool HasPositionColumns() const;
    void OnShareReply(const QMBCJyDataParse& reply);
    void OnRedeemReply(const QMBCJyDataParse& reply);

    platform::Timer m_shareTimer;
    platform::Timer m_reloadTimer;
};
