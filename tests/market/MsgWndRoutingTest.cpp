// How the quote message window routes the answers of its connection: by
// type, requester key and packet index to the object of the current page,
// to the shown page, or nowhere; composite and compressed answers; short
// and garbled answers dropped with a log line.
#include "MsgWndTestSupport.h"
#include "comm/CommTestSupport.h"
#include "market/QMBCFenShiObj.h"

#include <gtest/gtest.h>

#include <zlib.h>

using mkttest::answerHead;
using mkttest::answerRecord;
using mkttest::codeBytes;
using mkttest::le16;
using mkttest::le32;
using mkttest::RecordingObject;
using mkttest::RecordingPage;
using mkttest::ScopedMakers;
using mkttest::ScopedShownPage;
using mkttest::ScopedStyle;
using Kind = ChartObjectKind;

namespace {

// A 32-byte code record as the next-stock answer carries it.
std::string routedStockRecord(const std::string& six) {
    // The name is built with an explicit length of 16 because it holds zero bytes, at which a
    // plain literal would end. With the 8 code bytes and two 4-byte numbers this gives 16 + 8 + 4
    // + 4 = 32.
    return std::string("\xBB\xAA\xD0\xC5\xD2\xF8\xD0\xD0\0\0\0\0HXYH", 16) + codeBytes(0x1101, six) + le32(10250) +
           le32(0);
}

// Packs whole answers into one: a 16-byte head that holds just the type 0x8FFE, the packet count
// at offset 16, one 2-byte length for each packet from offset 18, then the packets back to back.
// Two packets of 20 bytes give 16 + 2 + 4 + 40 = 62 bytes. The malformed cases further down
// overwrite offsets 16 and 18, so they depend on this layout.
std::string composite(const std::vector<std::string>& packets) {
    std::string out = le16(0x8FFE) + std::string(14, '\0') + le16(static_cast<std::uint16_t>(packets.size()));
    for (const std::string& p : packets) out += le16(static_cast<std::uint16_t>(p.size()));
    for (const std::string& p : packets) out += p;
    return out;
}

// Hosts a real window on the time-share page, with a recording object as its content and a
// recording page as the shown page. A test delivers bytes and then looks at which of the two
// received something.
class MsgWndRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QMBCMsgWnd>();
        window->Create(QMBCOrvRectMake(0, 0, 600, 400), MENU_HQ_TREND, nullptr, nullptr, 0, 1);
        // The pointer is borrowed; the window's side owns the object. The tests read it after page
        // switches too, so it has to live as long as the window.
        fenShi = makers.last(Kind::FenshiAnalysis);
        ASSERT_TRUE(fenShi);
    }
    // The payload is taken by value because the record only points into it. This copy stays in
    // place until OnCommNotify has returned, even when the caller passes a temporary.
    void deliver(std::string payload) {
        CommNotifyInfo info = answerRecord(payload);
        window->OnCommNotify(platform::MsgParam(0), &info);
    }

    // The order of these members matters. The window comes after everything it uses and is
    // therefore destroyed first, while the makers, the page and the style still exist. The debug
    // log is turned on because several tests look for the line of a dropped answer.
    testsupport::ScopedVirtualRunLoop loop;
    ScopedStyle style{"DebugInfo=1\r\n"};
    ScopedMakers makers;
    RecordingPage page;
    ScopedShownPage shown{&page};
    std::unique_ptr<QMBCMsgWnd> window;
    RecordingObject* fenShi = nullptr;
};

}  // namespace

