// The file downloader over a real information connection to the loopback
// server: begin when queued, content only for its own successful 20106 reply
// that carries the number of the request it sent, end 1.5 s after any reply
// of its own unless a new request comes first (virtual clock); replies for
// others or for an earlier request change nothing.
#include "comm/ManagerTestSupport.h"
#include "comm/QMBExchangeDealRequest.h"
#include "shell/QMBNSBaseDownLoadFile.h"
#include "support/TestSupport.h"
#include "testserver/AccountScript.h"
#include "testserver/InfoScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using testserver::Channel;
using testserver::ReplyText;
using testserver::TradeReply;
using testserver::TradeRequest;
using testsupport::processEventsUntil;
namespace info = testserver::info;

namespace {

// Turns the downloader's notices into short words in one list, so a test can compare their order,
// number and arguments in a single expectation. The file bytes go to a second list, because they
// can hold zeros and would make the words unreadable.
class DownLoadListener : public QMBNSBaseDownLoadFileDelegate {
public:
    void BQNSBaseDownLoadFileBegin(QMBNSBaseDownLoadFile*) override { heard.push_back("begin"); }
    void BQNSBaseDownLoadFileContent(QMBNSBaseDownLoadFile*, QMBCHqDataBuffer* content,
                                     QMBCHqDataBuffer* type) override {
        // A null type pointer is written as empty text, since building a std::string from a null
        // pointer is undefined; the word then ends in the space after "content".
        heard.push_back(std::string("content ") + (type->data() ? type->data() : ""));
        // Built from pointer and length rather than as a C string, so bytes after a zero are kept.
        // A negative length is raised to 0 before the cast, because -1 as a size_t would be a huge
        // count.
        contents.emplace_back(content->data() ? content->data() : "",
                              static_cast<std::size_t>(std::max(0, content->GetLengthMem())));
    }
    void BQNSBaseDownLoadFileEnd(QMBNSBaseDownLoadFile*) override { heard.push_back("end"); }
    void BQNSBaseDownLoadFileFailed(QMBNSBaseDownLoadFile*, const std::string& why) override {
        // An empty reason leaves "failed " with its trailing space, which is what the tables below
        // expect for a failure without a message.
        heard.push_back("failed " + why);
    }
    std::vector<std::string> heard;
    std::vector<std::string> contents;
};

// False both when the manager has no session and when it has one that is not connected, so callers
// need not tell the two apart.
bool infoConnected() {
    const QMBCSession* session = ManagerProbe::Session(g_pExchangeCommManagerZX);
    return session && session->IsConnect();
}

// The text goes in as a C string and so ends at its first zero byte. That suits names and types,
// not file contents.
QMBCHqDataBuffer bufferOf(const std::string& s) {
    QMBCHqDataBuffer b;
    b.CopyStr(s.c_str());
    return b;
}

// Counts the replies the dispatcher offers to its listeners.
class Counter : public CCommMsg {
public:
    // Counts a message only when its parameter holds a parsed reply, so other notices of the
    // connection leave the number alone. Tests wait on this count where the downloader should stay
    // silent: it proves the reply got as far as the dispatcher before the silence is checked.
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) override {
        if (wParam.as<QMBCJyDataParse>()) ++offered;
        return 0;
    }
    int offered = 0;
};

// Wraps one reply as the whole answer to a request, in the list form a trade handler returns.
// Tests that send a reply by hand take element 0 of it.
std::vector<TradeReply> compressed(const ReplyText& reply) {
    return {TradeReply{reply.text(), testserver::ReplyWrapping::CompressedEnciphered}};
}

