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
#include "shell/GlobalObjects.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <string>

class ConfigHome {
public:
    // Each test starts with the globals of a new process (the test main
    // resets them); they are reset again as the home goes.
    ConfigHome() { platform::setCredentialStore(&m_store); }
    ~ConfigHome() {
        ResetGlobalObjects();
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
    FreshDocuments m_docs;
    platform::MemoryCredentialStore m_store;
};

// The text of a buffer; "" for an empty one.
inline std::string textOf(const QMBCHqDataBuffer& buffer) {
    return buffer.IsValid() ? std::string(buffer.data(), std::size_t(buffer.GetLength())) : std::string();
}

inline std::string hostText(const std::unique_ptr<QMBCHqDataBuffer>& host) {
    return host ? textOf(*host) : std::string();
}
