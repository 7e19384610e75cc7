// libFuzzer target: the confirmed-request service driven through any
// sequence of the moments its screens and its connection bring: a
// confirmation opened (to wait, to go at once, to start a run) or a request
// queued without one (of a kind that may go so, or not), "确定" and "取消" on
// any open confirmation, the clock (exact or by coarse ticks), the
// connection's reports (connected, connect failed, closed, a new connection
// forced over it; of the attempt asked for or of another), replies (a
// request's own answer while it waits or after its wait ended, one under its
// key of another action, one under the owner's key or another's), the login
// of either kind ended or begun, the page emptied or left, the screen gone
// and opened again, the owner going during its own callback, a run's orders,
// a look-up, and a plain send of a money text. The connection is a stand-in
// dispatcher; the screen beside the service is a listener of it.
// After every step: no money request went twice, after its login ended,
// without its confirmation, on a session that would only hold it, or
// without the money road's pass; each request given up was told once, by
// its name; the service waits for exactly the answers of what went and was
// neither answered nor given up; an answer is handed to the owner's screen
// (under the owner's key) only when it is the last request that went and
// nothing newer stands, else said by itself, naming its request; a late
// answer is said as that request's outcome only while its login holds; a
// reply of another action under a request's key answers nothing; no screen
// shows that it waits once nothing waits. At the end, once the connection
// has closed and the answer limit is past, every "确定" ended with its
// request sent or a word, and no request that went is still waiting.
// Input: two bytes per step, the moment (first % kMomentCount) and its
// argument (second).
#include "FuzzScreenSupport.h"
#include "comm/CommNotifyInfo.h"
#include "comm/MoneyActions.h"
#include "comm/QMBCExchangeComm.h"
#include "core/QMBServerListDeal.h"
#include "platform/RequesterKeys.h"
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
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int kMomentCount = 22;
// The owner's key and the run's, held for the process as a screen holds its
// own: no request of the service is given either.
const char g_keyHolder = 0;
const platform::RequesterKey g_heldKeys(&g_keyHolder, 3);
const std::int32_t kOwnerKey = g_heldKeys.value();
const std::int32_t kRunKey = g_heldKeys.value() + 1;
// A key no request has.
const std::int32_t kStrayKey = g_heldKeys.value() + 2;
constexpr std::size_t kLateKept = 64;
constexpr QMBConfirmedTexts kTexts{"写不出", "发不出", "已失效", "还在等", "结果未知", "连不上"};
// Confirmed requests; the line that names each carries its serial.
constexpr const char* kActions[] = {"110", "139", "126", "421", "196"};
constexpr const char* kNamingKeys[] = {"StockCode=", "FUNDCODE=", "BANKVOLUME=", "VOLUME=", "BANKVOLUME="};
// Queued: a kind that goes without a confirmation, or one that may not.
constexpr const char* kQueued[] = {"126", "196", "110", "139"};
constexpr std::int32_t kLogins[] = {JY_LOGIN_STOCK, JY_LOGIN_MARGIN};

struct Request {
    bool confirmed = false;  // its "确定" pressed, or queued, or a run's order
    bool run = false;
    std::int32_t loginType = 0;
    std::uint64_t loginSerial = 0;  // the login it must go under
    bool sent = false;
};

// What went and waits for its answer, in the order they went.
struct Out {
    std::uint64_t serial = 0;
    std::int32_t key = 0;
    std::string action;
    std::uint64_t attempt = 0;
    double deadline = 0;
    std::int32_t loginType = 0;
    std::uint64_t loginSerial = 0;
};

struct World;

