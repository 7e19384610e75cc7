// libFuzzer target: the confirmed-request service driven through any
// sequence of the moments its screens and its connection bring: a
// confirmation opened (to wait, to go at once, to start a run) or a request
// queued without one, "确定" and "取消" on any open confirmation, the clock,
// the connection's reports (connected, connect failed, closed; of the
// attempt asked for or of another), answers (its own, or another key's or
// action's), the login ended or begun, the page emptied or left, the screen
// gone and opened again, a second confirmation, a run's orders, a look-up,
// and a plain send of a money text. The connection is a stand-in dispatcher.
// After every step: no money request went twice, none after its login
// ended, none that was not confirmed, and a request that went and was given
// up was said; at the end, once the connection has closed and the answer
// limit is past, every "确定" ended with its request sent or a word, and no
// request that went is still waiting for its answer.
// Input: one byte per step: the moment (byte % 18) and its argument
// (byte / 18).
#include "FuzzScreenSupport.h"
#include "comm/CommNotifyInfo.h"
#include "comm/MoneyActions.h"
#include "comm/QMBCExchangeComm.h"
#include "core/QMBServerListDeal.h"
#include "platform/RunLoop.h"
#include "probes/MoneyRequestProbe.h"
#include "shell/QMBConfirmedRequests.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kLogin = JY_LOGIN_MARGIN;
constexpr std::int32_t kKey = 77;
constexpr QMBConfirmedTexts kTexts{"写不出", "发不出", "已失效", "还在等", "结果未知"};
constexpr const char* kActions[] = {"110", "139", "126", "421"};

struct Request {
    bool confirmed = false;  // its "确定" pressed, or queued, or a run's order
    bool run = false;
    std::uint64_t loginSerial = 0;  // the login it must go under
    bool sent = false;
};

struct World;

// The connection the service's requests go through.
class Dispatcher : public QMBCExchangeComm {
public:
    explicit Dispatcher(World& world) : m_world(world) {}
    SendReadiness Readiness() override { return readiness; }
    std::uint64_t ConnectionAttempt() override { return attempt; }
    int Transmit(const char* data, std::int32_t size) override;

    // A report of the connection, of this attempt or another.
    void Report(std::int32_t event, std::uint64_t of, std::int32_t stage = 1);
    void ReportNow(std::int32_t event, std::uint64_t of, std::int32_t stage) {
        CommNotifyInfo record{};
        record.m_nEvent = event;
        record.m_nStage = stage;
        record.m_nAttempt = of;
        OnCommNotify(platform::MsgParam(0), &record);
    }
    void Reply(std::string text) {
        CommNotifyInfo record = CommReceivedRecord(text.data(), static_cast<std::int32_t>(text.size()));
        record.m_nAttempt = attempt;
        OnCommNotify(platform::MsgParam(0), &record);
    }

    SendReadiness readiness = SendReadiness::Closed;
    std::uint64_t attempt = 0;
    std::uint64_t attempts = 0;
    bool refuseNext = false;
    bool closeWhileSending = false;

private:
    World& m_world;
};

class Owner : public QMBConfirmedOwner {
public:
    explicit Owner(Dispatcher& dispatcher) : m_dispatcher(dispatcher) {}
    QMBCExchangeComm* ConfirmedComm() const override { return &m_dispatcher; }
    std::int32_t ConfirmedLoginType() const override { return kLogin; }
    // As a session asked for its connection: under way, made at once, not
    // asked at all, or failed at once.
    bool ConfirmedQueued() override {
        if (askMode == 2) return false;
        m_dispatcher.attempt = ++m_dispatcher.attempts;
        m_dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Connecting;
        if (askMode == 1) {
            m_dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Now;
            m_dispatcher.Report(COMM_EVENT_CONNECTED, m_dispatcher.attempt);
        } else if (askMode == 3) {
            m_dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Closed;
            m_dispatcher.Report(COMM_EVENT_CONNECT_FAILED, m_dispatcher.attempt);
        }
        return true;
    }
    void ConfirmedWaitEnded() override {}

    int askMode = 0;

private:
    Dispatcher& m_dispatcher;
};

