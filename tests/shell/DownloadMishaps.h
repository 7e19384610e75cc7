#pragma once
// The ways a file download can bring no file, made to happen between the
// loopback server and the client's information connection, and the one
// word the user is to hear for each: the server's message, the owner's own
// failure word where the server gives none, the downloader's word for an
// answer that never comes or a connection lost under the request, and the
// connection alerts' word for a request that never went.
#include "comm/ConnectionReports.h"
#include "comm/QMBCCommDataManager.h"
#include "shell/ConnectionAlerts.h"
#include "shell/QMBNSBaseDownLoadFile.h"
#include "support/TestSupport.h"
#include "testserver/InfoScript.h"
#include "testserver/TestServer.h"

#include <QHostAddress>
#include <QTcpServer>

#include <cstddef>
#include <functional>
#include <string>

namespace shelltest {

enum class DownloadMishap { MissingFile, ServerError, SilentError, NoBytes, Refused, NoAnswer, ConnectionLost };

struct DownloadMishapCase {
    const char* name;
    DownloadMishap mishap;
};
inline constexpr DownloadMishapCase kDownloadMishaps[] = {
    {"a file the server lacks", DownloadMishap::MissingFile},
    {"an error reply with the server's message", DownloadMishap::ServerError},
    {"an error reply without a message", DownloadMishap::SilentError},
    {"a reply without bytes", DownloadMishap::NoBytes},
    {"a refused connection", DownloadMishap::Refused},
    {"no answer", DownloadMishap::NoAnswer},
    {"the connection lost under the request", DownloadMishap::ConnectionLost},
};

inline constexpr char kDownloadBusyMessage[] = "下载服务繁忙，请稍后再试";

// The word the user hears; ownerWord where the server gives no reason.
inline std::string DownloadMishapWord(DownloadMishap mishap, const std::string& ownerWord) {
    switch (mishap) {
        case DownloadMishap::MissingFile: return testserver::info::kNoFileMessage;
        case DownloadMishap::ServerError: return kDownloadBusyMessage;
        case DownloadMishap::SilentError:
        case DownloadMishap::NoBytes: return ownerWord;
        case DownloadMishap::Refused: return kRequestsNotSent;
        case DownloadMishap::NoAnswer: return QMBNSBaseDownLoadFile::kNoAnswerMessage;
        case DownloadMishap::ConnectionLost: return QMBNSBaseDownLoadFile::kConnectionLostMessage;
    }
    return {};
}

// The program's words for what the information connection reports; the
// quote connection, which the download tests do not serve, stays quiet.
class InfoConnectionAlerts : public ConnectionAlerts {
public:
    void QuoteReconnecting() override {}
    void QuoteConnectionFailing() override {}
    void QuoteAnswersStalled() override {}
};

// Arms the mishap for the next download, with the program's connection
// alerts speaking; Run, once the download was asked, brings it to its end.
// Going, it puts the server, the address and the alerts' receiver back.
class DownloadMishapScope {
public:
    DownloadMishapScope(DownloadMishap mishap, testserver::TestServer& server, testserver::InfoControls& info)
        : m_mishap(mishap), m_server(server), m_previous(&connectionReports()) {
        namespace tinfo = testserver::info;
        setConnectionReports(&m_alerts);
        switch (mishap) {
            case DownloadMishap::MissingFile:
                info.failNext(tinfo::kDownLoadKind, tinfo::kNoFileError, tinfo::kNoFileMessage);
                break;
            case DownloadMishap::ServerError: info.failNext(tinfo::kDownLoadKind, -9, kDownloadBusyMessage); break;
            case DownloadMishap::SilentError: info.failNext(tinfo::kDownLoadKind, -9, ""); break;
            case DownloadMishap::NoBytes: info.emptyNext(tinfo::kDownLoadKind); break;
            case DownloadMishap::NoAnswer:
                server.setTradeFault(tinfo::kDownLoadFile, testserver::AnswerFault::Stall);
                break;
            case DownloadMishap::ConnectionLost:
                server.setTradeFault(tinfo::kDownLoadFile, testserver::AnswerFault::Drop);
                break;
            case DownloadMishap::Refused: {
                // The connection goes, and the next connect meets a port nobody listens on.
                for (int connection : server.openConnections(testserver::Channel::Info)) server.dropConnection(connection);
                testsupport::settle();
                QTcpServer closed;
                closed.listen(QHostAddress::LocalHost, 0);
                const std::uint16_t port = closed.serverPort();
                closed.close();
                QMBCCommDataManager::SetZXAddress("127.0.0.1", port, true);
                break;
            }
        }
        m_asked = downloadsAsked();
    }
    ~DownloadMishapScope() {
        m_server.setTradeFault(testserver::info::kDownLoadFile, testserver::AnswerFault::None);
        if (m_mishap == DownloadMishap::Refused)
            QMBCCommDataManager::SetZXAddress("127.0.0.1", m_server.port(testserver::Channel::Info), true);
        setConnectionReports(m_previous);
    }
    DownloadMishapScope(const DownloadMishapScope&) = delete;
    DownloadMishapScope& operator=(const DownloadMishapScope&) = delete;

    // After the download was asked: waits until it ended (a request that
    // went without an answer is given up at its limit), then lets every
    // later timer of it run out, so that a second word would show.
    bool Run(const std::function<bool()>& ended) {
        if (m_mishap == DownloadMishap::NoAnswer) {
            if (!testsupport::processEventsAndClockUntil([&] { return downloadsAsked() > m_asked; })) return false;
            testsupport::virtualClock().advance(QMBNSBaseDownLoadFile::kAnswerLimitSeconds);
        }
        const bool done = testsupport::processEventsAndClockUntil(ended);
        testsupport::virtualClock().advance(QMBNSBaseDownLoadFile::kAnswerLimitSeconds + QMBNSBaseDownLoadFile::kEndDelay);
        testsupport::settle();
        return done;
    }
    // Downloads that reached the server since the scope began.
    std::size_t Asked() const { return downloadsAsked() - m_asked; }

private:
    std::size_t downloadsAsked() const {
        std::size_t n = 0;
        for (const auto& request : m_server.tradeRequests()) n += request.action == testserver::info::kDownLoadFile;
        return n;
    }

    DownloadMishap m_mishap;
    testserver::TestServer& m_server;
    ConnectionReports* m_previous;
    InfoConnectionAlerts m_alerts;
    std::size_t m_asked = 0;
};

}  // namespace shelltest
