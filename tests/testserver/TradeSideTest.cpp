// The trade and information side of the test server: requests enciphered
// and framed by hand, replies unwrapped by hand.
#include "HandWire.h"
#include "testserver/TestServer.h"
#include "testserver/TradeCipher.h"

#include <gtest/gtest.h>

#include <algorithm>

using handwire::Client;
using handwire::kKey;
using handwire::tradeRequestFrame;
using testserver::Channel;
using testserver::ReplyWrapping;
using testserver::TestServer;
using testserver::TradeReply;
using testserver::TradeRequest;
using testsupport::processEventsUntil;

namespace {

// Takes two digits a step, so "f306" gives the bytes F3 06. An empty string gives an empty result,
// and a lone last digit is left out because the loop needs i + 1 to be inside the string. A
// character that is no hex digit at the start of a pair makes stoi throw.
std::string fromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// Worked out apart from this code, straight from the cipher's description.
struct CipherCase {
    const char* key;
    // A std::string rather than a C string, because one case is made of sixteen NUL bytes and a C
    // string would end at the first of them.
    std::string text;
    const char* hex;
};
// The second text is 26 bytes long and so is its result, 52 hex digits. The cipher therefore keeps
// the length and has to cope with a text that is no multiple of eight.
const CipherCase kCipherCases[] = {
    {"12345678", "Action=1", "f3062ca12b1afdc4"},
    {"20031207", "Action=100\r\nIphoneKey=77\r\n",
     "385a46eed46fd7b12cd5d9986d7b740b89b941370e3e258d467b"},
    {"00000000", std::string(16, '\0'), "dd4e9723d84457c825f97340a0dd1a53"},
};

// The hand-written cipher and the server's own are each held against the fixed vectors, not just
// against each other, so a mistake common to both would still show.
TEST(TradeCipherTest, MatchesTheWorkedVectorsAndUndoesItself) {
    for (const CipherCase& c : kCipherCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(handwire::cipher(c.text, c.key), fromHex(c.hex));
        EXPECT_EQ(testserver::tradeCiphered(c.text, c.key), fromHex(c.hex));
        // The same call with the same key turns the ciphertext back into the text. The other tests
        // lean on this when they use handwire::cipher to decipher replies.
        EXPECT_EQ(testserver::tradeCiphered(fromHex(c.hex), c.key), c.text);
    }
}

// The order and the letter case of these lines matter: the tests compare the recorded fields in
// order, and "account" is lower case on purpose for the lookup that must miss.
const std::string kRequest = "Action=100\r\nIphoneKey=77\r\nReqno=13\r\naccount=A1\r\n";

class TradeSideTest : public ::testing::Test {
protected:
    // Port 0 lets the system choose a free port, which the tests then ask the server for. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(server.listen(Channel::Trade, 0)); }

    // Returns the client together with the server's id for its connection. It uses EXPECT and not
    // ASSERT, since a fatal assertion can only stand in a function that returns void.
    std::pair<std::unique_ptr<Client>, int> connectClient() {
        auto client = std::make_unique<Client>(server.port(Channel::Trade));
        // The wait below is for a rise above this count and not for a fixed number, so the helper
        // also works on a server that has had connections before.
        const int before = server.connectionCount(Channel::Trade);
        EXPECT_TRUE(client->connected());
        EXPECT_TRUE(
            processEventsUntil([&] { return server.connectionCount(Channel::Trade) > before; }));
        return {std::move(client), server.lastConnection(Channel::Trade)};
    }

    // The payload of the one reply frame the client should have.
    static std::string replyPayload(Client& client) {
        // A failure comes back as a text in angle brackets. The caller's comparison then fails and
        // prints the reason, without this helper having to assert.
        if (!client.readAtLeast(6)) return "<no header>";
        const std::string head = client.received().substr(0, 6);
        if (head.substr(0, 2) != "\xD3\x07") return "<bad marker>";
        // The frame head is two marker bytes and a little-endian length of four bytes. The length
        // counts the payload alone, so the whole frame is 6 + length bytes.
        const auto length = static_cast<std::size_t>(handwire::readLe32(head, 2));
        if (!client.readAtLeast(6 + length)) return "<short>";
        // Takes all that has arrived, so the next call starts at a new frame. Bytes beyond the
        // announced length are not cut off and would show up in the caller's comparison.
        return client.take().substr(6);
    }

