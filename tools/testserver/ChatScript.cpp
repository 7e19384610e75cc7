/*
 * Answers the chat login and the chat session from one ChatControls object, which both handlers
 * share with the test that installed them. A session request passes through a fixed order: it is
 * counted, may be refused by a planned failure or by its account and contact id, then takes the
 * answers due, stores its own message and collects the newer system messages. A session is judged
 * by its own fields alone, so no earlier login is needed.
 */
#include "ChatScript.h"

#include "AccountScript.h"
#include "TestServer.h"

#include <algorithm>
#include <cstdlib>

namespace testserver {
namespace chat {

ChatControls::ChatControls() {
    addSystemMessage("系统公告", "今日开市时间9:30。\x03请留意风险。");
    addSystemMessage("服务通知", "新版研报已上线");
}

void ChatControls::failNext(int errorNo, std::string message) { m_failure = {true, errorNo, std::move(message)}; }

void ChatControls::addSystemMessage(const std::string& title, const std::string& text) {
    // Counting on from the last entry keeps ids ascending in list order; the constructor's two
    // messages get 1001 and 1002.
    const int id = m_system.empty() ? 1001 : m_system.back().id + 1;
    m_system.push_back({id, title, text});
}

// Clearing the stored failure makes it hit one session only. A second failNext before that session
// replaces the first.
ChatControls::Failure ChatControls::takeFailure() {
    Failure f = m_failure;
    m_failure = {};
    return f;
}

std::vector<std::vector<std::string>> ChatControls::takeAnswers() {
    std::vector<std::vector<std::string>> due = std::move(m_dueNow);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before new
    // answers are added.
    m_dueNow.clear();
    return due;
}

void ChatControls::answerLater(const std::string& uin, const std::string& text) {
    m_dueNow.push_back({uin, kAnswerTime, std::string(kAnswerPrefix) + text});
}

std::vector<std::vector<std::string>> contactRows() {
    return {{kOwnName, "客户", kOwnUin},
            {kAdvisorName, "投资顾问", kAdvisorUin},
            {kSecondAdvisorName, "理财顾问", kSecondAdvisorUin}};
}

}  // namespace chat

namespace {

ReplyText chatReplyHead(const TradeRequest& request) {
    ReplyText reply;
    reply.field("Action", request.field("Action")).field("IphoneKey", request.field("IphoneKey"));
    if (request.hasField("Reqno")) reply.field("Reqno", request.field("Reqno"));
    return reply;
}

std::vector<TradeReply> chatError(ReplyText& reply, int number, const std::string& message) {
    reply.field("ErrorNo", std::to_string(number)).field("ErrorMessage", account::gbk(message.c_str()));
    return compressedAnswer(reply);
}

// The text inside the request's "<GRID0>" block.
std::string messageOf(const TradeRequest& request) {
    // The grid still carries its tags, which are cut off by length alone: "<GRID0>hi</GRID0>" has
    // 17 characters, so 2 are taken from position 7. Anything shorter than both tags counts as no
    // message.
    constexpr std::size_t kOpen = 7, kClose = 8;  // "<GRID0>", "</GRID0>"
    if (request.grid.size() < kOpen + kClose) return {};
    return request.grid.substr(kOpen, request.grid.size() - kOpen - kClose);
}

std::vector<TradeReply> session(const TradeRequest& request, chat::ChatControls& controls) {
    controls.countSession();
    ReplyText reply = chatReplyHead(request);
    // Taken before the account check, so a request that would be refused anyway also uses up the
    // failure. A request failed here leaves the due answers waiting and its own message is not
    // kept.
    const chat::ChatControls::Failure failure = controls.takeFailure();
    if (failure.fail) return chatError(reply, failure.errorNo, failure.message);
    if (account::accountOwner(request.field("Account")) != account::kAccount || request.field("ContactID") != chat::kOwnUin)
        return chatError(reply, chat::kNotLoggedInError, chat::kNotLoggedInMessage);
    // Answers of earlier messages first: a message sent now is answered on the next poll.
    std::vector<std::vector<std::string>> answers = controls.takeAnswers();
    const std::string message = messageOf(request);
    if (!message.empty()) {
        const std::string to = request.field("BankIndent");
        controls.keepSent({to, message});
        controls.answerLater(to, message);
    }
    // An absent or non-numeric cursor becomes 0 and brings every system message.
    const int cursor = std::atoi(request.field("Price").c_str());
    std::vector<std::vector<std::string>> system;
    // Starting at the cursor keeps "Price" from going backwards: cursor 1001 yields row 1002 and
    // "Price" 1002, while cursor 5000 yields no rows and "Price" 5000.
    int newest = cursor;
    for (const chat::SystemMessage& m : controls.systemMessages()) {
        newest = std::max(newest, m.id);
        if (m.id > cursor) system.push_back({std::to_string(m.id), "2026-12-15", m.title, "1", "系统", m.text});
    }
    reply.field("ErrorNo", "0").field("Price", std::to_string(newest)).grid(system).grid(answers);
    return compressedAnswer(reply);
}

}  // namespace

std::shared_ptr<chat::ChatControls> installChatScript(TestServer& server) {
    // Each handler holds its own shared pointer, so the controls outlive the caller's copy for as
    // long as a handler exists.
    auto controls = std::make_shared<chat::ChatControls>();
    server.setTradeHandler(chat::kLogin, [controls](const TradeRequest& request) {
        controls->countLogin();
        ReplyText reply = chatReplyHead(request);
        if (account::accountOwner(request.field("Account")) != account::kAccount)
            return chatError(reply, chat::kUnknownAccountError, chat::kUnknownAccountMessage);
        reply.field("ErrorNo", "0").grid(chat::contactRows());
        return compressedAnswer(reply);
    });
    server.setTradeHandler(chat::kSession,
                           [controls](const TradeRequest& request) { return session(request, *controls); });
    return controls;
}

}  // namespace testserver