class DownLoadFileTest : public ::testing::Test {
protected:
    // The order matters: the server must listen before its port can be asked for, and the
    // connection must stand before a test queues a file. The downloader and the counter both join
    // the dispatcher, so a reply the downloader ignores is still counted.
    void SetUp() override {
        testserver::installInfoScript(server);
        // Port 0 lets the system pick a free port; the connect below reads the real one back from
        // the server.
        ASSERT_TRUE(server.listen(Channel::Info, 0));
        // Starts the request numbers afresh, so the first request of a test carries 10 whatever
        // ran before it.
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCCommDataManager::InitAllComm();
        ASSERT_TRUE(mgrtest::connectInfoDispatcher(server.port(Channel::Info)));
        down->setDelegate(&listener);
        down->AddAndRemoveComm(true);
        g_pExchangeCommZX->Add(&counter);
    }
    // The dispatcher was given the address of a member of this fixture, so the counter is taken
    // out before the fixture goes. The downloader is released here because members are destroyed
    // in reverse order, and its listener, declared after it, would otherwise go first.
    void TearDown() override {
        if (g_pExchangeCommZX) g_pExchangeCommZX->Remove(&counter);
        down.reset();
    }

    // Queues the file and lets the connection report send it; the request as
    // the server received it.
    const TradeRequest* request(const std::string& name, const std::string& type = "pdf") {
        // The count is taken before the file is queued, so that the wait cannot be satisfied by a
        // request of an earlier step.
        const std::size_t before = server.tradeRequests().size();
        QMBCHqDataBuffer n = bufferOf(name), t = bufferOf(type);
        down->RequestFile(&n, &t);
        // Stands in for the connection's own report, so the queued file is sent now and not at
        // some later event. Tests that need a file queued but unsent call RequestFile themselves.
        down->OnRequestData(platform::MsgParam(), nullptr);
        if (!processEventsUntil([&] { return server.tradeRequests().size() > before; })) return nullptr;
        // The pointer leads into the server's own list, so read it before the next request
        // arrives. It is null when nothing reached the server, which is why callers assert on it
        // first.
        return &server.tradeRequests().back();
    }
    // Declared first, so the virtual clock is built before and destroyed after the server, the
    // connection and the downloader, which run on it.
    testsupport::ScopedVirtualRunLoop loop;
    testserver::TestServer server{mgrtest::kKey};
    mgrtest::ScopedComm comm;
    std::shared_ptr<QMBNSBaseDownLoadFile> down = std::make_shared<QMBNSBaseDownLoadFile>();
    DownLoadListener listener;
    Counter counter;
};

// An empty name and a null one are both turned down before the begin notice, so an owner that
// shows progress on "begin" is not left waiting for an end. The type may be null as well.
TEST_F(DownLoadFileTest, EmptyNameQueuesNothing) {
    QMBCHqDataBuffer empty;
    down->RequestFile(&empty, nullptr);
    down->RequestFile(nullptr, nullptr);
    EXPECT_FALSE(down->sendingData());
    EXPECT_TRUE(listener.heard.empty());
}

// Follows one download from queue to end. With the reply at 0 s the end is due at 1.5 s: the clock
// is looked at at 1.4 s, where nothing new is heard, and at 1.6 s, where "end" has come.
TEST_F(DownLoadFileTest, ServedFileArrivesWithItsTypeAndTheEndFollows) {
    const TradeRequest* sent = request(info::kReportFile, "pdf");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->action, 20106);
    EXPECT_EQ(sent->field("filename"), info::kReportFile);
    EXPECT_EQ(sent->field("Reqno"), "10") << "the first number of slot 0";
    // The flag is already down although the reply is still to come: it tells of a file waiting to
    // be sent, while requestNumber() tells of a request waiting for its answer.
    EXPECT_FALSE(down->sendingData());
    ASSERT_TRUE(processEventsUntil([&] { return listener.contents.size() == 1; }));
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"begin", "content pdf"}));
    EXPECT_EQ(listener.contents[0], info::fileContent(info::kReportFile));
    loop->advance(1.4);
    EXPECT_EQ(listener.heard.size(), 2u);
    loop->advance(0.2);
    EXPECT_EQ(listener.heard.back(), "end");
    EXPECT_EQ(down->requestNumber(), -1) << "one reply answers the request";
}

