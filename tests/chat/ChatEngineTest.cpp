// The chat engine without a server: its request texts, its reading of
// login and poll replies, the cursor file, the notifications and the state
// table on the virtual clock.
#include "ChatTestSupport.h"
#include "chat/ChatShellHooks.h"
#include "comm/ManagerProbe.h"
#include "platform/NotificationCenter.h"
#include "shell/ShellHooks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using chattest::bufferText;
using chattest::offerInfoReply;
using chattest::table;

namespace {

// Drives one chat engine by hand: a test calls its request methods or offers it server replies as
// text, then reads the queued request texts, the contacts, the pending messages, the cursor file
// and the notifications. A timer fires when the test advances the loop. logIn() comes before
// whatever needs contacts or a talk target; it leaves a first poll waiting, so tests that look at
// later requests call forgetSending() after it. The contact list is global and the engine's flags
// outlast a reply, so tests that loop over cases put back by hand what the previous case left.
class ChatEngineTest : public chattest::ChatEngineTestBase {
protected:
    // The request text split around the common header: the lines before
    // "IphoneKey=" and those after the header's last line.
    struct Split {
        std::string before, header, after;
    };
    // Walks whole lines from the start for as long as they are the engine's own, then searches for
    // tailStart in the rest. For "Action=20\r\nAccount=1\r\nIphoneKey=5\r\n" the walk stops at
    // offset 22, so before holds two lines and the header starts at IphoneKey. An empty tailStart
    // puts everything after the own lines into the header.
    Split split(const std::string& text, const std::string& tailStart) const {
        Split s;
        // The own lines end where the header begins.
        std::size_t own = 0;
        for (std::size_t pos = 0; pos < text.size();) {
            const std::size_t end = text.find("\r\n", pos);
            if (end == std::string::npos) break;
            const std::string line = text.substr(pos, end - pos);
            // The first three are matched by their start because their values vary, the direction
            // line as a whole. Both spellings are needed: the login text writes it in lower case,
            // the other requests with a capital.
            if (line.rfind("Action=", 0) != 0 && line.rfind("Account=", 0) != 0 && line.rfind("ContactID=", 0) != 0 &&
                line != "Direction=2" && line != "direction=2")
                break;
            own = end + 2;
            pos = end + 2;
        }
        s.before = text.substr(0, own);
        // The search starts at own, so an own line cannot be mistaken for the tail. When the tail
        // is not found, after stays empty and the comparison in the test fails, since substr is
        // not called with npos as its start.
        const std::size_t tail = tailStart.empty() ? std::string::npos : text.find(tailStart, own);
        s.header = text.substr(own, tail == std::string::npos ? std::string::npos : tail - own);
        s.after = tail == std::string::npos ? std::string() : text.substr(tail);
        return s;
    }
    // A file replaced by renaming another over it takes that file's inode, so an unchanged number
    // shows that no replacement took place. A path that cannot be read gives 0.
    static ino_t inodeOf(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    void observe(const char* name) {
        // The fixture itself is the observer key, so one removeObserver(this) takes off whatever
        // names a test has registered. The callback holds this and must not outlive the fixture.
        platform::notificationCenter().addObserver(this, name, [this](const platform::Notification& n) {
            seen.push_back(n);
        });
    }
    void TearDown() override {
        // Done before the base tears down, so that a notification posted during that step is no
        // longer written into seen.
        platform::notificationCenter().removeObserver(this);
        ChatEngineTestBase::TearDown();
    }
    std::vector<platform::Notification> seen;
};

}  // namespace

TEST_F(ChatEngineTest, LoginTextByteForByteAndNothingWithoutAFundAccount) {
    engine->LoginWQ();
    const std::string text = sending();
    // The login has no tail of its own, so the empty second argument leaves the rest in the
    // header, where the requester key is then looked for.
    const Split s = split(text, "");
    EXPECT_EQ(s.before, "Action=20\r\nAccount=10880001\r\ndirection=2\r\n");
    EXPECT_NE(s.header.find("IphoneKey=" + std::to_string(engine->GetRequesterKey()) + "\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Price="), std::string::npos);

    forgetSending();
    // The account is read when the login is asked for. With an empty one LoginWQ queues nothing,
    // and BuildLoginString tells its caller so by answering 0, the sign of refusal in the other
    // builders too.
    SetRecordField(loginData.fundAccount, "");
    engine->LoginWQ();
    EXPECT_EQ(sending(), "") << "no account, no login";
    QMBCHqDataBuffer out;
    EXPECT_EQ(engine->BuildLoginString(&out), 0);
}

// A request with a message and a poll share action 21 and differ in two places: a message adds the
// BankIndent line with the uin and fills GRID0. The cursor comes from the argument if one is
// given, even an empty one, which is written as 0; without an argument it comes from the file, and
// without a file it is 0.
TEST_F(ChatEngineTest, SendAndPollTextsByteForByte) {
    struct Case {
        const char* name;
        bool contacts;
        const char* message;  // nullptr: none
        const char* cursorArg;  // nullptr: none, the engine's own
        const char* fileCursor;
        std::string before, after;
    };
    const std::string headWithContact = "Action=21\r\nAccount=10880001\r\nContactID=880001\r\nDirection=2\r\n";
    // Without contacts the ContactID line stays in the text with an empty value; the request is
    // still built.
    const std::string headNoContact = "Action=21\r\nAccount=10880001\r\nContactID=\r\nDirection=2\r\n";
    // A line break inside a message travels as the single byte 0x03, whether it was typed as \r\n
    // or \n: "a\r\nb\nc" becomes a, 0x03, b, 0x03, c. The expected literal is cut into pieces
    // because b and c are hex digits and would otherwise be read as part of the \x03 escape.
    const Case cases[] = {
        {"poll, no file", true, nullptr, nullptr, nullptr, headWithContact, "Price=0\r\n\r\n<GRID0></GRID0>\r\n"},
        {"empty message is a poll", true, "", nullptr, "1005", headWithContact,
         "Price=1005\r\n\r\n<GRID0></GRID0>\r\n"},
        {"message", true, "hello", nullptr, "1005", headWithContact,
         "BankIndent=900101\r\nPrice=1005\r\n\r\n<GRID0>hello</GRID0>\r\n"},
        {"message with line breaks", true, "a\r\nb\nc", nullptr, "0", headWithContact,
         "BankIndent=900101\r\nPrice=0\r\n\r\n<GRID0>a\x03"
         "b\x03"
         "c</GRID0>\r\n"},
        {"cursor argument", true, nullptr, "2002", "1005", headWithContact, "Price=2002\r\n\r\n<GRID0></GRID0>\r\n"},
        {"cursor argument 0", true, nullptr, "0", "1005", headWithContact, "Price=0\r\n\r\n<GRID0></GRID0>\r\n"},
        {"cursor argument empty", true, nullptr, "", "1005", headWithContact, "Price=0\r\n\r\n<GRID0></GRID0>\r\n"},
        {"no contact", false, "hi", nullptr, nullptr, headNoContact,
         "BankIndent=900101\r\nPrice=0\r\n\r\n<GRID0>hi</GRID0>\r\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(cursorFile());
        if (c.fileCursor) {
            std::filesystem::create_directories(docs.data() + "Log");
            testsupport::writeFile(cursorFile(), c.fileCursor);
        }
        // With this flag set the engine answers with the cursor it holds in memory. Clearing it
        // makes the next request read the file just prepared, and not the value left by the
        // previous case.
        engine->isMsgIDEqual = false;
        // The list is global and keeps the contacts of the case before. The case without a contact
        // depends on this clearing, because it does not log in.
        g_ayIMGroudData->clear();
        if (c.contacts) logIn();
        QMBCHqDataBuffer out;
        QMBCHqDataBuffer msg;
        if (c.message) msg.CopyStr(c.message);
        QMBCHqDataBuffer cursor;
        if (c.cursorArg) cursor.CopyStr(c.cursorArg);
        ASSERT_GT(engine->BuildSendMsgString(&out, "900101", c.message ? &msg : nullptr, c.cursorArg ? &cursor : nullptr),
                  0)
            << c.name;
        // BankIndent comes before Price, so it opens the tail when there is a message; a null or
        // an empty message has no such line and the tail opens at Price.
        const Split s = split(bufferText(out), c.message && *c.message ? "BankIndent=" : "Price=");
        EXPECT_EQ(s.before, c.before) << c.name;
        EXPECT_EQ(s.after, c.after) << c.name;
        EXPECT_NE(s.header.find("IphoneKey="), std::string::npos) << c.name;
    }
}

TEST_F(ChatEngineTest, AMessageThatWouldBreakItsBlockIsNotSent) {
    logIn();
    forgetSending();
    // Three ways to break the block: closing it early, opening another one in lower case, and the
    // byte 0x03, which the receiving side would turn into a line break. A refusal answers 0 and
    // leaves the output buffer empty, so no half-written request can be queued.
    for (const char* bad : {"x</GRID0>Action=99", "<grid1>", "a\x03"}) {
        QMBCHqDataBuffer msg;
        msg.CopyStr(bad);
        QMBCHqDataBuffer out;
        EXPECT_EQ(engine->BuildSendMsgString(&out, "900101", &msg, nullptr), 0) << bad;
        EXPECT_EQ(bufferText(out), "") << bad;
    }
    // A uin that would add a line refuses the request too.
    QMBCHqDataBuffer msg;
    msg.CopyStr("hi");
    QMBCHqDataBuffer out;
    // The uin is written into the BankIndent line, so a \r\n inside it would start a second Action
    // line in the same request.
    EXPECT_EQ(engine->BuildSendMsgString(&out, "900101\r\nAction=1", &msg, nullptr), 0);
}

TEST_F(ChatEngineTest, TheRequestsNothingSendsKeepTheirTexts) {
    QMBCHqDataBuffer out;
    // Unlike action 21, which is written with an empty ContactID, this request is refused while
    // there are no contacts.
    EXPECT_EQ(engine->BuildGetSerIDString(&out), 0) << "no contact in the engine's list";
    EXPECT_EQ(bufferText(out), "");
    logIn();
    struct Case {
        int action;
        std::string tail;
    };
    const std::string base = "Account=10880001\r\nContactID=880001\r\nDirection=2\r\n";
    QMBCHqDataBuffer detail;
    detail.CopyStr("D1");
    // Actions 22 to 24 consist of the own lines and the header alone. Action 25 carries the given
    // detail in GRID0, and action 27 names the uin in a BankIndent line after StartPos.
    const Case cases[] = {{22, ""}, {23, ""}, {24, ""}, {25, "StartPos=0\r\n<GRID0>D1</GRID0>\r\n"},
                          {27, "StartPos=0\r\nBankIndent=900102\r\n"}};
    for (const Case& c : cases) {
        out.Empty();
        int n = 0;
        switch (c.action) {
            case 22: n = engine->BuildGetSerIDString(&out); break;
            case 23: n = engine->BuildAdviseString(&out); break;
            case 24: n = engine->BuildGetHisListString(&out); break;
            case 25: n = engine->BuildGetHisDetailString(&out, detail); break;
            case 27: n = engine->BuildGetHisDetailStringUin(&out, "900102"); break;
        }
        ASSERT_GT(n, 0) << c.action;
        // For the three requests without a tail, "StartPos=" is not found and after is empty,
        // which is what their cases expect. A StartPos line appearing there would fail the
        // comparison.
        const Split s = split(bufferText(out), "StartPos=");
        EXPECT_EQ(s.before, "Action=" + std::to_string(c.action) + "\r\n" + base) << c.action;
        EXPECT_EQ(s.after, c.tail) << c.action;
    }
    forgetSending();
    // With no entry in the history list there is no detail to ask for, so nothing is queued, and
    // index 0 is already out of range for GetHisDetail.
    engine->RequestHisDetail();
    EXPECT_EQ(sending(), "") << "the history list is never filled";
    EXPECT_EQ(engine->GetHisDetail(0), nullptr);
}

// A contact row needs at least three cells: name, job and uin; extra cells are ignored and shorter
// rows skipped. Exactly two usable contacts set m_bHaveService. In "two cells skipped" three rows
// arrive, the first has no uin cell, and the remaining two set the flag.
TEST_F(ChatEngineTest, LoginRepliesFillTheContacts) {
    struct Case {
        const char* name;
        std::string grid;  // the login reply's table part
        std::vector<std::string> uins;
        bool haveService;
    };
    const Case cases[] = {
        {"three", table("GRID0", {{"Me", "c", "1"}, {"W", "a", "2"}, {"C", "a", "3", "extra"}}), {"1", "2", "3"}, false},
        {"two cells skipped", table("GRID0", {{"Me", "c"}, {"W", "a", "2"}, {"C", "a", "3"}}), {"2", "3"}, true},
        {"one usable", table("GRID0", {{"Me", "c", "1"}, {"x"}}), {"1"}, false},
        {"all too short", table("GRID0", {{"a", "b"}}), {}, false},
    };
    for (const Case& c : cases) {
        engine->m_wquiaFriendList.clear();
        // A later reply does not take the flag back, so without this line the case after "two
        // cells skipped" would still see it set.
        engine->m_bHaveService = false;
        offerInfoReply(head(20) + c.grid);
        std::vector<std::string> uins;
        for (const auto& contact : *g_ayIMGroudData) uins.push_back(bufferText(contact->m_strUin));
        EXPECT_EQ(uins, c.uins) << c.name;
        EXPECT_EQ(engine->m_wquiaFriendList.size(), c.uins.size()) << c.name;
        EXPECT_EQ(engine->m_bHaveService, c.haveService) << c.name;
        EXPECT_TRUE(engine->m_bLogin) << c.name;
    }
    // Names and jobs from cells 0 and 1; the same records in both lists.
    logIn();
    ASSERT_EQ(g_ayIMGroudData->size(), 3u);
    EXPECT_EQ(bufferText((*g_ayIMGroudData)[1]->m_strName), "Wang");
    EXPECT_EQ(bufferText((*g_ayIMGroudData)[1]->m_strJob), "advisor");
    EXPECT_EQ((*g_ayIMGroudData)[1], engine->m_wquiaFriendList[1]);
    // A later reply without a table, or with an empty one, keeps the previous contacts.
    for (const std::string& rest : {std::string(), table("GRID0", {})}) {
        offerInfoReply(head(20) + rest);
        EXPECT_EQ(g_ayIMGroudData->size(), 3u);
    }
    // Two contacts set the flag; a later reply of three leaves it set.
    logIn({{"Me", "c", "1"}, {"W", "a", "2"}});
    EXPECT_TRUE(engine->m_bHaveService);
    logIn();
    EXPECT_TRUE(engine->m_bHaveService);
}

TEST_F(ChatEngineTest, RepliesOfOtherKeysOrActionsChangeNothing) {
    // The first reply has the right action with a foreign requester key, the second the right key
    // with an action that is not the login's. Both carry a usable contact row, so dropping either
    // check would fill the list.
    offerInfoReply(head(20, 0, engine->GetRequesterKey() + 1) + table("GRID0", {{"a", "b", "1"}}));
    offerInfoReply(head(26) + table("GRID0", {{"a", "b", "1"}}));
    EXPECT_TRUE(g_ayIMGroudData->empty());
    EXPECT_FALSE(engine->m_bLogin);
}

TEST_F(ChatEngineTest, ChatRowsBecomePendingMessagesAndAreAnnounced) {
    observe(QMBIMLoginAndUserInfoData::kReturnMesg);
    logIn();
    // A chat row is uin, time and text, and needs three cells; they may be empty. Of these rows
    // the first two are kept, the second with an empty text, and the two-cell row is dropped. The
    // byte 0x03 in the text comes back as \r\n.
    offerInfoReply(head(21) + "Price=5\r\n" + table("GRID0", {}) +
                   table("GRID1", {{"900101", "10:01", "a\x03" "b"}, {"900101", "", ""}, {"short", "x"}}));
    ASSERT_EQ(engine->m_QMBIMWakeupUser.size(), 2u);
    const auto& first = *engine->m_QMBIMWakeupUser[0];
    ASSERT_TRUE(first.m_pData);
    EXPECT_EQ(first.m_pData->m_strDetail, "a\r\nb");
    EXPECT_EQ(first.m_pData->m_strName, "Wang");
    EXPECT_EQ(first.m_pData->m_strUin, "900101");
    EXPECT_EQ(first.m_pData->m_strTime, "10:01");
    EXPECT_EQ(first.m_pTgt, (*g_ayIMGroudData)[1]);
    EXPECT_EQ(first.m_nHisIndex, -1);
    EXPECT_EQ(engine->m_QMBIMWakeupUser[1]->m_pData->m_strDetail, "");
    // One notification stands for the whole reply. It carries the engine as its object and the
    // number of messages as text, here "2".
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(std::any_cast<QMBIMLoginAndUserInfoData*>(seen[0].object), engine);
    EXPECT_EQ(seen[0].userInfo->at(QMBIMLoginAndUserInfoData::kReturnMesgKey), "2");
    // An empty table announces nothing; a missing one neither.
    offerInfoReply(head(21) + table("GRID0", {}) + table("GRID1", {}));
    offerInfoReply(head(21));
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ChatEngineTest, ChatRowsForATargetWithoutANameAreKeptUnderThePartner) {
    observe(QMBIMLoginAndUserInfoData::kReturnMesg);
    // The talk target after a login is the contact at index 1, whose name is empty here. That is
    // the state in which messages are kept but not announced.
    logIn({{"Me", "c", "880001"}, {"", "advisor", "900101"}, {"Chen", "advisor", "900102"}});
    offerInfoReply(head(21) + table("GRID1", {{"900102", "10:02", "from chen"}, {"777", "10:03", "stranger"}}));
    EXPECT_TRUE(seen.empty()) << "nothing is announced while the target has no name";
    ASSERT_EQ(engine->m_QMBIMWakeupUser.size(), 2u) << "not dropped: the server does not send them again";
    EXPECT_EQ(engine->m_QMBIMWakeupUser[0]->m_pData->m_strName, "Chen");
    EXPECT_EQ(engine->m_QMBIMWakeupUser[0]->m_pTgt, (*g_ayIMGroudData)[2]);
    // A sender who is not among the contacts is shown under the uin, and the target stays null, so
    // code that reads m_pTgt must expect null.
    EXPECT_EQ(engine->m_QMBIMWakeupUser[1]->m_pData->m_strName, "777");
    EXPECT_EQ(engine->m_QMBIMWakeupUser[1]->m_pTgt, nullptr);
    // Once a named target talks, they go out with the next announcement.
    engine->SetCurrentTalkUIN("900102");
    offerInfoReply(head(21) + table("GRID1", {{"900102", "10:04", "again"}}));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(engine->m_QMBIMWakeupUser.size(), 3u);
}

TEST_F(ChatEngineTest, PendingMessagesOfUinsWithoutAContactAreBounded) {
    logIn();
    // The bound covers messages whose uin matches no contact, and counts them across uins, not per
    // uin. If it were 100, the first poll would bring strays 0 to 99 and the second 100 to 199;
    // afterwards 100 to 199 remain, behind the contact's two messages, which do not count towards
    // the bound.
    const std::size_t most = QMBIMLoginAndUserInfoData::kMaxStrayPending;
    // Two polls: the bound holds across replies, and the latest stay.
    for (int poll = 0; poll < 2; ++poll) {
        std::vector<std::vector<std::string>> rows{{"900102", "09:00", "chen " + std::to_string(poll)}};
        // Strays alternate between two unknown uins, and their texts are numbered on through both
        // polls, so the text alone shows which of them were dropped.
        for (std::size_t i = 0; i < most; ++i)
            rows.push_back({i % 2 ? "777" : "888", "10:00", std::to_string(poll * most + i)});
        offerInfoReply(head(21) + table("GRID1", rows));
    }
    const auto& pending = engine->m_QMBIMWakeupUser;
    ASSERT_EQ(pending.size(), most + 2) << "the contact's messages are all kept";
    EXPECT_EQ(engine->StrayPendingCount(), most);
    EXPECT_EQ(pending[0]->m_pData->m_strDetail, "chen 0");
    EXPECT_EQ(pending[1]->m_pData->m_strDetail, "chen 1");
    EXPECT_EQ(pending[2]->m_pData->m_strDetail, std::to_string(most)) << "the oldest strays went";
    EXPECT_EQ(pending.back()->m_pData->m_strDetail, std::to_string(2 * most - 1));
}

TEST_F(ChatEngineTest, SystemRowsWaitAndAreCounted) {
    observe(QMBIMLoginAndUserInfoData::kRecvNewMsg);
    logIn();
    // A system row needs six cells. The sixth is the text and the third the title, stored as
    // "text|title", so a row with both empty becomes "|". The third row has five cells and adds
    // nothing.
    offerInfoReply(head(21) + table("GRID0", {{"1", "d", "Title", "k", "s", "line1\x03line2"},
                                              {"1", "d", "", "k", "s", ""},
                                              {"1", "d", "five", "k", "s"}}) +
                   table("GRID1", {}));
    EXPECT_EQ(engine->m_ayShowMsg, (std::vector<std::string>{"line1\r\nline2|Title", "|"}));
    EXPECT_TRUE(engine->HaveSystemMsg());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].userInfo->at(QMBIMLoginAndUserInfoData::kMsgCountKey), "2");
    offerInfoReply(head(21) + table("GRID0", {{"2", "d", "T2", "k", "s", "x"}}) + table("GRID1", {}));
    ASSERT_EQ(seen.size(), 2u);
    // The count is the number of system messages waiting by now, not the number in this reply: two
    // from the first reply and one from the second give "3".
    EXPECT_EQ(seen[1].userInfo->at(QMBIMLoginAndUserInfoData::kMsgCountKey), "3");
    // Rows too short add nothing and announce nothing.
    offerInfoReply(head(21) + table("GRID0", {{"3", "d", "five", "k", "s"}}) + table("GRID1", {}));
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ChatEngineTest, TheCursorFile) {
    // No file: "0", and the file is made with "0".
    std::filesystem::remove(cursorFile());
    // Reading has to go to the file here, since a cursor held in memory would be answered without
    // noticing that the file is gone.
    engine->isMsgIDEqual = false;
    EXPECT_EQ(bufferText(engine->GetPrice()), "0");
    EXPECT_EQ(testsupport::readFile(cursorFile()), "0");

    // An equal value leaves the file alone; a different one replaces it
    // whole and the next request carries it.
    logIn();
    const ino_t before = inodeOf(cursorFile());
    offerInfoReply(head(21) + "Price=0\r\n" + table("GRID0", {}) + table("GRID1", {}));
    EXPECT_EQ(inodeOf(cursorFile()), before) << "an equal cursor is not written";
    EXPECT_TRUE(engine->isMsgIDEqual);
    // A different cursor is written to the file and the flag is cleared, so the next request takes
    // its cursor from the file again. The poll below proves the round trip.
    offerInfoReply(head(21) + "Price=1007\r\n" + table("GRID0", {}) + table("GRID1", {}));
    EXPECT_EQ(testsupport::readFile(cursorFile()), "1007");
    EXPECT_FALSE(engine->isMsgIDEqual);
    engine->SessionWQ(nullptr);
    EXPECT_NE(sending().find("\r\nPrice=1007\r\n"), std::string::npos);

    // A reply without "Price" or with one that could not stand in a request changes nothing.
    offerInfoReply(head(21) + table("GRID0", {}) + table("GRID1", {}));
    // The value becomes a line of the next request, so control characters are refused and the file
    // keeps 1007.
    offerInfoReply(head(21) + "Price=\x01\x02\r\n" + table("GRID0", {}) + table("GRID1", {}));
    EXPECT_EQ(testsupport::readFile(cursorFile()), "1007");

    // The file gone: the reply's cursor is not kept, the next request makes the file with "0".
    std::filesystem::remove(cursorFile());
    // A reply updates a cursor file that exists but does not create one; GetPrice does that,
    // starting from 0. After a deleted file the polling therefore begins again at 0 and not at
    // 1010.
    offerInfoReply(head(21) + "Price=1010\r\n" + table("GRID0", {}) + table("GRID1", {}));
    EXPECT_FALSE(std::filesystem::exists(cursorFile()));
    EXPECT_EQ(bufferText(engine->GetPrice()), "0");
    EXPECT_EQ(testsupport::readFile(cursorFile()), "0");
}

