#pragma once
// The one road of a request that moves money or shares (comm/MoneyRequest.h),
// for every screen that sends one: stock and margin orders, the cancels, the
// repayment, the collateral transfer, the transfers with the bank and
// between fund accounts, the fund orders and dividend changes, the plan
// forms, the portfolio purchase, account opening and redemption, and the
// one-key runs. Only this service hands a money request to the trade
// dispatcher (QMBCExchangeComm::SendMoney is its alone); a money text handed
// to any other send is refused there and by the trade session.
//
// Confirm opens the confirmation with the request it names held: a writer
// bound to the values the alert shows, built before it opens. "确定" hands
// it on QMBConfirmation::delay later, "取消" lets it go; nothing reads the
// screen at "确定". Confirm's request waits for the connection in the
// service's own slot, never in the owner's pending text: a look-up, page or
// refresh of the screen cannot write over it. ConfirmNow's request goes at
// once, or is said not to have gone; ConfirmRun's "确定" starts a run whose
// orders go one by one through SendInRun.
//
// Every request is written under a requester key of its own, which the
// service gives it (QMBMoneyRequest::Key): its answer is known from every
// other's, and from the screen's look-ups.
//
// A request in the slot waits for the one connection attempt its owner asked
// for, whose reports (stamped with the attempt, CommNotifyInfo::m_nAttempt)
// the slot hears before any screen (the dispatcher's AddWaiting). It goes at
// that attempt's connected report, ahead of every look-up; a request queued
// while the connection is up goes at the connected report its ask brings
// 0.1 s later. When that attempt fails or its connection closes (a forced
// new connection closes the one before), when no attempt could be asked, or
// when the connection that comes up is another, it is dropped and said,
// never sent at a later connection: "could not connect" (texts.notConnected)
// or "the connection closed" (texts.notSent), as the client knows the cause.
// A request sent at once goes only on a session that sends now and while its
// login holds.
//
// A request that went waits for its answer: the reply that carries its key
// and its action. The answer of the owner's newest request, while nothing
// newer is open, confirmed or running, is handed to the owner under the
// owner's own key (QMBConfirmedOwner::ConfirmedAnswerKey), so the screen
// takes it as its own; any other answer is said here, naming its request,
// and touches no screen. A reply under its key with another action is no
// one's. When its connection closes first, when no answer comes within
// kAnswerLimitSeconds, or when its login ends or its page goes before the
// answer, its wait ends at once and each such request is said with its name
// and the owner's unknown text: it went, its outcome unknown, and where to
// look. It is never sent again. An answer that comes after that is its late
// outcome: said here, naming it, and taken by no screen, ticket,
// confirmation or other wait; one of a login that has ended is not shown.
//
// A request belongs to the trade login it was confirmed under (its serial,
// QMBServerListDeal::TradeLoginSerial): when that login ends or changes, an
// open confirmation holds nothing more and one confirmed and still waiting
// is dropped and said. So is one whose page is emptied (EmptyPage) or left
// (LeavePage), and one whose owner goes. A second confirmation is refused
// while one waits to go; "确定" on a confirmation let go says why nothing
// went, even when its page has gone (the alert keeps its answer). So every
// confirmed request goes out once, or the trader is told; and every one
// that went ends with its answer or with a word.
//
// A request of a kind that goes without a confirmation (comm/MoneyActions.h:
// the transfers with the bank and between fund accounts, the dividend
// change, the collateral transfer) takes the same slot through Queue; Queue
// takes no other kind.
#include "comm/CCommMsg.h"
#include "comm/MoneyRequest.h"
#include "platform/Lifetime.h"
#include "platform/RequesterKeys.h"
#include "platform/RunLoop.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

class QMBCExchangeComm;
class QMBCJyDataParse;

// What an order says when it cannot be written, when its connection could
// not be made, when the connection closed before it went, when its
// confirmation was let go, while another still waits, and when it went and
// its answer did not come.
inline constexpr const char* kConfirmedNotWritten = "请求内容含有无法发送的字符，未发送！";
inline constexpr const char* kConfirmedNotConnected = "委托未能发出：无法连接交易服务器，请检查网络后重新委托！";
inline constexpr const char* kConfirmedNotSent = "委托未能发出：交易连接已断开，请稍后重新委托！";
inline constexpr const char* kConfirmedStale = "该确认已失效，委托未发出，请重新委托！";
inline constexpr const char* kConfirmedWaiting = "上一笔委托尚未发出，请稍后再试！";
inline constexpr const char* kConfirmedUnknown = "委托已发出，但未收到应答，结果未知：请到当日委托查看，勿重复委托！";