// Guards the length handling along the whole path: a copy that stopped at the first zero byte
// would deliver an empty file here, while a text file would still pass.
TEST_F(DownLoadFileTest, AFileThatBeginsWithZeroBytesArrivesWhole) {
    const std::string clip = info::videoClip();
    // Checked first, because a clip without a leading zero would let the test pass without testing
    // anything.
    ASSERT_EQ(clip[0], '\0') << "an MP4 file begins with its first box's size";
    ASSERT_NE(request(info::kVideoFile, "v"), nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return listener.contents.size() == 1; }));
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"begin", "content v"}));
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the binary
    // contents.
    EXPECT_TRUE(listener.contents[0] == clip) << listener.contents[0].size() << " of " << clip.size() << " bytes";
}

// No content comes here, so the wait is on the dispatcher's count. The failure is heard as soon as
// the reply is taken, and the end follows after the same delay as behind a successful reply.
TEST_F(DownLoadFileTest, UnknownFileFailsWithTheServersMessageThenEnds) {
    const int offered = counter.offered;
    ASSERT_NE(request("no_such_file.pdf"), nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return counter.offered > offered; }));
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"begin", std::string("failed ") + info::kNoFileMessage}));
    // Exactly the delay is enough, since a timer due at the moment the clock reaches fires.
    loop->advance(1.5);
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"begin", std::string("failed ") + info::kNoFileMessage, "end"}));
}