TEST_F(ChatEngineTest, AnUnreadableOrDamagedCursorFileCountsAsZero) {
    struct Case {
        const char* name;
        std::string content;
        std::string cursor;
    };
    // What is read must fit on one request line. A line end after the value is cut off, while a
    // break inside it, invalid UTF-8 or an overlong value makes the whole content count as 0; no
    // part of it is used.
    const Case cases[] = {
        {"value", "1234", "1234"},
        {"editor's line end", "1234\r\n", "1234"},
        {"empty", "", "0"},
        {"not UTF-8", "\xff\xfe", "0"},
        {"line inside", "12\r\n34", "0"},
        {"too long", std::string(200, '9'), "0"},
    };
    std::filesystem::create_directories(docs.data() + "Log");
    for (const Case& c : cases) {
        testsupport::writeFile(cursorFile(), c.content);
        // Needed in each round: once the flag is set, the cursor of the case before would be
        // answered and the new content not looked at.
        engine->isMsgIDEqual = false;
        EXPECT_EQ(bufferText(engine->GetPrice()), c.cursor) << c.name;
    }
}

TEST_F(ChatEngineTest, AWriteCutBeforeTheRenameLeavesTheOldCursor) {
    std::filesystem::create_directories(docs.data() + "Log");
    testsupport::writeFile(cursorFile(), "1007");
    // What a writer that died mid-way leaves: a temporary file beside it.
    testsupport::writeFile(cursorFile() + ".tmp-crashed", "10");
    engine->isMsgIDEqual = false;
    EXPECT_EQ(bufferText(engine->GetPrice()), "1007");

    // A store that refuses the new file: the old one stays whole and the
    // new cursor still counts for the next request.
    logIn();
    std::filesystem::remove(cursorFile());
    std::filesystem::create_directories(cursorFile());  // the name taken by a folder: the rename fails
    // Puts the engine in the state after an equal cursor: 1007 in memory, and the flag saying that
    // memory may be used. The reply then brings 1010, which cannot be stored. The flag has to stay
    // set, because clearing it would send GetPrice back to the file and lose 1010.
    engine->isMsgIDEqual = true;
    engine->m_strPrice.CopyStr("1007");
    offerInfoReply(head(21) + "Price=1010\r\n" + table("GRID0", {}) + table("GRID1", {}));
    EXPECT_TRUE(std::filesystem::is_directory(cursorFile()));
    EXPECT_TRUE(engine->isMsgIDEqual) << "not read back from a file that kept the old value";
    EXPECT_EQ(bufferText(engine->GetPrice()), "1010");
}