    // GoogleTest builds a new fixture for each test, so recorded requests, problems, handlers and
    // queued replies never carry over from one test to the next.
    TestServer server{kKey};
};

TEST_F(TradeSideTest, RequestIsDecipheredAndRecordedLineByLine) {
    auto [client, id] = connectClient();
    client->write(tradeRequestFrame(kRequest));
    ASSERT_TRUE(processEventsUntil([&] { return server.tradeRequests().size() == 1; }));

    const TradeRequest& request = server.tradeRequests()[0];
    EXPECT_EQ(request.connection, id);
    EXPECT_EQ(request.channel, Channel::Trade);
    EXPECT_EQ(request.text, kRequest);
    // The record keeps the payload as it came, still enciphered, beside the deciphered text.
    EXPECT_EQ(request.payload, handwire::cipher(kRequest, kKey));
    EXPECT_EQ(request.action, 100);
    const testserver::Fields expected = {
        {"Action", "100"}, {"IphoneKey", "77"}, {"Reqno", "13"}, {"account", "A1"}};
    EXPECT_EQ(request.fields, expected);
    // The request has "account" and not "Account". Names are matched by exact letter case, and a
    // name that is not found gives an empty string.
    EXPECT_EQ(request.field("Account"), "");
    EXPECT_TRUE(server.problems().empty());
}

TEST_F(TradeSideTest, RequestCutAtEveryByteIsReassembled) {
    auto [client, id] = connectClient();
    const std::string frame = tradeRequestFrame(kRequest);
    // Runs from 1 to size - 1, so neither part is ever empty and each place inside the frame is
    // tried, those within the head included.
    for (std::size_t cut = 1; cut < frame.size(); ++cut) {
        SCOPED_TRACE("cut after byte " + std::to_string(cut));
        // All the cuts share one connection and the server's records keep growing, so both counts
        // are taken anew for each pass.
        const std::size_t before = server.receivedBytes(id).size();
        const std::size_t requests = server.tradeRequests().size();
        client->write(frame.substr(0, cut));
        // The first part must have reached the server before the second is written, or TCP could
        // deliver both together and nothing would be split. The id is captured by a copy of its
        // own because C++17 lambdas cannot capture a structured binding.
        ASSERT_TRUE(
            processEventsUntil([&, id = id] { return server.receivedBytes(id).size() == before + cut; }));
        // With at least one byte still to come, no request may have been recorded yet.
        EXPECT_EQ(server.tradeRequests().size(), requests);
        client->write(frame.substr(cut));
        ASSERT_TRUE(
            processEventsUntil([&] { return server.tradeRequests().size() == requests + 1; }));
        EXPECT_EQ(server.tradeRequests().back().text, kRequest);
    }
    EXPECT_TRUE(server.problems().empty());
}

TEST_F(TradeSideTest, ScriptedReplyArrivesInEachWrapping) {
    // The reply opens with the request's Action, IphoneKey and Reqno, while its account is not
    // repeated. In the grid a bar follows each cell, so the row {"c", ""} becomes "c||".
    const std::string expectedText =
        "Action=100\r\nIphoneKey=77\r\nReqno=13\r\nErrorNo=0\r\n"
        "<GRID0>a|b|\r\nc||\r\n</GRID0>\r\nToken=T9\r\n";
    struct Case {
        const char* name;
        ReplyWrapping wrapping;
        bool enciphered;
        bool compressed;
    };
    const Case cases[] = {
        {"plain", ReplyWrapping::Plain, false, false},
        {"enciphered", ReplyWrapping::Enciphered, true, false},
        {"compressed", ReplyWrapping::Compressed, false, true},
        {"compressed and enciphered", ReplyWrapping::CompressedEnciphered, true, true},
    };
    auto [client, id] = connectClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass sets the handler for action 100 again, and the new one takes the place of the
        // last. It holds c by reference, which is sound because the cases outlive the loop.
        server.setTradeHandler(100, [&](const TradeRequest& request) {
            const auto text = testserver::replyTo(request)
                                  .field("ErrorNo", "0")
                                  .grid({{"a", "b"}, {"c", ""}})
                                  .field("Token", "T9")
                                  .text();
            return std::vector<TradeReply>{{text, c.wrapping}};
        });
        client->write(tradeRequestFrame(kRequest));

        std::string payload = replyPayload(*client);
        // Deciphering has to come before inflating: the server compresses first and enciphers the
        // result, "ZLIB!" mark included.
        if (c.enciphered) payload = handwire::cipher(payload, kKey);
        if (c.compressed) {
            EXPECT_EQ(payload.substr(0, 5), "ZLIB!");
            // The four bytes after the five of the mark give the size before compression, here 85
            // bytes, and not the size of the compressed stream.
            EXPECT_EQ(handwire::readLe32(payload, 5),
                      static_cast<std::int32_t>(expectedText.size()));
            payload = handwire::inflateReply(payload);
        }
        EXPECT_EQ(payload, expectedText);
    }
}

