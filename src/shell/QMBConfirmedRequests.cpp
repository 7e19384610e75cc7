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
#include <cstring>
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

// The bytes of a request that went, or was let go, are overwritten first.
void wipe(std::string& text) {
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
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
    const char* stale = m_confirmed ? m_confirmed->texts.stale : m_waiting ? m_waiting->texts.stale : nullptr;
    if (m_waiting) wipe(m_waiting->text);
    // The owner is going: only the user is told.
    if (stale) OrvMsgBox(stale);
}

bool QMBConfirmedRequests::List(const std::type_info& screen) {
    std::vector<std::string>& screens = confirmingScreens();
    const std::string name = className(screen);
    if (std::find(screens.begin(), screens.end(), name) == screens.end()) screens.push_back(name);
    return true;
}

std::vector<std::string> QMBConfirmedRequests::ConfirmingScreens() { return confirmingScreens(); }

std::string QMBConfirmedRequests::WaitingText() const { return m_waiting ? m_waiting->text : std::string(); }

const char* QMBConfirmedRequests::LoginProblem(std::int32_t loginType, std::uint64_t serial) {
    // Every login that ends or begins moves the serial; the screens' own
    // gates decide whether a login is needed at all.
    if (QMBServerListDeal::TradeLoginSerial(loginType) == serial) return nullptr;
    return QMBServerListDeal::IsTradeLogin(loginType) ? kLoginChanged : kLoggedOut;
}

void QMBConfirmedRequests::Say(const char* text) {
    if (text && *text) OrvMsgBox(text);
}

bool QMBConfirmedRequests::Show(QMBConfirmation confirmation, Writer writer, Action action) {
    if (Waiting()) {
        Say(confirmation.texts.waiting);
        return false;
    }
    Record record;
    record.writer = std::move(writer);
    record.action = std::move(action);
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
    if (record.action) {
        record.action();
        return Queued::Sent;
    }
    QMBCHqDataBuffer text;
    if (!record.writer || !record.writer(text) || text.GetLength() <= 0) {
        if (text.GetLength() > 0) std::memset(text.data(), 0, static_cast<std::size_t>(text.GetLength()));
        Say(record.texts.notWritten);
        return Queued::Refused;
    }
    Slot slot;
    slot.text.assign(text.data(), static_cast<std::size_t>(text.GetLength()));
    std::memset(text.data(), 0, static_cast<std::size_t>(text.GetLength()));
    slot.texts = record.texts;
    slot.loginType = record.loginType;
    slot.loginSerial = record.loginSerial;
    m_waiting = std::move(slot);
    m_ended = Queued::Waiting;
    // Listening before the ask: its report may come at once.
    Listen(m_owner.ConfirmedComm());
    const bool heard = m_hearing.IsListed();
    const platform::LifetimeWatch alive = m_life.watch();
    const bool asked = m_owner.ConfirmedQueued();
    if (!alive.alive()) return Queued::Refused;
    if (!m_waiting) return m_ended;
    QMBCExchangeComm* comm = m_owner.ConfirmedComm();
    if (!asked || !comm) {
        EndWaiting(m_waiting->texts.notSent, Queued::NotSent);
        return m_ended;
    }
    m_waiting->attempt = comm->ConnectionAttempt();
    if (!heard) {
        // The ask made the dispatcher: a report it gave at once went unheard,
        // and a session that sends now takes the request now.
        Listen(comm);
        if (comm->Readiness() == QMBCExchangeComm::SendReadiness::Now) Offer();
        if (!alive.alive()) return Queued::Refused;
    }
    return m_waiting ? Queued::Waiting : m_ended;
}

QMBConfirmedRequests::Queued QMBConfirmedRequests::Queue(Writer writer, const QMBConfirmedTexts& texts) {
    if (Waiting()) {
        Say(texts.waiting);
        return Queued::Refused;
    }
    m_confirmed = Record{std::move(writer), nullptr, texts, m_owner.ConfirmedLoginType(), 0};
    m_confirmed->loginSerial = QMBServerListDeal::TradeLoginSerial(m_confirmed->loginType);
    return HandOver();
}

void QMBConfirmedRequests::Listen(QMBCExchangeComm* comm) {
    if (!comm || m_hearing.IsListed()) return;
    comm->AddWaiting(&m_hearing);
}

void QMBConfirmedRequests::Offer() {
    if (!m_waiting) return;
    QMBCExchangeComm* comm = m_owner.ConfirmedComm();
    const bool loginHolds = !LoginProblem(m_waiting->loginType, m_waiting->loginSerial);
    const QMBCExchangeComm::SendReadiness readiness =
        comm ? comm->Readiness() : QMBCExchangeComm::SendReadiness::Closed;
    // A report while the session still connects: its own report follows.
    if (loginHolds && readiness == QMBCExchangeComm::SendReadiness::Connecting) return;
    // Out of the slot before the send: what the send sets off finds it empty.
    Slot slot = std::move(*m_waiting);
    m_waiting.reset();
    m_hearing.LeaveLists();
    // Only the attempt asked for, sending now, takes it: another connection
    // is one the trader did not wait for.
    const platform::LifetimeWatch alive = m_life.watch();
    const bool taken = loginHolds && readiness == QMBCExchangeComm::SendReadiness::Now &&
                       (slot.attempt == 0 || slot.attempt == comm->ConnectionAttempt()) &&
                       comm->SendConfirmed(slot.text.data(), static_cast<std::int32_t>(slot.text.size())) > 0;
    wipe(slot.text);
    if (!alive.alive()) return;
    if (taken) {
        m_ended = Queued::Sent;
        return;
    }
    Ended(loginHolds ? slot.texts.notSent : kLoginChanged, Queued::NotSent);
}

void QMBConfirmedRequests::ConnectionLost() {
    if (m_waiting) EndWaiting(m_waiting->texts.notSent, Queued::NotSent);
}

void QMBConfirmedRequests::EndWaiting(const char* why, Queued how) {
    if (!m_waiting) return;
    wipe(m_waiting->text);
    m_waiting.reset();
    m_hearing.LeaveLists();
    Ended(why, how);
}

void QMBConfirmedRequests::Ended(const char* why, Queued how) {
    m_ended = how;
    // The text is copied first: the owner may go while it stops waiting.
    const std::string said = why ? why : "";
    m_owner.ConfirmedWaitEnded();
    Say(said.c_str());
}

std::uint32_t QMBConfirmedRequests::Hearing::OnRequestData(platform::MsgParam, CommNotifyInfo*) {
    m_service.Offer();
    return 0;
}

std::uint32_t QMBConfirmedRequests::Hearing::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) {
    if (wParam.as<QMBCJyDataParse>() || !lParam) return 0;
    if (lParam->m_nEvent == COMM_EVENT_CONNECT_FAILED || lParam->m_nEvent == COMM_EVENT_CLOSED)
        m_service.ConnectionLost();
    return 0;
}

void QMBConfirmedRequests::DropConfirmed(const char* why) {
    if (!Waiting()) return;
    m_handOver.invalidate();
    m_confirmed.reset();
    if (m_waiting) {
        EndWaiting(why, Queued::NotSent);
        return;
    }
    Ended(why, Queued::NotSent);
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

void QMBConfirmedRequests::LoginChanged(std::int32_t bits) {
    if (m_open && (m_open->record.loginType & bits)) DropOpen(true);
    const std::int32_t login = m_confirmed ? m_confirmed->loginType : m_waiting ? m_waiting->loginType : 0;
    if (login & bits) DropConfirmed(kLoginChanged);
}