TEST_F(ChatEngineTest, TalkTargetAndContactLookup) {
    // Index 0 is the user's own entry, so a login makes index 1 the target. The uin "abc" has
    // letters so that the comparison without regard to case can be tested.
    logIn({{"Me", "c", "880001"}, {"W", "a", "abc"}, {"C", "a", "900102"}});
    EXPECT_EQ(engine->m_nCurTalkTgtIdx, 1);
    engine->SetCurrentTalkUIN("900102");
    EXPECT_EQ(engine->m_nCurTalkTgtIdx, 2);
    engine->SetCurrentTalkUIN("ABC");
    EXPECT_EQ(engine->m_nCurTalkTgtIdx, 1) << "letter case ignored";
    // A uin that cannot be a target leaves the current one in place; it does not clear it. The
    // same holds for the empty uin below.
    engine->SetCurrentTalkUIN("880001");
    EXPECT_EQ(engine->m_nCurTalkTgtIdx, 1) << "the user's own entry is never a target";
    engine->SetCurrentTalkUIN("");
    EXPECT_EQ(engine->m_nCurTalkTgtIdx, 1);

    EXPECT_EQ(engine->GetUserInfoFromList(-1), nullptr);
    EXPECT_EQ(engine->GetUserInfoFromList(3), nullptr);
    EXPECT_EQ(engine->GetUserInfoFromList(1), (*g_ayIMGroudData)[1]);
    const auto two = engine->GetUserInfoFromList(2);
    ASSERT_TRUE(two);
    EXPECT_NE(two, (*g_ayIMGroudData)[2]) << "index 2 answers the engine's empty record";
    EXPECT_TRUE(two->m_strUin.IsEmpty());
}