// Each request uses up one queued reply, in the order of queueing, even though its action has a
// handler. The third request finds the queue empty and reaches the handler.
TEST_F(TradeSideTest, CannedRepliesGoFirstThenTheActionHandler) {
    server.queueTradeReply({"Action=1\r\n", ReplyWrapping::Plain});
    server.queueTradeReply({"Action=2\r\n", ReplyWrapping::Plain});
    server.setTradeHandler(100, [](const TradeRequest&) {
        return std::vector<TradeReply>{{"Action=3\r\n", ReplyWrapping::Plain}};
    });
    auto [client, id] = connectClient();
    for (const char* expected : {"Action=1\r\n", "Action=2\r\n", "Action=3\r\n"}) {
        SCOPED_TRACE(expected);
        client->write(tradeRequestFrame(kRequest));
        // Reading the reply before the next request is written keeps a single frame in the
        // client's buffer, as replyPayload expects.
        EXPECT_EQ(replyPayload(*client), expected);
    }
}

// Silence is shown without waiting for a timeout. A marker is sent after both requests were
// recorded, and since a connection keeps its byte order, a reply would have to stand in front of
// it.
TEST_F(TradeSideTest, UnscriptedOrStalledRequestGetsNoReply) {
    server.setTradeHandler(100, [](const TradeRequest&) {
        return std::vector<TradeReply>{{"Action=100\r\n", ReplyWrapping::Plain}};
    });
    auto [client, id] = connectClient();
    client->write(tradeRequestFrame("Action=207\r\nIphoneKey=1\r\n"));
    ASSERT_TRUE(processEventsUntil([&] { return server.tradeRequests().size() == 1; }));
    // Set only after the first request was recorded, so that one goes unanswered for want of a
    // handler and the second, which has one, because of the stall.
    server.setStalled(id, true);
    client->write(tradeRequestFrame(kRequest));
    ASSERT_TRUE(processEventsUntil([&] { return server.tradeRequests().size() == 2; }));

    server.sendRaw(id, "MARK");
    ASSERT_TRUE(client->readUntilEndsWith("MARK"));
    // Compares everything received, not just the ending, so a single stray byte before the marker
    // fails the test.
    EXPECT_EQ(client->received(), "MARK");
}

