#include "shell/QMBConfirmedRequests.h"

#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/ReplyCells.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBServerListDeal.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/OrvMsgBox.h"
#include "platform/ui/UIAlertView.h"

#include <cxxabi.h>

#include <algorithm>
#include <any>
#include <cstdlib>
#include <utility>

namespace {

// The confirmation that an alert answers: ids count up over the run.
std::uint64_t g_nextConfirmation = 1;
// Whose the money requests' keys are: no screen's.
const char g_moneyKeyOwner = 0;
// Given-up requests kept for their late answers, oldest first dropped
// beyond this.
constexpr std::size_t kMaxLateAnswers = 64;
// What is said before an answer the service says itself.
constexpr const char* kAnswerHeard = "收到应答：";
constexpr const char* kLateAnswerHeard = "此前结果未知，现收到应答：";
// What an answer without a message says.
constexpr const char* kAnswerTaken = "已受理";
constexpr const char* kAnswerRefused = "未受理";

std::vector<std::string>& confirmingScreens() {
    static std::vector<std::string> screens;
    return screens;
}

std::string className(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return name;
}

double clockNow() { return platform::runLoop().coarseMonotonicSeconds(); }

// The request sent whose answer is due first.
template <class Sents>
auto earliest(Sents& sents) {
    return std::min_element(sents.begin(), sents.end(),
                            [](const auto& a, const auto& b) { return a.deadline < b.deadline; });
}

bool sendsNow(QMBCExchangeComm* comm) {
    return comm && comm->Readiness() == QMBCCommMsgBase::SendReadiness::Now;
}

std::unique_ptr<platform::RequesterKey> newMoneyKey() {
    return std::make_unique<platform::RequesterKey>(&g_moneyKeyOwner);
}

// One request's word: its name, then what is said of it.
std::string requestWord(const std::string& name, const std::string& word) {
    return name.empty() ? word : name + "\n" + word;
}

// What the server answered: its message, or whether it took the request.
std::string answerText(const QMBCJyDataParse& reply) {
    const std::string message = replycells::shownText(reply, "ErrorMessage");
    if (!message.empty()) return message;
    return reply.GetErrorNo() < 0 ? kAnswerRefused : kAnswerTaken;
}

}  // namespace

// What went, was given up with its word, and may still be answered: the
// answer, when it comes, is said as that request's late outcome and taken by
// no screen. One for the program, so it outlives the screens; a record goes
// when its answer comes, when the connection it went on ends (no answer can
// come then), or when its login ends (an earlier login's answer is not
// shown). Its key stays taken while it is kept: no later request can be
// given it.
class QMBConfirmedRequests::LateAnswers : public CCommMsg {
public:
    struct Late {
        std::unique_ptr<platform::RequesterKey> key;
        std::string action;
        std::string name;
        std::int32_t loginType = 0;
        std::uint64_t loginSerial = 0;
        std::uint64_t attempt = 0;
    };

    LateAnswers() {
        platform::notificationCenter().addObserver(this, kTradeLoginChangedNotification,
                                                   [this](const platform::Notification& note) {
                                                       if (const auto* bits = std::any_cast<std::int32_t>(&note.object))
                                                           std::erase_if(m_late, [bits](const Late& late) {
                                                               return (late.loginType & *bits) != 0;
                                                           });
                                                   });
    }
    ~LateAnswers() override { platform::notificationCenter().removeObserver(this); }

    void Keep(Sent&& sent) {
        QMBCExchangeComm* comm = sent.commLife.alive() ? sent.comm : nullptr;
        // An answer of a login that has ended is not shown: nothing to keep.
        if (!comm || !sent.key || LoginProblem(sent.loginType, sent.loginSerial)) return;
        comm->AddWaiting(this);
        m_late.push_back(Late{std::move(sent.key), std::move(sent.action), std::move(sent.name), sent.loginType,
                              sent.loginSerial, sent.attempt});
        if (m_late.size() > kMaxLateAnswers) m_late.pop_front();
    }
    std::size_t Count() const { return m_late.size(); }

    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) override {
        const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
        if (!reply) return kReplyOffered;
        const auto found = std::find_if(m_late.begin(), m_late.end(),
                                        [&](const Late& late) { return reply->IsIphoneKey(late.key->value()); });
        if (found == m_late.end()) return kReplyOffered;
        if (!reply->IsAction(found->action.c_str())) {
            QMBCMacFilePath::WriteLog("reply of another action under a money request's key: no one's");
            return kReplySettled;
        }
        const Late late = std::move(*found);
        m_late.erase(found);
        if (LoginProblem(late.loginType, late.loginSerial)) {
            QMBCMacFilePath::WriteLog("late answer of a login that has ended: not shown");
            return kReplySettled;
        }
        const std::string word = requestWord(late.name, kLateAnswerHeard + answerText(*reply));
        Say(word.c_str());
        return kReplySettled;
    }
    bool OnConnectionLost(const CommNotifyInfo& record, bool) override {
        const std::uint64_t attempt = record.m_nAttempt;
        std::erase_if(m_late, [attempt](const Late& late) { return late.attempt == attempt; });
        return false;
    }