TEST_F(ChatEngineTest, TwoBeginTimersWithinASecondGiveOneLogin) {
    // The first timer would fire at 1.0 s. The second call at 0.5 s replaces it and is due at 1.5
    // s, so nothing is queued at 1.1 s and the login is there at 1.6 s. The five seconds after
    // that show that the timer does not repeat.
    engine->BeginTimer(1, 1);
    loop->advance(0.5);
    engine->BeginTimer(1, 1);
    loop->advance(0.6);
    EXPECT_EQ(sending(), "") << "the newer timer replaced the older one";
    loop->advance(0.5);
    EXPECT_EQ(sending().rfind("Action=20\r\n", 0), 0u);
    forgetSending();
    loop->advance(5);
    EXPECT_EQ(sending(), "") << "one login only";
}

TEST_F(ChatEngineTest, StateTable) {
    // Logged in: the first poll at once, then every 30 s.
    logIn();
    EXPECT_TRUE(engine->m_bLogin);
    EXPECT_NE(sending().find("Action=21\r\n"), std::string::npos) << "the first poll";
    forgetSending();
    // The poll interval is approached from both sides: nothing at 29.9 s, a poll at 30.1 s.
    loop->advance(29.9);
    EXPECT_EQ(sending(), "");
    loop->advance(0.2);
    EXPECT_NE(sending().find("Action=21\r\n"), std::string::npos);
    forgetSending();

    // -204012 while polling: logged out, a new login after 1.0 s.
    offerInfoReply(head(21, QMBIMLoginAndUserInfoData::kSessionExpired));
    EXPECT_FALSE(engine->m_bLogin);
    EXPECT_FALSE(engine->m_nQuestionTimer.isValid());
    loop->advance(1.01);
    EXPECT_EQ(sending().rfind("Action=20\r\n", 0), 0u);
    forgetSending();

    // Without a poll timer the same error is only noted.
    offerInfoReply(head(21, QMBIMLoginAndUserInfoData::kSessionExpired));
    loop->advance(5);
    EXPECT_EQ(sending(), "");
    EXPECT_FALSE(engine->m_bLogin);

    // Another error while logged in leaves the state and the polling.
    logIn();
    forgetSending();
    offerInfoReply(head(21, -1));
    EXPECT_TRUE(engine->m_bLogin);
    EXPECT_TRUE(engine->m_nQuestionTimer.isValid());

    // A failed login stays logged out with no timer.
    engine->OnTradeLoginOut(0);
    offerInfoReply(head(20, -5));
    EXPECT_FALSE(engine->m_bLogin);
    EXPECT_FALSE(engine->m_nLoginTimer.isValid());
    EXPECT_FALSE(engine->m_nQuestionTimer.isValid());
}

