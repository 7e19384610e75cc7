/*
 * Lets tests drive the login exchange without a screen or a connection. FakeForm answers the
 * exchange's questions from plain public members and turns its commands into flags, counters and
 * lists that a test reads afterwards. replyFor starts a reply text, Reply parses that text once
 * when it is built, and offerTo hands the parsed result to the exchange directly, so its effects
 * on the form can be checked once the call returns.
 */
#pragma once
// A login screen's form as the exchange sees it, recording what the exchange
// does to it; and parsed replies made from reply texts.
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCJyDataParse.h"
#include "login/QMBVQPLLoginExchange.h"
#include "platform/TextCodec.h"
#include "testserver/Wire.h"

#include <memory>
#include <string>
#include <vector>

namespace logintest {

// The defaults describe a filled-in form whose typed and shown check codes agree; a test changes
// the one member it is about.
class FakeForm : public QMBVQPLLoginForm {
public:
    std::string kind = "资金帐号";
    std::string branch = "上海营业部";
    std::string account = "10880001";
    std::string password = "135790";
    std::string checkCode = "4821";
    std::string shownCode = "4821";
    std::string mode = kModeSimple;
    bool remember = true;
    std::string phone;

    std::string AccountKindLabel() const override { return kind; }
    std::string BranchLabel() const override { return branch; }
    std::string AccountText() const override { return account; }
    std::string PasswordText() const override { return password; }
    std::string CheckCodeText() const override { return checkCode; }
    std::string ShownCheckCode() const override { return shownCode; }
    std::string LoginModeLabel() const override { return mode; }
    bool IsRememberAccountOn() const override { return remember; }
    std::string RegistrationPhone() const override { return phone; }

    void RenewCheckCode() override {
        checkCode.clear();
        // Counts on from the shown code, so "4821" becomes "4822" and differs from the old one.
        // std::stoi throws if SetCheckCodeLabel has stored a text that does not start with a
        // number.
        shownCode = std::to_string(std::stoi(shownCode) + 1);
        ++renewed;
    }
    void SetCheckCodeLabel(const std::string& text) override { shownCode = text; }
    void SetBranchLabel(const std::string& text) override { branch = text; }
    void LockInterface(bool enable) override { enabled = enable; }
    void ShowProgress(bool show) override { progress = show; }
    void OnLoginSucc() override { ++succeeded; }
    void OnRegistrationReply(const QMBCJyDataParse& reply) override {
        // A std::string must not be built from a null pointer, so a reply without an action is
        // recorded as "".
        registrationReplies.emplace_back(reply.GetAction() ? reply.GetAction() : "");
    }
    void CloseRegistrationPanel() override { ++panelClosed; }

    bool enabled = true;
    bool progress = false;
    int renewed = 0;
    int succeeded = 0;
    int panelClosed = 0;
    std::vector<std::string> registrationReplies;
};

// A reply the dispatcher would offer: text lines and, optionally, GRID0.
class Reply {
public:
    explicit Reply(const testserver::ReplyText& reply) : Reply(reply.text()) {}
    explicit Reply(std::string text) : m_text(std::move(text)) {
        // Reads the member, because the parameter has been moved from by now.
        CommNotifyInfo info = CommReceivedRecord(m_text.data(), static_cast<std::int32_t>(m_text.size()));
        parse.NewExecute(&info);
    }
    // Offers the reply to the exchange as the dispatcher does.
    void offerTo(QMBVQPLLoginExchange& exchange) {
        CommNotifyInfo info = CommReceivedRecord(m_text.data(), static_cast<std::int32_t>(m_text.size()));
        // Passes the address of parse, so the Reply has to live until the call returns.
        exchange.OnCommNotify(platform::MsgParam(&parse), &info);
    }
    QMBCJyDataParse parse;

private:
    std::string m_text;
};

// Text that cannot be converted gives an empty string.
inline std::string gbk(const char* utf8) { return platform::utf8ToGb18030(utf8).value_or(std::string()); }

// A reply text answering the key: "Action", "IphoneKey", then the fields.
inline testserver::ReplyText replyFor(const std::string& action, std::int32_t key) {
    testserver::ReplyText reply;
    reply.field("Action", action).field("IphoneKey", std::to_string(key));
    return reply;
}

}  // namespace logintest
