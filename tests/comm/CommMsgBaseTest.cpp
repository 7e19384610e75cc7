/*
 * Runs the packing, splitting and comparing helpers of QMBCCommMsgBase on packets held in memory,
 * with no socket behind them. Built requests are compared byte for byte with literal layouts.
 * Composite answers go the other way: a received record enters OnCommNotify, DealCompAsk cuts it
 * up, and the parts come back through OnCommNotify to be recorded. AutoPush and DebugLogOn both
 * fill and clear the global g_pDefStyle, so their lifetimes must not overlap.
 */
#include "CommTestSupport.h"
#include "ManagerProbe.h"
#include "comm/QMBCCommMsgBase.h"
#include "core/QMBCDisStyleObj.h"
#include "market/QuoteRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using commtest::bytes;
using commtest::DebugLogOn;
using commtest::Record;
using commtest::RecordingManager;

namespace {

// Copies at most six characters into a zeroed record. A five-character text such as 00700 keeps a
// zero in its last place, while a six-character one fills the place and has no terminator.
CodeInfo code(std::uint16_t type, const char* text) {
    CodeInfo c{};
    c.m_cCodeType = type;
    std::memcpy(c.m_cCode, text, std::min<std::size_t>(std::strlen(text), 6));
    return c;
}

// The block carries no terminator and no size, so its length must travel beside it, as the lengths
// list does for GetUnionPack.
std::unique_ptr<char[]> block(const std::string& content) {
    auto p = std::make_unique<char[]>(content.size());
    std::memcpy(p.get(), content.data(), content.size());
    return p;
}

// A manager that only keeps its listener list.
class ListManager : public QMBCCommMsgBase {
public:
    void Add(CCommMsg* listener) override { listeners.push_back(listener); }
    // Takes out all entries equal to the listener and does nothing when it is not there. Add keeps
    // duplicates, so a client that registered twice would show in the list size.
    void Remove(CCommMsg* listener) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
    void Disconnect() override { ++disconnects; }
    std::vector<CCommMsg*> listeners;
    int disconnects = 0;
};

// Automatic push switched on or off for the scope (no display style at all
// for -1), in a home of its own (the style reads its settings from the data
// folder).
class AutoPush {
public:
    // The temporary home exists before this body runs. The cached path must be dropped before the
    // style is made, or the style would read its settings from the folder used earlier.
    explicit AutoPush(int on) : m_home(true) {
        QMBCMacFilePath::ResetPathCache();
        if (on < 0) return;
        g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
        g_pDefStyle->m_nAutoPush = on;
    }
    // The body runs before m_home is destroyed, so the style is gone before its folder is.
    ~AutoPush() {
        g_pDefStyle.reset();
        QMBCMacFilePath::ResetPathCache();
    }

private:
    testsupport::TempDir m_home;
};

}  // namespace

TEST(CommMsgBaseTest, CompositeRequestPacksLengthsThenPackets) {
    QMBCCommMsgBase base;
    std::vector<std::unique_ptr<char[]>> packets;
    packets.push_back(block(std::string(30, 'a')));
    packets.push_back(block(std::string(40, 'b')));
    std::vector<std::int32_t> lengths = {30, 40};
    std::int32_t length = -1;
    std::unique_ptr<char[]> pack = base.GetUnionPack(packets, lengths, length);
    ASSERT_TRUE(pack);
    // 16 bytes of head, 2 for the count, 2 for each of the two lengths, then 30 and 40 bytes of
    // packets: 16 + 2 + 4 + 70 = 92.
    ASSERT_EQ(length, 92);
    const std::string got(pack.get(), 92);
    EXPECT_EQ(got.substr(0, 22), bytes("FE 8F") + std::string(14, '\0') + bytes("02 00 1E 00 28 00"));
    EXPECT_EQ(got.substr(22, 30), std::string(30, 'a'));
    EXPECT_EQ(got.substr(52, 40), std::string(40, 'b'));
    // A successful pack empties both lists, so the caller can fill them afresh. The refusal in the
    // next test leaves the packet with the caller.
    EXPECT_TRUE(packets.empty());
    EXPECT_TRUE(lengths.empty());
}

TEST(CommMsgBaseTest, CompositeRequestWithoutPacketsIsNone) {
    QMBCCommMsgBase base;
    std::vector<std::unique_ptr<char[]>> packets;
    std::vector<std::int32_t> lengths;
    std::int32_t length = 7;
    EXPECT_FALSE(base.GetUnionPack(packets, lengths, length));
    EXPECT_EQ(length, 7);

    // 40000 would fit an unsigned 16-bit field but is above 32767, the most a signed one holds.
    packets.push_back(block(std::string(40000, 'x')));
    lengths.push_back(40000);
    EXPECT_FALSE(base.GetUnionPack(packets, lengths, length)) << "a length the 16-bit field cannot hold";
    EXPECT_EQ(packets.size(), 1u);
}

