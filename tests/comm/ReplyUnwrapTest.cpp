// The reply unwrappers and the reply dispatcher, on records made by hand.
#include "ManagerTestSupport.h"
#include "comm/Inflate.h"

#include <gtest/gtest.h>

#include <cstring>

using commtest::bytes;
using commtest::DebugLogOn;
using commtest::le32;
using mgrtest::completeRecord;
using mgrtest::enciphered;
using mgrtest::Screen;
using mgrtest::ScopedComm;
using mgrtest::zipAnswer;
using mgrtest::zlibReply;
using mgrtest::zlibStream;

namespace {

// Upper bound for a stated uncompressed length, 64 MiB. The tests step one byte beyond it to see
// the refusal.
constexpr std::int32_t kReplyUnwrapLimit = 64 * 1024 * 1024;

// Builds a record without payload, for connection events where only kind, event and stage count.
CommNotifyInfo replyUnwrapEventRecord(std::int32_t kind, std::int32_t event, std::int32_t stage = 0) {
    CommNotifyInfo info;
    info.m_nMsgType = kind;
    info.m_nEvent = event;
    info.m_nStage = stage;
    return info;
}

// Reads m_nTotal bytes from m_pData, so the record must have a payload and a length that is not
// negative. The tests call it only after a result that guarantees both.
std::string dataOf(const CommNotifyInfo& info) {
    return std::string(info.m_pData, static_cast<std::size_t>(info.m_nTotal));
}

// The packed fields by value (a reference to one does not bind).
const char* dataPointer(const CommNotifyInfo& info) { return info.m_pData; }

const std::string kText = "Action=132\r\nIphoneKey=7\r\nErrorNo=0\r\n";

}  // namespace