private:
    std::deque<Late> m_late;
};

QMBConfirmedRequests::LateAnswers*& QMBConfirmedRequests::LateRegistry() {
    static LateAnswers* registry = nullptr;
    return registry;
}

QMBConfirmedRequests::LateAnswers& QMBConfirmedRequests::Late() {
    LateAnswers*& registry = LateRegistry();
    if (!registry) registry = new LateAnswers();
    return *registry;
}

std::size_t QMBConfirmedRequests::LateAnswersAwaited() { return LateRegistry() ? LateRegistry()->Count() : 0; }

void QMBConfirmedRequests::ResetLateAnswers() {
    // Released here, in the globals' order, never at the end of the program.
    delete std::exchange(LateRegistry(), nullptr);
}

// The alert's own answer: it lives with the alert, so "确定" on a
// confirmation whose page has gone still says that nothing was sent.
class QMBConfirmedRequests::Answer : public platform::UIAlertViewDelegate {
public:
    Answer(QMBConfirmedRequests& service, std::uint64_t id, std::string stale)
        : m_service(&service), m_alive(service.m_life.watch()), m_id(id), m_stale(std::move(stale)) {}

    void alertView(platform::UIAlertView*, int clickedButtonIndex) override {
        if (m_alive.alive()) {
            m_service->Answered(m_id, clickedButtonIndex, m_stale);
        } else if (clickedButtonIndex == 0) {
            OrvMsgBox(m_stale.c_str());
        }
    }

private:
    QMBConfirmedRequests* m_service;
    platform::LifetimeWatch m_alive;
    std::uint64_t m_id;
    std::string m_stale;
};

QMBConfirmedRequests::QMBConfirmedRequests(QMBConfirmedOwner& owner) : m_owner(owner) {
    platform::notificationCenter().addObserver(this, kTradeLoginChangedNotification,
                                               [this](const platform::Notification& note) {
                                                   if (const auto* bits = std::any_cast<std::int32_t>(&note.object))
                                                       LoginChanged(*bits);
                                               });
}

QMBConfirmedRequests::~QMBConfirmedRequests() {
    platform::notificationCenter().removeObserver(this);
    m_hearing.LeaveLists();
    m_life.end();
    m_handOver.invalidate();
    m_answerTimer.invalidate();
    const char* stale = m_confirmed ? m_confirmed->texts.stale : m_waiting ? m_waiting->texts.stale : nullptr;
    std::vector<std::string> unknown;
    for (Sent& sent : m_sent) {
        unknown.push_back(requestWord(sent.name, sent.unknown));
        Late().Keep(std::move(sent));
    }
    m_sent.clear();
    m_waiting.reset();
    // The owner is going: only the trader is told.
    Say(stale);
    for (const std::string& word : unknown) Say(word.c_str());
}

bool QMBConfirmedRequests::List(const std::type_info& screen) {
    std::vector<std::string>& screens = confirmingScreens();
    const std::string name = className(screen);
    if (std::find(screens.begin(), screens.end(), name) == screens.end()) screens.push_back(name);
    return true;
}

std::vector<std::string> QMBConfirmedRequests::ConfirmingScreens() { return confirmingScreens(); }

const char* QMBConfirmedRequests::LoginProblem(std::int32_t loginType, std::uint64_t serial) {
    // Every login that ends or begins moves the serial. A request confirmed
    // while no login held has none to go under, whatever gate let its
    // confirmation open.
    if (!QMBServerListDeal::IsTradeLogin(loginType)) return kLoggedOut;
    return QMBServerListDeal::TradeLoginSerial(loginType) == serial ? nullptr : kLoginChanged;
}