namespace {

// Splits composite answers into its own records.
class Splitter : public RecordingManager {
public:
    // DealCompAsk hands its parts to this same method. The flag is down during that call so the
    // parts are recorded by the base; left up, they would be taken for composite answers and split
    // again.
    std::uint32_t OnCommNotify(platform::MsgParam w, CommNotifyInfo* info) override {
        if (!splitting) return RecordingManager::OnCommNotify(w, info);
        splitting = false;
        DealCompAsk(0, info->m_pData, info);
        splitting = true;
        return 0;
    }
    bool splitting = true;
};

// The count and all the lengths come before the first packet, low byte first: a packet of 300
// bytes has the length 2C 01. Sizes above 65535 would lose their upper bits here.
std::string compositeAnswer(const std::vector<std::string>& packets) {
    std::string out = bytes("FE 8F") + std::string(14, '\0');
    out += static_cast<char>(packets.size() & 0xFF);
    out += static_cast<char>(packets.size() >> 8);
    for (const std::string& p : packets) {
        out += static_cast<char>(p.size() & 0xFF);
        out += static_cast<char>(p.size() >> 8);
    }
    for (const std::string& p : packets) out += p;
    return out;
}

// The answer is taken by value because the record points into a writable buffer, which has to stay
// alive until OnCommNotify returns. The records hold copies.
std::vector<Record> split(std::string answer) {
    Splitter splitter;
    CommNotifyInfo info = CommReceivedRecord(answer.data(), static_cast<std::int32_t>(answer.size()));
    splitter.OnCommNotify(0, &info);
    return splitter.records;
}

}  // namespace

TEST(CommMsgBaseTest, CompositeAnswerYieldsOneCompleteRecordPerPacketInOrder) {
    const std::vector<Record> records = split(compositeAnswer({"first", "second!", std::string(300, 'z')}));
    ASSERT_EQ(records.size(), 3u);
    const std::string expected[] = {"first", "second!", std::string(300, 'z')};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].kind, COMM_MSG_DATA);
        EXPECT_EQ(records[i].event, COMM_EVENT_RECEIVE);
        EXPECT_EQ(records[i].stage, COMM_STAGE_COMPLETE);
        // The total is the size of the single packet, not of the composite answer it came in.
        EXPECT_EQ(records[i].total, static_cast<std::int32_t>(expected[i].size()));
        EXPECT_EQ(records[i].data, expected[i]);
    }
}