// The connection the service's requests go through.
class Dispatcher : public QMBCExchangeComm {
public:
    explicit Dispatcher(World& world) : m_world(world) {}
    SendReadiness Readiness() override { return readiness; }
    std::uint64_t ConnectionAttempt() override { return attempt; }
    int Transmit(const char* data, std::int32_t size, const QMBMoneyPass* pass) override;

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

// The owner's screen on the dispatcher: what replies it is offered.
class Screen : public CCommMsg {
public:
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) override {
        if (const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>()) {
            const auto key = reply->GetByName("IphoneKey");
            const auto action = reply->GetByName("Action");
            heard.push_back(std::string(key ? key->data() : "") + "/" + (action ? action->data() : ""));
        }
        return 0;
    }
    std::vector<std::string> heard;
};

class Owner : public QMBConfirmedOwner {
public:
    explicit Owner(World& world) : m_world(world) {}
    QMBCExchangeComm* ConfirmedComm() const override;
    std::int32_t ConfirmedLoginType() const override { return loginType; }
    // As a session asked for its connection: under way, made at once, not
    // asked at all, or failed at once.
    bool ConfirmedQueued() override;
    void ConfirmedGoing() override { showing = true; }
    void ConfirmedWaitEnded() override;
    std::int32_t ConfirmedAnswerKey() const override { return kOwnerKey; }

    int askMode = 0;
    std::int32_t loginType = JY_LOGIN_STOCK;
    // The screen shows that it waits.
    bool showing = false;
    // The owner goes at its next wait's end, as a pop-up that closes itself.
    bool goesAtItsEnd = false;

private:
    World& m_world;
};

struct World {
    fuzzscreen::Harness& h = fuzzscreen::harness();
    Dispatcher dispatcher{*this};
    Screen screen;
    Owner owner{*this};
    std::unique_ptr<QMBConfirmedRequests> service = std::make_unique<QMBConfirmedRequests>(owner);
    std::map<std::uint64_t, Request> requests;
    // The alert of each confirmation, by the request it holds.
    std::map<std::uint64_t, std::uint64_t> requestOfAlert;
    std::uint64_t next = 1;
    std::vector<Out> outs;
    // Given up with its word, its answer still to come.
    std::vector<Out> lates;
    // Given up in this step, as the model sees it: the ones that must be
    // told, and (as the clock moved) those that may be.
    std::set<std::uint64_t> mustTell;
    std::set<std::uint64_t> mayTell;
    // The last request that went, of the service there now.
    std::uint64_t lastSent = 0;
    int runStarts = 0;
    std::uint64_t runSerial = 0;
    std::int32_t runLogin = 0;
    // The owner went during its callback: the service went with it.
    bool ownerWent = false;

    // Counts over the input.
    int yes = 0;       // "确定" pressed, requests queued
    int sent = 0;      // confirmed requests the connection took
    int unsent = 0;    // words that a confirmed request did not go
    std::size_t seen = 0;  // alerts already counted

    std::string Text(std::uint64_t serial, std::size_t action) const {
        const bool upper = std::string_view(kActions[action]) == "126";
        return std::string(upper ? "ACTION=" : "Action=") + kActions[action] + "\r\nSeq=" + std::to_string(serial) +
               "\r\n" + kNamingKeys[action] + std::to_string(serial) + "\r\n";
    }
    QMBConfirmedRequests::Writer Writer(std::uint64_t serial, std::size_t action, bool writable) {
        const std::string text = Text(serial, action);
        return [text, writable](QMBMoneyRequest& out) { return writable && QMBMoneyRequestProbe::Fill(out, text); };
    }
    std::uint64_t NewRequest(bool run) {
        const std::uint64_t serial = next++;
        Request& r = requests[serial];
        r.run = run;
        r.loginType = owner.loginType;
        r.loginSerial = QMBServerListDeal::TradeLoginSerial(owner.loginType);
        return serial;
    }
    // What went and matches is given up now: each must be told; kept for a
    // late answer unless its connection has ended or its login.
    template <class Match>
    void GiveUp(Match match, bool keep) {
        for (auto it = outs.begin(); it != outs.end();) {
            if (!match(*it)) {
                ++it;
                continue;
            }
            mustTell.insert(it->serial);
            if (keep && QMBServerListDeal::TradeLoginSerial(it->loginType) == it->loginSerial &&
                QMBServerListDeal::IsTradeLogin(it->loginType)) {
                lates.push_back(*it);
                if (lates.size() > kLateKept) lates.erase(lates.begin());
            }
            it = outs.erase(it);
        }
    }
};

