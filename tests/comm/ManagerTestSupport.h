#pragma once
// Helpers of the connection manager and reply dispatcher tests: the
// connection globals reset around a test, listeners that keep what they
// hear, and reply payloads wrapped by hand from their byte layouts.
#include "CommTestSupport.h"
#include "HeldConnects.h"
#include "ManagerProbe.h"
#include "comm/CommGlobals.h"
#include "comm/ConnectionReports.h"
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBCSession.h"
#include "comm/TradeCipher.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/RequesterKeys.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIAlertView.h"
#include "shell/GlobalObjects.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace mgrtest {

inline constexpr char kKey[] = "12345678";

// Keeps the connections' reports as texts: "quote reconnecting", "quote
// failing", "quote stalled", "unclaimed <trade|info> <ErrorNo> <ErrorMessage>",
// "money refused <action>".
class RecordingReports : public ConnectionReports {
public:
    void QuoteReconnecting() override { reports.push_back("quote reconnecting"); }
    void QuoteConnectionFailing() override { reports.push_back("quote failing"); }
    void QuoteAnswersStalled() override { reports.push_back("quote stalled"); }
    void UnclaimedReply(const QMBCJyDataParse& reply, bool infoConnection) override {
        const char* message = reply.GetErrorMessage();
        reports.push_back(std::string("unclaimed ") + (infoConnection ? "info " : "trade ") +
                          std::to_string(reply.GetErrorNo()) + " " + (message ? message : ""));
    }
    void MoneyRequestRefused(std::string_view action) override {
        reports.push_back("money refused " + std::string(action));
    }
    void RequestsNotSent(bool infoConnection) override {
        reports.push_back(std::string("not sent on ") + (infoConnection ? "info" : "trade"));
    }
    std::vector<std::string> reports;
};

// The connections' reports recorded for the scope.
class ScopedReports : public RecordingReports {
public:
    ScopedReports() { setConnectionReports(this); }
    ~ScopedReports() { setConnectionReports(nullptr); }
    ScopedReports(const ScopedReports&) = delete;
    ScopedReports& operator=(const ScopedReports&) = delete;
    // The "not sent on ..." reports only.
    std::vector<std::string> notSent() const {
        std::vector<std::string> out;
        for (const std::string& r : reports)
            if (r.rfind("not sent", 0) == 0) out.push_back(r);
        return out;
    }
};

// The cipher key installed, reports and alerts recorded for the scope; every
// global back as a new process has it afterwards.
class ScopedComm {
public:
    // The test main gives each test the globals of a new process; they are
    // reset again, while the test's run loop is still installed, as this goes.
    ScopedComm() {
        SetTradeCipherKey(kKey);
        platform::setAlertPresenter(&alerts);
        setConnectionReports(&recorded);
    }
    ~ScopedComm() {
        ResetGlobalObjects();
        // Shown alerts keep their presenter: take them down while it is here.
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        platform::setAlertPresenter(nullptr);
    }
    const std::vector<std::string>& reports() const { return recorded.reports; }
    std::vector<std::string> alertMessages() const {
        std::vector<std::string> out;
        for (const auto& shown : alerts.alerts()) out.push_back(shown.content.message);
        return out;
    }

    // The connections themselves show nothing here.
    platform::RecordingAlertPresenter alerts;
    RecordingReports recorded;
    // Every connect of the test; held only when the test asks.
    HeldConnects connects;
};

