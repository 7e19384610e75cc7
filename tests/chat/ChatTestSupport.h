#pragma once
// What the chat engine's tests share: a launched-free application state
// with the dispatchers made, the login record's fund account set, a fresh
// engine, and replies offered to the information dispatcher as if they had
// come in.
#include "../shell/ShellTestSupport.h"
#include "chat/QMBIMLoginAndUserInfoData.h"
#include "chat/QMBIMUserInfo.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"

#include <string>
#include <vector>

namespace chattest {

inline constexpr char kFund[] = "10880001";

// A reply table: rows of cells, each cell followed by "|", rows by CR LF.
inline std::string table(const std::string& tag, const std::vector<std::vector<std::string>>& rows) {
    std::string text = "<" + tag + ">";
    for (const auto& row : rows) {
        for (const auto& cell : row) text += cell + "|";
        text += "\r\n";
    }
    return text + "</" + tag + ">\r\n";
}

inline void offerInfoReply(const std::string& text) {
    std::string payload = text;
    CommNotifyInfo record = mgrtest::completeRecord(payload);
    g_pExchangeCommZX->OnCommNotify(platform::MsgParam(0), &record);
}

inline std::string bufferText(const QMBCHqDataBuffer& b) {
    return b.IsValid() ? std::string(b.data(), static_cast<std::size_t>(b.GetLength())) : std::string();
}

class ChatEngineTestBase : public shelltest::LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        QMBCCommDataManager::InitAllComm();
        g_ayIMGroudData = std::make_unique<QMBIMUserInfoList>();
        SetRecordField(loginData.fundAccount, kFund);
        engine = QMBIMLoginAndUserInfoData::CreateCommHandle();
    }
    void TearDown() override {
        QMBIMLoginAndUserInfoData::ReleaseCommHandle();
        QMBIMLoginAndUserInfoData::s_refreshContactList = nullptr;
        LaunchTest::TearDown();
    }
    std::string head(int action, int errorNo = 0, std::int32_t key = 0) const {
        std::string text = "Action=" + std::to_string(action) + "\r\nIphoneKey=" +
                           std::to_string(key ? key : engine->GetRequesterKey()) + "\r\nErrorNo=" +
                           std::to_string(errorNo) + "\r\n";
        if (errorNo < 0) text += "ErrorMessage=busy\r\n";
        return text;
    }
    // A login reply with the demo contacts: the user and two advisors.
    void logIn(const std::vector<std::vector<std::string>>& contacts = {
                   {"Me", "client", "880001"}, {"Wang", "advisor", "900101"}, {"Chen", "advisor", "900102"}}) {
        offerInfoReply(head(20) + table("GRID0", contacts));
    }
    // The newest request waiting for the connection; "" when none waits.
    std::string sending() const {
        return engine->m_ayPendingSend.empty() ? std::string() : engine->m_ayPendingSend.back().text;
    }
    // As if the connection had taken what waits.
    void forgetSending() const { engine->m_ayPendingSend.clear(); }
    std::string cursorFile() const { return docs.data() + "Log/IMSystemMsgID.ini"; }

    QMBIMLoginAndUserInfoData* engine = nullptr;
};

}  // namespace chattest
