// A stock buy order from the order panel's confirmation to the socket and
// back: "确定" on the confirmation, the request text and its header written
// into a money request, handed by the confirmed-request service to the trade
// dispatcher, framed and enciphered by the session and written to the
// connection in its chunks; then its answer parsed by the dispatcher and
// heard by the service, which stops waiting for it. Timed to keep the order
// path in view.
#include "comm/CommNotifyInfo.h"
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeCipher.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBServerListDeal.h"
#include "platform/AlertPresenter.h"
#include "platform/TcpClient.h"
#include "platform/VirtualRunLoop.h"
#include "shell/GlobalObjects.h"
#include "shell/QMBConfirmedRequests.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The trade server's end of the connection: it takes each write at once and
// reports it written when the benchmark lets the writes go.
class WritingTcpClient : public platform::TcpClient {
public:
    bool connectToHost(const std::string&, std::uint16_t) override { return true; }
    bool write(std::string bytes, long tag) override {
        written += bytes.size();
        m_tags.push_back(tag);
        return true;
    }
    void close() override {}
    bool isConnected() const override { return true; }
    std::size_t read(char*, std::size_t) override { return 0; }

    void connect() { m_callbacks.call(&Callbacks::connected); }
    // Reports the writes as the event loop would, one after another (each
    // report may queue the next chunk).
    void letWritesGo() {
        while (!m_tags.empty()) {
            const long tag = m_tags.front();
            m_tags.erase(m_tags.begin());
            m_callbacks.call(&Callbacks::written, tag);
        }
    }

    std::size_t written = 0;

private:
    std::vector<long> m_tags;
};

// The order panel's side of the service: its trade dispatcher and login.
class PanelOwner : public QMBConfirmedOwner {
public:
    QMBCExchangeComm* ConfirmedComm() const override { return g_pExchangeComm.get(); }
    std::int32_t ConfirmedLoginType() const override { return JY_LOGIN_STOCK; }
    bool ConfirmedQueued() override { return true; }
    void ConfirmedWaitEnded() override {}
    std::int32_t ConfirmedAnswerKey() const override { return 4242; }
};

void BM_OrderRequestBuildEncipherSend(benchmark::State& state) {
    platform::VirtualRunLoop loop;
    platform::setRunLoop(&loop);
    WritingTcpClient* client = nullptr;
    platform::setTcpClientFactory([&client] {
        auto made = std::make_unique<WritingTcpClient>();
        client = made.get();
        return made;
    });
    SetTradeCipherKey("12345678");
    JYServiceLoginData& record = *g_pJYLoginData;
    JYServiceLoginData::CopyField(record.m_mobilecode, "13800138000");
    JYServiceLoginData::CopyField(record.m_checkKey, "CK9");
    JYServiceLoginData::CopyField(record.m_token, "TOK1");
    record.m_nMobileType = 3;
    QMBCCommDataManager::InitExchangeComm("127.0.0.1", 7778, true);
    if (!client) {
        state.SkipWithError("no connection was made");
    } else {
        client->connect();
        JYBuyData order {};
        order.m_nKey = 4242;
        SetRecordField(order.m_stockCode, "600000");
        SetRecordField(order.m_accountType, "SH");
        SetRecordField(order.m_account, "A123456789");
        SetRecordField(order.m_price, "7.30");
        SetRecordField(order.m_volume, "100");
        order.m_nNeedCheck = 1;
        platform::RecordingAlertPresenter alerts;
        platform::setAlertPresenter(&alerts);
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        PanelOwner owner;
        QMBConfirmedRequests service(owner);
        std::int64_t sent = 0;
        std::size_t unanswered = 0;
        std::int32_t key = 0;
        for (auto _ : state) {
            QMBConfirmation confirmation;
            confirmation.message = "买入 600000 100 股？";
            confirmation.delay = 0;
            service.ConfirmNow(&owner, std::move(confirmation), [&order, &key](QMBMoneyRequest& request) {
                order.m_nKey = key = request.Key();
                return QMBExchangeDealRequest::BuyData(&order, &request) > 0;
            });
            alerts.pressLast(0);
            // What went waits for its answer: counted, not the presses.
            sent += static_cast<std::int64_t>(service.AwaitingAnswers());
            client->letWritesGo();
            // The server answers under the order's own key.
            std::string answer =
                "Action=110\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=0\r\nContactID=1001\r\n";
            CommNotifyInfo reply = CommReceivedRecord(answer.data(), static_cast<std::int32_t>(answer.size()));
            g_pExchangeComm->OnCommNotify(platform::MsgParam(0), &reply);
            unanswered += service.AwaitingAnswers();
            alerts.clear();
        }
        if (sent != static_cast<std::int64_t>(state.iterations()) || client->written == 0)
            state.SkipWithError("the order did not reach the connection");
        else if (unanswered != 0)
            state.SkipWithError("an answer was not heard");
        else
            state.counters["bytes/order"] = static_cast<double>(client->written) / static_cast<double>(sent);
        platform::setAlertPresenter(nullptr);
    }
    ResetGlobalObjects();
    SetTradeCipherKey("");
    platform::setTcpClientFactory(nullptr);
    platform::setRunLoop(nullptr);
}
BENCHMARK(BM_OrderRequestBuildEncipherSend)->Unit(benchmark::kMicrosecond);

}  // namespace