// The rows fall into three kinds. A good reply gives content and then an end; a reply of the
// request's own that brings no file gives a failure and then an end; a reply with a foreign key or
// number is passed over, and the request stays open until its answer limit.
TEST_F(DownLoadFileTest, RepliesAreTakenOnlyWithTheKeyAndTheNumberOfTheRequest) {
    // Each case answers the request its own way.
    struct Case {
        const char* name;
        std::function<ReplyText(const TradeRequest&)> reply;
        // Whether the file is delivered. It implies an end as well, since content comes only from
        // a reply that was taken.
        bool content;
        // Whether the reply closes the request 1.5 s later. False means it was not taken, and the
        // end comes only with the answer limit.
        bool end;
        const char* failed = nullptr;  // the failure notice's reason, none without one
    };
    // The number is passed by pointer so that a row can leave the field out altogether (null) or
    // send it empty, which are two different replies on the wire.
    auto base = [](const TradeRequest&, const std::string& action, const std::string& key,
                   const std::string* reqno) {
        ReplyText t;
        t.field("Action", action).field("IphoneKey", key);
        if (reqno) t.field("Reqno", *reqno);
        return t;
    };
    const Case cases[] = {
        {"own file",
         [&](const TradeRequest& r) {
             const std::string n = r.field("Reqno");
             return base(r, "20106", r.field("IphoneKey"), &n).field("ErrorNo", "0").rawGrid("%PDF-1.4 body");
         },
         true, true},
        {"error",
         [&](const TradeRequest& r) {
             const std::string n = r.field("Reqno");
             // The reply carries a table on purpose: the failure must then come from the negative
             // ErrorNo and not from missing bytes. Without an ErrorMessage the reason is empty.
             return base(r, "20106", r.field("IphoneKey"), &n).field("ErrorNo", "-1").rawGrid("x");
         },
         false, true, ""},
        {"error with its message",
         [&](const TradeRequest& r) {
             const std::string n = r.field("Reqno");
             // The message is sent encoded by gbk() and expected as the plain literal, so this row
             // also covers the conversion on the way to the owner.
             return base(r, "20106", r.field("IphoneKey"), &n)
                 .field("ErrorNo", "-3")
                 .field("ErrorMessage", testserver::account::gbk("文件已过期"));
         },
         false, true, "文件已过期"},
        {"action that only begins with 20106",
         [&](const TradeRequest& r) {
             const std::string n = r.field("Reqno");
             // Accepted, because the first five characters match; an exact comparison of the
             // action would fail this row.
             return base(r, "201067", r.field("IphoneKey"), &n).field("ErrorNo", "0").rawGrid("x");
         },
         true, true},
        {"another action",
         [&](const TradeRequest& r) {
             const std::string n = r.field("Reqno");
             // Key and number are right, so this is the request's own reply and ends it, but the
             // fifth character differs and the table is not taken as a file.
             return base(r, "20107", r.field("IphoneKey"), &n).field("ErrorNo", "0").rawGrid("x");
         },
         false, true, ""},
        {"an action of four characters",
         [&](const TradeRequest& r) {
             const std::string n = r.field("Reqno");
             // Shorter than the five characters compared, so it cannot match even though all it
             // has agrees with the start of 20106.
             return base(r, "2010", r.field("IphoneKey"), &n).field("ErrorNo", "0").rawGrid("x");
         },
         false, true, ""},
        {"no table",
         [&](const TradeRequest& r) {
             const std::string n = r.field("Reqno");
             return base(r, "20106", r.field("IphoneKey"), &n).field("ErrorNo", "0");
         },
         false, true, ""},
        {"empty table",
         [&](const TradeRequest& r) {
             const std::string n = r.field("Reqno");
             // A table that is present but empty is treated like a missing one: a failure with an
             // empty reason, not a file of zero bytes.
             return base(r, "20106", r.field("IphoneKey"), &n).field("ErrorNo", "0").rawGrid("");
         },
         false, true, ""},
        {"other requester key",
         [&](const TradeRequest& r) {
             const std::string n = r.field("Reqno");
             // The number is right and the key is not, so the key alone must make the downloader
             // pass the reply over.
             return base(r, "20106", "12345", &n).field("ErrorNo", "0").rawGrid("x");
         },
         false, false},
        {"another request's number",
         [&](const TradeRequest& r) {
             // A well-formed number, ten below the one sent (110 would become 100), under the
             // right key. Only the comparison with the open request can reject it.
             const std::string n = std::to_string(std::stol(r.field("Reqno")) - 10);
             return base(r, "20106", r.field("IphoneKey"), &n).field("ErrorNo", "0").rawGrid("x");
         },
         false, false},
        {"no request number",
         [&](const TradeRequest& r) {
             return base(r, "20106", r.field("IphoneKey"), nullptr).field("ErrorNo", "0").rawGrid("x");
         },
         false, false},
        {"empty request number",
         [&](const TradeRequest& r) {
             const std::string n;
             // An empty number must not count as a match, nor as a reply without a number that is
             // let through.
             return base(r, "20106", r.field("IphoneKey"), &n).field("ErrorNo", "0").rawGrid("x");
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t replies = 0;
        // Set anew for each row, because the handler refers to this row's case and reply counter.
        server.setTradeHandler(info::kDownLoadFile, [&](const TradeRequest& r) {
            ++replies;
            return compressed(c.reply(r));
        });
        listener.heard.clear();
        listener.contents.clear();
        // Read before the request goes out, since the reply may already arrive while request() is
        // processing events.
        const int offered = counter.offered;
        ASSERT_NE(request("report.pdf"), nullptr);
        // Waits on the counter and not on the listener, as several rows expect the listener to
        // hear nothing. The reply count also shows that the server was asked exactly once.
        ASSERT_TRUE(processEventsUntil([&] { return replies == 1 && counter.offered > offered; }));
        std::vector<std::string> soon = {"begin"};
        if (c.content) soon.push_back("content pdf");
        if (c.failed) soon.push_back(std::string("failed ") + c.failed);
        EXPECT_EQ(listener.heard, soon);
        // The two steps look at 1.4 s and 1.6 s after the reply, on either side of the 1.5 s
        // delay.
        loop->advance(1.4);
        EXPECT_EQ(listener.heard, soon) << "no end before 1.5 s";
        loop->advance(0.2);
        std::vector<std::string> later = soon;
        if (c.end) later.push_back("end");
        EXPECT_EQ(listener.heard, later);
        // No answer limit runs on behind a reply, nor behind one not taken.
        loop->advance(QMBNSBaseDownLoadFile::kAnswerLimitSeconds + 5);
        // A reply that was passed over must not have stopped the answer limit. For "other
        // requester key" the list grows from "begin" to three words: the failure at index 1 and
        // the end at index 2.
        if (!c.end) {
            ASSERT_EQ(listener.heard.size(), later.size() + 2);
            EXPECT_EQ(listener.heard[later.size()], std::string("failed ") + QMBNSBaseDownLoadFile::kNoAnswerMessage);
            EXPECT_EQ(listener.heard.back(), "end");
        } else {
            EXPECT_EQ(listener.heard, later);
        }
    }
}

// Both replies carry the right key and a successful file, so the request number is the only thing
// that tells them apart.
TEST_F(DownLoadFileTest, LateReplyToAnEarlierRequestIsNotTakenForTheNewOne) {
    // The server holds its first answer and sends it after the second request.
    std::vector<std::string> numbers;
    // An empty list means no answer; the handler only notes the numbers so that replies can be
    // sent later by hand.
    server.setTradeHandler(info::kDownLoadFile, [&](const TradeRequest& r) -> std::vector<TradeReply> {
        numbers.push_back(r.field("Reqno"));
        return {};
    });
    ASSERT_NE(request("first.pdf"), nullptr);
    ASSERT_NE(request("second.pdf"), nullptr);
    ASSERT_EQ(numbers.size(), 2u);
    ASSERT_NE(numbers[0], numbers[1]);
    const int connection = server.lastConnection(Channel::Info);
    // Takes the key from the downloader itself, leaving the number and the body as the only
    // differences between the two replies.
    auto reply = [&](const std::string& number, const std::string& body) {
        ReplyText t;
        t.field("Action", "20106").field("IphoneKey", std::to_string(down->RequesterKey())).field("Reqno", number)
            .field("ErrorNo", "0").rawGrid(body);
        server.sendTradeReply(connection, compressed(t)[0]);
    };
    reply(numbers[0], "first body");
    reply(numbers[1], "second body");
    const int offered = counter.offered;
    // Waits for both replies. With one alone, the missing first body could just mean that it had
    // not arrived yet.
    ASSERT_TRUE(processEventsUntil([&] { return counter.offered >= offered + 2; }));
    EXPECT_EQ(listener.contents, std::vector<std::string>{"second body"});
}

// The first reply sets an end for 1.5 s and the new request comes at 1.0 s. At 1.6 s that end must
// not have been heard, so RequestFile has to cancel it when the file is queued and not wait until
// it is sent.
TEST_F(DownLoadFileTest, ASecondRequestWithinTheEndDelayOfAReplyIsNotEndedByIt) {
    ASSERT_NE(request(info::kReportFile, "p"), nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return listener.contents.size() == 1; }));
    loop->advance(1.0);
    QMBCHqDataBuffer n = bufferOf(info::kArticleFile), t = bufferOf("h");
    // Queued without the helper, which would send at once; the old end's due time has to pass
    // while this file is still waiting.
    down->RequestFile(&n, &t);
    loop->advance(0.6);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"begin", "content p", "begin"}))
        << "the first reply's end would take the owner off the dispatcher before the second answer";
    down->OnRequestData(platform::MsgParam(), nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return listener.contents.size() == 2; }));
    EXPECT_EQ(listener.contents[1], info::fileContent(info::kArticleFile));
    // The delay is counted from the second reply: silent at 1.4 s after it, ended by 1.6 s, and
    // with one end for the two files.
    loop->advance(1.4);
    EXPECT_EQ(listener.heard.back(), "content h");
    loop->advance(0.2);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"begin", "content p", "begin", "content h", "end"}));
}