QMBCExchangeComm* Owner::ConfirmedComm() const { return &m_world.dispatcher; }

bool Owner::ConfirmedQueued() {
    showing = true;
    Dispatcher& d = m_world.dispatcher;
    if (askMode == 2) return false;
    d.attempt = ++d.attempts;
    d.readiness = QMBCCommMsgBase::SendReadiness::Connecting;
    if (askMode == 1) {
        d.readiness = QMBCCommMsgBase::SendReadiness::Now;
        d.Report(COMM_EVENT_CONNECTED, d.attempt);
    } else if (askMode == 3) {
        d.readiness = QMBCCommMsgBase::SendReadiness::Closed;
        d.Report(COMM_EVENT_CONNECT_FAILED, d.attempt);
    }
    return true;
}

void Owner::ConfirmedWaitEnded() {
    showing = false;
    if (!std::exchange(goesAtItsEnd, false)) return;
    // The owner goes with the service, during the service's own call; what
    // went is given up and kept, and a new screen takes its place.
    m_world.ownerWent = true;
    m_world.GiveUp([](const Out&) { return true; }, true);
    m_world.service.reset();
    m_world.service = std::make_unique<QMBConfirmedRequests>(*this);
    m_world.lastSent = 0;
}

std::uint64_t serialOf(const std::string& text) {
    const std::size_t at = text.find("Seq=");
    if (at == std::string::npos) std::abort();
    return std::strtoull(text.c_str() + at + 4, nullptr, 10);
}

std::int32_t keyOf(const std::string& text) { return QMBMoneyRequestProbe::KeyOf(text); }

void Dispatcher::Report(std::int32_t event, std::uint64_t of, std::int32_t stage) {
    // What went on that attempt's connection is given up when it fails or
    // closes; no late answer can come on it.
    if (event != COMM_EVENT_CONNECTED) {
        m_world.GiveUp([of](const Out& out) { return out.attempt == of; }, false);
        std::erase_if(m_world.lates, [of](const Out& late) { return late.attempt == of; });
    }
    ReportNow(event, of, stage);
}

int Dispatcher::Transmit(const char* data, std::int32_t size, const QMBMoneyPass* pass) {
    const std::string text(data, static_cast<std::size_t>(size));
    const bool money = QMBMoneyActionIn(text).has_value();
    // A money text comes only by the money road, with its pass, and the
    // pass carries nothing else.
    if (money != (pass != nullptr)) std::abort();
    if (!money) return 1;  // a look-up
    const std::uint64_t serial = serialOf(text);
    const auto found = m_world.requests.find(serial);
    // Only what was confirmed, once, under the login it was confirmed
    // under, on a session that sends now.
    if (found == m_world.requests.end() || !found->second.confirmed || found->second.sent) std::abort();
    const Request& r = found->second;
    if (QMBServerListDeal::TradeLoginSerial(r.loginType) != r.loginSerial || !QMBServerListDeal::IsTradeLogin(r.loginType))
        std::abort();
    if (readiness != SendReadiness::Now) std::abort();
    if (std::exchange(refuseNext, false)) return -1;
    found->second.sent = true;
    if (!r.run) {
        ++m_world.sent;
        m_world.lastSent = serial;
        const std::int32_t key = keyOf(text);
        // Under a key of its own: not the owner's, not another's that waits.
        if (key <= 0 || key == kOwnerKey) std::abort();
        for (const Out& other : m_world.outs)
            if (other.key == key) std::abort();
        Out out;
        out.serial = serial;
        out.key = key;
        out.action = std::string(QMBMoneyActionOf(text)->action);
        out.attempt = attempt;
        out.deadline = platform::runLoop().coarseMonotonicSeconds() + QMBConfirmedRequests::kAnswerLimitSeconds;
        out.loginType = r.loginType;
        out.loginSerial = r.loginSerial;
        m_world.outs.push_back(out);
    }
    if (std::exchange(closeWhileSending, false)) {
        readiness = SendReadiness::Closed;
        Report(COMM_EVENT_CLOSED, attempt);
    }
    return size;
}

