// libFuzzer target: any reply of the chat service taken by the chat engine,
// first as its login reply (Action 20), then as a poll reply (Action 21):
// the contacts, the chat rows waiting for their conversation, the system
// messages and the cursor, then the waiting messages shown in a
// transcript. Every contact comes from a row of three cells or more,
// every chat row of three cells waits once (but for the oldest of uins
// without a contact beyond their bound) and every system row of six
// counts once, unless the reply names the cursor already held; a message's text keeps no 0x03 byte (its partner and time
// are kept as sent).
// Input: byte 0 chooses the talk target (0 to 2, or none); the reply
// follows, addressed to the engine.
#include "FuzzReplySupport.h"
#include "FuzzScreenSupport.h"
#include "chat/QMBIMLoginAndUserInfoData.h"
#include "chat/QMBIMRecords.h"
#include "chat/QMBIMUserInfo.h"
#include "chat/QMBUITalkViews.h"
#include "comm/JYServiceLoginData.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBStringFunctions.h"
#include "news/QMBManagerZXLoadFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::size_t rowsOf(const QMBCJyDataParse& reply, const char* table, std::size_t cells) {
    std::size_t n = 0;
    if (const auto grid = reply.GetGirdDataByName(table))
        for (const QMBJyGridRow& row : *grid) n += row.size() >= cells ? 1 : 0;
    return n;
}

void offer(QMBIMLoginAndUserInfoData& engine, QMBCJyDataParse& reply, const char* action) {
    reply.m_ayMap.SetAt("ACTION", std::make_shared<QMBCHqDataBuffer>(action));
    fuzzscreen::addressTo(reply, engine.GetRequesterKey());
    engine.OnCommNotify(platform::MsgParam(&reply), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzscreen::Harness& h = fuzzscreen::harness();
    // The demo account's trade login, as the chat asks after it.
    static const bool loggedIn = [] {
        JYServiceLoginData& login = *g_pJYLoginData;
        JYServiceLoginData::CopyField(login.m_mobilecode, "13800138000");
        JYServiceLoginData::CopyField(login.m_checkKey, "CK9");
        JYServiceLoginData::CopyField(login.m_token, "TRADETOKEN");
        SetRecordField(loginData.fundAccount, "10880001");
        return true;
    }();
    (void)loggedIn;
    if (size < 1 || size > 1 << 14) return 0;
    QMBCJyDataParse reply;
    if (!fuzzreply::parseAsReply(data + 1, size - 1, reply)) return 0;
    // Each input starts without a cursor: one input's cursor, kept in its
    // file, would otherwise hide the next input's system messages.
    std::remove((std::string(QMBBufferText(QMBManagerZXLoadFiles::GetTemporaryDirectory())) +
                 QMBIMLoginAndUserInfoData::kCursorFile)
                    .c_str());
    {
        QMBIMLoginAndUserInfoData& engine = *QMBIMLoginAndUserInfoData::CreateCommHandle();
        const bool failed = reply.GetErrorNo() < 0;
        offer(engine, reply, "20");
        if (!failed && (!g_ayIMGroudData || g_ayIMGroudData->size() != rowsOf(reply, "<GRID0>", 3))) std::abort();

        const int target = data[0] % 4;
        if (target < 3 && g_ayIMGroudData && static_cast<std::size_t>(target) < g_ayIMGroudData->size())
            engine.SetCurrentTalkUIN(std::string(QMBBufferText((*g_ayIMGroudData)[target]->m_strUin)));
        const std::size_t waiting = engine.m_QMBIMWakeupUser.size();
        const std::size_t shown = engine.m_ayShowMsg.size();
        offer(engine, reply, "21");
        if (!failed) {
            // Every row is kept, but for the oldest of uins without a contact beyond the bound.
            const std::size_t rows = waiting + rowsOf(reply, "<GRID1>", 3);
            const std::size_t now = engine.m_QMBIMWakeupUser.size();
            if (engine.StrayPendingCount() > QMBIMLoginAndUserInfoData::kMaxStrayPending) std::abort();
            if (now > rows || (now < rows && engine.StrayPendingCount() != QMBIMLoginAndUserInfoData::kMaxStrayPending))
                std::abort();
            // System rows are taken whole, or not at all when the reply names
            // the cursor already held (it brings only what was taken).
            const std::size_t system = engine.m_ayShowMsg.size();
            const bool taken = system == shown + rowsOf(reply, "<GRID0>", 6);
            if (!taken && (system != shown || !reply.GetByName("Price"))) std::abort();
        }

        const auto transcript = platform::New<QMBUITalkView>(CGRectMake(0, 0, 600, 400));
        for (const auto& message : engine.m_QMBIMWakeupUser) {
            if (!message || !message->m_pData) std::abort();
            if (message->m_pData->m_strDetail.find('\x03') != std::string::npos) std::abort();
            transcript->AddTalkingMsg(message->m_pData->GetShowString());
        }
        QMBIMLoginAndUserInfoData::ReleaseCommHandle();
    }
    g_ayIMGroudData.reset();
    h.settle();
    return 0;
}