TEST_F(TradeSideTest, AScriptedFaultSpoilsTheNextReplyOfItsActionOnly) {
    const std::string text = "Action=100\r\nIphoneKey=77\r\nErrorNo=0\r\n";
    server.setTradeHandler(100, [&](const TradeRequest&) {
        return std::vector<TradeReply>{{text, ReplyWrapping::CompressedEnciphered}};
    });
    // What the client can observe of a fault, kept apart from the fault itself because each
    // outcome needs its own way of reading.
    enum class Seen { GarbledStream, OversizeHeader, Closed, Nothing };
    struct Case {
        const char* name;
        testserver::AnswerFault fault;
        Seen seen;
    };
    const Case cases[] = {
        {"garble", testserver::AnswerFault::Garble, Seen::GarbledStream},
        {"oversize", testserver::AnswerFault::Oversize, Seen::OversizeHeader},
        {"drop", testserver::AnswerFault::Drop, Seen::Closed},
        {"stall", testserver::AnswerFault::Stall, Seen::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [client, id] = connectClient();
        server.setTradeFault(100, c.fault);
        // Another action first: the fault waits for its own.
        client->write(tradeRequestFrame("Action=207\r\nIphoneKey=1\r\n"));
        // This is the request that meets the fault. The 207 before it has no handler, so it adds
        // no reply to the stream and the next frame read belongs to action 100.
        client->write(tradeRequestFrame(kRequest));
        switch (c.seen) {
        case Seen::GarbledStream: {
            // The frame head, the cipher, the mark and the stated size (37 bytes) all remain right
            // under this fault. Only the compressed stream is damaged, which inflateReply reports
            // as an empty string.
            std::string payload = handwire::cipher(replyPayload(*client), kKey);
            EXPECT_EQ(payload.substr(0, 5), "ZLIB!");
            EXPECT_EQ(handwire::readLe32(payload, 5), static_cast<std::int32_t>(text.size()));
            EXPECT_EQ(handwire::inflateReply(payload), "") << "the stream does not inflate";
            break;
        }
        // replyPayload is of no use here, as it would wait for the announced number of bytes. The
        // same reply is wrapped locally instead to learn how many bytes to wait for.
        case Seen::OversizeHeader:
            ASSERT_TRUE(client->readAtLeast(
                6 + testserver::wrapReply(text, ReplyWrapping::CompressedEnciphered, kKey).size()));
            EXPECT_EQ(client->received().substr(0, 2), "\xD3\x07");
            EXPECT_EQ(handwire::readLe32(client->received(), 2), testserver::kOversizeLength);
            // Clears the spoiled frame out of the buffer, so the check after the switch starts
            // reading at the head of the next one.
            client->take();
            break;
        case Seen::Closed:
            EXPECT_TRUE(client->closedByPeer());
            break;
        case Seen::Nothing:
            ASSERT_TRUE(processEventsUntil([&] { return server.tradeRequests().size() >= 2; }));
            server.sendRaw(id, "MARK");
            ASSERT_TRUE(client->readUntilEndsWith("MARK"));
            EXPECT_EQ(client->take(), "MARK");
            break;
        }
        // A closed connection can carry no further request. The other cases go on with the same
        // client, which shows that the fault left the connection usable.
        if (c.seen == Seen::Closed) continue;
        // Once spoiled, the action is answered as before.
        client->write(tradeRequestFrame(kRequest));
        EXPECT_EQ(handwire::inflateReply(handwire::cipher(replyPayload(*client), kKey)), text);
    }
}

TEST_F(TradeSideTest, ExtendedXmlRequestKeepsItsGridApart) {
    // The grid holds an equals sign in its attribute and is followed by "mobilecode" with no line
    // end between. Splitting the text at line ends and equals signs alone would therefore produce
    // wrong fields.
    const std::string grid = "<GRID0><extinfo><func_id>7</func_id><a b=\"c\"/></extinfo></GRID0>";
    auto [client, id] = connectClient();
    client->write(
        tradeRequestFrame("Action=25002\r\n" + grid + "mobilecode=138\r\nIphoneKey=5\r\n"));
    ASSERT_TRUE(processEventsUntil([&] { return server.tradeRequests().size() == 1; }));

    const TradeRequest& request = server.tradeRequests()[0];
    EXPECT_EQ(request.action, 25002);
    // The grid is kept whole with its tags, and the fields before and after it are read as if it
    // were not there.
    EXPECT_EQ(request.grid, grid);
    const testserver::Fields expected = {
        {"Action", "25002"}, {"mobilecode", "138"}, {"IphoneKey", "5"}};
    EXPECT_EQ(request.fields, expected);
    EXPECT_TRUE(server.problems().empty());
}

TEST_F(TradeSideTest, LineEndAfterTheGridIsTheGridsOwn) {
    const std::string grid = "<GRID0><extinfo><func_id>7</func_id></extinfo></GRID0>";
    auto [client, id] = connectClient();
    // Differs from the test above by the CR LF after the closing tag. Were only the grid cut out,
    // that CR LF would remain as an empty line, which the server notes as a problem.
    client->write(tradeRequestFrame("Action=25002\r\n" + grid + "\r\niphonekey=5\r\n"));
    ASSERT_TRUE(processEventsUntil([&] { return server.tradeRequests().size() == 1; }));
    const testserver::Fields expected = {{"Action", "25002"}, {"iphonekey", "5"}};
    EXPECT_EQ(server.tradeRequests()[0].fields, expected);
    EXPECT_TRUE(server.problems().empty()) << "no empty line is seen after the grid";
}

// The chat's send and poll: the chat head, "Price=", one empty line, then
// the message block.
TEST_F(TradeSideTest, ChatMessageBlockFollowsItsOwnEmptyLine) {
    const std::string head = "Action=21\r\nAccount=10880001\r\nContactID=880001\r\nDirection=2\r\nIphoneKey=5\r\nZLib=3\r\n";
    struct Case {
        const char* name;
        std::string text;
        bool taken;
    };
    // An empty line is taken only in action 21, straight after the price and with a block behind
    // it. Each refused case breaks one of these conditions.
    const Case cases[] = {
        {"a poll", head + "Price=0\r\n\r\n<GRID0></GRID0>\r\n", true},
        {"a message", head + "BankIndent=880001\r\nPrice=17\r\n\r\n<GRID0>hello</GRID0>\r\n", true},
        {"two empty lines", head + "Price=0\r\n\r\n\r\n<GRID0></GRID0>\r\n", false},
        {"an empty line before the price", head + "\r\nPrice=0\r\n<GRID0></GRID0>\r\n", false},
        {"an empty line without a block", head + "Price=0\r\n\r\n", false},
        {"another action", "Action=25\r\nStartPos=0\r\nPrice=0\r\n\r\n<GRID0></GRID0>\r\n", false},
    };
    auto [client, id] = connectClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one server, so both counts are taken first. A refused request is still
        // recorded and the connection stays open, which is why the wait below is the same for both
        // outcomes.
        const std::size_t before = server.tradeRequests().size(), problems = server.problems().size();
        client->write(tradeRequestFrame(c.text));
        ASSERT_TRUE(processEventsUntil([&] { return server.tradeRequests().size() == before + 1; }));
        // Only the problems added by this case, copied from the old end of the list onwards.
        const std::vector<std::string> seen(server.problems().begin() + static_cast<std::ptrdiff_t>(problems),
                                            server.problems().end());
        if (c.taken) {
            EXPECT_TRUE(seen.empty()) << ::testing::PrintToString(seen);
            // The price stands before the empty line and must still be read as a field: "17" for
            // the message, "0" for the poll.
            EXPECT_EQ(server.tradeRequests().back().field("Price"), c.text.find("Price=17") != std::string::npos ? "17" : "0");
        } else {
            const std::string refused = "trade connection " + std::to_string(id) + ": a request with an empty line";
            // Needed beside the next check, because all_of is true for an empty list. The number
            // of notes is left open; only their text is fixed.
            EXPECT_FALSE(seen.empty());
            EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [&](const std::string& p) { return p == refused; }))
                << ::testing::PrintToString(seen);
        }
    }
}