// Runs one answer of each kind through the window while the time-share page is current. A live key
// is enough for an answer to be offered, whoever holds it, and the object itself decides whether
// to keep it. The type can overrule the key: 0x020C is dropped even with the object's own key, and
// 0x050A gets through with the key of a destroyed object.
TEST_F(MsgWndRoutingTest, AnswersGoToTheCurrentPageByTypeAndKey) {
    // Another live object in another window: its answers reach this page
    // object too, which does not keep them.
    mkttest::RecordingPrice other(nullptr);
    std::int32_t deadKey = 0;
    {
        // The object ends with this block, so its key was really handed out but no longer belongs
        // to anything alive.
        mkttest::RecordingPrice gone(nullptr);
        deadKey = gone.GetKey();
    }
    enum class Owner { Mine, Other, Dead, None, Window };
    struct Case {
        const char* what;
        std::uint16_t type;
        Owner owner;
        std::uint8_t index;
        bool offered;  // reaches the page's object
        bool kept;     // the object keeps it as its own
    };
    const Case cases[] = {
        {"real-time, own key", 0x0201, Owner::Mine, 7, true, true},
        {"real-time, own key, another packet index", 0x0201, Owner::Mine, 200, true, true},
        {"real-time, another live key", 0x0201, Owner::Other, 7, true, false},
        {"real-time, a key nobody holds", 0x0201, Owner::Dead, 7, false, false},
        {"ranking page", 0x0203, Owner::Mine, 1, true, true},
        {"ignored 0x020C", 0x020C, Owner::Mine, 1, false, false},
        {"ignored 0x0105", 0x0105, Owner::Mine, 1, false, false},
        {"find-code answers are ignored", 0x0D02, Owner::Mine, 1, false, false},
        {"push, key 0", 0x0A01, Owner::None, 0, true, false},
        {"login echo, key 0", 0x0122, Owner::None, 0, true, false},
        {"company data of a gone object", 0x050A, Owner::Dead, 3, true, false},
        {"company text of a gone object", 0x050B, Owner::Dead, 3, true, false},
        {"finance of a gone object", 0x050C, Owner::Dead, 3, false, false},
        {"no data", 0x0206, Owner::Mine, 9, true, true},
        {"type below 0x0100", 0x00FF, Owner::Mine, 1, false, false},
        {"type 0x9000", 0x9000, Owner::Mine, 1, false, false},
        {"time-share minutes", 0x0301, Owner::Mine, 4, true, true},
    };
    for (const Case& c : cases) {
        fenShi->offered.clear();
        fenShi->kept.clear();
        std::int32_t key = 0;
        switch (c.owner) {
        case Owner::Mine: key = fenShi->GetKey(); break;
        case Owner::Other: key = other.GetKey(); break;
        case Owner::Dead: key = deadKey; break;
        case Owner::None: key = 0; break;
        case Owner::Window: key = window->GetKey(); break;
        }
        // The head of 16 bytes, two 2-byte fields and 12 filler bytes make the 32 that the length
        // check below expects: the object is given the answer with its head, not just the body.
        deliver(answerHead(c.type, c.index, key) + le16(1) + le16(0) + std::string(12, 'x'));
        // An assertion rather than an expectation, since offered[0] is read next and must exist.
        ASSERT_EQ(fenShi->offered.size(), c.offered ? 1u : 0u) << c.what;
        if (c.offered) {
            EXPECT_EQ(fenShi->offered[0].type, c.type) << c.what;
            EXPECT_EQ(fenShi->offered[0].index, c.index) << c.what << ": the packet index comes along";
            EXPECT_EQ(fenShi->offered[0].length, 32) << c.what;
        }
        EXPECT_EQ(fenShi->kept.size(), c.kept ? 1u : 0u) << c.what;
        // None of these types may end up as a message to the shown page, whatever the key.
        EXPECT_TRUE(page.messages.empty()) << c.what;
    }
    EXPECT_NE(style.log().find("is gone"), std::string::npos) << "a dropped answer leaves a log line";
}

// Switches the page three times. An answer goes to the object of the page that is current at that
// moment, even if an object of an earlier page is still alive and holds the key.
TEST_F(MsgWndRoutingTest, AnswersReachOnlyTheObjectOfTheCurrentPage) {
    window->GetFenShiObj()->SetPageType(2, 1);
    RecordingObject* tech = makers.last(Kind::TechAnalysis);
    deliver(answerHead(0x040A, 1, tech->GetKey()) + std::string(8, '\0'));
    EXPECT_EQ(tech->kept.size(), 1u);
    EXPECT_TRUE(fenShi->offered.empty());

    window->GetFenShiObj()->SetPageType(6, 1);
    RecordingObject* realInfo = makers.last(Kind::RealInfoF10);
    // With key 0 no object is addressed, so the current page alone decides who is offered the
    // answer. The count of 1 on tech below is still the one from its own answer above.
    deliver(answerHead(0x050A, 1, 0) + std::string(8, '\0'));
    EXPECT_EQ(realInfo->offered.size(), 1u);
    EXPECT_EQ(tech->offered.size(), 1u);

    // The key used here is that of the living time-share object, so it is the page without an
    // object that makes the window drop the answer.
    window->GetFenShiObj()->SetPageType(5, 1);
    deliver(answerHead(0x0201, 1, fenShi->GetKey()) + std::string(8, '\0'));
    EXPECT_TRUE(fenShi->offered.empty()) << "a page without an object drops it";
}

