#include "shell/QMBConfirmedRequests.h"

#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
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

}  // namespace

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
    const char* unknown = m_sent.empty() ? nullptr : m_sent.front().unknown;
    m_waiting.reset();
    // The owner is going: only the trader is told.
    Say(stale);
    Say(unknown);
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
        HandOver();
        return;
    }
    m_handOver.start(shown.delay, false, [this] { HandOver(); });
}

QMBConfirmedRequests::Queued QMBConfirmedRequests::HandOver() {
    if (!m_confirmed) return Queued::Refused;
    Record record = std::move(*m_confirmed);
    m_confirmed.reset();
    if (const char* problem = LoginProblem(record.loginType, record.loginSerial)) {
        Say(problem);
        return Queued::Refused;
    }
    if (record.mode == Record::Mode::Run) {
        m_run = Run{record.loginType, record.loginSerial};
        if (record.start) record.start();
        return Queued::Sent;
    }
    QMBMoneyRequest request;
    if (!record.writer || !record.writer(request) || request.IsEmpty()) {
        Say(record.texts.notWritten);
        return Queued::Refused;
    }
    if (record.mode == Record::Mode::Now) return SendNow(std::move(request), record);

    m_waiting = Slot{std::move(request), record.texts, record.loginType, record.loginSerial, 0};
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
        EndWaiting(m_waiting->texts.notSent, Queued::NotSent);
        return Queued::NotSent;
    }
    // The ask may have made the dispatcher.
    Listen(comm);
    if (m_waiting->attempt == 0) m_waiting->attempt = comm->ConnectionAttempt();
    return Queued::Waiting;
}

QMBConfirmedRequests::Queued QMBConfirmedRequests::SendNow(QMBMoneyRequest request, const Record& record) {
    QMBCExchangeComm* comm = m_owner.ConfirmedComm();
    const platform::LifetimeWatch alive = m_life.watch();
    if (!sendsNow(comm)) {
        // The next try finds the connection asked for.
        m_owner.ConfirmedConnect();
        if (alive.alive()) Ended(record.texts.notSent);
        return Queued::NotSent;
    }
    m_owner.ConfirmedGoing();
    if (!alive.alive()) return Queued::Refused;
    if (!Transmit(*comm, request, record.texts, record.loginType, comm->ConnectionAttempt())) {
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
                         QMBServerListDeal::TradeLoginSerial(loginType)};
    return HandOver();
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
                                    const QMBConfirmedTexts& texts, std::int32_t loginType, std::uint64_t attempt) {
    // Waiting for the answer before the send: a connection that ends while
    // the send is handed over ends this wait too.
    Sent sent;
    sent.key = request.Key();
    sent.action = request.Action() ? std::string(request.Action()->action) : std::string();
    sent.unknown = texts.unknown;
    sent.loginType = loginType;
    sent.attempt = attempt;
    sent.deadline = clockNow() + kAnswerLimitSeconds;
    m_sent.push_back(std::move(sent));
    Listen(&comm);
    ArmAnswerTimer();
    const std::size_t before = m_sent.size();
    const platform::LifetimeWatch alive = m_life.watch();
    const bool taken = comm.SendMoney(request) > 0;
    if (!alive.alive() || taken) return true;
    // Given up meanwhile, with its word said: nothing more to say.
    if (m_sent.size() != before) return true;
    m_sent.pop_back();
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
    if (!Transmit(*comm, slot.request, slot.texts, slot.loginType, slot.attempt)) {
        if (alive.alive()) end(slot.texts.notSent);
        return;
    }
    if (asking) *asking = Queued::Sent;
}

bool QMBConfirmedRequests::ConnectionLost(const CommNotifyInfo& record) {
    bool said = false;
    if (m_waiting && (m_waiting->attempt == record.m_nAttempt || (m_waiting->attempt == 0 && m_asking))) {
        const platform::LifetimeWatch alive = m_life.watch();
        EndWaiting(m_waiting->texts.notSent, Queued::NotSent);
        if (!alive.alive()) return true;
        said = true;
    }
    const std::uint64_t attempt = record.m_nAttempt;
    return GiveUpSent([attempt](const Sent& sent) { return sent.attempt == attempt; }) || said;
}

void QMBConfirmedRequests::ReplyHeard(const QMBCJyDataParse& reply) {
    const auto answered = std::find_if(m_sent.begin(), m_sent.end(), [&](const Sent& sent) {
        return reply.IsIphoneKey(sent.key) && reply.IsAction(sent.action.c_str());
    });
    if (answered == m_sent.end()) return;
    // The owner takes the answer as it comes; nothing more waits for it here.
    m_sent.erase(answered);
    StopListeningIfIdle();
    ArmAnswerTimer();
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
    GiveUpSent([due](const Sent& sent) { return sent.deadline <= due; });
}

template <class Match>
bool QMBConfirmedRequests::GiveUpSent(Match match) {
    const auto first = std::find_if(m_sent.begin(), m_sent.end(), match);
    if (first == m_sent.end()) return false;
    // One word for the requests given up together.
    const std::string said = first->unknown;
    std::erase_if(m_sent, match);
    StopListeningIfIdle();
    ArmAnswerTimer();
    m_owner.ConfirmedWaitEnded();
    Say(said.c_str());
    return true;
}

void QMBConfirmedRequests::EndWaiting(const char* why, Queued how) {
    if (!m_waiting) return;
    m_waiting.reset();
    if (m_asking) *m_asking = how;
    StopListeningIfIdle();
    Ended(why);
}

void QMBConfirmedRequests::Ended(const char* why) {
    // The text is copied first: the owner may go while it stops waiting.
    const std::string said = why ? why : "";
    m_owner.ConfirmedWaitEnded();
    Say(said.c_str());
}

std::uint32_t QMBConfirmedRequests::Hearing::OnRequestData(platform::MsgParam, CommNotifyInfo* lParam) {
    if (lParam) m_service.Offer(*lParam);
    return 0;
}

std::uint32_t QMBConfirmedRequests::Hearing::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) {
    if (const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>()) m_service.ReplyHeard(*reply);
    return 0;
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
    if (alive.alive()) GiveUpSent([](const Sent&) { return true; });
}

void QMBConfirmedRequests::LoginChanged(std::int32_t bits) {
    if (m_open && (m_open->record.loginType & bits)) DropOpen(true);
    if (m_run && (m_run->loginType & bits)) m_run.reset();
    const platform::LifetimeWatch alive = m_life.watch();
    const std::int32_t login = m_confirmed ? m_confirmed->loginType : m_waiting ? m_waiting->loginType : 0;
    if (login & bits) DropConfirmed(kLoginChanged);
    if (alive.alive()) GiveUpSent([bits](const Sent& sent) { return (sent.loginType & bits) != 0; });
}
