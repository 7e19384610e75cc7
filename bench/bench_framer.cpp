// Reassembly of a 16 MiB stream of mixed quote frames, read in pieces of
// 1,460 bytes (one TCP segment) or 64 KiB, beside a plain memcpy of the same
// pieces. The goal is the session's bytes per second against the line rate
// (README, "Benchmarks"); its ratio to the copies only shows how close it
// comes to the memory limit. The session is fed as the system's socket feeds
// it: each arrival announced, then read through the socket adapter straight
// into the frame being assembled, under the program's own run loop (its
// clock is read as the client reads it).
#include "comm/FrameScanner.h"
#include "comm/QMBCCommMsgBase.h"
#include "comm/QMBCSession.h"
#include "platform/QtRunLoop.h"
#include "platform/TcpClient.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kStreamBytes = 16u << 20;

std::string le32(std::uint32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// Heartbeat answers, small answers, real-time lists and time-share answers.
const std::string& mixedQuoteStream() {
    static const std::string stream = [] {
        std::mt19937 rng(7);
        std::string out;
        out.reserve(kStreamBytes + 70000);
        while (out.size() < kStreamBytes) {
            std::size_t payload = 0;
            switch (rng() % 10) {
            case 0: case 1: payload = 4; break;                            // heartbeat answer
            case 2: case 3: payload = 16 + rng() % 300; break;             // no data, finance
            case 4: case 5: case 6: payload = 20 + 144 * (1 + rng() % 50); break;  // real-time rows
            default: payload = 2000 + rng() % 60000; break;                // time-share, K-line
            }
            std::string body(payload, '\0');
            for (std::size_t i = 0; i < payload; ++i) body[i] = static_cast<char>(rng());
            if (payload == 4) body = std::string("\x05\x09\x00\x00", 4);
            out += "2003" + le32(static_cast<std::uint32_t>(payload)) + body;
        }
        return out;
    }();
    return stream;
}

// The memory limit: each read copied once into a block of the read's size,
// used again for every read (as a receiver reading into its frame would).
void BM_Memcpy(benchmark::State& state) {
    const std::string& stream = mixedQuoteStream();
    const std::size_t read = static_cast<std::size_t>(state.range(0));
    std::vector<char> target(read);
    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += read) {
            std::memcpy(target.data(), stream.data() + at, std::min(read, stream.size() - at));
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_Memcpy)->Arg(1460)->Arg(65536);

// What any receiver that keeps a frame whole pays at least: each read copied
// once, after the bytes before it, into a block of the largest first block
// a frame gets (FrameAssembler::kFirstBlockBytes), started again when full.
void BM_MemcpyIntoFrameBlock(benchmark::State& state) {
    const std::string& stream = mixedQuoteStream();
    const std::size_t read = static_cast<std::size_t>(state.range(0));
    std::vector<char> block(FrameAssembler::kFirstBlockBytes + read);
    for (auto _ : state) {
        std::size_t filled = 0;
        for (std::size_t at = 0; at < stream.size(); at += read) {
            const std::size_t n = std::min(read, stream.size() - at);
            if (filled + n > FrameAssembler::kFirstBlockBytes) filled = 0;
            std::memcpy(block.data() + filled, stream.data() + at, n);
            filled += n;
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_MemcpyIntoFrameBlock)->Arg(1460)->Arg(65536);

void BM_FrameAssembler(benchmark::State& state) {
    const std::string& stream = mixedQuoteStream();
    const std::size_t read = static_cast<std::size_t>(state.range(0));
    QMBCDataBuffer frame;
    FrameAssembler assembler(FrameFormat::Quote, frame);
    std::int64_t frames = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += read) {
            assembler.feed(stream.data() + at, std::min(read, stream.size() - at));
            for (FrameAssembler::Event e; (e = assembler.next()) != FrameAssembler::Event::None;)
                if (e == FrameAssembler::Event::Completed) ++frames;
        }
    }
    benchmark::DoNotOptimize(frames);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameAssembler)->Arg(1460)->Arg(65536);

// The same reads taken the way the session takes them: each read straight
// into the frame being assembled.
void BM_FrameAssemblerReadInto(benchmark::State& state) {
    const std::string& stream = mixedQuoteStream();
    const std::size_t read = static_cast<std::size_t>(state.range(0));
    QMBCDataBuffer frame;
    FrameAssembler assembler(FrameFormat::Quote, frame);
    std::int64_t frames = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += read) {
            const char* from = stream.data() + at;
            std::size_t left = std::min(read, stream.size() - at);
            while (left > 0) {
                const std::span<char> room = assembler.readSpace();
                const std::size_t n = std::min(room.size(), left);
                std::memcpy(room.data(), from, n);
                from += n;
                left -= n;
                if (!assembler.commit(n)) continue;
                for (FrameAssembler::Event e; (e = assembler.next()) != FrameAssembler::Event::None;)
                    if (e == FrameAssembler::Event::Completed) ++frames;
            }
        }
    }
    benchmark::DoNotOptimize(frames);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameAssemblerReadInto)->Arg(1460)->Arg(65536);