// Covers the gap between queuing and sending: the second file has no number on the wire yet, and
// the first one's number must already have stopped counting.
TEST_F(DownLoadFileTest, ALateReplyToTheFirstWhileTheSecondWaitsToBeSentIsNotTaken) {
    std::vector<std::string> numbers;
    server.setTradeHandler(info::kDownLoadFile, [&](const TradeRequest& r) -> std::vector<TradeReply> {
        numbers.push_back(r.field("Reqno"));
        return {};
    });
    ASSERT_NE(request("first.pdf"), nullptr);
    ASSERT_EQ(numbers.size(), 1u);
    QMBCHqDataBuffer n = bufferOf("second.pdf"), t = bufferOf("pdf");
    down->RequestFile(&n, &t);  // sent on the connection's next report
    const int connection = server.lastConnection(Channel::Info);
    auto reply = [&](const std::string& number, const std::string& body) {
        ReplyText r;
        r.field("Action", "20106").field("IphoneKey", std::to_string(down->RequesterKey())).field("Reqno", number)
            .field("ErrorNo", "0").rawGrid(body);
        server.sendTradeReply(connection, compressed(r)[0]);
    };
    reply(numbers[0], "first body");
    int offered = counter.offered;
    ASSERT_TRUE(processEventsUntil([&] { return counter.offered > offered; }));
    // Longer than the end delay, which shows that the ignored reply did not start an end for the
    // waiting file either.
    loop->advance(1.6);
    EXPECT_TRUE(listener.contents.empty()) << "the first file is not the second's";
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"begin", "begin"}));

    // The file is still queued after the ignored reply and goes out normally, under a number of
    // its own.
    down->OnRequestData(platform::MsgParam(), nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return numbers.size() == 2; }));
    reply(numbers[1], "second body");
    offered = counter.offered;
    ASSERT_TRUE(processEventsUntil([&] { return counter.offered > offered; }));
    EXPECT_EQ(listener.contents, std::vector<std::string>{"second body"});
    loop->advance(1.6);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"begin", "begin", "content pdf", "end"}));
}