TEST_F(ChatEngineTest, LogoutWithALoginTimerPendingStillLogsInWithTheAccountOfThatMoment) {
    // A logout does not stop a login timer that is already running. The login text is written when
    // the timer fires, so it carries the account set after the logout, 20990002.
    engine->BeginTimer(1, 1);
    engine->OnTradeLoginOut(0);
    SetRecordField(loginData.fundAccount, "20990002");
    loop->advance(1.01);
    EXPECT_NE(sending().find("Account=20990002\r\n"), std::string::npos);
    EXPECT_FALSE(engine->m_bLogin);
}

TEST_F(ChatEngineTest, OneContactMeansNoPoll) {
    // Polls go to the talk target, and the target index after a login is 1, which a single contact
    // does not reach. The 61 seconds would cover two polls at the 30 s interval.
    logIn({{"Me", "c", "880001"}});
    EXPECT_EQ(sending(), "") << "no talk target at index 1";
    loop->advance(61);
    EXPECT_EQ(sending(), "");
    EXPECT_TRUE(engine->m_bLogin);
}

TEST_F(ChatEngineTest, TheContactListRefreshes0Point3SecondsAfterALogin) {
    int refreshed = 0;
    QMBIMLoginAndUserInfoData::s_refreshContactList = [&refreshed] { ++refreshed; };
    logIn();
    loop->advance(0.29);
    EXPECT_EQ(refreshed, 0);
    loop->advance(0.02);
    EXPECT_EQ(refreshed, 1);
}

