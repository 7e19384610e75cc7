#pragma once
// The chat engine: logs in to the firm's chat service with the fund account
// of the last trade login (Action 20), keeps the contact list
// g_ayIMGroudData, polls every 30 seconds for chat and system messages and
// sends what the user types (Action 21), and keeps the cursor of the system
// messages in "IMSystemMsgID.ini" in the information cache folder. One
// instance, g_pIMCommHandle, made by the home pages or the chat pages
// (CreateCommHandle) while none exists. It speaks over the information connection only.
//
// States: logged out (no timer) -> BeginTimer -> login pending (1.0 s
// one-shot; a second BeginTimer replaces the timer, so one login) -> login
// sent -> a good Action 20 reply -> logged in (30.0 s repeating poll). A poll
// answered -204012 logs out and starts the login timer again; any other
// error is only noted. OnTradeLoginOut stops the poll and logs out, leaving a
// pending login timer to run; the requests that wait, written for the
// account that went, are dropped, and the user is told how many typed
// messages did not go out.
//
// Arrivals are posted on the default notification centre with the engine
// as object: "IMReturnMesg" after a poll reply with chat rows while the talk
// target has a name (user info "IM": the number of pending messages; the
// pending messages themselves are m_QMBIMWakeupUser, which the talk areas
// take from), and "IMRecvNewMsg" when system messages arrived (user info
// "IMMsgCount": how many now wait). The system messages of a reply are taken
// only when its "Price" moves the cursor on: the cursor is the position of
// the last one the server gave, so a reply that names it again (one of
// requests that went out together) brings only what was taken. Chat rows
// that come while the target has no name are kept under the partner's uin
// and go out with the next "IMReturnMesg"; the server does not send them
// again.
//
// Requests wait for the information connection in order, each with its text
// as written when it was asked for, and all go out at the next connected
// report; one the session does not take waits, with those after it, for
// the report after. Nothing the user typed is replaced: a poll or a login
// asked for while one waits takes the place of the waiting one (newer
// cursor or account), but a message always waits on its own. Past
// kMaxUnsentMessages messages that wait or are unanswered a new one is
// refused, and a request that cannot be written leaves the waiting ones as
// they were. The replies all carry the engine's key and are taken by
// action, so those of requests that waited are handled like any.
//
// A request handed to the connection stays in flight until its answer
// comes: a reply with the engine's key and the request's action (and its
// request number, when the reply carries one; else the oldest in flight of
// that action) takes it off. When the connection closes or cannot be made
// first, what is in flight goes back ahead of what waits, in order, and goes
// again, as written, at the next connected report. The service may have had
// it and only its answer was lost; the engine cannot tell, and a message
// that never arrives while shown as sent is worse than one that arrives
// twice. Over one connection a request goes once: a repeated connected
// report sends only what waits.
//
// In chat and system texts from the service the byte 0x03 is a line break,
// kept as CR LF. A message typed by the user goes out with its line breaks
// as 0x03; one that holds the table's own tags is refused.
//
// Console notes never hold a request text.
#include "chat/QMBIMRecords.h"
#include "chat/QMBIMUserInfo.h"
#include "comm/QMBCJyDataParse.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/RunLoop.h"
#include "shell/QMBUIBaseTradeView.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBManagerZXLoadFiles;

// What became of a chat request asked for.
enum class QMBIMQueueResult {
    Queued,         // waits for the connection (a poll or login: in the place of the one waiting)
    NoTarget,       // no current talk target: nothing written
    Unwritable,     // a value cannot go on a request line: nothing written, the waiting ones untouched
    TooManyUnsent,  // kMaxUnsentMessages messages wait already: refused
};

// A chat request waiting for the information connection, its text as
// written when it was asked for.
struct QMBIMPendingRequest {
    enum class Kind { Login, Poll, Message, Other };
    Kind kind = Kind::Other;
    std::string text;
    int action = 0;                          // the Action its reply carries
    std::optional<std::int32_t> requestNo;  // its "Reqno", when it has one
};