TEST(ReplyUnwrapTest, TradeRepliesAreDecipheredAndInflatedOnlyWhenMarkedAtTheStart) {
    ScopedComm comm;
    // The three results differ in return value and ownership. Inflated returns the same record,
    // now pointing into a new block held by the caller's unique_ptr. Unchanged returns the record
    // with its old pointer and no block. Refused returns null and no block.
    enum class Outcome { Inflated, Unchanged, Refused };
    struct Case {
        const char* name;
        std::string payload;
        Outcome outcome;
        std::string text;  // what the record holds afterwards
    };
    const std::string zipped = zlibReply(kText);
    const std::string plainCipher = enciphered(kText);
    // Behind the five marker letters comes the length as four little-endian bytes, then the
    // stream. The stated length must match exactly: one more or one less is refused, as is -1. A
    // zero length is valid and gives an empty text. The marker counts only at the very start, so
    // behind "Action=1" it stays text. An enciphered reply without the marker keeps its enciphered
    // bytes.
    const Case cases[] = {
        {"five letters compressed", zlibReply("abcde"), Outcome::Inflated, "abcde"},
        {"five letters compressed and enciphered", enciphered(zlibReply("abcde")), Outcome::Inflated, "abcde"},
        {"a reply compressed", zipped, Outcome::Inflated, kText},
        {"a reply compressed and enciphered", enciphered(zipped), Outcome::Inflated, kText},
        {"plain text", kText, Outcome::Unchanged, kText},
        {"the marker inside plain text", "Action=1\r\n" + zipped, Outcome::Unchanged, "Action=1\r\n" + zipped},
        {"enciphered, not compressed", plainCipher, Outcome::Unchanged, plainCipher},
        {"an empty text compressed", zlibReply(""), Outcome::Inflated, ""},
        {"stated length one too long", zlibReply(kText, static_cast<std::int32_t>(kText.size()) + 1),
         Outcome::Refused, ""},
        {"stated length one too short", zlibReply(kText, static_cast<std::int32_t>(kText.size()) - 1),
         Outcome::Refused, ""},
        {"stated length beyond the limit", zlibReply(kText, kReplyUnwrapLimit + 1), Outcome::Refused, ""},
        {"negative stated length", zlibReply(kText, -1), Outcome::Refused, ""},
        {"enciphered and beyond the limit", enciphered(zlibReply(kText, kReplyUnwrapLimit + 1)), Outcome::Refused, ""},
        {"a broken stream", "ZLIB!" + le32(5) + std::string(12, 'x'), Outcome::Refused, ""},
        {"the length cut off", "ZLIB!" + bytes("05 00"), Outcome::Refused, ""},
        {"the marker alone", "ZLIB!", Outcome::Refused, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record points into this string, so it must be a copy of the case that lives until
        // the checks are done.
        std::string payload = c.payload;
        CommNotifyInfo info = completeRecord(payload);
        std::unique_ptr<char[]> inflated;
        CommNotifyInfo* out = QMBUnZipJYData(&info, inflated);
        switch (c.outcome) {
        case Outcome::Inflated:
            ASSERT_EQ(out, &info);
            ASSERT_TRUE(inflated);
            // The record now borrows its bytes from the block, so whoever holds the unique_ptr
            // must keep it as long as the record is read.
            EXPECT_EQ(dataPointer(info), inflated.get());
            EXPECT_EQ(std::int32_t{info.m_nSoFar}, std::int32_t{info.m_nTotal});
            EXPECT_EQ(dataOf(info), c.text);
            EXPECT_EQ(dataPointer(info)[info.m_nTotal], '\0') << "the text ends in a zero byte";
            break;
        case Outcome::Unchanged:
            ASSERT_EQ(out, &info);
            EXPECT_FALSE(inflated);
            // The pointer must still be the original one. Equal text alone would not show that
            // nothing was copied or exchanged.
            EXPECT_EQ(dataPointer(info), payload.data());
            EXPECT_EQ(dataOf(info), c.text);
            break;
        case Outcome::Refused:
            EXPECT_EQ(out, nullptr);
            EXPECT_FALSE(inflated);
            break;
        }
    }
}

TEST(ReplyUnwrapTest, EveryCutOfAWrappedReplyIsRefusedOrLeftAlone) {
    ScopedComm comm;
    const std::string plain = zlibReply(kText);
    const std::string ciphered = enciphered(plain);
    for (const std::string* whole : {&plain, &ciphered}) {
        // Runs through every true prefix, from one byte to one byte short of the whole, in both
        // the compressed and the enciphered form.
        for (std::size_t cut = 1; cut < whole->size(); ++cut) {
            SCOPED_TRACE(std::string(whole == &plain ? "compressed" : "enciphered") + " cut at " + std::to_string(cut));
            // A block of exactly the cut length, so reading past it shows.
            std::unique_ptr<char[]> block(new char[cut]);
            std::memcpy(block.get(), whole->data(), cut);
            CommNotifyInfo info;
            info.m_nTotal = static_cast<std::int32_t>(cut);
            info.m_nSoFar = info.m_nTotal;
            info.m_pData = block.get();
            std::unique_ptr<char[]> inflated;
            CommNotifyInfo* out = QMBUnZipJYData(&info, inflated);
            // Fewer than five bytes cannot hold "ZLIB!", so they pass as ordinary data. Cuts of 5
            // to 8 bytes have the marker but not the full length field, and from 9 on the stream
            // is incomplete; all of those are refused. The same border holds for the enciphered
            // form, so its first bytes must be readable without the later ones.
            if (cut < 5) {
                EXPECT_EQ(out, &info) << "too short to carry the marker";
            } else {
                EXPECT_EQ(out, nullptr);
            }
            EXPECT_FALSE(inflated);
        }
    }
}

TEST(ReplyUnwrapTest, EveryCutOfACompressedQuoteAnswerIsDropped) {
    // Eight header bytes and forty letters, 48 bytes in all, are wrapped here as a compressed
    // answer.
    const std::string answer = bytes("01 03 00 00 07 00 00 00") + std::string(40, 'q');
    const std::string whole = zipAnswer(answer, static_cast<std::int32_t>(answer.size()));
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::unique_ptr<char[]> block(new char[cut]);
        std::memcpy(block.get(), whole.data(), cut);
        CommNotifyInfo info;
        info.m_nTotal = static_cast<std::int32_t>(cut);
        info.m_nSoFar = info.m_nTotal;
        info.m_pData = block.get();
        std::unique_ptr<char[]> inflated;
        // This unwrapper returns a data pointer and not a record, and null means that the answer
        // is dropped.
        char* out = QMBUnZipData(block.get(), &info, inflated);
        // The type takes two bytes. With one byte the compressed type cannot be recognised and the
        // data passes through; from two bytes on it is recognised, and whatever is missing behind
        // it makes the answer invalid.
        if (cut < 2) {
            EXPECT_EQ(out, block.get()) << "too short to carry the type";
        } else {
            EXPECT_EQ(out, nullptr);
        }
        EXPECT_FALSE(inflated);
    }
}