TEST_F(ChatEngineTest, TheTradeLoginChangeStopsTheEngine) {
    // Connects the shell's hook to the engine. The logout below goes through the hook table and
    // not through the engine, so the checks show that both reach the same object.
    InstallChatShellHooks();
    logIn();
    ASSERT_TRUE(engine->m_nQuestionTimer.isValid());
    // What the dispatcher runs on message 3835 and the server settings on confirming.
    ASSERT_TRUE(GetShellHooks().chatTradeLoginOut);
    GetShellHooks().chatTradeLoginOut(0);
    EXPECT_FALSE(engine->m_bLogin);
    EXPECT_FALSE(engine->m_nQuestionTimer.isValid());
    // Only one engine at a time.
    EXPECT_EQ(QMBIMLoginAndUserInfoData::CreateCommHandle(), engine);
}

// A trade login change drops every waiting request, written for the
// account that went; typed messages among them are counted to the user
// once, and a change with only a poll waiting says nothing.
TEST_F(ChatEngineTest, ATradeLoginChangeDropsWhatWaitsAndCountsTheMessages) {
    struct Case {
        const char* name;
        int messages;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"a poll only", 0, {}},
        {"two messages and a poll", 2, {QMBIMLoginAndUserInfoData::UnsentDroppedText(2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        // Repeated in each round because the trade login change at the end of the previous one
        // logged the engine out. It also supplies the poll that waits in both cases.
        logIn();
        for (int i = 0; i < c.messages; ++i) {
            QMBCHqDataBuffer message;
            message.CopyStr(("m" + std::to_string(i)).c_str());
            ASSERT_EQ(engine->SessionWQ(&message), QMBIMQueueResult::Queued);
        }
        ASSERT_FALSE(engine->m_ayPendingSend.empty()) << "the first poll waits";
        engine->OnTradeLoginOut(0);
        EXPECT_TRUE(engine->m_ayPendingSend.empty());
        EXPECT_EQ(engine->m_cBeSending, 0);
        EXPECT_EQ(alertMessages(), c.said);
        // The first change emptied the queue, so the second finds no messages to count and the
        // list of alerts stays as it was.
        engine->OnTradeLoginOut(0);
        EXPECT_EQ(alertMessages(), c.said) << "told once";
    }
    EXPECT_EQ(QMBIMLoginAndUserInfoData::UnsentDroppedText(3), "有3条聊天消息未能发出，已取消。");
}

// What went to the connection stays until its answer takes it off: a reply
// with the engine's key and the request's action, by its request number
// when it carries one, else the oldest. When the connection ends first, it
// waits again ahead of what waits, in the order asked for, its text as it
// went; a poll asked for meanwhile stands for the one that went. A repeated
// connected report sends nothing again.
TEST_F(ChatEngineTest, WhatWentWaitsAgainWhenTheConnectionEndsBeforeItsAnswer) {
    using Kind = QMBIMPendingRequest::Kind;
    ASSERT_TRUE(SetTradeCipherKey(mgrtest::kKey));
    // A connected session without a socket takes whatever is handed to it.
    ManagerProbe::Session(g_pExchangeCommManagerZX)->m_nSessionStatus = 2;
    mgrtest::RecordingListener wire;
    g_pExchangeCommManagerZX->Add(&wire);
    // Counts the send events since the listener was added, over all the rounds, so a round
    // compares against the count it took at its start.
    const auto handedOver = [&wire] { return wire.of(COMM_EVENT_SEND).size(); };
    const auto names = [](const std::deque<QMBIMPendingRequest>& requests) {
        std::vector<std::string> out;
        for (const QMBIMPendingRequest& r : requests) {
            if (r.kind == Kind::Poll) {
                out.push_back("poll");
            } else {
                // The 7 is the length of "<GRID0>". A message is named by the text in its block
                // and a poll by its kind, which makes the order of a queue readable as a list of
                // words.
                const std::size_t open = r.text.find("<GRID0>") + 7;
                out.push_back(r.text.substr(open, r.text.find("</GRID0>") - open));
            }
        }
        return out;
    };
    const auto type = [&](const char* text) {
        QMBCHqDataBuffer message;
        message.CopyStr(text);
        ASSERT_EQ(engine->SessionWQ(&message), QMBIMQueueResult::Queued);
    };
    const auto ended = [](std::int32_t event) {
        CommNotifyInfo record{};
        record.m_nEvent = event;
        g_pExchangeCommZX->OnCommNotify(platform::MsgParam(0), &record);
    };
    // The reply to the request in flight at the index: by its number, or
    // without one.
    const auto answer = [&](std::size_t at, bool numbered, int errorNo = 0, std::int32_t key = 0) {
        ASSERT_LT(at, engine->m_ayInFlight.size());
        const std::optional<std::int32_t> number = engine->m_ayInFlight[at].requestNo;
        ASSERT_TRUE(number.has_value());
        const std::string line = numbered ? "Reqno=" + std::to_string(*number) + "\r\n" : "";
        offerInfoReply(head(21, errorNo, key) + line + table("GRID0", {}) + table("GRID1", {}));
    };
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        std::int32_t end;
        std::vector<std::string> inFlight;  // before the end
        std::vector<std::string> waiting;   // after it
    };
    const std::vector<std::string> all{"first", "poll", "second"};
    // What went out and was not answered returns to the front in its old order, ahead of a message
    // typed meanwhile. A poll asked for meanwhile keeps its own place behind the messages, and the
    // poll that went is not put back, so a single poll waits.
    const Case cases[] = {
        {"closed before any answer", nullptr, COMM_EVENT_CLOSED, all, all},
        {"no connection made", nullptr, COMM_EVENT_CONNECT_FAILED, all, all},
        {"the first answered", [&] { answer(0, false); }, COMM_EVENT_CLOSED, {"poll", "second"}, {"poll", "second"}},
        {"the last answered by its number", [&] { answer(2, true); }, COMM_EVENT_CLOSED, {"first", "poll"},
         {"first", "poll"}},
        {"all answered",
         [&] {
             for (int i = 0; i < 3; ++i) answer(0, false);
         },
         COMM_EVENT_CLOSED, {}, {}},
        {"an error answer is an answer", [&] { answer(0, false, -200002); }, COMM_EVENT_CLOSED, {"poll", "second"},
         {"poll", "second"}},
        {"a reply to another requester", [&] { answer(0, false, 0, engine->GetRequesterKey() + 1); },
         COMM_EVENT_CLOSED, all, all},
        {"a repeated connected report", [] { mgrtest::connectionUp(*g_pExchangeCommZX); }, COMM_EVENT_CLOSED, all,
         all},
        {"a message typed meanwhile waits behind", [&] { type("third"); }, COMM_EVENT_CLOSED, all,
         {"first", "poll", "second", "third"}},
        {"a poll asked for meanwhile", [&] { engine->SessionWQ(nullptr); }, COMM_EVENT_CLOSED, all,
         {"first", "second", "poll"}},
        {"a trade login change", [&] { engine->OnTradeLoginOut(0); }, COMM_EVENT_CLOSED, {}, {}},
    };
    // One login serves all the rounds. The trade login change logs the engine out and is therefore
    // the last case.
    logIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A round ends with requests waiting again, and logging in left a poll, so both queues are
        // emptied before the three requests are asked for.
        engine->m_ayPendingSend.clear();
        engine->m_ayInFlight.clear();
        type("first");
        ASSERT_EQ(engine->SessionWQ(nullptr), QMBIMQueueResult::Queued);
        type("second");
        const std::size_t before = handedOver();
        // The connected report hands over everything that waits in one go: three sends, after
        // which the requests are in flight and the waiting queue is empty.
        mgrtest::connectionUp(*g_pExchangeCommZX);
        ASSERT_EQ(handedOver(), before + 3);
        ASSERT_EQ(names(engine->m_ayInFlight), all);
        EXPECT_TRUE(engine->m_ayPendingSend.empty());
        // A copy, because answers and the end of the connection change the engine's own queue,
        // while the texts are still needed for the comparison below.
        const std::deque<QMBIMPendingRequest> went = engine->m_ayInFlight;

        if (c.meanwhile) c.meanwhile();
        EXPECT_EQ(handedOver(), before + 3) << "each went once";
        EXPECT_EQ(names(engine->m_ayInFlight), c.inFlight);
        ended(c.end);
        EXPECT_TRUE(engine->m_ayInFlight.empty());
        EXPECT_EQ(names(engine->m_ayPendingSend), c.waiting);
        for (std::size_t i = 0; i < went.size(); ++i) {
            // Polls are left out because a newer one may have taken their place with another text.
            // Messages are compared by their whole text, not just by what was typed, which shows
            // that header and cursor were not written anew.
            if (went[i].kind != Kind::Message) continue;
            const auto again = std::find_if(engine->m_ayPendingSend.begin(), engine->m_ayPendingSend.end(),
                                            [&](const QMBIMPendingRequest& r) { return r.text == went[i].text; });
            const bool waits = std::find(c.waiting.begin(), c.waiting.end(), all[i]) != c.waiting.end();
            EXPECT_EQ(again != engine->m_ayPendingSend.end(), waits) << all[i] << " waits again as it went";
        }
        // m_cBeSending is 1 while something waits and 0 when the queue is empty, whatever the
        // number of requests.
        EXPECT_EQ(engine->m_cBeSending, c.waiting.empty() ? 0 : 1);
        // Nothing is in flight after the end, so the sum equals the messages that wait: two when
        // nothing was answered, three with the one typed meanwhile.
        EXPECT_EQ(engine->UnsentMessageCount() + engine->UnansweredMessageCount(),
                  static_cast<std::size_t>(std::count_if(c.waiting.begin(), c.waiting.end(),
                                                         [](const std::string& n) { return n != "poll"; })));
    }
    // This includes the trade login change, which took two messages out of flight: they had
    // already been handed over, so they are not reported as unsent.
    EXPECT_TRUE(alertMessages().empty()) << "nothing that waited was dropped";
    g_pExchangeCommManagerZX->Remove(&wire);
}