class QMBIMLoginAndUserInfoData : public QMBUIBaseTradeView {
public:
    static constexpr const char* kReturnMesg = "IMReturnMesg";
    static constexpr const char* kRecvNewMsg = "IMRecvNewMsg";
    static constexpr const char* kReturnMesgKey = "IM";
    static constexpr const char* kMsgCountKey = "IMMsgCount";
    static constexpr const char* kCursorFile = "IMSystemMsgID.ini";
    static constexpr int kSessionExpired = -204012;
    static constexpr double kLoginSeconds = 1.0;
    static constexpr double kPollSeconds = 30.0;
    static constexpr double kContactRefreshSeconds = 0.3;
    // Pending messages from uins with no contact entry: no tab takes them
    // while the list lacks the uin, so only the latest are kept.
    static constexpr std::size_t kMaxStrayPending = 100;
    // Messages typed while the connection is down wait; past this many the
    // user is told to wait instead.
    static constexpr std::size_t kMaxUnsentMessages = 20;
    // Said when a trade login change drops typed messages still waiting.
    static constexpr const char* kUnsentDropped = "有%d条聊天消息未能发出，已取消。";

    QMBIMLoginAndUserInfoData();
    ~QMBIMLoginAndUserInfoData() override;

    // g_pIMCommHandle, made (on the information connection, listening) when
    // there is none; the one there otherwise.
    static QMBIMLoginAndUserInfoData* CreateCommHandle();
    // Releases g_pIMCommHandle.
    static void ReleaseCommHandle();

    void InitData() override;

    // ---- What the pages call

    // The fund account of loginData, then the Action 20 login queued; nothing
    // for an empty account.
    void LoginWQ();
    // The message to the current talk target; a poll for none or empty.
    QMBIMQueueResult SessionWQ(const QMBCHqDataBuffer* pMsg);
    // Action 21 to the uin, with the message (none or empty: a poll) and the
    // cursor (none: m_strPrice), queued.
    QMBIMQueueResult SessionWQ(const std::string& strUin, const QMBCHqDataBuffer* pMsg,
                               const QMBCHqDataBuffer* pPrice);
    // The contact with this uin (from index 1, letter case ignored) becomes
    // the talk target; nothing for an empty uin, one contact or no match.
    void SetCurrentTalkUIN(const std::string& strUin);
    // Stops the poll timers, then the poll timer (logged in) or the login
    // timer (logged out). nMode has no effect.
    void BeginTimer(int bRestart, int nMode);
    // Stops the poll and wakeup timers.
    void EndTimer(int nMode);
    // EndTimer, then logged out; the waiting requests are dropped, and when
    // typed messages were among them the user is told how many. Those in
    // flight went under that login and are not sent again.
    void OnTradeLoginOut(int nFlag);
    // kUnsentDropped with the count.
    static std::string UnsentDroppedText(std::size_t count);
    bool HaveSystemMsg() const { return !m_ayShowMsg.empty(); }
    bool HaveWakeupMsg() const { return !m_QMBIMWakeupUser.empty(); }
    // How many pending messages come from uins with no contact entry.
    std::size_t StrayPendingCount() const;
    // None outside the contacts; for index 2 the empty record m_pwquiaSerID.
    std::shared_ptr<QMBIMUserInfo> GetUserInfoFromList(int nIndex) const;
    // The cursor, read from the file when it may have changed.
    const QMBCHqDataBuffer& GetPrice();
    // The cursor of a poll reply (none when it had none).
    void SetPrice(const QMBCHqDataBuffer* pPrice);

    // A reply, or the information connection closed or not made (no
    // reply): what was in flight waits again.
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // The connection is up: the waiting requests go, oldest first, as far as
    // the connection takes them.
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // How many typed messages wait for the connection.
    std::size_t UnsentMessageCount() const;
    // How many typed messages went to the connection and have no answer yet.
    std::size_t UnansweredMessageCount() const;

    // ---- The request texts (into retStr, emptied first); the length, 0 when
    // nothing was written.

    // Action 20: nothing for an empty account.
    int BuildLoginString(QMBCHqDataBuffer* retStr);
    // The head of the other chat requests.
    int BuildWQBaseString(QMBCHqDataBuffer* retStr, int nAction);
    // Action 21.
    int BuildSendMsgString(QMBCHqDataBuffer* retStr, const std::string& strUin, const QMBCHqDataBuffer* pMsg,
                           const QMBCHqDataBuffer* pPrice);
    // Actions 22 to 27, which nothing sends.
    int BuildGetSerIDString(QMBCHqDataBuffer* retStr);
    int BuildAdviseString(QMBCHqDataBuffer* retStr);
    int BuildGetHisListString(QMBCHqDataBuffer* retStr);
    int BuildGetHisDetailString(QMBCHqDataBuffer* retStr, const QMBCHqDataBuffer& listDetail);
    int BuildGetHisDetailStringUin(QMBCHqDataBuffer* retStr, const std::string& strUin);
    void RequestHisDetail();
    std::shared_ptr<QMBIMHistoryUser> GetHisDetail(int nIndex) const;

