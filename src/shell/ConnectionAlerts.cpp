/*
 * Turns each connection report into a message box. The two reconnection notices share one
 * alignment and one dismiss word; the other reports use the plain box. The class keeps no state,
 * so a repeated report asks for its box again.
 */
#include "shell/ConnectionAlerts.h"

#include "comm/MoneyActions.h"
#include "comm/QMBCJyDataParse.h"
#include "platform/ui/OrvMsgBox.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr char kReconnectNotice[] = "正在重连服务器⋯⋯";
constexpr int kNoticeAlignment = 1;
constexpr std::uint32_t kNoticeDismissWord = 259;  // four seconds
constexpr char kConnectFailedAlert[] = "连接失败，请检查网络设置是否正确！";
constexpr char kStalledNotice[] = "行情服务器无响应，正在重新连接⋯⋯";
constexpr char kExitTradeAlert[] = "错误需要退出交易！";
// Errors with which the server ends the trade session.
constexpr std::int32_t kExitErrors[] = {-207001, -204009, -204007};

}  // namespace

void ConnectionAlerts::QuoteReconnecting() {
    AfxOrvMsgBoxEx(std::string(kReconnectNotice), kNoticeAlignment, kNoticeDismissWord);
}

void ConnectionAlerts::QuoteConnectionFailing() { OrvMsgBox(kConnectFailedAlert); }

void ConnectionAlerts::QuoteAnswersStalled() {
    AfxOrvMsgBoxEx(std::string(kStalledNotice), kNoticeAlignment, kNoticeDismissWord);
}

void ConnectionAlerts::UnclaimedReply(const QMBCJyDataParse& reply, bool) {
    const std::int32_t error = reply.GetErrorNo();
    // The list is searched first, so -204009 shows the exit alert even when the reply carries its
    // own text. Other codes show that text, and a null text shows nothing. The alert only informs:
    // ending the session is not done here.
    if (std::find(std::begin(kExitErrors), std::end(kExitErrors), error) != std::end(kExitErrors)) {
        OrvMsgBox(kExitTradeAlert);
    } else if (const char* message = reply.GetErrorMessage()) {
        OrvMsgBox(message);
    }
}

void ConnectionAlerts::RequestsNotSent(bool) { OrvMsgBox(kRequestsNotSent); }

void ConnectionAlerts::MoneyRequestRefused(std::string_view) { OrvMsgBox(kMoneyRequestRefused); }