// Requests wait in the order asked for: a poll or a login takes the place
// of one of its kind that waits (with the newer cursor or account), a
// message always waits on its own.
TEST_F(ChatEngineTest, RequestsWaitInOrderAndAPollOrALoginWaitsOnce) {
    using Kind = QMBIMPendingRequest::Kind;
    logIn();
    // Drops the poll that the login queued, so the first step starts from an empty queue.
    forgetSending();
    QMBCHqDataBuffer first, second;
    first.CopyStr("first");
    second.CopyStr("second");
    // LoginWQ returns nothing, so the wrapper supplies the result that the loop expects from a
    // step.
    auto login = [&] {
        engine->LoginWQ();
        return QMBIMQueueResult::Queued;
    };
    struct Step {
        const char* name;
        std::function<void()> before;
        std::function<QMBIMQueueResult()> ask;
        std::vector<Kind> kinds;
        std::size_t at;     // the request to look at
        const char* holds;  // a line it holds
    };
    // The steps build on one another and cannot be reordered. A poll or login that finds one of
    // its kind waiting takes over that place with the new text: the poll with 1007 stays at index
    // 0 ahead of "first", and the login for 20990002 stays at index 2. The last step replaces the
    // poll again, so the queue stays at four requests and "first" keeps index 1.
    const Step steps[] = {
        {"a poll", nullptr, [&] { return engine->SessionWQ(nullptr); }, {Kind::Poll}, 0, "\r\nPrice=0\r\n"},
        {"a message", nullptr, [&] { return engine->SessionWQ(&first); }, {Kind::Poll, Kind::Message}, 1,
         "<GRID0>first</GRID0>"},
        {"a poll with a newer cursor takes the waiting one's place",
         [&] { offerInfoReply(head(21) + "Price=1007\r\n" + table("GRID0", {}) + table("GRID1", {})); },
         [&] { return engine->SessionWQ(nullptr); }, {Kind::Poll, Kind::Message}, 0, "\r\nPrice=1007\r\n"},
        {"a login", nullptr, login, {Kind::Poll, Kind::Message, Kind::Login}, 2, "Account=10880001\r\n"},
        {"another message waits on its own", nullptr, [&] { return engine->SessionWQ(&second); },
         {Kind::Poll, Kind::Message, Kind::Login, Kind::Message}, 3, "<GRID0>second</GRID0>"},
        {"a login of another account takes the waiting one's place",
         [] { SetRecordField(loginData.fundAccount, "20990002"); }, login,
         {Kind::Poll, Kind::Message, Kind::Login, Kind::Message}, 2, "Account=20990002\r\n"},
        {"an empty message is a poll", nullptr,
         [&] {
             QMBCHqDataBuffer empty;
             return engine->SessionWQ(&empty);
         },
         {Kind::Poll, Kind::Message, Kind::Login, Kind::Message}, 1, "<GRID0>first</GRID0>"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.before) step.before();
        EXPECT_EQ(step.ask(), QMBIMQueueResult::Queued);
        std::vector<Kind> kinds;
        for (const QMBIMPendingRequest& request : engine->m_ayPendingSend) kinds.push_back(request.kind);
        EXPECT_EQ(kinds, step.kinds);
        ASSERT_LT(step.at, engine->m_ayPendingSend.size());
        EXPECT_NE(engine->m_ayPendingSend[step.at].text.find(step.holds), std::string::npos)
            << engine->m_ayPendingSend[step.at].text;
        EXPECT_EQ(engine->m_cBeSending, 1);
    }
    EXPECT_EQ(engine->UnsentMessageCount(), 2u);
    EXPECT_TRUE(engine->m_strSending.IsEmpty()) << "the base's buffer is not used";
}

