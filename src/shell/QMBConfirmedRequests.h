#pragma once
// The one road of a request the trader confirmed, for every screen whose
// confirmation sends: stock and margin orders, the cancels, the repayment,
// the collection, the fund orders and dividend changes, the plan forms, the
// portfolio purchase, account opening and redemption, and the one-key runs.
//
// Confirm opens the confirmation with the record it names held: a writer
// (or an action) bound to the values the alert shows, built before it
// opens. "确定" hands that record on QMBConfirmation::delay later, "取消"
// lets it go; nothing reads the screen at "确定". A written record waits for
// the connection in the service's own slot, never in the owner's pending
// text: a look-up, page or refresh of the screen cannot write over it.
//
// The slot hears its connection's reports before any screen does (the
// dispatcher's AddWaiting): at the connected report it goes out, ahead of
// every look-up. It waits for the one connection attempt its owner asked
// for: when that attempt fails or its connection closes, when no attempt
// could be asked, or when the connection that comes up is another, it is
// dropped and said, never sent at a later connection. A session that can
// send at once when the slot is filled takes it at once.
//
// A record belongs to the trade login it was confirmed under (its serial,
// QMBServerListDeal::TradeLoginSerial): when that login ends or changes, an
// open confirmation holds nothing more and one confirmed and still waiting
// is dropped and said. So is one whose page is emptied (EmptyPage) or left
// (LeavePage), and one whose owner goes. A second confirmation is refused
// while one waits; "确定" on a confirmation let go says why nothing went,
// even when its page has gone (the alert keeps its answer). So every
// confirmed record goes out once, or the user is told.
//
// A request that has no confirmation but must not be written over either
// (the transfers between fund accounts and with the bank, the dividend
// change, the collateral transfer) takes the same slot through Queue.
#include "comm/CCommMsg.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/Lifetime.h"
#include "platform/RunLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

class QMBCExchangeComm;

// What an order says when it cannot be written, when the connection does not
// take it, when its confirmation was let go and while another still waits.
inline constexpr const char* kConfirmedNotWritten = "请求内容含有无法发送的字符，未发送！";
inline constexpr const char* kConfirmedNotSent = "委托未能发出：交易连接已断开，请稍后重新委托！";
inline constexpr const char* kConfirmedStale = "该确认已失效，委托未发出，请重新委托！";
inline constexpr const char* kConfirmedWaiting = "上一笔委托尚未发出，请稍后再试！";

// What a screen says about its confirmed request.
struct QMBConfirmedTexts {
    // The request could not be written (a value that cannot go into a line,
    // a login record that cannot make a header).
    const char* notWritten = kConfirmedNotWritten;
    // The connection did not take it: its attempt failed or closed, none
    // could be asked, or the session would not send it.
    const char* notSent = kConfirmedNotSent;
    // "确定" on a confirmation let go, or a waiting request whose page was
    // emptied, left or closed.
    const char* stale = kConfirmedStale;
    // Another confirmation while one confirmed still waits.
    const char* waiting = kConfirmedWaiting;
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
    // The wait for a confirmed request ended without an answer (dropped or
    // not taken). The owner may go during it.
    virtual void ConfirmedWaitEnded() = 0;

protected:
    ~QMBConfirmedOwner() = default;
};

class QMBConfirmedRequests {
public:
    // Writes the held request, with the owner's key, into text; false when
    // it cannot be written.
    using Writer = std::function<bool(QMBCHqDataBuffer& text)>;
    // Hands the held record on itself (an order that goes at once, a run).
    using Action = std::function<void()>;

    // "确定" on a confirmation whose login ended meanwhile.
    static constexpr const char* kLoggedOut = "交易已经登出，请重新登录交易。";
    // A confirmed request dropped because its login ended or changed.
    static constexpr const char* kLoginChanged = "交易登录已结束或变更，已确认的请求未发出，请重新操作。";

    explicit QMBConfirmedRequests(QMBConfirmedOwner& owner);
    // A request still confirmed and unsent is said (texts.stale).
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
        return Show(std::move(confirmation), std::move(writer), nullptr);
    }
    // The same for a record that "确定" hands to the action.
    template <class Screen>
    bool ConfirmAction(const Screen* screen, QMBConfirmation confirmation, Action action) {
        Listed(screen);
        return Show(std::move(confirmation), nullptr, std::move(action));
    }
    // What became of a request handed to Queue.
    enum class Queued {
        Refused,  // not taken: another waits, or it could not be written (said)
        Waiting,  // in the slot, for its connection
        Sent,     // the connection took it at once
        NotSent,  // dropped at once, said: no connection to take it
    };
    // A request without a confirmation, written now into the slot.
    Queued Queue(Writer writer, const QMBConfirmedTexts& texts = {});

    // A confirmation is open with its record held.
    bool ConfirmationOpen() const { return m_open.has_value(); }
    // A request is confirmed and not yet handed to the connection.
    bool Waiting() const { return m_confirmed.has_value() || m_waiting.has_value(); }
    // The text waiting in the slot, empty for none.
    std::string WaitingText() const;

    // The connection reported that it is up (its dispatcher calls this
    // through the slot's listener): a waiting request goes out, or is said
    // when its login changed, the connection is not the attempt it waited
    // for, or the connection does not take it.
    void Offer();
    // The connection reported that its connect failed or that it closed: a
    // waiting request is dropped and said.
    void ConnectionLost();
    // The page was emptied: an open confirmation holds nothing more; a
    // confirmed request still waiting is dropped and said.
    void EmptyPage();
    // The page is out of sight: the same.
    void LeavePage() { EmptyPage(); }

    // Ends with the service.
    platform::LifetimeWatch Life() const { return m_life.watch(); }

    // The screens that open a sending confirmation through the service,
    // by class name, as the program holds them from its start.
    static std::vector<std::string> ConfirmingScreens();

private:
    struct Record {
        Writer writer;
        Action action;
        QMBConfirmedTexts texts;
        std::int32_t loginType = 0;
        std::uint64_t loginSerial = 0;
    };
    struct Shown {
        std::uint64_t id = 0;
        Record record;
        double delay = 0;
    };
    struct Slot {
        std::string text;
        QMBConfirmedTexts texts;
        std::int32_t loginType = 0;
        std::uint64_t loginSerial = 0;
        // The session asked for (QMBCCommMsgBase::ConnectionAttempt); 0
        // while the ask is under way.
        std::uint64_t attempt = 0;
    };
    class Answer;
    // The slot's ear on its dispatcher, listed while a request waits.
    class Hearing : public CCommMsg {
    public:
        explicit Hearing(QMBConfirmedRequests& service) : m_service(service) {}
        std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
        std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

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

    bool Show(QMBConfirmation confirmation, Writer writer, Action action);
    // The answer of confirmation id (button index); stale is what its alert
    // says of a confirmation let go.
    void Answered(std::uint64_t id, int button, const std::string& stale);
    // The record confirmed its delay ago: handed on.
    Queued HandOver();
    // The slot listens to the dispatcher (none: nothing to listen to).
    void Listen(QMBCExchangeComm* comm);
    // The waiting request goes no further: wiped, then Ended.
    void EndWaiting(const char* why, Queued how);
    // What was confirmed has ended unsent: the owner told, why said.
    void Ended(const char* why, Queued how);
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
    // How the last waiting request ended.
    Queued m_ended = Queued::Waiting;
    platform::Timer m_handOver;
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