// The session's receive path: records to a manager that only counts them.
class CountingManager : public QMBCCommMsgBase {
public:
    std::uint32_t OnCommNotify(platform::MsgParam, CommNotifyInfo* info) override {
        if (info->m_nStage == COMM_STAGE_COMPLETE) ++complete;
        return 0;
    }
    std::int64_t complete = 0;
};

// The system's side of a connection: each arrival of bytes is announced
// once and read by the session through its socket adapter, as the Qt
// client's are.
class ArrivingTcpClient : public platform::TcpClient {
public:
    bool connectToHost(const std::string&, std::uint16_t) override { return true; }
    bool write(std::string, long) override { return true; }
    void close() override {}
    bool isConnected() const override { return true; }
    std::size_t read(char* into, std::size_t max) override {
        const std::size_t n = std::min(max, m_left);
        std::memcpy(into, m_at, n);
        m_at += n;
        m_left -= n;
        return n;
    }
    void arrive(const char* bytes, std::size_t n) {
        m_at = bytes;
        m_left = n;
        m_callbacks.call(&Callbacks::readable);
    }

private:
    const char* m_at = nullptr;
    std::size_t m_left = 0;
};

void BM_SessionReceive(benchmark::State& state) {
    const std::string& stream = mixedQuoteStream();
    const std::size_t read = static_cast<std::size_t>(state.range(0));
    platform::QtRunLoop loop;
    platform::setRunLoop(&loop);
    ArrivingTcpClient* client = nullptr;
    platform::setTcpClientFactory([&client] {
        auto made = std::make_unique<ArrivingTcpClient>();
        client = made.get();
        return made;
    });
    {
        CountingManager manager;
        QMBCSession session(&manager);
        session.Connect("127.0.0.1", 8001, "", "", 0, 0);
        for (auto _ : state) {
            for (std::size_t at = 0; at < stream.size(); at += read)
                client->arrive(stream.data() + at, std::min(read, stream.size() - at));
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
        state.counters["frames/s"] =
            benchmark::Counter(static_cast<double>(manager.complete), benchmark::Counter::kIsRate);
    }
    platform::setTcpClientFactory(nullptr);
    platform::setRunLoop(nullptr);
}
BENCHMARK(BM_SessionReceive)->Arg(1460)->Arg(65536);

// The same session given each read's bytes through OnReceiveData, without
// the socket layers: the receive loop and its records alone.
void BM_SessionReceiveData(benchmark::State& state) {
    const std::string& stream = mixedQuoteStream();
    const std::size_t read = static_cast<std::size_t>(state.range(0));
    platform::QtRunLoop loop;
    platform::setRunLoop(&loop);
    platform::setTcpClientFactory([] { return std::make_unique<ArrivingTcpClient>(); });
    {
        CountingManager manager;
        QMBCSession session(&manager);
        session.Connect("127.0.0.1", 8001, "", "", 0, 0);
        for (auto _ : state) {
            for (std::size_t at = 0; at < stream.size(); at += read)
                session.OnReceiveData(stream.data() + at, static_cast<std::int32_t>(std::min(read, stream.size() - at)));
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
        state.counters["frames/s"] =
            benchmark::Counter(static_cast<double>(manager.complete), benchmark::Counter::kIsRate);
    }
    platform::setTcpClientFactory(nullptr);
    platform::setRunLoop(nullptr);
}
BENCHMARK(BM_SessionReceiveData)->Arg(1460)->Arg(65536);

}  // namespace
