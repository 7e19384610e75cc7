#pragma once
// The connections as the layers above comm use them: the class operations
// that set up the three connections and their hosts, the quote connection's
// manager (g_pComm), which quote message windows and the code-table loader
// send through and listen to, the two reply dispatchers through which every
// trade and information request goes, and the hosts and ports.
//
// The managers and their sessions are comm's own (comm/QMBCCommDataManager.h,
// comm/QMBCSession.h and the socket adapters; scripts/check-layers keeps them
// there): nothing above comm can name the trade or the information manager,
// so nothing above comm puts a text on those connections but through their
// dispatchers.
#include "comm/QMBCCommMsgBase.h"
#include "comm/QMBCExchangeComm.h"
#include "core/QMBCHqDataBuffer.h"

#include <cstdint>
#include <memory>

class QMBCDataSocket;

// A connection manager as the layers above hold it: a client to bind to and
// register with (QMBCCommMsgBase). Every one is a QMBCCommDataManager.
class QMBCConnectionManager : public QMBCCommMsgBase {
public:
    // Connection set-up (the managers' class operations).
    // Creates, each only when missing: g_pComm, g_pExchangeCommManager,
    // g_pExchangeComm (listening to the trade manager),
    // g_pExchangeCommManagerZX, g_pExchangeCommZX (information flag 1,
    // listening to the information manager); makes sure the three host
    // texts exist. Returns 0.
    static int InitAllComm();
    // (Re)connects the quote connection to host (none: g_curHQConnect) and
    // nPort (0: g_nHQPort); with nForce the current session is closed
    // quietly and parked first. Nothing without a host. Returns 0.
    static int InitComm(const char* host, std::int32_t nPort, bool nForce);
    static int InitComm(const char* host, std::int32_t nPort);
    // The same for the trade and the information connection (creating the
    // manager and its dispatcher when missing). The session's connect
    // result: 0 when the socket could not start, 2 when the session already
    // had a socket (a connected record follows after 0.1 s), 1 otherwise; 0
    // when no host is known.
    static int InitExchangeComm(const char* host, std::int32_t nPort, bool nForce);
    static int InitExchangeCommZX(const char* host, std::int32_t nPort, bool nForce);
    // Create the host text when missing; a non-empty host replaces the
    // stored one when nForce is set or the stored one is empty; a port above
    // 0 replaces the stored port. No reconnection. Return 1.
    static int SetHQAddress(const char* host, std::int32_t nPort, bool nForce);
    static int SetJYAddress(const char* host, std::int32_t nPort, bool nForce);
    static int SetZXAddress(const char* host, std::int32_t nPort, bool nForce);
    // Whether a record's socket is the trade connection's current session's
    // or a parked one's (a session's close is told after it was parked).
    static bool IsExchangeSocket(const QMBCDataSocket* pSocket);

private:
    friend class QMBCCommDataManager;
    QMBCConnectionManager() = default;
};

// The quote connection's manager; made by InitAllComm and kept while the
// program runs.
extern std::unique_ptr<QMBCConnectionManager> g_pComm;
// The trade and information reply dispatchers, made with their managers.
extern std::unique_ptr<QMBCExchangeComm> g_pExchangeComm;
extern std::unique_ptr<QMBCExchangeComm> g_pExchangeCommZX;

// The host texts of the quote, trade and information servers; none until
// set or made by InitAllComm.
extern std::unique_ptr<QMBCHqDataBuffer> g_curHQConnect;
extern std::unique_ptr<QMBCHqDataBuffer> g_curJYConnect;
extern std::unique_ptr<QMBCHqDataBuffer> g_curZXConnect;
// The ports; these values at start, replaced from the settings and the
// server lists.
extern std::int32_t g_nHQPort;  // 8001
extern std::int32_t g_nJYPort;  // 7778
extern std::int32_t g_nZXPort;  // 7779