void QMBConfirmedRequests::Say(const char* text) {
    if (text && *text) OrvMsgBox(text);
}

// ---------------------------------------------------------------- confirming

bool QMBConfirmedRequests::Show(QMBConfirmation confirmation, Record::Mode mode, Writer writer, Action start) {
    if (Waiting()) {
        Say(confirmation.texts.waiting);
        return false;
    }
    Record record;
    record.mode = mode;
    record.writer = std::move(writer);
    record.start = std::move(start);
    record.texts = confirmation.texts;
    record.loginType = m_owner.ConfirmedLoginType();
    record.loginSerial = QMBServerListDeal::TradeLoginSerial(record.loginType);
    // A confirmation still open is let go: only the newest is answered.
    if (m_open) DropOpen(false);
    const std::uint64_t id = g_nextConfirmation++;
    m_open = Shown{id, std::move(record), std::max(0.0, confirmation.delay)};
    auto answer = std::make_shared<Answer>(*this, id, confirmation.texts.stale);
    OrvMsgBoxOwning(confirmation.message, std::move(answer),
                    std::vector<std::string>{kOrvButtonOK, kOrvButtonCancel}, confirmation.alignment,
                    confirmation.tag);
    return true;
}

void QMBConfirmedRequests::Answered(std::uint64_t id, int button, const std::string& stale) {
    if (!m_open || m_open->id != id) {
        std::string why = stale;
        if (id == m_dropped.id) {
            why = m_dropped.why;
            // Said as the login stands now: ended, or made anew since.
            if (m_dropped.byLogin) {
                const char* problem = LoginProblem(m_dropped.loginType, m_dropped.loginSerial);
                why = problem ? problem : kLoginChanged;
            }
            m_dropped = Dropped{};
        }
        if (button == 0) Say(why.c_str());
        return;
    }
    Shown shown = std::move(*m_open);
    m_open.reset();
    if (button != 0) return;
    if (const char* problem = LoginProblem(shown.record.loginType, shown.record.loginSerial)) {
        Say(problem);
        return;
    }
    if (Waiting()) {
        Say(shown.record.texts.waiting);
        return;
    }
    m_confirmed = std::move(shown.record);
    if (shown.delay <= 0) {
        // Its login was checked at this very "确定".
        HandOver(false);
        return;
    }
    m_handOver.start(shown.delay, false, [this] { HandOver(true); });
}

QMBConfirmedRequests::Queued QMBConfirmedRequests::HandOver(bool checkLogin) {
    if (!m_confirmed) return Queued::Refused;
    Record record = std::move(*m_confirmed);
    m_confirmed.reset();
    // A request that ends here leaves nothing of it waiting: a screen still
    // showing the wait of one answered meanwhile stops (Ended).
    if (const char* problem = checkLogin ? LoginProblem(record.loginType, record.loginSerial) : nullptr) {
        Ended(problem);
        return Queued::Refused;
    }
    if (record.mode == Record::Mode::Run) {
        m_run = Run{record.loginType, record.loginSerial};
        // The run shows its own wait from its start on.
        const platform::LifetimeWatch alive = m_life.watch();
        EndOwnersWait();
        if (!alive.alive()) {
            // Its page went meanwhile: the run never starts, and says so.
            Say(record.texts.stale);
            return Queued::Refused;
        }
        if (record.start) record.start();
        return Queued::Sent;
    }
    std::unique_ptr<platform::RequesterKey> key = newMoneyKey();
    QMBMoneyRequest request(key->value());
    // Written under the key given it, not another: its answer is known by it.
    if (!record.writer || !record.writer(request) || request.IsEmpty() || request.Key() != key->value()) {
        Ended(record.texts.notWritten);
        return Queued::Refused;
    }
    if (record.queued && !request.Action()->unconfirmed) {
        QMBCMacFilePath::WriteLog("request not sent: " + std::string(request.Action()->what) +
                                  " needs its confirmation");
        Ended(record.texts.notWritten);
        return Queued::Refused;
    }
    if (record.mode == Record::Mode::Now) return SendNow(std::move(request), std::move(key), record);

    m_waiting = Slot{std::move(request), std::move(key), record.texts, record.loginType, record.loginSerial, 0};
    // Listening before the ask: its report may come at once.
    Listen(m_owner.ConfirmedComm());
    Queued outcome = Queued::Waiting;
    const platform::LifetimeWatch alive = m_life.watch();
    m_asking = &outcome;
    const bool asked = m_owner.ConfirmedQueued();
    // What happened meanwhile is in the local: the owner may have gone.
    if (!alive.alive()) return outcome;
    m_asking = nullptr;
    if (!m_waiting) return outcome;
    QMBCExchangeComm* comm = m_owner.ConfirmedComm();
    if (!asked || !comm) {
        EndWaiting(m_waiting->texts.notConnected, Queued::NotSent);
        return Queued::NotSent;
    }
    // The ask may have made the dispatcher.
    Listen(comm);
    if (m_waiting->attempt == 0) m_waiting->attempt = comm->ConnectionAttempt();
    return Queued::Waiting;
}

