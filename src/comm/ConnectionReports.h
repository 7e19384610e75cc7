#pragma once
// What the connections tell the layer above them. Connections only report;
// the receiver that layer installs decides what, if anything, the user sees.
// Until one is installed reports go nowhere.
#include <cstdint>
#include <string_view>

class QMBCJyDataParse;

class ConnectionReports {
public:
    virtual ~ConnectionReports() = default;

    // The heartbeat found the quote connection down; it reconnects in a second.
    virtual void QuoteReconnecting() {}
    // The quote connection has closed more than ten times without coming up
    // in between; the count starts again.
    virtual void QuoteConnectionFailing() {}
    // The quote server has sent nothing for a while although requests wait
    // for their answers; the connection is ended and made again.
    virtual void QuoteAnswersStalled() {}
    // A trade or information reply carries no requester key, so no screen
    // takes it (a session error of the server, for one). The reply is valid
    // only during the call.
    virtual void UnclaimedReply(const QMBCJyDataParse& reply, bool infoConnection) {
        (void)reply;
        (void)infoConnection;
    }
    // A connect failed or a connection closed while screens' requests
    // waited to be sent on it: they were dropped, unsent.
    virtual void RequestsNotSent(bool infoConnection) { (void)infoConnection; }
    // A screen's plain send carried a money action (comm/MoneyActions.h),
    // which goes only as the trader confirmed it: nothing was sent.
    virtual void MoneyRequestRefused(std::string_view action) { (void)action; }
};

// The installed receiver, or one that ignores every report.
ConnectionReports& connectionReports();
// Installs a receiver (not owned); nullptr goes back to ignoring reports.
void setConnectionReports(ConnectionReports* receiver);