TEST_F(MsgWndRoutingTest, NextStockAnswerIsPostedOnlyForThisWindowAndOneStock) {
    struct Case {
        const char* what;
        bool ownKey;
        std::uint16_t count;
        bool withRecord;
        bool posted;
    };
    const Case cases[] = {
        {"one stock for this window", true, 1, true, true},
        {"two stocks", true, 2, true, false},
        {"another window's key", false, 1, true, false},
        {"count without its record", true, 1, false, false},
    };
    for (const Case& c : cases) {
        page.messages.clear();
        std::string found;
        // The 32 bytes are copied while the message is being posted, so the comparison below does
        // not depend on how long the record lives. The handler is set again for each case because
        // it refers to that case's own string.
        page.onMessage = [&](const mkttest::PostedMessage& m) {
            if (const auto* record = m.wParam.as<StockInitInfo>()) found.assign(reinterpret_cast<const char*>(record), 32);
        };
        // The foreign key is that of the page's own object. With type 0x0201 it would be offered
        // the answer; with 0x0E01 it must not be, so the type decides before the key does.
        const std::int32_t key = c.ownKey ? window->GetKey() : fenShi->GetKey();
        // The count stands at offset 16 and the record starts at offset 20. In the last case only
        // 10 bytes follow a count of 1, where one record needs 32.
        deliver(answerHead(0x0E01, 1, key) + le16(c.count) + le16(0) +
                (c.withRecord ? routedStockRecord("600021") : std::string(10, '\0')));
        ASSERT_EQ(page.messages.size(), c.posted ? 1u : 0u) << c.what;
        if (c.posted) {
            EXPECT_EQ(page.messages[0].msg, MSG_NEXT_STOCK);
            EXPECT_EQ(found, routedStockRecord("600021")) << "the record is passed as it came";
            EXPECT_EQ(page.messages[0].lParam.number(), 0);
        }
        EXPECT_TRUE(fenShi->offered.empty()) << c.what << ": never given to the page object";
    }
}

// The two packets take different ways, one to the page object and one to the shown page. The kept
// length of 20 is that of the first packet alone (16 + 4), so each part is routed with its own
// length and not with that of the whole composite.
TEST_F(MsgWndRoutingTest, CompositeAnswerIsSplitIntoItsAnswers) {
    const std::string realTime = answerHead(0x0201, 3, fenShi->GetKey()) + le16(0) + le16(0);
    const std::string next = answerHead(0x0E01, 4, window->GetKey()) + le16(1) + le16(0) + routedStockRecord("600035");
    deliver(composite({realTime, next}));
    ASSERT_EQ(fenShi->kept.size(), 1u);
    EXPECT_EQ(fenShi->kept[0].type, 0x0201);
    EXPECT_EQ(fenShi->kept[0].length, 20);
    ASSERT_EQ(page.messages.size(), 1u);
    EXPECT_EQ(page.messages[0].msg, MSG_NEXT_STOCK);
}