QMBConfirmedRequests::Queued QMBConfirmedRequests::SendNow(QMBMoneyRequest request,
                                                            std::unique_ptr<platform::RequesterKey> key,
                                                            const Record& record) {
    QMBCExchangeComm* comm = m_owner.ConfirmedComm();
    const platform::LifetimeWatch alive = m_life.watch();
    if (!sendsNow(comm)) {
        // The next try finds the connection asked for.
        m_owner.ConfirmedConnect();
        if (alive.alive()) Ended(record.texts.notConnected);
        return Queued::NotSent;
    }
    m_owner.ConfirmedGoing();
    if (!alive.alive()) return Queued::Refused;
    if (!Transmit(*comm, request, key, record.texts, record.loginType, record.loginSerial,
                  comm->ConnectionAttempt())) {
        if (alive.alive()) Ended(record.texts.notSent);
        return Queued::NotSent;
    }
    return Queued::Sent;
}

QMBConfirmedRequests::Queued QMBConfirmedRequests::Queue(const Writer& writer, const QMBConfirmedTexts& texts) {
    if (Waiting()) {
        Say(texts.waiting);
        return Queued::Refused;
    }
    const std::int32_t loginType = m_owner.ConfirmedLoginType();
    m_confirmed = Record{Record::Mode::Wait, writer, nullptr, texts, loginType,
                         QMBServerListDeal::TradeLoginSerial(loginType), true};
    return HandOver(true);
}

bool QMBConfirmedRequests::SendInRun(const QMBMoneyRequest& request) {
    if (!m_run || LoginProblem(m_run->loginType, m_run->loginSerial)) return false;
    QMBCExchangeComm* comm = m_owner.ConfirmedComm();
    return sendsNow(comm) && comm->SendMoney(request) > 0;
}

// ---------------------------------------------------------------- the connection

void QMBConfirmedRequests::Listen(QMBCExchangeComm* comm) {
    if (!comm || m_hearing.IsListed()) return;
    comm->AddWaiting(&m_hearing);
}

void QMBConfirmedRequests::StopListeningIfIdle() {
    if (m_waiting || !m_sent.empty()) return;
    m_hearing.LeaveLists();
    m_answerTimer.invalidate();
}

bool QMBConfirmedRequests::Transmit(QMBCExchangeComm& comm, const QMBMoneyRequest& request,
                                    std::unique_ptr<platform::RequesterKey>& key, const QMBConfirmedTexts& texts,
                                    std::int32_t loginType, std::uint64_t loginSerial, std::uint64_t attempt) {
    // Waiting for the answer before the send: a connection that ends while
    // the send is handed over ends this wait too.
    Sent sent;
    sent.key = std::move(key);
    sent.action = request.Action() ? std::string(request.Action()->action) : std::string();
    sent.name = request.Name();
    sent.unknown = texts.unknown;
    sent.loginType = loginType;
    sent.loginSerial = loginSerial;
    sent.attempt = attempt;
    sent.deadline = clockNow() + kAnswerLimitSeconds;
    sent.comm = &comm;
    sent.commLife = comm.Life();
    sent.serial = ++m_lastSent;
    m_sent.push_back(std::move(sent));
    Listen(&comm);
    ArmAnswerTimer();
    const std::size_t before = m_sent.size();
    const platform::LifetimeWatch alive = m_life.watch();
    const bool taken = comm.SendMoney(request) > 0;
    if (!alive.alive() || taken) return true;
    // Given up meanwhile, with its word said: nothing more to say.
    if (m_sent.size() != before) return true;
    key = std::move(m_sent.back().key);
    m_sent.pop_back();
    // It never went: the one before is the last that did.
    --m_lastSent;
    StopListeningIfIdle();
    ArmAnswerTimer();
    return false;
}

