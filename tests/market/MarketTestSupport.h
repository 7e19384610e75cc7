#pragma once
// Helpers of the code-table tests: a fresh home with the market globals of
// a new process, a connection manager that keeps what it is asked to send,
// answer payloads laid out by hand from the test server's market, and the
// debug log.
#include "comm/QMBCCommMsgBase.h"
#include "core/FreshDocuments.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBStockTypeEx.h"
#include "platform/AlertPresenter.h"
#include "platform/ui/UIAlertView.h"
#include "support/TestSupport.h"
#include "testserver/QuoteMarket.h"
#include "testserver/Wire.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace markettest {

using testserver::MarketBlockData;
using testserver::QuoteMarket;

// Records the packets a client hands it, as the quote connection manager
// would take them.
class SendRecorder : public QMBCCommMsgBase {
public:
    int SendData(const char* pData, std::int32_t nLen) override {
        sent.emplace_back(pData, static_cast<std::size_t>(nLen));
        return 1;
    }
    std::vector<std::string> ofType(std::uint16_t type) const {
        std::vector<std::string> out;
        for (const std::string& p : sent)
            if (p.size() >= 2 && testserver::readU16(p, 0) == type) out.push_back(p);
        return out;
    }
    std::vector<std::string> sent;
};

// A new process's market globals in a fresh home, alerts recorded; the
// loader is g_pDealInitStock, bound to the recorder.
class MarketHome {
public:
    MarketHome() {
        platform::setAlertPresenter(&alerts);
        g_pSystermConfig.reset();
        g_pStockTypeEx = std::make_unique<QMBStockTypeEx>();
        g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
        g_pDealInitStock->SetCommDataManager(&manager);
        g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
        g_pDefStyle->m_nDebugInfo = 1;
    }
    ~MarketHome() {
        g_pDealInitStock.reset();
        g_pStockTypeEx.reset();
        g_pSystermConfig.reset();
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        platform::setAlertPresenter(nullptr);
    }
    QMBCDealInitStock& loader() { return *g_pDealInitStock; }
    // A configuration of its own, for the market lists.
    QMBCSystermConfig& config() {
        if (!g_pSystermConfig) g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        return *g_pSystermConfig;
    }
    std::string log() const { return testsupport::readFile(home.data() + "Log/QMBlog.dat"); }
    std::string setting(const std::string& name) const { return home.data() + "Setting/" + name; }
    std::string block(const std::string& name) const { return home.data() + "Block/" + name; }
    std::vector<std::string> alertMessages() const {
        std::vector<std::string> out;
        for (const auto& shown : alerts.alerts()) out.push_back(shown.content.message);
        return out;
    }

    FreshDocuments home;
    testsupport::ScopedVirtualRunLoop loop;
    platform::RecordingAlertPresenter alerts;
    SendRecorder manager;
};

inline std::string le16(std::uint16_t v) {
    std::string out;
    testserver::appendU16(out, v);
    return out;
}
inline std::string le32(std::uint32_t v) {
    std::string out;
    testserver::appendI32(out, static_cast<std::int32_t>(v));
    return out;
}

// An answer head: type, index 0, operator 0, key, no private key.
inline std::string answerHead(std::uint16_t type, std::int32_t key = 0) {
    return le16(type) + std::string(2, '\0') + le32(static_cast<std::uint32_t>(key)) + std::string(8, '\0');
}

// An HQ_INIT_DATA answer carrying the blocks' bytes.
inline std::string initAnswer(const std::vector<std::string>& blocks, std::int16_t count = -1) {
    std::string out = answerHead(0x0101) + le16(static_cast<std::uint16_t>(count < 0 ? blocks.size() : count)) + le16(0);
    for (const std::string& b : blocks) out += b;
    return out;
}

// An INITInfo.dat of the blocks.
inline std::string initInfoFile(const std::vector<std::string>& blocks) {
    std::string out;
    for (const std::string& b : blocks) out += le32(static_cast<std::uint32_t>(b.size())) + b;
    return out;
}

// Hands a complete answer to the loader as the connection manager would.
inline void deliver(CCommMsg& listener, std::string payload) {
    CommNotifyInfo info;
    info.m_nMsgType = 33;
    info.m_nEvent = COMM_EVENT_RECEIVE;
    info.m_nStage = COMM_STAGE_COMPLETE;
    info.m_nTotal = static_cast<std::int32_t>(payload.size());
    info.m_nSoFar = info.m_nTotal;
    info.m_pData = payload.data();
    listener.OnCommNotify(platform::MsgParam(0), &info);
}

inline void event(CCommMsg& listener, std::int32_t evt, std::int32_t stage = 0) {
    CommNotifyInfo info;
    info.m_nEvent = evt;
    info.m_nStage = stage;
    listener.OnCommNotify(platform::MsgParam(0), &info);
}

inline std::string text(const QMBCHqDataBuffer& b) { return std::string(QMBBufferText(b)); }

// Market types of the held blocks, in order.
inline std::vector<std::uint16_t> heldTypes(const QMBCDealInitStock& loader) {
    std::vector<std::uint16_t> out;
    for (const QMBCHqDataBuffer& b : loader.m_pObjList)
        if (auto view = QMBCDealInitStock::GetOneMarketData(&b)) out.push_back(view->marketType);
    return out;
}

inline CodeInfo code(std::uint16_t type, const char* text) {
    CodeInfo c {};
    c.m_cCodeType = type;
    std::memcpy(c.m_cCode, text, std::min<std::size_t>(6, std::strlen(text)));
    return c;
}

}  // namespace markettest