// What a screen says about its confirmed request.
struct QMBConfirmedTexts {
    // The request could not be written (a value that cannot go into a line,
    // a login record that cannot make a header).
    const char* notWritten = kConfirmedNotWritten;
    // The connection closed before it went, another came up in its place,
    // or the session would not send it.
    const char* notSent = kConfirmedNotSent;
    // "确定" on a confirmation let go, or a waiting request whose page was
    // emptied, left or closed.
    const char* stale = kConfirmedStale;
    // Another confirmation while one confirmed still waits.
    const char* waiting = kConfirmedWaiting;
    // It went and its answer did not come: its outcome is unknown, and where
    // the trader sees it. Never "not sent": it did go. Said after the
    // request's name.
    const char* unknown = kConfirmedUnknown;
    // Its connection could not be made: the connect failed, was refused or
    // timed out, none could be asked, or none was there when it was to go
    // at once.
    const char* notConnected = kConfirmedNotConnected;
};

// The alert of a confirmation: "确定" (button 0) and "取消".
struct QMBConfirmation {
    std::string message;
    int alignment = 1;
    int tag = 0;
    QMBConfirmedTexts texts;
    // From "确定" to the hand-over; 0 hands it over at once.
    double delay = 0.1;
};

// What owns a service: a trade view, a paged query, a page controller.
class QMBConfirmedOwner {
public:
    // The dispatcher the owner's requests go through; none when it does not exist.
    virtual QMBCExchangeComm* ConfirmedComm() const = 0;
    // The trade login (JY_LOGIN_*) the owner's requests belong to.
    virtual std::int32_t ConfirmedLoginType() const = 0;
    // A confirmed request waits: the owner shows that it waits and asks
    // for its connection, leaving its own pending text as it is. False when
    // no connection could be asked for (no address, the socket did not
    // start): no report of it will come.
    virtual bool ConfirmedQueued() = 0;
    // A confirmed request goes out now: the owner shows that it waits for
    // the answer.
    virtual void ConfirmedGoing() {}
    // A request that could not go at once: the owner asks for its
    // connection, for the trader's next try.
    virtual void ConfirmedConnect() {}
    // The wait for its confirmed requests ended without an answer the owner
    // takes (dropped, not taken, gone with its outcome unknown, or answered
    // while something newer stood), and none of them waits any more. The
    // owner may go during it.
    virtual void ConfirmedWaitEnded() = 0;
    // The key the owner takes its replies under: the answer of its newest
    // request is handed on under it.
    virtual std::int32_t ConfirmedAnswerKey() const = 0;

protected:
    ~QMBConfirmedOwner() = default;
};

class QMBConfirmedRequests {
public:
    // Writes the held request into request, under request.Key() (the key
    // the service gives it); false when it cannot be written.
    using Writer = std::function<bool(QMBMoneyRequest& request)>;
    // Starts a confirmed run (its orders go through SendInRun).
    using Action = std::function<void()>;

    // "确定" on a confirmation whose login ended meanwhile.
    static constexpr const char* kLoggedOut = "交易已经登出，请重新登录交易。";
    // A confirmed request dropped because its login ended or changed.
    static constexpr const char* kLoginChanged = "交易登录已结束或变更，已确认的请求未发出，请重新操作。";
    // How long a request that went waits for its answer: with the connect's
    // own 15 s before it, still under the loading overlay's 50 s, so the
    // trader hears of it while the screen still shows that it waits.
    static constexpr double kAnswerLimitSeconds = 30.0;

    explicit QMBConfirmedRequests(QMBConfirmedOwner& owner);
    // A request still confirmed and unsent is said (texts.stale), one that
    // went and awaits its answer too (texts.unknown).
    ~QMBConfirmedRequests();
    QMBConfirmedRequests(const QMBConfirmedRequests&) = delete;
    QMBConfirmedRequests& operator=(const QMBConfirmedRequests&) = delete;

    // Opens the confirmation of a request that waits for the connection;
    // screen names the screen that confirms (the list of confirming
    // screens). False, with texts.waiting said, while another confirmed
    // request waits.
    template <class Screen>
    bool Confirm(const Screen* screen, QMBConfirmation confirmation, Writer writer) {
        Listed(screen);
        return Show(std::move(confirmation), Record::Mode::Wait, std::move(writer), nullptr);
    }
    // The same for a request that goes at "确定" on a session that sends
    // now, or is said not to have gone (texts.notSent).
    template <class Screen>
    bool ConfirmNow(const Screen* screen, QMBConfirmation confirmation, Writer writer) {
        Listed(screen);
        return Show(std::move(confirmation), Record::Mode::Now, std::move(writer), nullptr);
    }
    // The same for a run that "确定" starts; its orders go through
    // SendInRun until EndRun.
    template <class Screen>
    bool ConfirmRun(const Screen* screen, QMBConfirmation confirmation, Action start) {
        Listed(screen);
        return Show(std::move(confirmation), Record::Mode::Run, nullptr, std::move(start));
    }
    // What became of a request handed to Queue.
    enum class Queued {
        Refused,  // not taken: another waits, or it could not be written (said)
        Waiting,  // in the slot, for its connection
        Sent,     // the connection took it
        NotSent,  // dropped, said: no connection to take it
    };
    // A request without a confirmation, written now into the slot: one of a
    // kind that goes without one (QMBMoneyAction::unconfirmed); another kind
    // is refused as not written.
    Queued Queue(const Writer& writer, const QMBConfirmedTexts& texts = {});