// The words said since the last count.
struct Words {
    int unsent = 0;
    std::vector<std::uint64_t> told;      // given up: unknown, by name
    std::vector<std::uint64_t> answered;  // an answer said by itself
    std::vector<std::uint64_t> late;      // a late answer
    int other = 0;
};

// The serial a word names: the number closing its first line.
std::uint64_t namedSerial(const std::string& word) {
    const std::string first = word.substr(0, word.find('\n'));
    const std::size_t digits = first.find_last_not_of("0123456789");
    if (digits == std::string::npos || digits + 1 >= first.size()) std::abort();
    return std::strtoull(first.c_str() + digits + 1, nullptr, 10);
}

Words take(World& w) {
    Words words;
    const auto& all = w.h.alerts.alerts();
    const auto ends = [](const std::string& said, std::string_view tail) {
        return said.size() >= tail.size() && said.compare(said.size() - tail.size(), tail.size(), tail) == 0;
    };
    for (; w.seen < all.size(); ++w.seen) {
        const std::string& said = all[w.seen].content.message;
        if (all[w.seen].content.buttons.size() == 2) continue;  // a confirmation
        if (said.find('\n') != std::string::npos && ends(said, std::string("\n") + kTexts.unknown)) {
            words.told.push_back(namedSerial(said));
        } else if (said.find("\n此前结果未知，现收到应答：") != std::string::npos) {
            words.late.push_back(namedSerial(said));
        } else if (said.find("\n收到应答：") != std::string::npos) {
            words.answered.push_back(namedSerial(said));
        } else if (said == kTexts.notWritten || said == kTexts.notSent || said == kTexts.stale || said == kTexts.waiting ||
                   said == kTexts.notConnected || said == QMBConfirmedRequests::kLoggedOut ||
                   said == QMBConfirmedRequests::kLoginChanged) {
            ++words.unsent;
        } else {
            ++words.other;
        }
    }
    return words;
}

QMBConfirmation confirmation(std::uint64_t serial, double delay) {
    QMBConfirmation c;
    c.message = "确定吗？" + std::to_string(serial);
    c.texts = kTexts;
    c.delay = delay;
    return c;
}

// The open confirmations, newest first.
std::vector<const platform::RecordingAlertPresenter::Shown*> openConfirmations(const World& w) {
    std::vector<const platform::RecordingAlertPresenter::Shown*> out;
    const auto open = w.h.alerts.openAlerts();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->content.buttons.size() == 2) out.push_back(*it);
    return out;
}

// What a reply of a step should do.
struct Expected {
    std::optional<std::uint64_t> answered;  // said by itself
    std::optional<std::uint64_t> late;      // said as a late answer
    // The keys the screen hears it under: the owner's for an answer handed
    // on, the reply's own for one that is no request's; none for one settled.
    std::vector<std::string> heard;
    bool handed = false;
};

