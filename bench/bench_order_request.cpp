// A stock buy order from the order panel's builder to the socket: the
// request text and its header written, handed to the trade dispatcher, framed
// and enciphered by the session and written to the connection in its chunks.
// Timed to keep the order path in view (about 6 µs when first measured).
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeCipher.h"
#include "comm/TradeRequestRecords.h"
#include "platform/TcpClient.h"
#include "platform/VirtualRunLoop.h"
#include "shell/GlobalObjects.h"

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
        std::int64_t sent = 0;
        for (auto _ : state) {
            QMBCHqDataBuffer text;
            sent += QMBExchangeDealRequest::BuyData(&order, &text) > 0;
            client->letWritesGo();
        }
        if (sent != static_cast<std::int64_t>(state.iterations()) || client->written == 0)
            state.SkipWithError("the order did not reach the connection");
        else
            state.counters["bytes/order"] = static_cast<double>(client->written) / static_cast<double>(sent);
    }
    ResetGlobalObjects();
    SetTradeCipherKey("");
    platform::setTcpClientFactory(nullptr);
    platform::setRunLoop(nullptr);
}
BENCHMARK(BM_OrderRequestBuildEncipherSend)->Unit(benchmark::kMicrosecond);

}  // namespace