// A listener of a connection manager that keeps a copy of every record.
class RecordingListener : public CCommMsg {
public:
    std::uint32_t OnCommNotify(platform::MsgParam, CommNotifyInfo* info) override {
        commtest::Record r;
        r.kind = info->m_nMsgType;
        r.event = info->m_nEvent;
        r.stage = info->m_nStage;
        r.total = info->m_nTotal;
        r.soFar = info->m_nSoFar;
        r.hasSocket = info->m_pSocket != nullptr;
        if (info->m_pData && info->m_nSoFar > 0)
            r.data.assign(info->m_pData, static_cast<std::size_t>(info->m_nSoFar));
        records.push_back(r);
        if (onNotify) onNotify();
        return 0;
    }
    std::vector<commtest::Record> of(std::int32_t event) const {
        std::vector<commtest::Record> out;
        for (const commtest::Record& r : records)
            if (r.event == event) out.push_back(r);
        return out;
    }
    std::vector<std::string> received() const {
        std::vector<std::string> out;
        for (const commtest::Record& r : of(COMM_EVENT_RECEIVE))
            if (r.stage == COMM_STAGE_COMPLETE) out.push_back(r.data);
        return out;
    }

    std::vector<commtest::Record> records;
    std::function<void()> onNotify;
};

// A trade or information screen: sends its waiting request when asked and
// keeps the replies that carry its own key and action.
class Screen : public CCommMsg {
public:
    struct Kept {
        std::string action;
        std::string errorNo;
        std::string token;
        QMBJyGrid grid;
    };

    explicit Screen(QMBCExchangeComm* dispatcher, std::string action = "132")
        : m_dispatcher(dispatcher), m_key(this), m_action(std::move(action)) {}

    std::int32_t key() const { return m_key.value(); }
    // The request goes out at the next OnRequestData.
    void wantToSend() {
        m_request = "Action=" + m_action + "\r\nIphoneKey=" + std::to_string(key()) + "\r\nReqno=13\r\n";
    }

    std::uint32_t OnRequestData(platform::MsgParam, CommNotifyInfo*) override {
        ++asked;
        if (!m_request.empty() && m_dispatcher) {
            m_dispatcher->SendData(m_request.data(), static_cast<std::int32_t>(m_request.size()));
            m_request.clear();
        }
        return 0;
    }
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) override {
        const QMBCJyDataParse* parse = wParam.as<QMBCJyDataParse>();
        if (!parse) return 0;
        ++offered;
        if (!parse->IsIphoneKey(key()) || !parse->IsAction(m_action.c_str())) return 0;
        Kept k;
        k.action = parse->GetAction() ? parse->GetAction() : "";
        const auto error = parse->GetByName("ErrorNo");
        k.errorNo = error && error->data() ? error->data() : "";
        k.token = parse->GetToken() ? parse->GetToken() : "";
        k.grid = parse->m_ayRetGrid;
        kept.push_back(std::move(k));
        return 0;
    }

    int asked = 0;
    int offered = 0;
    std::vector<Kept> kept;

private:
    QMBCExchangeComm* m_dispatcher;
    platform::RequesterKey m_key;
    std::string m_action;
    std::string m_request;
};

// The cells of a grid as texts.
inline std::vector<std::vector<std::string>> cells(const QMBJyGrid& grid) {
    std::vector<std::vector<std::string>> out;
    for (const QMBJyGridRow& row : grid) {
        std::vector<std::string> texts;
        for (const QMBCHqDataBuffer& cell : row)
            texts.emplace_back(cell.data() ? std::string(cell.data(), static_cast<std::size_t>(cell.size()))
                                                 : std::string());
        out.push_back(std::move(texts));
    }
    return out;
}

// A complete received frame holding the payload, as a session reports it.
inline CommNotifyInfo completeRecord(std::string& payload) {
    return CommReceivedRecord(payload.data(), static_cast<std::int32_t>(payload.size()));
}

