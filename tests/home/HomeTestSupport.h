#pragma once
// What the home page's tests share: a launched application whose tab bar
// starts with the home page, a delegate that counts the left panel's
// "go on", and replies offered to the trade or information dispatcher as if
// they had come in.
#include "../login/LoginTestSupport.h"
#include "../shell/ShellTestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/TradeCipher.h"
#include "login/QMBVQPLLoginExchange.h"
#include "shell/QMBHomePageView.h"
#include "support/TestSupport.h"
#include "testserver/AccountScript.h"
#include "testserver/TestServer.h"

#include <filesystem>
#include <string>
#include <vector>

namespace hometest {

// The home page first, then quotes.
inline constexpr const char* kHomeTabs =
    "\n[FirstPageOrder]\nPageIDList=Home|Quote\nHome=14|||岚舟人生|0|\nQuote=1|||行情|1|\n";

class CountingHomeDelegate : public QMBUIHomePageControllerDelegate {
public:
    void LeftDataRequestReturn() override { ++told; }
    int told = 0;
};

// The customer's texts of the login record as a login reply sent them
// (GBK), each row with a byte that does not decode, and what the user reads
// of them: the rest, with U+FFFD in the odd byte's place.
struct UndecodableCustomer {
    const char* name;
    std::string userName, fxdj, holdTime;  // GBK
    std::string shownName, level, horizon;
};
inline std::vector<UndecodableCustomer> undecodableCustomers() {
    using testserver::account::gbk;
    const std::string fffd = "\xEF\xBF\xBD";
    return {
        {"a lone FF in the name", gbk("张") + "\xFF" + gbk("三"), gbk("保守型"), gbk("长期"), "张" + fffd + "三",
         "保守型", "长期"},
        {"a lead byte before a blank in the level", gbk("张三"), gbk("保守") + "\x81\x20", gbk("长期"), "张三",
         "保守" + fffd + " ", "长期"},
        {"an 80 ending the horizon", gbk("张三"), gbk("保守型"), gbk("长期") + "\x80", "张三", "保守型",
         "长期" + fffd},
    };
}

// A reply text: its head lines, then a table of rows (cells joined by "|",
// each followed by one) unless there are none.
inline std::string replyText(const std::string& head, const std::vector<std::vector<std::string>>& rows) {
    std::string text = head;
    if (rows.empty()) return text;
    text += "<GRID0>";
    for (const auto& row : rows) {
        for (const auto& cell : row) text += cell + "|";
        text += "\r\n";
    }
    return text + "</GRID0>\r\n";
}

// Offered to every listener of the information (zx) or trade dispatcher.
inline void offerReply(bool zx, const std::string& text) {
    std::string payload = text;
    CommNotifyInfo record = mgrtest::completeRecord(payload);
    (zx ? g_pExchangeCommZX : g_pExchangeComm)->OnCommNotify(platform::MsgParam(0), &record);
}

// The pictures of the news windows, from the shipped bundle into the
// test's bundle folder.
inline void copyWindowPictures(const std::string& bundle) {
    const std::filesystem::path shipped = testsupport::fixturePath("../../bundle");
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        const std::string name = entry.path().filename().string();
        const bool framed = name.rfind("QMBHomepageCente", 0) == 0;
        const bool named = name == "朔禾策略.png" || name == "汀衡1号.png" || name == "汀衡2号.png" ||
                           name == "汀衡3号.png" || name == "基金周报.png";
        if (framed || named)
            std::filesystem::copy_file(entry.path(), std::filesystem::path(bundle) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

inline std::string bufferText(const QMBCHqDataBuffer& b) {
    return b.IsValid() ? std::string(b.data(), static_cast<std::size_t>(b.GetLength())) : std::string();
}

// The application launched against the loopback test server, and the demo
// account's stock trade login through the launch screen's exchange. The
// server's scripts and listening are each test's own.
class ServerLaunchTest : public shelltest::LaunchTest {
protected:
    void TearDown() override {
        exchange.Unregister();
        LaunchTest::TearDown();
    }
    // Launches and points the trade and information connections at the server.
    void launchAtServer() {
        launch(0);
        SetTradeCipherKey(mgrtest::kKey);
        JYServiceLoginData& r = *g_pJYLoginData;
        JYServiceLoginData::CopyField(r.m_version, "1.02.038");
        r.m_nMobileType = 3;
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(testserver::Channel::Trade), true);
        QMBCCommDataManager::SetZXAddress("127.0.0.1", server.port(testserver::Channel::Info), true);
    }
    // The demo account's login, waited for until the exchange reports it;
    // the account as the launch form sends it.
    void logInDemo(const std::string& account = testserver::account::kAccount) {
        form.account = account;
        form.password = testserver::account::kPassword;
        exchange.m_AccountIndex = "ZJACCOUNT";
        exchange.m_YybIndex = exchange.m_YybCode = testserver::account::kBranch;
        ASSERT_TRUE(exchange.OnOK());
        exchange.Register();
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return form.succeeded == 1; }));
    }
    // Requests of the action the server has received.
    int count(int action) const {
        int n = 0;
        for (const auto& request : server.tradeRequests()) n += request.action == action;
        return n;
    }

    // The held-stock codes the demo account's first page of positions gives,
    // each followed by the separator (the last one too when `after`).
    static std::string demoHeldStocks(const std::string& separator = ",", bool after = true) {
        std::string codes;
        const auto rows = testserver::account::positionRows();
        for (std::size_t i = 0; i < rows.size() && i < 20; ++i) codes += rows[i][0] + separator;
        if (!after && !codes.empty()) codes.resize(codes.size() - separator.size());
        return codes;
    }

    testserver::TestServer server{mgrtest::kKey};
    logintest::FakeForm form;
    QMBVQPLLoginExchange exchange{form, QMBVQPLLoginExchange::Screen::Launch};
};

}  // namespace hometest