TEST(ReplyUnwrapTest, RefusedReplyLeavesADebugLogLine) {
    // Logging has to be on before the call that is expected to write the line.
    DebugLogOn log;
    ScopedComm comm;
    std::string payload = zlibReply(kText, kReplyUnwrapLimit + 1);
    CommNotifyInfo info = completeRecord(payload);
    std::unique_ptr<char[]> inflated;
    EXPECT_EQ(QMBUnZipJYData(&info, inflated), nullptr);
    // Looks only for one word, so the rest of the log line may change without breaking the test.
    EXPECT_NE(log.log().find("refused"), std::string::npos);
    EXPECT_EQ(log.log().find("IphoneKey"), std::string::npos) << "no reply text in the log";
}

TEST(ReplyUnwrapTest, CompressedQuoteAnswersInflateToExactlyTheirStatedLength) {
    const std::string answer = bytes("01 03 00 00 07 00 00 00") + std::string(40, 'q');
    const auto size = static_cast<std::int32_t>(answer.size());
    const std::string stream = zlibStream(answer);
    struct Case {
        const char* name;
        std::string payload;
        bool dropped;
        std::string result;
    };
    // The answer has 48 bytes, and stating 49 or 47 drops it in either case. The compressed length
    // is checked too: zero, or one byte more than the payload really carries, is refused. Data of
    // another type, and a single byte that is too short for a type, come back unchanged.
    const Case cases[] = {
        {"compressed answer", zipAnswer(answer, size), false, answer},
        {"another type passes unchanged", answer, false, answer},
        {"inflates to fewer bytes than stated", zipAnswer(answer, size + 1), true, ""},
        {"inflates to more bytes than stated", zipAnswer(answer, size - 1), true, ""},
        {"stated length beyond the limit", zipAnswer(answer, kReplyUnwrapLimit + 1), true, ""},
        {"compressed length zero", zipAnswer(answer, size, 0), true, ""},
        {"uncompressed length zero", zipAnswer(answer, 0), true, ""},
        {"compressed length past the payload", zipAnswer(answer, size, static_cast<std::int32_t>(stream.size()) + 1),
         true, ""},
        {"header cut short", bytes("01 80 00 00 05 00"), true, ""},
        {"a single byte", bytes("01"), false, bytes("01")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string payload = c.payload;
        CommNotifyInfo info = completeRecord(payload);
        std::unique_ptr<char[]> inflated;
        char* out = QMBUnZipData(payload.data(), &info, inflated);
        if (c.dropped) {
            EXPECT_EQ(out, nullptr);
            EXPECT_FALSE(inflated);
            continue;
        }
        ASSERT_NE(out, nullptr);
        // The returned pointer and the one in the record must agree, since later code may use
        // either of them.
        EXPECT_EQ(out, dataPointer(info));
        EXPECT_EQ(dataOf(info), c.result);
        // A block may exist only where the bytes had to change. The two cases whose payload equals
        // the result must come through without one.
        EXPECT_EQ(inflated != nullptr, payload != c.result);
    }
    CommNotifyInfo none;
    std::unique_ptr<char[]> inflated;
    EXPECT_EQ(QMBUnZipData(nullptr, &none, inflated), nullptr) << "no payload";
}

TEST(ExchangeCommTest, ConnectedRecordAsksEveryScreenInRegistrationOrder) {
    QMBCExchangeComm dispatcher;
    std::vector<int> order;
    // A listener that writes down its number when asked to send its requests, so that the order of
    // the calls can be compared afterwards. It holds a reference to the vector, which must
    // therefore outlive it.
    struct Asked : CCommMsg {
        Asked(std::vector<int>& o, int n) : order(o), id(n) {}
        std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo*) override {
            // On a new connection no particular requester is meant, so the first argument has to
            // be null.
            EXPECT_TRUE(wParam.isNull());
            order.push_back(id);
            return 0;
        }
        std::vector<int>& order;
        int id;
    };
    Asked a(order, 1), b(order, 2), c(order, 3);
    // The second listener is added twice and a null pointer once. Expecting exactly 1, 2, 3 shows
    // that a repeated entry is not asked twice and that null is ignored.
    dispatcher.Add(&a);
    dispatcher.Add(&b);
    dispatcher.Add(&b);
    dispatcher.Add(nullptr);
    dispatcher.Add(&c);
    CommNotifyInfo connected = replyUnwrapEventRecord(COMM_MSG_CONNECTED, COMM_EVENT_CONNECTED);
    dispatcher.OnCommNotify(0, &connected);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(ExchangeCommTest, ReplyIsOfferedToEveryScreenAndKeptOnlyByItsOwner) {
    ScopedComm comm;
    QMBCExchangeComm dispatcher;
    // The three differ in one respect each: other waits for the same action under its own key, and
    // otherAction is set to action 133 while the reply says 132.
    Screen owner(&dispatcher), other(&dispatcher), otherAction(&dispatcher, "133");
    dispatcher.Add(&owner);
    dispatcher.Add(&other);
    dispatcher.Add(&otherAction);
    const std::string text = "Action=132\r\nErrorNo=0\r\nIphoneKey=" + std::to_string(owner.key()) +
                             "\r\nToken=T9\r\nReqno=13\r\n<GRID0>a|b|\r\nc|d|\r\n</GRID0>\r\n";
    // Compressed first and enciphered second, so the dispatcher has to undo both layers before the
    // text can be parsed.
    std::string payload = enciphered(zlibReply(text));
    CommNotifyInfo info = completeRecord(payload);
    dispatcher.OnCommNotify(0, &info);

    // The dispatcher offers the reply to each screen once; the screens themselves decide whether
    // it is theirs. A screen that did not compare key and action would keep replies meant for
    // others.
    EXPECT_EQ(owner.offered, 1);
    EXPECT_EQ(other.offered, 1);
    EXPECT_EQ(otherAction.offered, 1);
    EXPECT_TRUE(other.kept.empty());
    EXPECT_TRUE(otherAction.kept.empty());
    ASSERT_EQ(owner.kept.size(), 1u);
    EXPECT_EQ(owner.kept[0].action, "132");
    EXPECT_EQ(mgrtest::cells(owner.kept[0].grid), (std::vector<std::vector<std::string>>{{"a", "b"}, {"c", "d"}}));
    // The token is stored as part of dispatching the reply, without any screen having to do it.
    EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_token), "T9") << "the token is kept";
    EXPECT_TRUE(comm.alerts.alerts().empty());
    EXPECT_TRUE(dispatcher.bFirstSucc);
}