TEST(CommMsgBaseTest, MalformedCompositeAnswersPassNothing) {
    DebugLogOn log;
    const std::string good = compositeAnswer({"abc", "defg"});
    struct Case {
        const char* name;
        std::string answer;
    };
    // The good answer is 29 bytes: 22 up to the end of the lengths, then 3 and 4. Cut to 20 it
    // loses the second length; cut to 28 its first packet is still whole, yet nothing may pass. FF
    // FF reads as -1, and 00 40 as 16384 with three bytes behind it.
    const Case cases[] = {
        {"count 0", compositeAnswer({})},
        {"negative count", bytes("FE 8F") + std::string(14, '\0') + bytes("FF FF")},
        {"no count", bytes("FE 8F 00 00")},
        {"lengths cut off", good.substr(0, 20)},
        {"last packet cut off", good.substr(0, good.size() - 1)},
        {"negative length", bytes("FE 8F") + std::string(14, '\0') + bytes("01 00 FF FF") + "abc"},
        {"length beyond the answer", bytes("FE 8F") + std::string(14, '\0') + bytes("01 00 00 40") + "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(split(c.answer).empty());
    }
    EXPECT_NE(log.log().find("composite answer dropped"), std::string::npos);
}

TEST(CommMsgBaseTest, AutoPushRequestHoldsEachCodeOnceWithASpareSlot) {
    AutoPush on(1);
    QMBCCommMsgBase base;
    const CodeInfo a = code(0x1101, "600000");
    const CodeInfo aLower = code(0x1101, "600000");
    const CodeInfo b = code(0x1201, "ab1234");
    const CodeInfo bUpper = code(0x1201, "AB1234");
    const CodeInfo c = code(0x2000, "00700");
    std::uint16_t length = 0;
    std::unique_ptr<char[]> packet = base.GetEveryReqData({&a, &b, &aLower, &bUpper, &c}, 9, length, 0);
    ASSERT_TRUE(packet);
    // Five codes come down to three: 16 bytes of head, 4 of count, three slots of 8 and one spare
    // slot make 52.
    ASSERT_EQ(length, 52);
    const std::string got(packet.get(), length);
    EXPECT_EQ(got.substr(0, 20), bytes("01 0A 09 00 00 00 00 00") + std::string(8, '\0') + bytes("03 00 00 00"));
    EXPECT_EQ(got.substr(20, 8), bytes("01 11") + "600000");
    // Of two spellings that differ in case, the one met first is sent.
    EXPECT_EQ(got.substr(28, 8), bytes("01 12") + "ab1234");
    EXPECT_EQ(got.substr(36, 8), std::string(bytes("00 20") + "00700") + '\0');
    // The spare slot is zero and is not included in the count of 3 above.
    EXPECT_EQ(got.substr(44, 8), std::string(8, '\0'));
}

// The connections read no display style: whether automatic push is on is the
// caller's question (QMBCMsgWnd::IsCanSendPush).
TEST(CommMsgBaseTest, AutoPushRequestCasesOfTheSwitchAndTheList) {
    const CodeInfo a = code(0x1201, "ab1234");
    const CodeInfo b = code(0x1201, "AB1234");
    struct Case {
        const char* name;
        int autoPush;
        std::vector<const CodeInfo*> codes;
        bool made;
        std::uint16_t length;
    };
    // One code gives 20 + 8 + 8 = 36 bytes. An empty list still gives a packet, 20 + 8 = 28 with
    // just the spare slot, because a count of zero is itself the message.
    const Case cases[] = {
        {"switch off: made all the same", 0, {&a}, true, 36},
        {"no display style: made all the same", -1, {&a}, true, 36},
        {"codes differing in case", 1, {&a, &b}, true, 36},
        {"no codes cancels every push", 1, {}, true, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoPush style(c.autoPush);
        QMBCCommMsgBase base;
        std::uint16_t length = 99;
        std::unique_ptr<char[]> packet = base.GetEveryReqData(c.codes, 1, length, 0);
        EXPECT_EQ(packet != nullptr, c.made);
        EXPECT_EQ(length, c.length);
    }
}

TEST(CommMsgBaseTest, CodesCompareByMarketAndCaseBlindTextOverTheFirstLength) {
    QMBCCommMsgBase base;
    struct Case {
        const char* name;
        CodeInfo first;
        CodeInfo second;
        bool same;
    };
    // The comparison is not symmetric: 600 matches 600123 because three characters are compared,
    // but 600123 does not match 600. The order of the arguments therefore matters to callers.
    const Case cases[] = {
        {"equal", code(0x1101, "600000"), code(0x1101, "600000"), true},
        {"letter case", code(0x1201, "ab12"), code(0x1201, "AB12"), true},
        {"other market", code(0x1101, "600000"), code(0x1201, "600000"), false},
        {"other text", code(0x1101, "600000"), code(0x1101, "600001"), false},
        {"first is a prefix", code(0x1101, "600"), code(0x1101, "600123"), true},
        {"second is a prefix", code(0x1101, "600123"), code(0x1101, "600"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base.OrvCompareCode(&c.first, &c.second), c.same);
    }
    const CodeInfo x = code(0x1101, "600000");
    EXPECT_FALSE(base.OrvCompareCode(nullptr, &x));
    EXPECT_FALSE(base.IsInStockArray(&x, {}));
    EXPECT_FALSE(base.IsInStockArray(nullptr, {&x}));
    std::vector<const CodeInfo*> target = {&x};
    const CodeInfo y = code(0x1101, "600001");
    EXPECT_EQ(base.GetEveryCodeAy({&x, &y, &y}, target, 0), 2);
}

TEST(CommMsgBaseTest, ClientRegistersWithItsManagerAndLeavesWhenItGoes) {
    ListManager manager;
    {
        QMBCCommMsgBase client;
        EXPECT_EQ(ManagerProbe::SendData(client, "abc", 3), 0) << "the manager has no session";
        client.SetCommDataManager(&manager);
        ASSERT_EQ(manager.listeners.size(), 1u);
        EXPECT_EQ(manager.listeners[0], &client);
        client.Disconnect();
        EXPECT_EQ(manager.disconnects, 1);
        client.RemoveCommDataManager();
        EXPECT_TRUE(manager.listeners.empty());
        EXPECT_EQ(ManagerProbe::BoundManager(client), nullptr);
        // Bound again so that the destructor at the end of the block has something to undo. The
        // manager is declared outside the block because it must outlive its client.
        client.SetCommDataManager(&manager);
    }
    EXPECT_TRUE(manager.listeners.empty());
}

TEST(CommMsgBaseTest, SendDataWithoutManagerDoesNothing) {
    QMBCCommMsgBase client;
    EXPECT_EQ(ManagerProbe::SendData(client, "abc", 3), 0);
    client.SetCommDataManager(nullptr);
    client.Disconnect();
    EXPECT_EQ(ManagerProbe::BoundManager(client), nullptr);
}