TEST_F(TradeSideTest, RequestsThatBreakTheGrammarAreNoted) {
    struct Case {
        const char* name;
        std::string frame;
        const char* problem;
    };
    // Framing lies outside the cipher, so a request under another key still arrives as a whole
    // frame and merely deciphers to something that does not begin with "Action=". A last line
    // without CR LF is refused for "Reqno=3" and for a bare "iphonekey" with no value.
    const Case cases[] = {
        {"another key", tradeRequestFrame(kRequest, "87654321"), "is not \"Action=\""},
        {"no CR LF at the end", tradeRequestFrame("Action=1\r\nIphoneKey=2\r\nReqno=3"), "no CR LF"},
        {"a bare last line without CR LF", tradeRequestFrame("Action=1\r\niphonekey"), "no CR LF"},
        {"a bare line", tradeRequestFrame("Action=1\r\nhello\r\n"), "without a key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server for each case, so that a problem found can only come from that case's frame and
        // the wait can be for exactly one request.
        TestServer fresh(kKey);
        ASSERT_TRUE(fresh.listen(Channel::Trade, 0));
        Client client(fresh.port(Channel::Trade));
        ASSERT_TRUE(client.connected());
        client.write(c.frame);
        ASSERT_TRUE(processEventsUntil([&] { return fresh.tradeRequests().size() == 1; }));
        const auto& problems = fresh.problems();
        // Looks for a part of the text in any of the notes, since one broken request may lead to
        // more than one.
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& line) {
            return line.find(c.problem) != std::string::npos;
        })) << ::testing::PrintToString(problems);
    }
}

