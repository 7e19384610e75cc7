#pragma once
// A fresh device for the configuration tests: new Documents and bundle
// folders, a memory credential store, and the process-wide configuration,
// server-list, login and connection state as a new process has it.
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeCipher.h"
#include "core/FreshDocuments.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "platform/MemoryCredentialStore.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <string>

class ConfigHome {
public:
    ConfigHome() {
        platform::setCredentialStore(&m_store);
        resetProcessState();
    }
    ~ConfigHome() {
        resetProcessState();
        platform::setCredentialStore(nullptr);
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

    platform::MemoryCredentialStore& store() { return m_store; }

    // "Systerm.cfg" in the data folder.
    std::string systermCfg() const { return m_docs.data() + "Config/Systerm.cfg"; }
    std::string readSystermCfg() const {
        return std::filesystem::exists(systermCfg()) ? testsupport::readFile(systermCfg()) : std::string();
    }
    void writeSystermCfg(const std::string& text) const {
        std::filesystem::create_directories(m_docs.data() + "Config");
        testsupport::writeFile(systermCfg(), text);
    }
    std::string documents() const { return m_docs.documents(); }

    // Writes the settings file into this test's bundle (none: no file) and
    // loads it into a new g_pSystermConfig, as the start-up does.
    QMBCSystermConfig& loadSettings(const std::string* ini) {
        const std::string path = m_docs.bundle() + "QMBSystermSetting.ini";
        if (ini) testsupport::writeFile(path, *ini);
        QMBCSystermConfig::ResetLoadedFlag();
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        const QMBCHqDataBuffer buffer(path.c_str());
        g_pSystermConfig->InitPath(&buffer);
        return *g_pSystermConfig;
    }
    QMBCSystermConfig& loadSettings(const std::string& ini) { return loadSettings(&ini); }

private:
    static void resetProcessState() {
        QMBCSystermConfig::ResetLoadedFlag();
        g_pSystermConfig.reset();
        QMBServerListDeal::ReleaseAllData();
        g_nJYLoginFlag = 0;
        g_nOpenSelect = g_nFixJYAddrIndex = g_nFixHQAddrIndex = g_nFixJYPortIndex = 0;
        g_nFixHQPortIndex = g_nFixZXAddrIndex = g_nFixZXPortIndex = 0;
        g_curHQConnect.reset();
        g_curJYConnect.reset();
        g_curZXConnect.reset();
        g_nHQPort = 8001;
        g_nJYPort = 7778;
        g_nZXPort = 7779;
        *g_pJYLoginData = JYServiceLoginData{};
        SetTradeCipherKey("");
        QMBExchangeDealRequest::m_nOpenAutoRegist = 0;
    }

    FreshDocuments m_docs;
    platform::MemoryCredentialStore m_store;
};

// The text of a buffer; "" for an empty one.
inline std::string textOf(const QMBCHqDataBuffer& buffer) {
    return buffer.IsValid() ? std::string(buffer.m_lpszBuffer, std::size_t(buffer.GetLength())) : std::string();
}

inline std::string hostText(const std::unique_ptr<QMBCHqDataBuffer>& host) {
    return host ? textOf(*host) : std::string();
}