TEST_F(MsgWndRoutingTest, MalformedCompositesAndShortAnswersAreDroppedWithALogLine) {
    const std::string one = answerHead(0x0201, 3, fenShi->GetKey()) + le16(0) + le16(0);
    struct Case {
        const char* what;
        std::string payload;
        const char* logged;
    };
    std::string lying = composite({one, one});
    // Offset 18 holds the first packet's length. The true value is 20, and 500 reaches far beyond
    // the 62 bytes of this composite.
    lying.replace(18, 2, le16(500));  // a length past the end
    std::string manyCounted = composite({one});
    // Offset 16 holds the packet count. 0x7FFF packets would need 65534 bytes for their lengths
    // alone, while this composite has 40 bytes in all.
    manyCounted.replace(16, 2, le16(0x7FFF));
    const Case cases[] = {
        {"composite length past the end", lying, "composite answer dropped"},
        {"composite count garbled", manyCounted, "composite answer dropped"},
        {"composite inside a composite", composite({composite({one})}), "inside a composite"},
        {"answer shorter than its head", std::string("\x01\x02\x00\x00\x05", 5), "shorter than its head"},
        {"one byte", std::string("\x01", 1), "shorter than its head"},
    };
    for (const Case& c : cases) {
        deliver(c.payload);
        EXPECT_TRUE(fenShi->offered.empty()) << c.what;
        EXPECT_NE(style.log().find(c.logged), std::string::npos) << c.what;
    }
    // The same packet sent alone is kept, so the drops above were due to the wrapping, and none of
    // them left the window unable to route.
    deliver(one);
    EXPECT_EQ(fenShi->kept.size(), 1u) << "the window goes on taking answers";
}

// Each pair differs from a complete received answer in its event, its stage or both. The payload
// is a good answer under the object's own key, so nothing but the event and stage can be the
// reason it is not routed. A null record is answered with 0 as well.
TEST_F(MsgWndRoutingTest, OnlyCompleteReceivedDataIsRouted) {
    std::string payload = answerHead(0x0201, 3, fenShi->GetKey()) + std::string(4, '\0');
    const std::pair<std::int32_t, std::int32_t> others[] = {{COMM_EVENT_RECEIVE, COMM_STAGE_BEGIN},
                                                            {COMM_EVENT_RECEIVE, COMM_STAGE_PROGRESS},
                                                            {COMM_EVENT_SEND, COMM_STAGE_COMPLETE},
                                                            {COMM_EVENT_CONNECTED, 0},
                                                            {COMM_EVENT_CLOSED, 1}};
    for (auto [event, stage] : others) {
        CommNotifyInfo info = answerRecord(payload);
        info.m_nEvent = event;
        info.m_nStage = stage;
        EXPECT_EQ(window->OnCommNotify(platform::MsgParam(0), &info), 0u);
    }
    EXPECT_TRUE(fenShi->offered.empty());
    EXPECT_EQ(window->OnCommNotify(platform::MsgParam(0), nullptr), 0u);
}

TEST_F(MsgWndRoutingTest, CompressedAnswerIsInflatedFirstAndTheSendersRecordKept) {
    const std::string answer = answerHead(0x0201, 3, fenShi->GetKey()) + le16(0) + le16(0) + std::string(40, 'z');
    // compressBound gives the largest size the stream can need. compress then changes size to the
    // bytes really written, and the string is cut to that.
    uLongf size = compressBound(static_cast<uLong>(answer.size()));
    std::string stream(size, '\0');
    compress(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(answer.data()),
             static_cast<uLong>(answer.size()));
    stream.resize(size);
    // A wrapped answer has a 12-byte head: the type 0x8001, two zero bytes, the compressed length
    // and the inflated length. The inflated answer here is 16 + 4 + 40 = 60 bytes, and the object
    // must see 60 as the length.
    std::string wrapped = le16(0x8001) + le16(0) + le32(static_cast<std::int32_t>(stream.size())) +
                          le32(static_cast<std::int32_t>(answer.size())) + stream;
    CommNotifyInfo info = answerRecord(wrapped);
    window->OnCommNotify(platform::MsgParam(0), &info);
    ASSERT_EQ(fenShi->kept.size(), 1u);
    EXPECT_EQ(fenShi->kept[0].length, static_cast<std::int32_t>(answer.size()));
    // EXPECT_EQ binds its arguments to references, which is not possible for a field of a packed
    // record, hence the local copy.
    const char* stillPointsAt = info.m_pData;  // a packed field: read by value
    EXPECT_EQ(stillPointsAt, wrapped.data()) << "the sender's record still points at its own bytes";

    // The compressed length of 10 is right, but ten 'q' bytes are no zlib stream. The offered
    // count below stays at the 1 of the good answer before.
    std::string broken = le16(0x8001) + le16(0) + le32(10) + le32(500) + std::string(10, 'q');
    deliver(broken);
    EXPECT_EQ(fenShi->offered.size(), 1u) << "an answer that does not inflate is dropped";
}
