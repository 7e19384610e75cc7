#pragma once
// One paged query on the trade connection: the request record, the request
// in one of five forms, the paging position, the send when the connection is
// up, and the reply taken apart into column titles and data rows for the
// screen that owns the query.
//
// The query follows the request cycle of the trade views with its own
// pending text: SearchInfo writes the request and asks for the connection;
// the dispatcher's connected report sends it (OnRequestData); the reply comes
// back through OnCommNotify and is kept only when it carries the query's own
// requester key. The key comes from the key registry and goes with the query,
// so a reply that arrives after its query has gone matches no listener.
//
// A screen sends a request its trader confirmed (a cancel) through the
// query's confirmed-request service (Confirmed()), as the trade views do:
// it goes out under the query's key ahead of any page at the connected
// report, and what does not go, or goes and gets no answer, is said.
//
// Pages: position 0 is the first page, whose reply begins with the title
// row; later pages ask from the 1-based position of their first record
// (0 -> 11 -> 21 with 10 rows a page, and back to 1).
//
// The title and row arrays belong to the screen, which hands them over as
// shared arrays; the query keeps only weak references and writes nothing
// once the screen has let them go. The delegates are weak references too.
#include "comm/CCommMsg.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/Lifetime.h"
#include "platform/RequesterKeys.h"
#include "platform/ui/Weak.h"
#include "core/QMBServerListDeal.h"
#include "shell/QMBConfirmedRequests.h"
#include "shell/QMBUIBaseTradeView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBUIBaseSearchComm;

// The column titles and the data rows of a query's reply, as UTF-8 texts.
// A data row holds the cells' values, as they may go back to a server: a
// cell that does not decode has none (one blank). Beside them the rows as
// shown, where what does not decode reads U+FFFD; titles are only shown.
using QMBSearchTitles = std::vector<std::string>;
using QMBSearchRows = std::vector<std::vector<std::string>>;

// What the query hands its screen. OnRecvData is required; the others are
// optional and do nothing unless a screen overrides them.
class CCommMsgPageData : public virtual platform::Trackable {
public:
    ~CCommMsgPageData() override = default;
    // The rows of a reply of the query's own action are in the shared arrays.
    virtual void OnRecvData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) = 0;
    // A first-page reply of the query's own action, before its rows are taken.
    virtual void OnDealSearchDataEx(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) {
        (void)pParse;
        (void)pCom;
    }
    // A reply with the query's key but another action.
    virtual void OnDealOtherData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) {
        (void)pParse;
        (void)pCom;
    }
    // Whether the screen takes the session-lost notice below; a screen that
    // overrides OnNeedLoginout answers true.
    virtual bool AnswersNeedLoginout() const { return false; }
    virtual void OnNeedLoginout(int nCount) { (void)nCount; }
};

// The send and receive notices of a query (the screen's loading overlay) and
// its failed replies.
class CCommMsgInterface : public virtual platform::Trackable {
public:
    ~CCommMsgInterface() override = default;
    virtual void OnRecvData() = 0;
    virtual void OnSendData() = 0;
    virtual void OnDealError(std::int32_t nErrorNo) = 0;
};

class QMBUIBaseSearchComm : public CCommMsg {
public:
    // The request forms.
    static constexpr std::int32_t kFormSimple = 0;
    static constexpr std::int32_t kFormDated = 1;
    static constexpr std::int32_t kFormDirection = 2;
    static constexpr std::int32_t kFormMargin = 3;
    static constexpr std::int32_t kFormMarginDated = 7;
    // Rows a page asks for a query whose rows are filtered by fund code.
    static constexpr std::int32_t kFilteredRows = 200;

    static constexpr const char* kWrongDates = "选择日期错误：结束日期小于开始日期！";
    static constexpr const char* kLastPage = "最后一页!";
    static constexpr const char* kFirstPage = "第一页!";

    QMBUIBaseSearchComm();
    ~QMBUIBaseSearchComm() override;
    QMBUIBaseSearchComm(const QMBUIBaseSearchComm&) = delete;
    QMBUIBaseSearchComm& operator=(const QMBUIBaseSearchComm&) = delete;

    // An empty hook.
    virtual void viewDidLoad() {}
    // Registers with the trade dispatcher / leaves it; the screen calls these
    // from its own.
    virtual void viewDidAppear(bool animated);
    virtual void viewDidDisappear(bool animated);

    // Reply handling; always 0.
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // The connection is up: a pending text goes out. The text stays in the
    // buffer until the next request is written. Always 0.
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // The connection was lost before a pending text went: it is no longer
    // pending and the screen stops waiting (true).
    bool OnConnectionLost(const CommNotifyInfo& record, bool infoConnection) override;

