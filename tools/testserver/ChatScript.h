#pragma once
// The chat service of the information connection. Action 20 ("Account=" the
// demo fund account) answers the contacts in "<GRID0>", one row each (name,
// job, uin): the demo customer's own entry first, then two advisors; another
// account is refused. Action 21 sends and polls: a message in its "<GRID0>"
// block (line breaks as 0x03) to "BankIndent=" is kept, and that advisor
// answers it on the next poll; every reply carries the system messages newer
// than the request's "Price=" cursor in "<GRID0>" (six cells: id, date,
// title, kind, sender, text with 0x03 line breaks), the advisors' answers in
// "<GRID1>" (partner uin, time, text) and the newest system message id as
// "Price". Texts are UTF-8. A test makes the next Action 21 fail (for
// example with the expired-session error) through the controls. Test data of
// the loopback server only.
#include <memory>
#include <string>
#include <vector>

namespace testserver {

class TestServer;

namespace chat {

inline constexpr int kLogin = 20;
inline constexpr int kSession = 21;
inline constexpr char kOwnUin[] = "880001";
inline constexpr char kOwnName[] = "张明";
inline constexpr char kAdvisorUin[] = "900101";
inline constexpr char kAdvisorName[] = "王磊";
inline constexpr char kSecondAdvisorUin[] = "900102";
inline constexpr char kSecondAdvisorName[] = "陈静";
inline constexpr char kAnswerPrefix[] = "您好，已收到：";
inline constexpr char kAnswerTime[] = "2026-12-15 10:30:00";
inline constexpr int kSessionExpired = -204012;
inline constexpr int kUnknownAccountError = -200001;
inline constexpr char kUnknownAccountMessage[] = "聊天账号不存在";
inline constexpr int kNotLoggedInError = -200002;
inline constexpr char kNotLoggedInMessage[] = "请先登录聊天服务";

// One system message as the server keeps it (id counts up from 1001).
struct SystemMessage {
    int id = 0;
    std::string title;
    std::string text;  // line breaks as 0x03
};

// One message a client sent.
struct SentMessage {
    std::string to;
    std::string text;  // as sent, 0x03 line breaks included
};

class ChatControls {
public:
    ChatControls();

    // The next Action 21 is answered with this error.
    void failNext(int errorNo, std::string message);
    // A new system message with the next id.
    void addSystemMessage(const std::string& title, const std::string& text);

    const std::vector<SentMessage>& sent() const { return m_sent; }
    const std::vector<SystemMessage>& systemMessages() const { return m_system; }
    // How many Action 20 and Action 21 requests came.
    int logins() const { return m_logins; }
    int sessions() const { return m_sessions; }

    // ---- Used by the handlers
    struct Failure {
        bool fail = false;
        int errorNo = 0;
        std::string message;
    };
    Failure takeFailure();
    void countLogin() { ++m_logins; }
    void countSession() { ++m_sessions; }
    void keepSent(SentMessage message) { m_sent.push_back(std::move(message)); }
    // The answers due with this poll (those of earlier messages), taken.
    std::vector<std::vector<std::string>> takeAnswers();
    // The answer to a message, due with the next poll.
    void answerLater(const std::string& uin, const std::string& text);

private:
    Failure m_failure;
    std::vector<SentMessage> m_sent;
    std::vector<SystemMessage> m_system;
    std::vector<std::vector<std::string>> m_dueNow;
    int m_logins = 0;
    int m_sessions = 0;
};

// The contact rows of the login reply.
std::vector<std::vector<std::string>> contactRows();

}  // namespace chat

// Answers Actions 20 and 21 on the server.
std::shared_ptr<chat::ChatControls> installChatScript(TestServer& server);

}  // namespace testserver