struct World {
    fuzzscreen::Harness& h = fuzzscreen::harness();
    Dispatcher dispatcher{*this};
    Owner owner{dispatcher};
    std::unique_ptr<QMBConfirmedRequests> service = std::make_unique<QMBConfirmedRequests>(owner);
    std::map<std::uint64_t, Request> requests;
    // The alert of each confirmation, by the request it holds.
    std::map<std::uint64_t, std::uint64_t> requestOfAlert;
    std::uint64_t next = 1;
    // Requests that went, by their text.
    std::vector<std::pair<std::string, std::uint64_t>> awaited;
    // What the service should still be waiting for: each request that went,
    // by its action, attempt and deadline, in the order they went.
    struct Out {
        std::string action;
        std::uint64_t attempt = 0;
        double deadline = 0;
    };
    std::vector<Out> outs;
    // Set when the model gave one up in this step: a word is owed.
    bool gaveUp = false;
    void GiveUp(const std::function<bool(const Out&)>& match) {
        const std::size_t before = outs.size();
        std::erase_if(outs, match);
        gaveUp |= outs.size() != before;
    }
    int runStarts = 0;
    std::uint64_t runSerial = 0;

    // Counts over the input.
    int yes = 0;       // "确定" pressed, requests queued
    int sent = 0;      // confirmed requests the connection took
    int unsent = 0;    // words that a confirmed request did not go
    std::size_t seen = 0;  // alerts already counted

    std::string Text(std::uint64_t serial, const char* action) const {
        const bool upper = action[0] == '1' && action[1] == '2';
        return std::string(upper ? "ACTION=" : "Action=") + action + "\r\nSeq=" + std::to_string(serial) +
               "\r\nIphoneKey=" + std::to_string(kKey) + "\r\n";
    }
    QMBConfirmedRequests::Writer Writer(std::uint64_t serial, const char* action, bool writable) {
        const std::string text = Text(serial, action);
        return [text, writable](QMBMoneyRequest& out) {
            if (writable) out = QMBMoneyRequestProbe::Make(text);
            return writable;
        };
    }
    std::uint64_t NewRequest(bool run) {
        const std::uint64_t serial = next++;
        Request& r = requests[serial];
        r.run = run;
        r.loginSerial = QMBServerListDeal::TradeLoginSerial(kLogin);
        return serial;
    }
};

std::uint64_t serialOf(const std::string& text) {
    const std::size_t at = text.find("Seq=");
    if (at == std::string::npos) std::abort();
    return std::strtoull(text.c_str() + at + 4, nullptr, 10);
}

void Dispatcher::Report(std::int32_t event, std::uint64_t of, std::int32_t stage) {
    // What went on that attempt's connection is given up when it fails or closes.
    if (event != COMM_EVENT_CONNECTED) m_world.GiveUp([of](const World::Out& out) { return out.attempt == of; });
    ReportNow(event, of, stage);
}

int Dispatcher::Transmit(const char* data, std::int32_t size) {
    const std::string text(data, static_cast<std::size_t>(size));
    if (!QMBMoneyActionOf(text)) return 1;  // a look-up
    const std::uint64_t serial = serialOf(text);
    const auto found = m_world.requests.find(serial);
    // Only what was confirmed, once, under the login it was confirmed
    // under, on a session that sends now.
    if (found == m_world.requests.end() || !found->second.confirmed || found->second.sent) std::abort();
    if (QMBServerListDeal::TradeLoginSerial(kLogin) != found->second.loginSerial || !QMBServerListDeal::IsTradeLogin(kLogin))
        std::abort();
    if (readiness != SendReadiness::Now) std::abort();
    if (std::exchange(refuseNext, false)) return -1;
    found->second.sent = true;
    if (!found->second.run) {
        ++m_world.sent;
        m_world.awaited.emplace_back(text, serial);
        const QMBMoneyRequest request = QMBMoneyRequestProbe::Make(text);
        m_world.outs.push_back({std::string(request.Action() ? request.Action()->action : std::string_view()), attempt,
                                platform::runLoop().coarseMonotonicSeconds() + QMBConfirmedRequests::kAnswerLimitSeconds});
    }
    if (std::exchange(closeWhileSending, false)) {
        readiness = SendReadiness::Closed;
        Report(COMM_EVENT_CLOSED, attempt);
    }
    return size;
}

// The words said since the last count: confirmations carry a request;
// the others are counted as a confirmed request's outcome, unless excluded.
struct Words {
    int unsent = 0;
    int unknown = 0;
    int other = 0;
};
Words take(World& w) {
    Words words;
    const auto& all = w.h.alerts.alerts();
    for (; w.seen < all.size(); ++w.seen) {
        const std::string& said = all[w.seen].content.message;
        if (all[w.seen].content.buttons.size() == 2) continue;  // a confirmation
        if (said == kTexts.unknown)
            ++words.unknown;
        else if (said == kTexts.notWritten || said == kTexts.notSent || said == kTexts.stale || said == kTexts.waiting ||
                 said == QMBConfirmedRequests::kLoggedOut || said == QMBConfirmedRequests::kLoginChanged)
            ++words.unsent;
        else
            ++words.other;
    }
    return words;
}