void QMBConfirmedRequests::Offer(const CommNotifyInfo& record) {
    if (!m_waiting) return;
    // The ask's own connection may report before the ask returns.
    if (m_waiting->attempt == 0 && m_asking) m_waiting->attempt = record.m_nAttempt;
    // Out of the slot before the send: what the send sets off finds it empty.
    Slot slot = std::move(*m_waiting);
    m_waiting.reset();
    const platform::LifetimeWatch alive = m_life.watch();
    Queued* const asking = m_asking;
    const auto end = [&](const char* why) {
        if (asking) *asking = Queued::NotSent;
        StopListeningIfIdle();
        Ended(why);
    };
    if (LoginProblem(slot.loginType, slot.loginSerial)) return end(kLoginChanged);
    // Only the attempt asked for takes it: another connection is one the
    // trader did not wait for.
    QMBCExchangeComm* comm = m_owner.ConfirmedComm();
    if (record.m_nAttempt != slot.attempt || !sendsNow(comm)) return end(slot.texts.notSent);
    if (!Transmit(*comm, slot.request, slot.key, slot.texts, slot.loginType, slot.loginSerial, slot.attempt)) {
        if (alive.alive()) end(slot.texts.notSent);
        return;
    }
    if (asking) *asking = Queued::Sent;
}

bool QMBConfirmedRequests::ConnectionLost(const CommNotifyInfo& record) {
    bool said = false;
    if (m_waiting && (m_waiting->attempt == record.m_nAttempt || (m_waiting->attempt == 0 && m_asking))) {
        const platform::LifetimeWatch alive = m_life.watch();
        // The client knows which: the connect was never made, or the connection closed.
        const bool connected = record.m_nEvent == COMM_EVENT_CLOSED;
        EndWaiting(connected ? m_waiting->texts.notSent : m_waiting->texts.notConnected, Queued::NotSent);
        if (!alive.alive()) return true;
        said = true;
    }
    const std::uint64_t attempt = record.m_nAttempt;
    return GiveUpSent(GiveUp::ConnectionLost, [attempt](const Sent& sent) { return sent.attempt == attempt; }) ||
           said;
}

bool QMBConfirmedRequests::OwnerTakes(const Sent& sent) const {
    return sent.serial == m_lastSent && !m_open && !m_confirmed && !m_waiting && !m_run;
}

std::uint32_t QMBConfirmedRequests::ReplyHeard(QMBCJyDataParse& reply) {
    const auto found = std::find_if(m_sent.begin(), m_sent.end(),
                                    [&](const Sent& sent) { return reply.IsIphoneKey(sent.key->value()); });
    if (found == m_sent.end()) return kReplyOffered;
    if (!reply.IsAction(found->action.c_str())) {
        // Its key is the request's alone: no screen waits for this.
        QMBCMacFilePath::WriteLog("reply of another action under a money request's key: no one's");
        return kReplySettled;
    }
    const bool owners = OwnerTakes(*found);
    const std::string name = found->name;
    m_sent.erase(found);
    StopListeningIfIdle();
    ArmAnswerTimer();
    if (owners) {
        // The screen takes its answer as it takes its own replies.
        reply.SetIphoneKey(m_owner.ConfirmedAnswerKey());
        return kReplyOffered;
    }
    // Something newer stands on the screen: this answer is said by itself
    // and touches none of it; the screen stops waiting only when nothing
    // else of it waits.
    const std::string word = requestWord(name, kAnswerHeard + answerText(reply));
    EndOwnersWait();
    Say(word.c_str());
    return kReplySettled;
}

void QMBConfirmedRequests::ArmAnswerTimer() {
    if (m_sent.empty()) {
        m_answerTimer.invalidate();
        return;
    }
    const auto first = earliest(m_sent);
    m_answerTimer.start(std::max(0.0, first->deadline - clockNow()), false, [this] { AnswerTimeUp(); });
}

