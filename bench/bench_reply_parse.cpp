// Parsing typical trade replies (already deciphered and inflated): an order
// answer, a login answer, a position query with a 20-row table and a
// history query with 100 rows. Reported as replies per second on one core.
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/TradeCipher.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// GBK bytes of a few names the servers send.
const std::string kNameA = "\xd6\xd0\xbb\xaa\xbf\xc6\xbc\xbc";  // 中华科技
const std::string kNameB = "\xca\xbe\xc0\xfd\xd2\xf8\xd0\xd0";  // 示例银行
const std::string kOk = "\xce\xaf\xcd\xd0\xb3\xc9\xb9\xa6";     // 委托成功

std::string orderReply() {
    return "Action=3\r\nErrorNo=0\r\nErrorMessage=" + kOk +
           "\r\nEntrustNo=2024060700123\r\nIphoneKey=1048577\r\nZLib=3\r\nReqno=1234563\r\n"
           "Token=8F3A9C0D2B7E4F6A1C5D9E0B3A7F2C4D\r\n";
}

std::string loginReply() {
    return "Action=100\r\nErrorNo=0\r\nErrorMessage=\r\nIphoneKey=1048578\r\nReqno=1234573\r\n"
           "Token=8F3A9C0D2B7E4F6A1C5D9E0B3A7F2C4D\r\nUserName=" + kNameA +
           "\r\nFundAccount=100200300\r\nKHBranch=16384\r\nAccountList=SHACCOUNT|A123456789|SZACCOUNT|0123456789|\r\n"
           "UserCode=88001234\r\nUserLevel=3\r\nScore=120\r\nHsString=1\r\nMaxCount=10\r\n";
}

std::string tableReply(int rows) {
    std::string reply = "Action=132\r\nErrorNo=0\r\nIphoneKey=1048579\r\nReqno=1234583\r\nMaxCount=" +
                        std::to_string(rows) + "\r\n<GRID0>";
    reply += "StockCode|StockName|Amount|Enable|Cost|Price|Value|Profit|Ratio|Market|Account|Seat|\r\n";
    for (int i = 0; i < rows; ++i) {
        reply += "60" + std::to_string(1000 + i) + "|" + (i % 2 ? kNameA : kNameB) +
                 "|1000|800|10.250|10.580|10580.00|330.00|3.22|1|A123456789|12345|\r\n";
    }
    reply += "</GRID0>\r\nToken=8F3A9C0D2B7E4F6A1C5D9E0B3A7F2C4D\r\n";
    return reply;
}

void parseReplies(benchmark::State& state, const std::vector<std::string>& replies) {
    // Each record points at the sender's own bytes, as the dispatcher's do.
    std::vector<std::string> payloads = replies;
    std::vector<CommNotifyInfo> records(payloads.size());
    std::int64_t bytes = 0;
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        records[i].m_nMsgType = COMM_MSG_DATA;
        records[i].m_nEvent = COMM_EVENT_RECEIVE;
        records[i].m_nStage = COMM_STAGE_COMPLETE;
        records[i].m_nTotal = static_cast<std::int32_t>(payloads[i].size());
        records[i].m_nSoFar = records[i].m_nTotal;
        records[i].m_pData = payloads[i].data();
        bytes += static_cast<std::int64_t>(payloads[i].size());
    }
    std::size_t next = 0;
    for (auto _ : state) {
        // A new parser per reply, as the dispatcher makes one.
        QMBCJyDataParse parser;
        parser.Execute(&records[next]);
        benchmark::DoNotOptimize(parser.GetErrorNo());
        benchmark::DoNotOptimize(parser.m_ayRetGrid.size());
        next = next + 1 == records.size() ? 0 : next + 1;
    }
    state.counters["replies/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes /
                            static_cast<std::int64_t>(records.size()));
}

void BM_OrderReply(benchmark::State& state) { parseReplies(state, {orderReply()}); }
void BM_LoginReply(benchmark::State& state) { parseReplies(state, {loginReply()}); }
void BM_PositionQuery20Rows(benchmark::State& state) { parseReplies(state, {tableReply(20)}); }
void BM_HistoryQuery100Rows(benchmark::State& state) { parseReplies(state, {tableReply(100)}); }
// The mix a trading session sees: mostly short answers, some tables.
void BM_TypicalMix(benchmark::State& state) {
    parseReplies(state, {orderReply(), loginReply(), orderReply(), tableReply(20), orderReply(), tableReply(5)});
}

}  // namespace

// Replies as the trade server sends them: "ZLIB!", the text's length and
// its zlib stream, the whole enciphered with the trade cipher.
constexpr char kTradeKey[] = "20031207";

std::string wrapped(const std::string& text) {
    uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(text.data()),
             static_cast<uLong>(text.size()));
    packed.resize(packedSize);
    std::string out = "ZLIB!";
    const auto length = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    out += packed;
    TradeCipher(kTradeKey, out.data(), out.size());
    return out;
}

// What the reply dispatcher does with each complete reply: decipher and
// inflate it, parse it, read the fields a screen filters on.
void unwrapAndParseReplies(benchmark::State& state, const std::vector<std::string>& texts) {
    SetTradeCipherKey(kTradeKey);
    std::vector<std::string> payloads;
    std::size_t longest = 0;
    std::int64_t bytes = 0;
    for (const std::string& text : texts) {
        payloads.push_back(wrapped(text));
        longest = std::max(longest, payloads.back().size());
        bytes += static_cast<std::int64_t>(payloads.back().size());
    }
    // Deciphering works in place, as on the session's receive block: each
    // reply is first copied into a block of its own.
    std::vector<char> block(longest + 2);
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& payload = payloads[next];
        std::memcpy(block.data(), payload.data(), payload.size());
        CommNotifyInfo info = CommReceivedRecord(block.data(), static_cast<std::int32_t>(payload.size()));
        std::unique_ptr<char[]> inflated;
        CommNotifyInfo* reply = QMBUnZipJYData(&info, inflated);
        if (!reply) {
            state.SkipWithError("a reply did not unwrap");
            break;
        }
        QMBCJyDataParse parser;
        parser.Execute(reply);
        benchmark::DoNotOptimize(parser.IsIphoneKey(1048577));
        benchmark::DoNotOptimize(parser.GetErrorNo());
        benchmark::DoNotOptimize(parser.m_ayRetGrid.size());
        next = next + 1 == payloads.size() ? 0 : next + 1;
    }
    state.counters["replies/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes /
                            static_cast<std::int64_t>(payloads.size()));
    SetTradeCipherKey("");
}

void BM_UnwrapOrderReply(benchmark::State& state) { unwrapAndParseReplies(state, {orderReply()}); }
void BM_UnwrapPositionQuery20Rows(benchmark::State& state) { unwrapAndParseReplies(state, {tableReply(20)}); }
void BM_UnwrapTypicalMix(benchmark::State& state) {
    unwrapAndParseReplies(state,
                          {orderReply(), loginReply(), orderReply(), tableReply(20), orderReply(), tableReply(5)});
}

BENCHMARK(BM_OrderReply);
BENCHMARK(BM_LoginReply);
BENCHMARK(BM_PositionQuery20Rows);
BENCHMARK(BM_HistoryQuery100Rows);
BENCHMARK(BM_TypicalMix);
BENCHMARK(BM_UnwrapOrderReply);
BENCHMARK(BM_UnwrapPositionQuery20Rows);
BENCHMARK(BM_UnwrapTypicalMix);