TEST(ExchangeCommTest, ScreenLeavingDuringThePassDoesNotCostTheNextOneItsReply) {
    ScopedComm comm;
    QMBCExchangeComm dispatcher;
    // Takes itself off the list from inside the callback, while the dispatcher is still going
    // through that list.
    struct Leaving : CCommMsg {
        explicit Leaving(QMBCExchangeComm& d) : dispatcher(d) {}
        std::uint32_t OnCommNotify(platform::MsgParam, CommNotifyInfo*) override {
            dispatcher.Remove(this);
            return 0;
        }
        QMBCExchangeComm& dispatcher;
    };
    Leaving leaving(dispatcher);
    Screen next(&dispatcher);
    // The leaving listener has to stand first. If the pass simply counted up an index, removing
    // entry 0 would move the next screen from 1 to 0, and the step to index 1 would pass it by.
    dispatcher.Add(&leaving);
    dispatcher.Add(&next);
    std::string payload = "Action=132\r\nIphoneKey=" + std::to_string(next.key()) + "\r\n";
    CommNotifyInfo info = completeRecord(payload);
    dispatcher.OnCommNotify(0, &info);
    EXPECT_EQ(next.kept.size(), 1u);
    EXPECT_EQ(dispatcher.m_pObjList.listeners(), std::vector<CCommMsg*>{&next});
}

