#include "chat/QMBIMLoginAndUserInfoData.h"

std::unique_ptr<QMBIMLoginAndUserInfoData> g_pIMCommHandle;

void QMBIMLoginAndUserInfoData::EndTimer(int nMode) {
    (void)nMode;
    m_nQuestionTimer.invalidate();
    m_nWakeupTimer.invalidate();
}

void QMBIMLoginAndUserInfoData::OnTradeLoginOut(int nFlag) {
    (void)nFlag;
    EndTimer(0);
    m_bLogin = false;
}