TEST_F(TradeSideTest, PlainRequestsEndingWithTheirKeyAndNoLineEndAreTaken) {
    // The server list's download and a server's speed test: the "Action="
    // line, CR LF, and the requester key without a line end after it.
    struct Case {
        const char* text;
        int action;
        testserver::Fields fields;
    };
    // The key's name is recognised in any letter case, but the field keeps the spelling it was
    // sent with. The last case shows that the usual line end is accepted too.
    const Case cases[] = {
        {"Action=25026\r\niphonekey=77", 25026, {{"Action", "25026"}, {"iphonekey", "77"}}},
        {"Action=213\r\niphonekey=1078", 213, {{"Action", "213"}, {"iphonekey", "1078"}}},
        {"Action=213\r\nIPHONEKEY=9", 213, {{"Action", "213"}, {"IPHONEKEY", "9"}}},
        {"Action=25026\r\niphonekey=77\r\n", 25026, {{"Action", "25026"}, {"iphonekey", "77"}}},
    };
    auto [client, id] = connectClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::size_t before = server.tradeRequests().size();
        client->write(tradeRequestFrame(c.text));
        ASSERT_TRUE(processEventsUntil([&] { return server.tradeRequests().size() == before + 1; }));
        EXPECT_EQ(server.tradeRequests().back().action, c.action);
        EXPECT_EQ(server.tradeRequests().back().fields, c.fields);
        // The list is never cleared between cases, so it must still be empty after each of them.
        EXPECT_TRUE(server.problems().empty()) << ::testing::PrintToString(server.problems());
    }
}

TEST_F(TradeSideTest, QuoteFramesOnTheTradePortAreRefused) {
    auto [client, id] = connectClient();
    client->write(handwire::quoteFrame(handwire::kHeartbeatPayload));

    // Waiting for the close first makes sure the server has dealt with the bytes before its
    // problems are read.
    EXPECT_TRUE(client->closedByPeer());
    ASSERT_EQ(server.problems().size(), 1u);
    EXPECT_NE(server.problems()[0].find("bytes outside a frame"), std::string::npos);
}

TEST_F(TradeSideTest, InformationHasItsOwnListenerWithTheSameProtocol) {
    // A second listener on the same server, beside the trade one from SetUp. Queued replies serve
    // it too, and its requests go into the same list, told apart only by their channel.
    ASSERT_TRUE(server.listen(Channel::Info, 0));
    server.queueTradeReply({"Action=81\r\n", ReplyWrapping::Compressed});
    Client client(server.port(Channel::Info));
    ASSERT_TRUE(client.connected());
    client.write(tradeRequestFrame("Action=81\r\nIphoneKey=3\r\n"));

    EXPECT_EQ(handwire::inflateReply(replyPayload(client)), "Action=81\r\n");
    ASSERT_EQ(server.tradeRequests().size(), 1u);
    EXPECT_EQ(server.tradeRequests()[0].channel, Channel::Info);
}

// The length of the key is checked when a channel is opened, not when the server is built. The
// same server with its seven-character key refuses trade but still opens the quote channel, which
// does not need such a key.
TEST(TradeListenTest, TradeChannelsNeedAnEightCharacterKey) {
    TestServer server("1234567");
    std::string error;
    EXPECT_FALSE(server.listen(Channel::Trade, 0, &error));
    EXPECT_NE(error.find("8 characters"), std::string::npos);
    EXPECT_TRUE(server.listen(Channel::Quote, 0));
}

}  // namespace