void QMBConfirmedRequests::AnswerTimeUp() {
    if (m_sent.empty()) return;
    // The timer was set for the earliest deadline, which is due now even when
    // the coarse clock reads a hair short of it (its ticks and a sum of
    // seconds need not round alike): that wait must not outlive its timer.
    const auto first = earliest(m_sent);
    const double due = std::max(clockNow(), first->deadline);
    GiveUpSent(GiveUp::TimeUp, [due](const Sent& sent) { return sent.deadline <= due; });
}

template <class Match>
bool QMBConfirmedRequests::GiveUpSent(GiveUp why, Match match) {
    // One word per request, each with its name: the trader can tell them apart.
    std::vector<std::string> words;
    for (auto it = m_sent.begin(); it != m_sent.end();) {
        if (!match(*it)) {
            ++it;
            continue;
        }
        words.push_back(requestWord(it->name, it->unknown));
        // A closed connection brings no answer; any other may still come.
        if (why != GiveUp::ConnectionLost) Late().Keep(std::move(*it));
        it = m_sent.erase(it);
    }
    if (words.empty()) return false;
    StopListeningIfIdle();
    ArmAnswerTimer();
    EndOwnersWait();
    for (const std::string& word : words) Say(word.c_str());
    return true;
}

void QMBConfirmedRequests::EndWaiting(const char* why, Queued how) {
    if (!m_waiting) return;
    m_waiting.reset();
    if (m_asking) *m_asking = how;
    StopListeningIfIdle();
    Ended(why);
}

void QMBConfirmedRequests::EndOwnersWait() {
    // Another request of the owner that still waits keeps the screen waiting.
    if (!Waiting() && m_sent.empty()) m_owner.ConfirmedWaitEnded();
}

void QMBConfirmedRequests::Ended(const char* why) {
    // The text is copied first: the owner may go while it stops waiting.
    const std::string said = why ? why : "";
    EndOwnersWait();
    Say(said.c_str());
}

std::uint32_t QMBConfirmedRequests::Hearing::OnRequestData(platform::MsgParam, CommNotifyInfo* lParam) {
    if (lParam) m_service.Offer(*lParam);
    return 0;
}

std::uint32_t QMBConfirmedRequests::Hearing::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) {
    if (QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>()) return m_service.ReplyHeard(*reply);
    return kReplyOffered;
}

bool QMBConfirmedRequests::Hearing::OnConnectionLost(const CommNotifyInfo& record, bool) {
    return m_service.ConnectionLost(record);
}

// ---------------------------------------------------------------- letting go

void QMBConfirmedRequests::DropConfirmed(const char* why) {
    if (!Waiting()) return;
    m_handOver.invalidate();
    m_confirmed.reset();
    if (m_waiting) {
        EndWaiting(why, Queued::NotSent);
        return;
    }
    Ended(why);
}

void QMBConfirmedRequests::DropOpen(bool byLogin) {
    if (!m_open) return;
    const Record& record = m_open->record;
    m_dropped = Dropped{m_open->id, record.texts.stale, byLogin, record.loginType, record.loginSerial};
    m_open.reset();
}

void QMBConfirmedRequests::EmptyPage() {
    DropOpen(false);
    const char* stale = m_confirmed ? m_confirmed->texts.stale : m_waiting ? m_waiting->texts.stale : nullptr;
    if (stale) DropConfirmed(stale);
}

void QMBConfirmedRequests::LeavePage() {
    m_run.reset();
    const platform::LifetimeWatch alive = m_life.watch();
    EmptyPage();
    // An answer that comes now finds no page to show it.
    if (alive.alive()) GiveUpSent(GiveUp::PageGone, [](const Sent&) { return true; });
}

void QMBConfirmedRequests::LoginChanged(std::int32_t bits) {
    if (m_open && (m_open->record.loginType & bits)) DropOpen(true);
    if (m_run && (m_run->loginType & bits)) m_run.reset();
    const platform::LifetimeWatch alive = m_life.watch();
    const std::int32_t login = m_confirmed ? m_confirmed->loginType : m_waiting ? m_waiting->loginType : 0;
    if (login & bits) DropConfirmed(kLoginChanged);
    if (alive.alive())
        GiveUpSent(GiveUp::LoginEnded, [bits](const Sent& sent) { return (sent.loginType & bits) != 0; });
}