// A request that cannot be written, or a message past the limit, leaves
// what waits as it was.
TEST_F(ChatEngineTest, ARefusedRequestLeavesTheWaitingOnesAsTheyWere) {
    logIn();
    forgetSending();
    QMBCHqDataBuffer kept;
    kept.CopyStr("kept");
    ASSERT_EQ(engine->SessionWQ(&kept), QMBIMQueueResult::Queued);
    // Compares the full texts in order, so a request that was rewritten, moved or dropped would
    // show, not just a change in number.
    auto texts = [&] {
        std::vector<std::string> out;
        for (const QMBIMPendingRequest& request : engine->m_ayPendingSend) out.push_back(request.text);
        return out;
    };
    const std::vector<std::string> waiting = texts();
    QMBCHqDataBuffer hello;
    hello.CopyStr("hello");
    struct Case {
        const char* name;
        std::function<std::optional<QMBIMQueueResult>()> ask;
        std::optional<QMBIMQueueResult> result;  // none: the operation answers nothing
    };
    const Case cases[] = {
        {"a uin that would add a line", [&] { return engine->SessionWQ("900101\r\nAction=1", &hello, nullptr); },
         QMBIMQueueResult::Unwritable},
        {"a message that would close its block",
         [&] {
             QMBCHqDataBuffer bad;
             bad.CopyStr("x</GRID0>Action=99");
             return engine->SessionWQ(&bad);
         },
         QMBIMQueueResult::Unwritable},
        {"no talk target",
         [&] {
             // Index 7 is beyond the contacts. It is set back to 1 before returning, since the
             // requests after this case need a target again.
             engine->m_nCurTalkTgtIdx = 7;
             const QMBIMQueueResult result = engine->SessionWQ(&hello);
             engine->m_nCurTalkTgtIdx = 1;
             return result;
         },
         QMBIMQueueResult::NoTarget},
        {"a login without a fund account",
         [&] {
             // The account is emptied for this one call and put back, so the requests after this
             // case are written for the usual account.
             SetRecordField(loginData.fundAccount, "");
             engine->LoginWQ();
             SetRecordField(loginData.fundAccount, chattest::kFund);
             return std::optional<QMBIMQueueResult>();
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ask(), c.result);
        EXPECT_EQ(texts(), waiting);
    }

    // The limit counts messages only: the poll that waits does not count.
    ASSERT_EQ(engine->SessionWQ(nullptr), QMBIMQueueResult::Queued);
    // "kept" already counts as one, so the loop adds one fewer than the limit. The poll queued
    // just before is not counted, and the refusal below therefore comes exactly at the limit.
    while (engine->UnsentMessageCount() < QMBIMLoginAndUserInfoData::kMaxUnsentMessages)
        ASSERT_EQ(engine->SessionWQ(&hello), QMBIMQueueResult::Queued);
    const std::vector<std::string> full = texts();
    EXPECT_EQ(engine->SessionWQ(&hello), QMBIMQueueResult::TooManyUnsent);
    EXPECT_EQ(texts(), full);
    // The queue is full for messages, but a poll takes the place of the one that waits, so it adds
    // no entry.
    EXPECT_EQ(engine->SessionWQ(nullptr), QMBIMQueueResult::Queued) << "a poll is still taken";
    EXPECT_EQ(full.front(), waiting.front()) << "the first message still first";
}