// A name of 300 bytes reaches the server as its first 255. It is shortened and sent, not refused,
// and no failure is raised for it.
TEST_F(DownLoadFileTest, LongNameIsSentCutTo255Bytes) {
    server.setTradeHandler(info::kDownLoadFile, [](const TradeRequest&) { return std::vector<TradeReply>{}; });
    const std::string name(300, 'n');
    const TradeRequest* sent = request(name);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->field("filename"), std::string(255, 'n'));
}

// The file passes the queue and is refused at the send, so "begin" has been heard already and an
// end must follow. It comes inside the OnRequestData call, without the 1.5 s delay, and the
// connection's report gives the reason in place of a failure notice.
TEST_F(DownLoadFileTest, ARequestTheSessionDoesNotTakeEndsAtOnceAndIsReportedNotSent) {
    // Without the cipher key the session refuses to send.
    SetTradeCipherKey("");
    QMBCHqDataBuffer n = bufferOf("report.pdf"), t = bufferOf("pdf");
    down->RequestFile(&n, &t);
    down->OnRequestData(platform::MsgParam(), nullptr);
    EXPECT_EQ(down->requestNumber(), -1);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"begin", "end"})) << "no reply will come";
    EXPECT_EQ(comm.reports(), std::vector<std::string>{"not sent on info"});
    // Goes past the answer limit to show that a request that never went has no limit running.
    loop->advance(QMBNSBaseDownLoadFile::kAnswerLimitSeconds + 5);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"begin", "end"}));
}