    // One order of the confirmed run: it goes now, on a session that sends
    // now, while the run's login holds. False, nothing sent, otherwise (the
    // run says why). Its answer is the run's to wait for.
    bool SendInRun(const QMBMoneyRequest& request);
    // The run is over: SendInRun sends no more.
    void EndRun() { m_run.reset(); }
    bool RunActive() const { return m_run.has_value(); }

    // A confirmation is open with its request held.
    bool ConfirmationOpen() const { return m_open.has_value(); }
    // A request is confirmed and not yet handed to the connection.
    bool Waiting() const { return m_confirmed.has_value() || m_waiting.has_value(); }
    // Requests that went and wait for their answers.
    std::size_t AwaitingAnswers() const { return m_sent.size(); }
    // The request waiting in the slot; none.
    const QMBMoneyRequest* WaitingRequest() const { return m_waiting ? &m_waiting->request : nullptr; }

    // The page was emptied: an open confirmation holds nothing more; a
    // confirmed request still waiting is dropped and said.
    void EmptyPage();
    // The page is out of sight: the same, and a run ends; a request that
    // went and awaits its answer, which no page will show now, ends its
    // wait with its word.
    void LeavePage();

    // Ends with the service.
    platform::LifetimeWatch Life() const { return m_life.watch(); }

    // Requests of the program that went, were given up with their word, and
    // whose late answer may still come.
    static std::size_t LateAnswersAwaited();
    // None any more (the globals reset).
    static void ResetLateAnswers();

    // The screens that open a sending confirmation through the service,
    // by class name, as the program holds them from its start.
    static std::vector<std::string> ConfirmingScreens();

private:
    struct Record {
        enum class Mode { Wait, Now, Run };
        Mode mode = Mode::Wait;
        Writer writer;
        Action start;
        QMBConfirmedTexts texts;
        std::int32_t loginType = 0;
        std::uint64_t loginSerial = 0;
        // Queued without a confirmation: only a kind that goes without one.
        bool queued = false;
    };
    struct Shown {
        std::uint64_t id = 0;
        Record record;
        double delay = 0;
    };
    // A request that waits for its connection.
    struct Slot {
        QMBMoneyRequest request;
        std::unique_ptr<platform::RequesterKey> key;
        QMBConfirmedTexts texts;
        std::int32_t loginType = 0;
        std::uint64_t loginSerial = 0;
        // The attempt asked for (QMBCCommMsgBase::ConnectionAttempt); 0
        // while the ask is under way.
        std::uint64_t attempt = 0;
    };
    // A request that went, waiting for its answer.
    struct Sent {
        // Its own key, held while an answer may come.
        std::unique_ptr<platform::RequesterKey> key;
        std::string action;
        // How the trader names it.
        std::string name;
        const char* unknown = kConfirmedUnknown;
        std::int32_t loginType = 0;
        std::uint64_t loginSerial = 0;
        std::uint64_t attempt = 0;
        double deadline = 0;
        // The dispatcher it went through, while it is there.
        QMBCExchangeComm* comm = nullptr;
        platform::LifetimeWatch commLife;
        // Counts up with every request the service sends.
        std::uint64_t serial = 0;
    };
    // Why the requests that went stop waiting.
    enum class GiveUp { ConnectionLost, TimeUp, LoginEnded, PageGone };
    struct Run {
        std::int32_t loginType = 0;
        std::uint64_t loginSerial = 0;
    };
    class Answer;
    class LateAnswers;
    // The program's one, made when first needed.
    static LateAnswers& Late();
    static LateAnswers*& LateRegistry();
    // The service's ear on its dispatcher, listed while a request waits to
    // go or for its answer.
    class Hearing : public CCommMsg {
    public:
        explicit Hearing(QMBConfirmedRequests& service) : m_service(service) {}
        std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
        // kReplySettled for a reply that is no screen's: an answer this
        // service says itself, or a reply under one of its keys of
        // another action.
        std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
        bool OnConnectionLost(const CommNotifyInfo& record, bool infoConnection) override;