    // The query's confirmed requests: they go under the query's key, ahead
    // of a page at the connected report.
    QMBConfirmedRequests& Confirmed() { return m_confirmed; }
    // A confirmed request waits for the connected report.
    bool ConfirmedWaiting() const { return m_confirmed.Waiting(); }
    // The trade login (JY_LOGIN_*) the query's confirmed requests belong
    // to; its screen sets it from its page.
    void SetLoginType(std::int32_t nLoginType) { m_loginType = nLoginType; }

    // Begin and end as yyyymmdd; an end before the begin is refused with
    // kWrongDates and the old dates stay.
    void SetSearchDate(std::int32_t lBegDate, std::int32_t lEndDate);
    // Zero-fills the action field and copies at most 31 characters.
    void SetAction(const char* szAction);
    // Setting up, once, right after creation: the form and the action (and
    // the dates of the dated forms); each also takes the query's key.
    void SetSearchSimple(const char* szAction);
    void SetGGSearchSimple(const char* szAction);
    void SetRZRQSearchSimple(const char* szAction);
    void SetSearchExtand(const char* szAction, std::int32_t lBegDate, std::int32_t lEndDate);
    void SetRZRQSearchExtand(const char* szAction, std::int32_t lBegDate, std::int32_t lEndDate);

    // Writes the request of the stored form at the current position and asks
    // for the connection; nothing without a key or an action. The argument
    // is not read.
    virtual void SearchInfo(std::int32_t nType);
    // The first page.
    void LoadPage();
    // The next and the previous page, or the alert kLastPage / kFirstPage
    // (gone by itself after 2 seconds) and no request.
    void NextPage();
    void BackPage();
    virtual void OnCancel() {}
    virtual void OnDealCancel() {}
    // True when there is no page in that direction (0 backward, 1 forward).
    bool HavePageInfo(int nFlag) const;
    // Hands the reply on to the delegate.
    virtual void OnRecvData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom);
    // Tell the face delegate that a reply came / a request is on its way;
    // the latter then marks the text pending and asks for the connection.
    virtual void OnRecvDataState();
    virtual void OnSendDataState();
    virtual void LockInterface(bool bLock) { (void)bLock; }
    // Whether the query type is one of the fund queries whose rows are
    // filtered by fund code.
    bool IsNeedFilterQuest() const;
    // 1 take the row, 0 skip it, -1 stop.
    virtual int CheckValidRow(const QMBJyGridRow* pRow, int nRowIndex) const;
    // Takes the rows of a reply of the own action into the shared arrays and
    // tells the delegate.
    virtual void CreateGridData(const QMBCJyDataParse* pParse);
    // A first-page reply of the own action: the first column it names, then
    // the delegate.
    virtual void DealOtherSearchData(const QMBCJyDataParse* pParse);
    // A reply of another action: to the delegate.
    virtual void DealOtherData(const QMBCJyDataParse* pParse);
    // Paging back to the start; the column numbers reset.
    void InitSearch();

    // The order-cancelling pages.
    static bool IsWITHDRAW(std::int32_t nPageType);
    // The margin pages.
    static bool IsRZRQMsgType(std::int32_t nType);
    // True when the configuration does not take the code for a fund code.
    static bool IsNeedFilter(const char* szCode);

    std::int32_t GetRequesterKey() const { return m_key.value(); }
    const QMBCHqDataBuffer& m_strSending() const { return m_sending; }
    // The pending text itself, for a screen that writes another plain
    // request of its own through the query (a confirmed one goes through
    // Confirmed()).
    QMBCHqDataBuffer& SendingText() { return m_sending; }
    std::int32_t m_nQuestType() const { return m_questType; }
    void setM_nQuestType(std::int32_t n) { m_questType = n; }
    std::int32_t m_nRequestRows() const { return m_requestRows; }
    void setM_nRequestRows(std::int32_t n) { m_requestRows = n; }
    std::int32_t m_nCodeIndex() const { return m_codeIndex; }
    void setM_nCodeIndex(std::int32_t n) { m_codeIndex = n; }
    CCommMsgPageData* m_delegate() const { return m_pageDelegate.get(); }
    void setM_delegate(CCommMsgPageData* delegate) { m_pageDelegate = delegate; }
    CCommMsgInterface* m_delegateFace() const { return m_faceDelegate.get(); }
    void setM_delegateFace(CCommMsgInterface* delegate) { m_faceDelegate = delegate; }
    std::shared_ptr<QMBSearchRows> m_ayGridData() const { return m_rows.lock(); }
    void setM_ayGridData(const std::shared_ptr<QMBSearchRows>& rows) { m_rows = rows; }
    std::shared_ptr<QMBSearchTitles> m_ayTitleData() const { return m_titles.lock(); }
    void setM_ayTitleData(const std::shared_ptr<QMBSearchTitles>& titles) { m_titles = titles; }
    // The data rows as shown, row for row beside m_ayGridData; optional.
    std::shared_ptr<QMBSearchRows> ShownRows() const { return m_shownRows.lock(); }
    void setShownRows(const std::shared_ptr<QMBSearchRows>& rows) { m_shownRows = rows; }
    std::int32_t m_nDrawInFirstCol() const { return m_drawInFirstCol; }
    void setM_nDrawInFirstCol(std::int32_t n) { m_drawInFirstCol = n; }
    std::int32_t m_nNotDrawIndex() const { return m_notDrawIndex; }
    void setM_nNotDrawIndex(std::int32_t n) { m_notDrawIndex = n; }
    const std::optional<std::string>& m_strFundAccount() const { return m_fundAccount; }
    void setM_strFundAccount(std::optional<std::string> account) { m_fundAccount = std::move(account); }
    std::int32_t m_StartPos() const { return m_startPos; }
    void setM_StartPos(std::int32_t n) { m_startPos = n; }

    std::int32_t m_nSearchT = kFormSimple;
    std::int32_t m_MaxCount = 0;
    std::uint8_t m_cBeSending = 0;
    GetQuestInfo m_QuestInfo{};