// A request that went and gets no answer is given up at its limit, and one
// whose connection the server ends, at once, each with the downloader's
// word; a close asked for ends it without one. Each comes once.
TEST_F(DownLoadFileTest, ARequestThatWentWithoutAnAnswerIsGivenUpOnceWithItsWord) {
    struct Case {
        const char* name;
        testserver::AnswerFault fault;
        bool askedClose;  // the client closes the connection itself
        double before;    // seconds on the clock after the send, nothing heard yet
        const char* failed;  // none: ended without a word
    };
    // The first row stops half a second short of the limit, where nothing but "begin" may have
    // been heard; the wait further down lets the rest pass.
    const Case cases[] = {
        {"no answer", testserver::AnswerFault::Stall, false, QMBNSBaseDownLoadFile::kAnswerLimitSeconds - 0.5,
         QMBNSBaseDownLoadFile::kNoAnswerMessage},
        {"the server ends the connection", testserver::AnswerFault::Drop, false, 0, QMBNSBaseDownLoadFile::kConnectionLostMessage},
        {"the client closes it", testserver::AnswerFault::Stall, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listener.heard.clear();
        // The connection a row before ended comes back.
        if (!infoConnected()) {
            ASSERT_TRUE(mgrtest::connectInfoDispatcher(server.port(Channel::Info)));
        }
        // Set before the file is queued, because the live connection may send it as soon as events
        // are processed.
        server.setTradeFault(info::kDownLoadFile, c.fault);
        const std::size_t before = server.tradeRequests().size();
        QMBCHqDataBuffer n = bufferOf(info::kReportFile), t = bufferOf("p");
        down->RequestFile(&n, &t);
        // The connected report of the live connection sends it.
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return server.tradeRequests().size() > before; }));
        // Checked only in the row that waits. In the drop row the server may have ended the
        // connection by now, and the number would be gone.
        if (c.before > 0) {
            ASSERT_GE(down->requestNumber(), 0);
            loop->advance(c.before);
            EXPECT_EQ(listener.heard, std::vector<std::string>{"begin"});
        }
        if (c.askedClose) g_pExchangeCommManagerZX->Disconnect();
        // The clock runs along with the events here, so the limit can expire. back() is valid
        // because "begin" is heard as soon as the file is queued.
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return listener.heard.back() == "end"; }));
        std::vector<std::string> expected = {"begin"};
        if (c.failed) expected.push_back(std::string("failed ") + c.failed);
        expected.push_back("end");
        EXPECT_EQ(listener.heard, expected);
        EXPECT_EQ(down->requestNumber(), -1);
        // Nothing more comes, not even at the limit of a request given up.
        loop->advance(QMBNSBaseDownLoadFile::kAnswerLimitSeconds + 5);
        EXPECT_EQ(listener.heard, expected);
        server.setTradeFault(info::kDownLoadFile, testserver::AnswerFault::None);
        // Puts the downloader on the dispatcher again, as SetUp did, so that the next row does not
        // depend on what this row's end left.
        down->AddAndRemoveComm(true);
    }
    EXPECT_TRUE(comm.reports().empty()) << "each request went: none is reported unsent";
}

// A request that waits for a connect that fails ends at once, and the
// connection reports say once that it was not sent; it gets no failure
// notice of its own.
TEST_F(DownLoadFileTest, ARequestWhoseConnectFailsEndsAtOnceAndIsReportedNotSent) {
    for (int connection : server.openConnections(Channel::Info)) server.dropConnection(connection);
    // The client learns of the drop only through its events. Queuing earlier would hand the file
    // to a connection it still believes to be alive.
    ASSERT_TRUE(testsupport::processEventsUntil([] { return !infoConnected(); }));
    // Must come before the file is queued, since queuing without a connection is what starts the
    // connect that is to be held.
    comm.connects.Hold();
    QMBCHqDataBuffer n = bufferOf(info::kReportFile), t = bufferOf("p");
    down->RequestFile(&n, &t);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return comm.connects.HeldCount() == 1; }));
    EXPECT_EQ(listener.heard, std::vector<std::string>{"begin"});
    // The end is expected straight after this call, with no events processed and no clock advanced
    // in between.
    comm.connects.Fail();
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"begin", "end"}));
    EXPECT_FALSE(down->sendingData());
    EXPECT_EQ(comm.reports(), std::vector<std::string>{"not sent on info"});
    loop->advance(QMBNSBaseDownLoadFile::kAnswerLimitSeconds + 5);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"begin", "end"}));
}

}  // namespace