    private:
        QMBConfirmedRequests& m_service;
    };

    template <class Screen>
    friend struct QMBConfirmingScreen;
    // Naming the screen's entry makes the program list the screen from its
    // start, not from its first confirmation.
    template <class Screen>
    static void Listed(const Screen*);
    static bool List(const std::type_info& screen);

    bool Show(QMBConfirmation confirmation, Record::Mode mode, Writer writer, Action start);
    // The answer of confirmation id (button index); stale is what its alert
    // says of a confirmation let go.
    void Answered(std::uint64_t id, int button, const std::string& stale);
    // The record confirmed its delay ago: handed on, once its login is
    // found to hold (checkLogin), or at once from a "确定" that found it so.
    Queued HandOver(bool checkLogin);
    // The request goes now, or is said not to have gone.
    Queued SendNow(QMBMoneyRequest request, std::unique_ptr<platform::RequesterKey> key, const Record& record);
    // The connection reported that it is up: a waiting request goes out, or
    // is said when its login changed, the report is another attempt's, or
    // the connection does not take it.
    void Offer(const CommNotifyInfo& record);
    // The connection reported that its connect failed or that it closed:
    // true when a word was said of what waited on it.
    bool ConnectionLost(const CommNotifyInfo& record);
    // A reply came: the request that went and whose answer it is waits no
    // more; the answer is handed to the owner or said here (kReplySettled).
    std::uint32_t ReplyHeard(QMBCJyDataParse& reply);
    // The answer is the owner's to take: the last request it sent, nothing
    // newer open, confirmed or running.
    bool OwnerTakes(const Sent& sent) const;
    // Hands the request to comm, waiting for its answer from then on:
    // false, with nothing waiting and nothing said, when the session did
    // not take it.
    bool Transmit(QMBCExchangeComm& comm, const QMBMoneyRequest& request,
                  std::unique_ptr<platform::RequesterKey>& key, const QMBConfirmedTexts& texts,
                  std::int32_t loginType, std::uint64_t loginSerial, std::uint64_t attempt);
    // The service listens to the dispatcher while anything waits (none:
    // nothing to listen to), and stops once nothing does.
    void Listen(QMBCExchangeComm* comm);
    void StopListeningIfIdle();
    // The answer wait's timer set for the first deadline.
    void ArmAnswerTimer();
    void AnswerTimeUp();
    // The requests that went and match are given up, each with its word:
    // true when there were any. Those whose answer may still come are kept
    // for their late answer.
    template <class Match>
    bool GiveUpSent(GiveUp why, Match match);
    // The waiting request goes no further: wiped, then Ended.
    void EndWaiting(const char* why, Queued how);
    // What was confirmed has ended unsent: the owner told, why said.
    void Ended(const char* why);
    // The owner stops waiting, unless another of its requests still waits.
    // The owner may go during it.
    void EndOwnersWait();
    // Why the record's login no longer holds; none while it does.
    static const char* LoginProblem(std::int32_t loginType, std::uint64_t serial);
    void LoginChanged(std::int32_t bits);
    // Drops what is confirmed and unsent; said with why, the owner told.
    void DropConfirmed(const char* why);
    static void Say(const char* text);

    QMBConfirmedOwner& m_owner;
    std::optional<Shown> m_open;
    // The confirmation let go last, for what its "确定" says: the stale
    // text, or, when its login ended or changed, why as its answer comes.
    struct Dropped {
        std::uint64_t id = 0;
        std::string why;
        bool byLogin = false;
        std::int32_t loginType = 0;
        std::uint64_t loginSerial = 0;
    };
    // The open confirmation is let go.
    void DropOpen(bool byLogin);
    Dropped m_dropped;
    std::optional<Record> m_confirmed;
    std::optional<Slot> m_waiting;
    std::deque<Sent> m_sent;
    // The serial of the last request sent.
    std::uint64_t m_lastSent = 0;
    std::optional<Run> m_run;
    // Set while the owner asks for the connection: what became of the
    // request handed over meanwhile (a local of HandOver).
    Queued* m_asking = nullptr;
    platform::Timer m_handOver;
    platform::Timer m_answerTimer;
    Hearing m_hearing{*this};
    platform::Lifetime m_life;
};

// One entry per confirming screen class, made when the program loads.
template <class Screen>
struct QMBConfirmingScreen {
    static const bool kListed;
};
template <class Screen>
const bool QMBConfirmingScreen<Screen>::kListed = QMBConfirmedRequests::List(typeid(Screen));

template <class Screen>
void QMBConfirmedRequests::Listed(const Screen*) {
    (void)QMBConfirmingScreen<Screen>::kListed;
}