TEST(ExchangeCommTest, ReplyWithoutRequesterKeyReachesNoScreenAndIsReported) {
    struct Case {
        const char* name;
        std::string text;
        bool info;
        std::string report;
    };
    // The report consists of the connection, the error number and the message. A missing ErrorNo
    // shows as 0, and a missing message leaves the blank at the end of the line. An empty
    // IphoneKey counts as no key. The enciphered reply without the marker is not deciphered, so
    // neither its error number nor its message can be read, and the report says 0 and nothing
    // more.
    const Case cases[] = {
        {"session error", "Action=132\r\nErrorNo=-204009\r\nErrorMessage=session gone\r\n", false,
         "unclaimed trade -204009 session gone"},
        {"own message", "Action=132\r\nErrorNo=-1\r\nErrorMessage=no such account\r\n", false,
         "unclaimed trade -1 no such account"},
        {"on the information connection", "ErrorNo=-207001\r\n", true, "unclaimed info -207001 "},
        {"empty key", "Action=132\r\nIphoneKey=\r\nErrorMessage=bad\r\n", false, "unclaimed trade 0 bad"},
        {"no message", "Action=132\r\nErrorNo=0\r\n", false, "unclaimed trade 0 "},
        {"enciphered, not compressed", enciphered("Action=132\r\nErrorMessage=bad\r\n"), false,
         "unclaimed trade 0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedComm comm;
        QMBCExchangeComm dispatcher;
        // This flag alone decides whether the report says "info" or "trade".
        dispatcher.m_nIsInfoComm = c.info ? 1 : 0;
        Screen screen(&dispatcher);
        dispatcher.Add(&screen);
        std::string payload = c.text;
        CommNotifyInfo info = completeRecord(payload);
        dispatcher.OnCommNotify(0, &info);
        // Without a key the screens are not even asked, unlike a reply with a key, which is
        // offered to each of them.
        EXPECT_EQ(screen.offered, 0);
        EXPECT_EQ(comm.reports(), std::vector<std::string>{c.report});
        EXPECT_TRUE(comm.alerts.alerts().empty()) << "the connection only reports";
    }
}

TEST(ExchangeCommTest, RecordsOtherThanCompleteRepliesReachNoScreen) {
    ScopedComm comm;
    QMBCExchangeComm dispatcher;
    Screen screen(&dispatcher);
    dispatcher.Add(&screen);
    // The reply is valid and addressed to the screen, so stage or event is the only reason for it
    // not to arrive.
    std::string payload = "Action=132\r\nIphoneKey=" + std::to_string(screen.key()) + "\r\n";
    const std::int32_t stages[] = {COMM_STAGE_BEGIN, COMM_STAGE_PROGRESS};
    for (std::int32_t stage : stages) {
        CommNotifyInfo info = completeRecord(payload);
        info.m_nStage = stage;
        dispatcher.OnCommNotify(0, &info);
    }
    // The stage is complete here, but the record tells of data sent and not received.
    CommNotifyInfo sent = completeRecord(payload);
    sent.m_nEvent = COMM_EVENT_SEND;
    dispatcher.OnCommNotify(0, &sent);
    CommNotifyInfo connecting = replyUnwrapEventRecord(COMM_MSG_CONNECTING, COMM_EVENT_CONNECTING);
    dispatcher.OnCommNotify(0, &connecting);
    EXPECT_EQ(screen.offered, 0);
    // Screens are asked for their requests once the connection stands, not while it is still being
    // made.
    EXPECT_EQ(screen.asked, 0);
    // None of these records counts as a first success; the flag is set only by a reply such as the
    // one in the test above.
    EXPECT_FALSE(dispatcher.bFirstSucc);
}

TEST(ExchangeCommTest, FailedAndClosedConnectionsPostTheAutoConnectNotificationLater) {
    struct Case {
        const char* name;
        std::int32_t kind;
        std::int32_t event;
        double seconds;
    };
    const Case cases[] = {
        {"connect failed", COMM_MSG_CONNECT_FAILED, COMM_EVENT_CONNECT_FAILED, 0.5},
        {"closed", COMM_MSG_CLOSED, COMM_EVENT_CLOSED, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Time in this loop moves only through advance(), so the delays are exact and the test
        // does not wait. It must exist before the dispatcher sets its timer.
        testsupport::ScopedVirtualRunLoop loop;
        mgrtest::AutoConnectWatch watch;
        QMBCExchangeComm dispatcher;
        CommNotifyInfo info = replyUnwrapEventRecord(c.kind, c.event, 1);
        dispatcher.OnCommNotify(0, &info);
        // Stops a hundredth of a second early, at 0.49 or 0.99, to show that the notification is
        // neither sent at once nor too soon. The next step lands exactly on the delay.
        loop->advance(c.seconds - 0.01);
        EXPECT_TRUE(watch.times.empty());
        loop->advance(0.01);
        ASSERT_EQ(watch.times.size(), 1u);
        EXPECT_DOUBLE_EQ(watch.times[0], c.seconds);
        EXPECT_FALSE(watch.withObject[0]);
        // Ten more seconds pass to make sure that the timer does not repeat.
        loop->advance(10);
        EXPECT_EQ(watch.times.size(), 1u) << "once";
    }
}

TEST(InflateTest, TheOutputGrowsWithWhatTheStreamYieldsNotWithTheStatedSize) {
    const std::string small(40, 's');
    std::string large;
    // The rows carry different numbers, and the loop ends once the text has reached 3 MiB.
    for (int i = 0; large.size() < 3 * 1024 * 1024; ++i) large += "row " + std::to_string(i) + "\r\n";
    struct Case {
        const char* name;
        std::string inflated;
        std::int32_t stated;
        bool whole;
        std::size_t peakAtMost;
    };
    // Forty bytes stated as 60 MB may use at most 128 KiB, so memory must not be reserved from the
    // stated size. For the 3 MB text the bound is twice its size plus two, which leaves room for a
    // buffer that doubles as it grows and for the two closing zero bytes. The stated size must
    // still match in the end, or no block is returned.
    const Case cases[] = {
        {"a few bytes stated as 60 MB", small, 60 * 1024 * 1024, false, 128 * 1024},
        {"a few bytes stated as the limit", small, kReplyUnwrapLimit, false, 128 * 1024},
        {"a few bytes as stated", small, 40, true, 128 * 1024},
        {"3 MB as stated", large, static_cast<std::int32_t>(large.size()), true, 2 * large.size() + 2},
        {"3 MB stated one short", large, static_cast<std::int32_t>(large.size()) - 1, false, 2 * large.size() + 2},
        {"3 MB stated as 60 MB", large, 60 * 1024 * 1024, false, 2 * large.size() + 2},
        {"nothing as stated", "", 0, true, 128 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stream = zlibStream(c.inflated);
        std::size_t peak = 0;
        std::unique_ptr<char[]> block = InflateExactly(stream.data(), stream.size(), c.stated, &peak);
        EXPECT_EQ(block != nullptr, c.whole);
        EXPECT_LE(peak, c.peakAtMost);
        if (block) {
            // Compared inside EXPECT_TRUE so that a failure does not print several megabytes of
            // text.
            EXPECT_TRUE(std::string(block.get(), c.inflated.size()) == c.inflated);
            // Two zero bytes follow the data, outside the stated size. They are there for the
            // empty result as well.
            EXPECT_EQ(block[c.inflated.size()], '\0');
            EXPECT_EQ(block[c.inflated.size() + 1], '\0');
        }
    }
    // A stream cut short, or one that is no stream, inflates to nothing.
    const std::string stream = zlibStream(large);
    EXPECT_EQ(InflateExactly(stream.data(), stream.size() / 2, static_cast<std::int32_t>(large.size())), nullptr);
    EXPECT_EQ(InflateExactly("not a zlib stream", 17, 17), nullptr);
    // The stream itself is complete here; the stated size beyond the limit is enough to refuse it.
    EXPECT_EQ(InflateExactly(stream.data(), stream.size(), kReplyUnwrapLimit + 1), nullptr);
}