// The connection comes up for one report: its session sends while the
// report is handed round (what it sends stays with its socket), and whatever
// waits on it sends. Afterwards the session is as it was, so that what is
// asked later waits again.
inline void connectionUp(QMBCExchangeComm& comm) {
    auto* manager = dynamic_cast<QMBCCommDataManager*>(ManagerProbe::LiveManager(comm));
    QMBCSession* session = manager ? ManagerProbe::Session(*manager) : nullptr;
    const std::int32_t status = session ? session->m_nSessionStatus : 0;
    if (session) session->m_nSessionStatus = 2;
    CommNotifyInfo event{};
    event.m_nEvent = COMM_EVENT_CONNECTED;
    event.m_nAttempt = comm.ConnectionAttempt();
    comm.OnCommNotify(platform::MsgParam(0), &event);
    if (manager && ManagerProbe::Session(*manager) == session && session) session->m_nSessionStatus = status;
}

// Hands the connection one complete answer.
inline void offerRecord(QMBCExchangeComm& comm, std::string payload) {
    CommNotifyInfo record = completeRecord(payload);
    comm.OnCommNotify(platform::MsgParam(0), &record);
}

// A zlib stream of the bytes.
inline std::string zlibStream(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
             static_cast<uLong>(bytes.size()));
    out.resize(size);
    return out;
}

// "ZLIB!", the stated inflated length, the stream.
inline std::string zlibReply(const std::string& text, std::int32_t statedLength) {
    return "ZLIB!" + commtest::le32(statedLength) + zlibStream(text);
}
inline std::string zlibReply(const std::string& text) {
    return zlibReply(text, static_cast<std::int32_t>(text.size()));
}

inline std::string enciphered(std::string bytes) {
    TradeCipher(kKey, bytes.data(), bytes.size());
    return bytes;
}

// A compressed quote answer: 01 80, two bytes not read, the compressed and
// the stated inflated length, the stream.
inline std::string zipAnswer(const std::string& answer, std::int32_t statedLength, std::int32_t packedLength = -1) {
    const std::string stream = zlibStream(answer);
    return commtest::bytes("01 80 00 00") +
           commtest::le32(packedLength < 0 ? static_cast<std::int32_t>(stream.size()) : packedLength) +
           commtest::le32(statedLength) + stream;
}

// Records the virtual times at which "QMB_OnAutoConnect" is posted.
class AutoConnectWatch {
public:
    AutoConnectWatch() {
        platform::notificationCenter().addObserver(this, "QMB_OnAutoConnect", [this](const platform::Notification& n) {
            times.push_back(platform::runLoop().monotonicSeconds());
            withObject.push_back(n.object.has_value());
        });
    }
    ~AutoConnectWatch() { platform::notificationCenter().removeObserver(this); }
    std::vector<double> times;
    std::vector<bool> withObject;
};

// The information dispatcher made against 127.0.0.1:port; true once its
// session is connected.
inline bool connectInfoDispatcher(std::uint16_t port) {
    QMBCCommDataManager::SetZXAddress("127.0.0.1", port, true);
    if (QMBCCommDataManager::InitExchangeCommZX(nullptr, 0, false) != 1) return false;
    return testsupport::processEventsUntil([] {
        const QMBCSession* s = ManagerProbe::Session(g_pExchangeCommManagerZX);
        return s && s->IsConnect();
    });
}

// An information dispatcher on the real manager whose session can be made to
// take nothing it is handed (as one that cannot frame a request).
class RefusingDispatcher : public QMBCExchangeComm {
public:
    int Transmit(const char* pData, std::int32_t cbBuffer, const QMBMoneyPass* pass) override {
        return refuse ? 0 : QMBCExchangeComm::Transmit(pData, cbBuffer, pass);
    }
    bool refuse = true;
};

// Makes the information dispatcher again as a refusing one, over the
// manager InitAllComm made; pages that appear afterwards ask through it.
inline RefusingDispatcher* refusingInfoDispatcher() {
    auto dispatcher = std::make_unique<RefusingDispatcher>();
    dispatcher->m_nIsInfoComm = 1;
    dispatcher->SetCommDataManager(g_pExchangeCommManagerZX.get());
    RefusingDispatcher* raw = dispatcher.get();
    g_pExchangeCommZX = std::move(dispatcher);
    return raw;
}

}  // namespace mgrtest
