#pragma once
// What the user sees of the connections' reports: the reconnection notices,
// the alert of a quote connection that keeps failing, and the server's error
// for a trade or information reply that no screen takes, the requests that
// a lost connection left unsent, and the refusal of a money request sent
// around its confirmation. The program
// installs it at start.
#include "comm/ConnectionReports.h"

// What screens whose requests a lost connection left unsent are told.
inline constexpr const char* kRequestsNotSent = "请求未能发出：无法连接服务器，请检查网络后重试！";

class ConnectionAlerts : public ConnectionReports {
public:
    // "正在重连服务器⋯⋯" for four seconds.
    void QuoteReconnecting() override;
    // "连接失败，请检查网络设置是否正确！".
    void QuoteConnectionFailing() override;
    // "行情服务器无响应，正在重新连接⋯⋯" for four seconds.
    void QuoteAnswersStalled() override;
    // "错误需要退出交易！" for the errors that end the trade session, else the
    // reply's own error message, if it has one.
    void UnclaimedReply(const QMBCJyDataParse& reply, bool infoConnection) override;
    // kRequestsNotSent, once for the screens of one report.
    void RequestsNotSent(bool infoConnection) override;
    // kMoneyRequestRefused.
    void MoneyRequestRefused(std::string_view action) override;
};
