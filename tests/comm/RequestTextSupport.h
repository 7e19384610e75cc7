#pragma once
// Shared set-up of the request-text tests: a known session record and device,
// the headers those give, the splitting of a request into its lines, and a
// trade or information dispatcher that records what it is asked to send.
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/QMBUIDeviceIPAddress.h"
#include "core/DeviceIdentifier.h"
#include "probes/MoneyRequestProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace reqtest {

constexpr std::int32_t kKey = 7001;

inline std::string textOf(const QMBCHqDataBuffer& buffer) {
    if (!buffer.IsValid() || buffer.size() <= 0) return {};
    return std::string(buffer.data(), static_cast<std::size_t>(buffer.size()));
}

// A money writer as a writer of a plain buffer: what it wrote, for a request
// made for key (the records' own), lands there.
inline std::function<std::int32_t(QMBCHqDataBuffer*)> money(std::function<std::int32_t(QMBMoneyRequest*)> write,
                                                            std::int32_t key = kKey) {
    return [write = std::move(write), key](QMBCHqDataBuffer* buffer) {
        QMBMoneyRequest request(key);
        const std::int32_t length = write(&request);
        const std::string text = QMBMoneyRequestProbe::Text(request);
        if (buffer && !text.empty()) buffer->AddStr(text.data(), static_cast<std::int32_t>(text.size()));
        return length;
    };
}

inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Splits a request text into its lines; every line must end in CR LF.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text does not end in CR LF: " << text.substr(pos);
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// The device lines ending a header, as the fixtures below set the device up;
// "mac=" only when this machine has an address.
inline std::vector<std::string> deviceLines() {
    std::vector<std::string> lines = {"IMEI=UDID-0001", "phonekind=iPad", "phonever=8.1", "mobilekind=ipad"};
    const std::optional<std::string> mac = QMBUIDeviceIPAddress::GetDeviceMACInfoEx();
    if (mac && !mac->empty()) lines.push_back("mac=" + *mac);
    return lines;
}

// The ordinary header (mode 16) of the first request after start-up, slot 3.
inline std::string ordinaryHeader(std::int32_t key = kKey, const char* reqno = "Reqno=13") {
    std::vector<std::string> lines = {"mobilecode=13800138000", "CheckKEY=CK9", "MobileType=3", "Token=TOK1",
                                      "IphoneKey=" + std::to_string(key), "ZLib=3", reqno, "from=qmb.vqpl.ipad"};
    for (const std::string& line : deviceLines()) lines.push_back(line);
    return joinLines(lines);
}

// The information header: no token, number, device or mac lines.
inline std::string infoHeader(std::int32_t key = kKey) {
    return joinLines({"DeviceType=0", "mobilecode=13800138000", "CheckKEY=CK9", "MobileType=3",
                      "from=qmb.vqpl.ipad", "IphoneKey=" + std::to_string(key), "ZLib=3"});
}

// A dispatcher whose sends are recorded; it answers 1 unless told to fail.
class RecordingDispatcher : public QMBCExchangeComm {
public:
    // A connected session stands behind it unless the test leaves it to its
    // manager's session: what it is offered it answers.
    SendReadiness Readiness() override { return readiness ? *readiness : QMBCExchangeComm::Readiness(); }
    // Both roads end here; the plain one has refused a money action before.
    int Transmit(const char* pData, std::int32_t cbBuffer, const QMBMoneyPass* pass) override {
        sent.emplace_back(pData, static_cast<std::size_t>(cbBuffer));
        passed.push_back(pass != nullptr);
        return answer;
    }
    std::vector<std::string> sent;
    // Whether each went with the money road's pass.
    std::vector<bool> passed;
    int answer = 1;
    std::optional<SendReadiness> readiness = SendReadiness::Now;
};

// A known session record (version 1.02.038, mobilecode 13800138000, check
// key CK9, activation code AC7, trade token TOK1, margin token XYT2, device
// type 3, slot 3) and device, the request counter back at start-up; all put
// back afterwards.
class SessionRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedRecord = *g_pJYLoginData;
        m_savedUdid = GetSysUDID();
        if (const char* version = std::getenv("QMB_SYSTEM_VERSION")) m_savedVersion = version;
        setenv("QMB_SYSTEM_VERSION", "8.1", 1);
        fillRecord();
        SetSysUDID("UDID-0001");
        QMBExchangeDealRequest::m_nOpenAutoRegist = 0;
        QMBExchangeDealRequest::ResetWriterState(0);
    }

    void TearDown() override {
        *g_pJYLoginData = m_savedRecord;
        SetSysUDID(m_savedUdid);
        if (m_savedVersion)
            setenv("QMB_SYSTEM_VERSION", m_savedVersion->c_str(), 1);
        else
            unsetenv("QMB_SYSTEM_VERSION");
        QMBExchangeDealRequest::m_nOpenAutoRegist = 0;
        QMBExchangeDealRequest::ResetWriterState(0);
    }

    static void fillRecord() {
        std::memset(g_pJYLoginData, 0, sizeof(JYServiceLoginData));
        JYServiceLoginData& r = *g_pJYLoginData;
        JYServiceLoginData::CopyField(r.m_version, "1.02.038");
        JYServiceLoginData::CopyField(r.m_mobilecode, "13800138000");
        JYServiceLoginData::CopyField(r.m_checkKey, "CK9");
        JYServiceLoginData::CopyField(r.m_activeCode, "AC7");
        JYServiceLoginData::CopyField(r.m_token, "TOK1");
        JYServiceLoginData::CopyField(r.m_xyToken, "XYT2");
        r.m_nMobileType = 3;
        r.m_nSlot = 3;
    }

private:
    JYServiceLoginData m_savedRecord{};
    std::string m_savedUdid;
    std::optional<std::string> m_savedVersion;
};

// The session record fixture; the dispatchers are put aside and restored
// afterwards.
class RequestTextTest : public SessionRecordTest {
protected:
    void SetUp() override {
        SessionRecordTest::SetUp();
        m_savedTrade = std::move(g_pExchangeComm);
        m_savedInfo = std::move(g_pExchangeCommZX);
    }

    void TearDown() override {
        g_pExchangeComm = std::move(m_savedTrade);
        g_pExchangeCommZX = std::move(m_savedInfo);
        SessionRecordTest::TearDown();
    }

    // Installs recording dispatchers for the trade and information connections.
    RecordingDispatcher* recordTrade() {
        auto dispatcher = std::make_unique<RecordingDispatcher>();
        RecordingDispatcher* raw = dispatcher.get();
        g_pExchangeComm = std::move(dispatcher);
        return raw;
    }
    RecordingDispatcher* recordInfo() {
        auto dispatcher = std::make_unique<RecordingDispatcher>();
        dispatcher->m_nIsInfoComm = 1;
        RecordingDispatcher* raw = dispatcher.get();
        g_pExchangeCommZX = std::move(dispatcher);
        return raw;
    }

private:
    std::unique_ptr<QMBCExchangeComm> m_savedTrade;
    std::unique_ptr<QMBCExchangeComm> m_savedInfo;
};

}  // namespace reqtest
