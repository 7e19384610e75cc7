#pragma once
// The socket adapter of a session: connects a QMBCSession to the platform's
// networking and turns the socket's events into the session's operations.
// Writes go out over TCP (Send) or, in mobile-gateway mode, through the HTTP
// tunnel (SendByHttp); both deliver their reads and finished writes to the
// same session operations.
#include "comm/CommSocket.h"
#include "core/QMBCHqDataBuffer.h"
#include "platform/RequesterKeys.h"

#include <cstdint>
#include <memory>
#include <string>

class QMBCSession;
class HttpTunnelSocket;

class QMBCDataSocket {
public:
    // Binds the adapter to its session (not owned); the handle starts at 0.
    explicit QMBCDataSocket(QMBCSession* pSession);
    // Unbinds from the session and closes the connection without events.
    ~QMBCDataSocket();
    QMBCDataSocket(const QMBCDataSocket&) = delete;
    QMBCDataSocket& operator=(const QMBCDataSocket&) = delete;

    // Returns 1; the TCP client needs no separate creation.
    int Create(std::int32_t nSocketPort, std::int32_t nSocketType, long lEvent, const char* lpszSocketAddress);
    // Drops any earlier connection and starts connecting; 1 with the handle
    // set, or 0 with a debug line when the start fails.
    int Connect(const char* lpszHostAddress, std::int32_t nHostPort);
    // Queues a copy of the bytes on the TCP connection; the length, or 0 when
    // nothing could be queued.
    std::int32_t Send(const char* lpBuf, std::int32_t nBufLen, std::int32_t nFlags);
    // POSTs a copy of the bytes through the tunnel to sURL:nPort; nFlags is
    // the quote flag (1 adds the quote login header). The length, or 0.
    std::int32_t SendByHttp(const char* lpBuf, std::int32_t nBufLen, const std::string& sURL, std::int32_t nPort,
                            std::int32_t nFlags);
    // Reads up to nBufLen of the bytes that have come on the connection
    // being heard (the TCP connection or the tunnel) into lpBuf, so that
    // the session reads them straight into its frame; the count, fewer
    // than nBufLen only when no more wait.
    std::int32_t Receive(char* lpBuf, std::int32_t nBufLen, std::int32_t) {
        if (!lpBuf || nBufLen <= 0 || !m_reading) return 0;
        return static_cast<std::int32_t>(m_reading->read(lpBuf, static_cast<std::size_t>(nBufLen)));
    }
    void Close();
    void disconnect();
    std::int32_t GetLastError() const;

    // Events of the sockets, passed to the bound session.
    void OnConnect(int nErrorCode);
    void OnReceive(const char* pData, std::int32_t nLen);
    // Bytes wait at `from`: the session takes them through Receive.
    void OnReceive(CommSocket& from);
    void OnSend(int nErrorCode);
    void OnClose(int nErrorCode);

    QMBCSession* m_pSession = nullptr;
    // Non-zero (the adapter's identity) from a started connect until the
    // session clears it when it ends.
    std::int32_t m_hSocket = 0;
    QMBCHqDataBuffer m_ReciveBuf;
    bool m_cIsReadWrite = false;

private:
    void bind(CommSocket& socket);

    platform::RequesterKey m_identity;
    std::unique_ptr<CommSocket> m_tcp;
    std::unique_ptr<HttpTunnelSocket> m_tunnel;
    // The socket whose bytes Receive reads.
    CommSocket* m_reading = nullptr;
};