void step(World& w, int moment, int arg) {
    w.mustTell.clear();
    w.mayTell.clear();
    w.ownerWent = false;
    w.screen.heard.clear();
    Expected expected;
    bool excludeWords = false;
    switch (moment) {
    case 0:  // a confirmation of a request that waits for its connection
    case 1:  // one that goes at once
    case 2: {  // one that starts a run
        QMBConfirmedRequests* s = w.service.get();
        const bool waiting = s->Waiting();
        const std::uint64_t serial = w.NewRequest(moment == 2);
        const std::size_t action = static_cast<std::size_t>(arg & 7) % std::size(kActions);
        bool opened = false;
        if (moment == 0)
            opened = s->Confirm(&w, confirmation(serial, (arg & 8) ? 0.0 : 0.1), w.Writer(serial, action, !(arg & 16)));
        else if (moment == 1)
            opened = s->ConfirmNow(&w, confirmation(serial, 0), w.Writer(serial, action, !(arg & 16)));
        else
            opened = s->ConfirmRun(&w, confirmation(serial, 0.1), [&w] {
                ++w.runStarts;
                w.runLogin = w.owner.loginType;
                w.runSerial = QMBServerListDeal::TradeLoginSerial(w.owner.loginType);
            });
        // Refused only while one waits, with its one word.
        if (opened == waiting) std::abort();
        if (!opened) {
            const Words words = take(w);
            if (words.unsent != 1 || !words.told.empty()) std::abort();
            excludeWords = true;
        } else if (const auto* shown = w.h.alerts.last()) {
            w.requestOfAlert[shown->id] = serial;
        }
        break;
    }
    case 3: {  // a request queued without a confirmation
        QMBConfirmedRequests* s = w.service.get();
        const bool waiting = s->Waiting();
        const std::uint64_t serial = w.NewRequest(false);
        const std::string action = kQueued[static_cast<std::size_t>(arg & 7) % std::size(kQueued)];
        const std::size_t index = static_cast<std::size_t>(
            std::find(std::begin(kActions), std::end(kActions), action) - std::begin(kActions));
        const bool mayQueue = QMBMoneyActionOf("Action=" + action)->unconfirmed;
        w.requests[serial].confirmed = mayQueue;
        const auto queued = s->Queue(w.Writer(serial, index, !(arg & 16)), kTexts);
        if (waiting) {
            if (queued != QMBConfirmedRequests::Queued::Refused) std::abort();
            const Words words = take(w);
            if (words.unsent != 1) std::abort();
            excludeWords = true;
        } else {
            if (!mayQueue && queued != QMBConfirmedRequests::Queued::Refused) std::abort();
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
        constexpr double kSteps[] = {0.001, 0.003, 0.05, 0.1, 1, 14, 15, 29, 30, 31, 0.0156, 29.999};
        const double before = platform::runLoop().coarseMonotonicSeconds();
        w.h.loop.advance(kSteps[static_cast<std::size_t>(arg) % std::size(kSteps)]);
        const double now = platform::runLoop().coarseMonotonicSeconds();
        // Due by a tick's margin either way: the timer fires on the exact
        // clock; the deadline was taken on the coarse one.
        const double tick = std::max(now - before, 0.02);
        for (const Out& out : w.outs) {
            if (out.deadline <= now - tick)
                w.mustTell.insert(out.serial);
            else if (out.deadline <= now + tick)
                w.mayTell.insert(out.serial);
        }
        break;
    }
    case 7:    // connected
    case 8:    // connect failed
    case 9: {  // closed
        // Another: a connection made anew, or a late report of the one before.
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
    case 10: {  // a reply: of a request that went (waiting or given up), or a stray one
        QMBConfirmedRequests* s = w.service.get();
        std::vector<Out> targets = w.outs;
        targets.insert(targets.end(), w.lates.begin(), w.lates.end());
        const int kind = arg & 3;  // 0 its answer, 1 another action, 2 the owner's key, 3 another key
        std::string action = "110";
        std::int32_t key = kStrayKey;
        std::optional<Out> target;
        if (!targets.empty()) {
            target = targets[static_cast<std::size_t>(arg >> 2) % targets.size()];
            action = target->action;
            key = target->key;
        }
        if (kind == 1) action = "999";
        if (kind == 2) key = kOwnerKey;
        if (kind == 3) key = kStrayKey;
        const bool requests = target && (kind == 0 || kind == 1);
        if (!requests) expected.heard.push_back(std::to_string(key));
        if (target && kind == 0) {
            const auto out = std::find_if(w.outs.begin(), w.outs.end(), [&](const Out& o) { return o.serial == target->serial; });
            if (out != w.outs.end()) {
                // A confirmation let go (another opened over it) stands for nothing.
                const bool standing = s->ConfirmationOpen() || s->Waiting() || s->RunActive();
                if (out->serial == w.lastSent && !standing) {
                    expected.handed = true;
                    expected.heard.push_back(std::to_string(kOwnerKey));
                } else {
                    expected.answered = out->serial;
                }
                w.outs.erase(out);
            } else {
                const auto late = std::find_if(w.lates.begin(), w.lates.end(),
                                               [&](const Out& o) { return o.serial == target->serial; });
                if (late == w.lates.end()) std::abort();
                expected.late = late->serial;
                w.lates.erase(late);
            }
        }
        w.dispatcher.Reply("Action=" + action + "\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=0\r\n");
        break;
    }
    case 11:
    case 12: {  // a login of either kind ends, or another begins
        const std::int32_t bits = kLogins[static_cast<std::size_t>(arg) % 2];
        w.GiveUp([bits](const Out& out) { return (out.loginType & bits) != 0; }, false);
        std::erase_if(w.lates, [bits](const Out& late) { return (late.loginType & bits) != 0; });
        QMBServerListDeal::SetTradeLogState(moment == 11 ? 0 : 1, bits);
        break;
    }
    case 13:
        w.service->EmptyPage();
        break;
    case 14:
        w.GiveUp([](const Out&) { return true; }, true);
        w.service->LeavePage();
        break;
    case 15:  // the screen goes, and another opens
        w.GiveUp([](const Out&) { return true; }, true);
        w.service.reset();
        w.service = std::make_unique<QMBConfirmedRequests>(w.owner);
        w.owner.showing = false;
        w.lastSent = 0;
        break;
    case 16:
        w.owner.askMode = arg % 4;
        w.dispatcher.refuseNext = (arg & 4) != 0;
        w.dispatcher.closeWhileSending = (arg & 8) != 0;
        break;
    case 17: {
        QMBConfirmedRequests* s = w.service.get();
        if (arg & 1) {
            // A run's order: it goes only while the run's login holds.
            const bool active = s->RunActive();
            const std::uint64_t serial = w.NewRequest(true);
            Request& r = w.requests[serial];
            r.confirmed = active;
            r.loginType = w.runLogin;
            r.loginSerial = w.runSerial;
            const std::size_t action = static_cast<std::size_t>(arg >> 2) % std::size(kActions);
            std::string text = w.Text(serial, action) + "IphoneKey=" + std::to_string(kRunKey) + "\r\n";
            const bool went = s->SendInRun(QMBMoneyRequestProbe::Make(text));
            if (went != w.requests[serial].sent) std::abort();
            if (arg & 2) s->EndRun();
        } else {
            // A plain send: a look-up goes; a money text never does, on any line.
            const std::uint64_t serial = w.NewRequest(false);
            const std::size_t action = static_cast<std::size_t>(arg >> 2) % std::size(kActions);
            const std::string text = (arg & 2) ? "Reqno=1\r\n" + w.Text(serial, action) : "Action=117\r\nIphoneKey=" + std::to_string(kOwnerKey) + "\r\n";
            w.dispatcher.SendData(text.data(), static_cast<std::int32_t>(text.size()));
        }
        break;
    }
    case 18: {  // the clock's coarse tick
        constexpr double kTicks[] = {0, 0.004, 0.01, 0.0156};
        w.h.loop.setCoarseTick(kTicks[static_cast<std::size_t>(arg) % std::size(kTicks)]);
        break;
    }
    case 19:  // the login the owner's next requests belong to
        w.owner.loginType = kLogins[static_cast<std::size_t>(arg) % 2];
        break;
    case 20:
        w.owner.goesAtItsEnd = true;
        break;
    case 21: {  // a new connection forced over the one of now
        const std::uint64_t of = w.dispatcher.attempt;
        const bool connected = w.dispatcher.readiness == QMBCCommMsgBase::SendReadiness::Now;
        w.dispatcher.attempt = ++w.dispatcher.attempts;
        w.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Connecting;
        w.dispatcher.Report(connected ? COMM_EVENT_CLOSED : COMM_EVENT_CONNECT_FAILED, of, COMM_STAGE_REPLACED);
        break;
    }
    default:
        break;
    }

    QMBConfirmedRequests& s = *w.service;
    const Words words = excludeWords ? Words{} : take(w);
    w.unsent += words.unsent;
    // Every request given up is told once, by its name: those that had to
    // be, and of those the clock may have brought due only those.
    std::set<std::uint64_t> told;
    for (std::uint64_t serial : words.told)
        if (!told.insert(serial).second) std::abort();
    for (std::uint64_t serial : w.mustTell)
        if (!told.count(serial)) std::abort();
    for (std::uint64_t serial : told)
        if (!w.mustTell.count(serial) && !w.mayTell.count(serial)) std::abort();
    // Those the clock brought due go, in the order they went, for their late answers.
    w.GiveUp([&](const Out& out) { return told.count(out.serial) != 0; }, true);
    // The answers, each to its own request.
    const auto one = [](const std::optional<std::uint64_t>& serial) {
        return serial ? std::vector<std::uint64_t>{*serial} : std::vector<std::uint64_t>{};
    };
    if (words.answered != one(expected.answered) || words.late != one(expected.late)) std::abort();
    std::vector<std::string> heardKeys;
    for (const std::string& heard : w.screen.heard) heardKeys.push_back(heard.substr(0, heard.find('/')));
    // Only an answer handed on, or a reply that is no request's, reaches the
    // screen; nothing under a request's own key does.
    if (heardKeys != expected.heard) std::abort();
    if (expected.handed) w.owner.showing = false;
    if (words.other != 0) std::abort();
    if (s.AwaitingAnswers() != w.outs.size()) std::abort();
    if (QMBConfirmedRequests::LateAnswersAwaited() != w.lates.size()) std::abort();
    // No screen shows that it waits once nothing of it waits.
    if (w.owner.showing && !s.WaitingRequest() && s.AwaitingAnswers() == 0 && !s.Waiting()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzscreen::Harness& h = fuzzscreen::harness();
    if (size > 512) return 0;
    QMBServerListDeal::InitAllState(0);
    for (std::int32_t login : kLogins) QMBServerListDeal::SetTradeLogState(1, login);
    h.alerts.clear();
    h.loop.setCoarseTick(0);
    {
        World w;
        w.dispatcher.Add(&w.screen);
        for (std::size_t i = 0; i + 1 < size; i += 2) step(w, data[i] % kMomentCount, data[i + 1]);
        // The end: the connection closes, the answers' time runs out, and
        // every confirmation still open is let go.
        step(w, 6, 4);
        step(w, 9, 0);
        step(w, 6, 9);
        while (!openConfirmations(w).empty()) step(w, 5, 0);
        QMBConfirmedRequests& s = *w.service;
        if (s.Waiting() || s.AwaitingAnswers() != 0) std::abort();
        // Every "确定" and queued request went, started its run, or was said.
        if (w.yes != w.sent + w.unsent + w.runStarts) std::abort();
        w.service.reset();
        w.dispatcher.Remove(&w.screen);
    }
    for (std::int32_t login : kLogins) QMBServerListDeal::SetTradeLogState(0, login);
    QMBConfirmedRequests::ResetLateAnswers();
    h.settle();
    return 0;
}