protected:
    // The subclasses' rule for the cells of a taken data row (raw: the row
    // as the reply holds it; cells: its texts, an empty cell as " ").
    virtual void DataRowRule(const QMBJyGridRow& raw, std::vector<std::string>& cells) const {
        (void)raw;
        (void)cells;
    }
    // A reply value as UTF-8 text; none when missing.
    static std::optional<std::string> replyValue(const QMBCJyDataParse* pParse, const char* szKey);
    // The reply's "ErrorMessage" in an alert, when it has one.
    static void ShowReplyMessage(const QMBCJyDataParse* pParse);
    // The integer of a reply value; fallback when missing.
    static std::int32_t replyInt(const QMBCJyDataParse* pParse, const char* szKey, std::int32_t fallback);

private:
    // What the confirmed-request service needs of the query.
    class ConfirmedOwner : public QMBConfirmedOwner {
    public:
        explicit ConfirmedOwner(QMBUIBaseSearchComm& query) : m_query(query) {}
        QMBCExchangeComm* ConfirmedComm() const override;
        std::int32_t ConfirmedLoginType() const override { return m_query.m_loginType; }
        bool ConfirmedQueued() override;
        void ConfirmedWaitEnded() override { m_query.OnRecvDataState(); }
        std::int32_t ConfirmedAnswerKey() const override { return m_query.GetRequesterKey(); }

    private:
        QMBUIBaseSearchComm& m_query;
    };

    void setForm(std::int32_t nForm, const char* szAction);

    platform::RequesterKey m_key;
    QMBCHqDataBuffer m_sending;
    std::int32_t m_loginType = JY_LOGIN_STOCK;
    ConfirmedOwner m_owner{*this};
    QMBConfirmedRequests m_confirmed{m_owner};
    std::int32_t m_startPos = 0;
    std::int32_t m_questType = 0;
    std::int32_t m_requestRows = 10;
    platform::Weak<CCommMsgPageData> m_pageDelegate;
    platform::Weak<CCommMsgInterface> m_faceDelegate;
    std::weak_ptr<QMBSearchRows> m_rows;
    std::weak_ptr<QMBSearchTitles> m_titles;
    std::weak_ptr<QMBSearchRows> m_shownRows;
    std::int32_t m_codeIndex = -1;
    std::int32_t m_drawInFirstCol = 0;
    std::int32_t m_notDrawIndex = -1;
    std::optional<std::string> m_fundAccount;
    // Ends first when the query goes: a delegate may release it mid-reply.
    platform::Lifetime m_life;
};

// Today's orders: the cancellable flag of each data row reads "是" or "否";
// a reply of another action (a cancel) shows its message and reloads.
class QMBUISearchDRWTComm : public QMBUIBaseSearchComm {
public:
    void DealOtherSearchData(const QMBCJyDataParse* pParse) override;
    void DealOtherData(const QMBCJyDataParse* pParse) override;

    std::int32_t m_nDrawIndex = -1;
    std::int32_t m_nContactIndex = -1;
    std::int32_t m_nAccountIndex = -1;
    std::int32_t m_nStockIndex = -1;

protected:
    void DataRowRule(const QMBJyGridRow& raw, std::vector<std::string>& cells) const override;
};

// Delivery records: with a buy-direction column, empty data cells read "其他".
class QMBUISearchJGComm : public QMBUIBaseSearchComm {
public:
    void DealOtherSearchData(const QMBCJyDataParse* pParse) override;

    std::int32_t m_nBuyDirection = -1;

protected:
    void DataRowRule(const QMBJyGridRow& raw, std::vector<std::string>& cells) const override;
};