    // ---- Reply parsing

    // The contacts of "<GRID0>" (name, job, uin; rows of two or fewer cells
    // skipped) into the list, which a missing or empty table leaves as it
    // was. The number added.
    int ParseWQUinList(const QMBCJyDataParse& parse, QMBIMUserInfoList& list);
    // The chat rows of "<GRID1>" into the pending messages.
    void GetTalkingMsg(const QMBCJyDataParse& parse);
    // The system rows of "<GRID0>" into m_ayShowMsg.
    void GetSystemMsg(const QMBCJyDataParse& parse);

    // ---- Pure pieces, shared with the fuzz target

    // Every 0x03 made CR LF.
    static std::string LineBreaksOf(const QMBCHqDataBuffer& cell);
    // A contact of a row; none for two cells or fewer.
    static std::shared_ptr<QMBIMUserInfo> ContactOfRow(const QMBJyGridRow& row);
    // "text|title" of a system row; none for five cells or fewer.
    static std::optional<std::string> SystemMessageOfRow(const QMBJyGridRow& row);
    // The cursor of the file's bytes: "0" for none or empty.
    static std::string CursorOfFile(const std::optional<std::string>& content);

    QMBCHqDataBuffer m_sAcount;
    QMBIMUserInfoList m_wquiaFriendList;
    QMBIMWakeupUserList m_QMBIMWakeupUser;
    std::vector<std::string> m_ayShowMsg;
    QMBCHqDataBuffer m_strPrice;
    bool isMsgIDEqual = false;
    std::unique_ptr<QMBManagerZXLoadFiles> managerLoadFile;
    std::int32_t m_nCurTalkTgtIdx = 1;
    std::int32_t m_nLastTalkTgtIdx = 0;
    bool m_bLogin = false;
    bool m_bHaveService = false;
    platform::Timer m_nLoginTimer;
    platform::Timer m_nQuestionTimer;
    platform::Timer m_nWakeupTimer;
    std::shared_ptr<QMBIMUserInfo> m_pwquiaSerID;
    // The requests waiting for the connection, oldest first; the base's
    // m_strSending stays empty.
    std::deque<QMBIMPendingRequest> m_ayPendingSend;
    // The requests handed to the connection and not yet answered, oldest first.
    std::deque<QMBIMPendingRequest> m_ayInFlight;
    // Runs the contact list's refresh 0.3 s after a chat login; the chat
    // pages install it while their contact list shows.
    static std::function<void()> s_refreshContactList;
    // Kept for the engine's state; nothing reads them.
    std::shared_ptr<QMBIMUserInfo> m_wqTalking;
    std::shared_ptr<QMBIMUserSignature> m_wqSinature;
    QMBIMUserInfoList m_wquiaHisFrdList;
    std::vector<std::shared_ptr<QMBIMHistoryUser>> m_wqhuaHistoryUserList;
    std::int32_t m_nSelHisTgtIdx = -1;

private:
    void onLoginReply(const QMBCJyDataParse& parse);
    void onTimer(bool login);
    QMBIMQueueResult queueRequest(QMBIMPendingRequest::Kind kind, int nAction, const QMBCHqDataBuffer& text);
    // The request in flight that the reply (with the engine's key) answers is done.
    void takeAnswered(const QMBCJyDataParse& parse);
    // The connection ended: what is in flight waits again, ahead of the rest.
    void requeueInFlight();
    void refreshContactList();
    // Drops the oldest pending messages of uins with no contact entry
    // beyond kMaxStrayPending.
    void boundStrayPending();
    std::string cursorPath() const;
    // The cursor the next request carries, the file not made.
    std::string heldCursor() const;
    // Whether a reply's cursor (none when it had none) differs from it.
    bool movesCursorOn(const QMBCHqDataBuffer* pPrice) const;
    bool writeCursorFile(const std::string& text) const;

    platform::Timer m_contactRefresh;
    // Counts the connection's ends, so that a hand-over learns that the
    // connection ended during it.
    std::uint64_t m_connectionEnds = 0;
};

// The one engine; none until a home page or a chat page makes it.
extern std::shared_ptr<QMBIMLoginAndUserInfoData> g_pIMCommHandle;