QMBConfirmation confirmation(const World& w, std::uint64_t serial, double delay) {
    QMBConfirmation c;
    c.message = "确定吗？" + std::to_string(serial);
    c.texts = kTexts;
    c.delay = delay;
    (void)w;
    return c;
}

// The newest open confirmations, newest first.
std::vector<const platform::RecordingAlertPresenter::Shown*> openConfirmations(const World& w) {
    std::vector<const platform::RecordingAlertPresenter::Shown*> out;
    const auto open = w.h.alerts.openAlerts();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->content.buttons.size() == 2) out.push_back(*it);
    return out;
}

void step(World& w, int moment, int arg) {
    QMBConfirmedRequests* s = w.service.get();
    w.gaveUp = false;
    bool excludeWords = false;
    switch (moment) {
    case 0:  // a confirmation of a request that waits for its connection
    case 1:  // one that goes at once
    case 2: {  // one that starts a run
        const bool waiting = s->Waiting();
        const std::uint64_t serial = w.NewRequest(moment == 2);
        const char* action = kActions[arg % 4];
        bool opened = false;
        if (moment == 0)
            opened = s->Confirm(&w, confirmation(w, serial, (arg & 4) ? 0.0 : 0.1), w.Writer(serial, action, !(arg & 8)));
        else if (moment == 1)
            opened = s->ConfirmNow(&w, confirmation(w, serial, 0), w.Writer(serial, action, !(arg & 8)));
        else
            opened = s->ConfirmRun(&w, confirmation(w, serial, 0.1), [&w] {
                ++w.runStarts;
                w.runSerial = QMBServerListDeal::TradeLoginSerial(kLogin);
            });
        // Refused only while one waits, with its one word.
        if (opened == waiting) std::abort();
        if (!opened) {
            const Words words = take(w);
            if (words.unsent != 1 || words.unknown != 0) std::abort();
            excludeWords = true;
        } else if (const auto* shown = w.h.alerts.last()) {
            w.requestOfAlert[shown->id] = serial;
        }
        break;
    }
    case 3: {  // a request queued without a confirmation
        const bool waiting = s->Waiting();
        const std::uint64_t serial = w.NewRequest(false);
        w.requests[serial].confirmed = true;
        const auto queued = s->Queue(w.Writer(serial, kActions[arg % 4], !(arg & 8)), kTexts);
        if (waiting) {
            if (queued != QMBConfirmedRequests::Queued::Refused) std::abort();
            const Words words = take(w);
            if (words.unsent != 1) std::abort();
            excludeWords = true;
        } else {
            ++w.yes;
        }
        break;
    }
    case 4:    // "确定"
    case 5: {  // "取消"
        const auto open = openConfirmations(w);
        if (open.empty()) break;
        const auto* shown = open[static_cast<std::size_t>(arg) % open.size()];
        const auto held = w.requestOfAlert.find(shown->id);
        if (moment == 4) {
            ++w.yes;
            if (held != w.requestOfAlert.end()) w.requests[held->second].confirmed = true;
        }
        if (!w.h.alerts.press(shown->id, moment == 4 ? 0 : 1)) std::abort();
        break;
    }
    case 6: {
        constexpr double kSteps[] = {0.05, 0.1, 1, 14, 15, 29, 30, 31};
        w.h.loop.advance(kSteps[arg % 8]);
        const double now = platform::runLoop().coarseMonotonicSeconds();
        w.GiveUp([now](const World::Out& out) { return out.deadline <= now; });
        break;
    }
    case 7:    // connected
    case 8:    // connect failed
    case 9: {  // closed
        // Another: a connection made anew (as the server settings make one),
        // or a late report of the one before.
        const bool other = (arg & 1) != 0;
        if (other && moment == 7) w.dispatcher.attempt = ++w.dispatcher.attempts;
        const std::uint64_t of = other && moment != 7 ? w.dispatcher.attempt - 1 : w.dispatcher.attempt;
        if (!other || moment == 7)
            w.dispatcher.readiness =
                moment == 7 ? QMBCCommMsgBase::SendReadiness::Now : QMBCCommMsgBase::SendReadiness::Closed;
        const std::int32_t event = moment == 7 ? COMM_EVENT_CONNECTED : moment == 8 ? COMM_EVENT_CONNECT_FAILED : COMM_EVENT_CLOSED;
        w.dispatcher.Report(event, of, (arg & 2) ? 0 : 1);
        break;
    }
    case 10: {  // an answer: of a request that went, or of another key or action
        std::string action = "110";
        if (!w.awaited.empty()) {
            const std::string& text = w.awaited[static_cast<std::size_t>(arg >> 2) % w.awaited.size()].first;
            const QMBMoneyRequest request = QMBMoneyRequestProbe::Make(text);
            if (request.Action()) action = request.Action()->action;
        }
        const std::string key = std::to_string((arg & 1) ? kKey + 1 : kKey);
        const std::size_t before = s->AwaitingAnswers();
        w.dispatcher.Reply("Action=" + ((arg & 2) ? std::string("999") : action) + "\r\nIphoneKey=" + key +
                           "\r\nErrorNo=0\r\n");
        const std::size_t after = s->AwaitingAnswers();
        // One answer answers one request that went, and only with its key
        // and its action.
        if (after > before || before - after > 1 || ((arg & 3) && after != before)) std::abort();
        // The first that went with that action is answered.
        if (!(arg & 3)) {
            const auto first = std::find_if(w.outs.begin(), w.outs.end(), [&](const World::Out& out) { return out.action == action; });
            if (first != w.outs.end()) w.outs.erase(first);
        }
        break;
    }
    case 11:
    case 12:
        w.GiveUp([](const World::Out&) { return true; });
        QMBServerListDeal::SetTradeLogState(moment == 11 ? 0 : 1, kLogin);
        break;
    case 13:
        s->EmptyPage();
        break;
    case 14:
        w.GiveUp([](const World::Out&) { return true; });
        s->LeavePage();
        break;
    case 15:  // the screen goes, and another opens
        w.GiveUp([](const World::Out&) { return true; });
        w.service.reset();
        w.service = std::make_unique<QMBConfirmedRequests>(w.owner);
        break;
    case 16:
        w.owner.askMode = arg % 4;
        w.dispatcher.refuseNext = (arg & 4) != 0;
        w.dispatcher.closeWhileSending = (arg & 8) != 0;
        break;
    case 17: {
        if (arg & 1) {
            // A run's order: it goes only while the run's login holds.
            const bool active = s->RunActive();
            const std::uint64_t serial = w.NewRequest(true);
            Request& r = w.requests[serial];
            r.confirmed = active;
            r.loginSerial = w.runSerial;
            const bool went = s->SendInRun(QMBMoneyRequestProbe::Make(w.Text(serial, kActions[arg % 4])));
            if (went != w.requests[serial].sent) std::abort();
            if (arg & 2) s->EndRun();
        } else {
            // A plain send: a look-up goes; a money text never does.
            const std::uint64_t serial = w.NewRequest(false);
            const std::string text = (arg & 2) ? w.Text(serial, kActions[arg % 4]) : "Action=117\r\nIphoneKey=77\r\n";
            w.dispatcher.SendData(text.data(), static_cast<std::int32_t>(text.size()));
        }
        break;
    }
    default:
        break;
    }

    // The service waits for the answers of what went and was neither
    // answered nor given up; what it gave up it said, with one word for
    // those given up together, and nothing else says that word.
    const Words words = excludeWords ? Words{} : take(w);
    w.unsent += words.unsent;
    if (w.service->AwaitingAnswers() != w.outs.size()) std::abort();
    if (w.gaveUp != (words.unknown > 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzscreen::Harness& h = fuzzscreen::harness();
    if (size > 256) return 0;
    QMBServerListDeal::InitAllState(0);
    QMBServerListDeal::SetTradeLogState(1, kLogin);
    h.alerts.clear();
    {
        World w;
        for (std::size_t i = 0; i < size; ++i) step(w, data[i] % 18, data[i] / 18);
        // The end: the connection closes, the answers' time runs out, and
        // every confirmation still open is let go.
        step(w, 6, 1);
        step(w, 9, 0);
        step(w, 6, 7);
        while (!openConfirmations(w).empty()) step(w, 5, 0);
        QMBConfirmedRequests& s = *w.service;
        if (s.Waiting() || s.AwaitingAnswers() != 0) std::abort();
        // Every "确定" and queued request went, started its run, or was said.
        if (w.yes != w.sent + w.unsent + w.runStarts) std::abort();
        w.service.reset();
    }
    QMBServerListDeal::SetTradeLogState(0, kLogin);
    h.settle();
    return 0;
}
