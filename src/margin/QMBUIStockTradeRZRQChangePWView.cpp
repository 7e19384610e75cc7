/*
 * Adapts the inherited password form to the margin account: flags per password kind, row modes,
 * input checks and reply handling. The fields are emptied only after AcceptReply has accepted the
 * answer, so a refused change can be corrected and sent again.
 */
#include "margin/QMBUIStockTradeRZRQChangePWView.h"

#include "comm/QMBCJyDataParse.h"
#include "platform/ui/OrvMsgBox.h"
#include "trade/QMBUIBaseJYClientList.h"

#include <algorithm>

std::int32_t QMBUIStockTradeRZRQChangePWView::RZRQFlags(std::int32_t nPWType) {
    switch (nPWType) {
    case kTradePW: return kTradeFlags;
    case kFundPW: return kFundFlags;
    case kComPW: return kComFlags;
    default: return 0;
    }
}

int QMBUIStockTradeRZRQChangePWView::RowMode(std::size_t nRow) const {
    constexpr int modes[] = {32, 33, 33, 34};
    // Rows past the fourth reuse its mode: rows 3 and 7 both give 34.
    return modes[std::min<std::size_t>(nRow, 3)];
}

bool QMBUIStockTradeRZRQChangePWView::CheckInputPW() {
    // Only the first problem is reported. The comparison comes last, so an empty repeat is called
    // missing, not different.
    const char* problem = nullptr;
    if (tfOldPW->text().empty())
        problem = kNoOldPW;
    else if (tfNewPW->text().empty())
        problem = kNoNewPW;
    else if (tfAgain->text().empty())
        problem = kNoAgainPW;
    else if (tfAgain->text() != tfNewPW->text())
        problem = kAgainPWDiffers;
    if (!problem) return true;
    OrvMsgBox(problem);
    return false;
}

std::uint32_t QMBUIStockTradeRZRQChangePWView::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) {
    // An error keeps the fields; the base shows it and, for an ended
    // session, asks for the margin logout and login.
    const QMBCJyDataParse* reply = AcceptReply(wParam);
    if (!reply) return 0;
    const std::string message = ReplyShownText(*reply, "ErrorMessage");
    // An accepted reply may carry no text; then no box appears, but the fields are still wiped.
    if (!message.empty()) OrvMsgBox(message.c_str());
    WipeFieldTexts({tfOldPW.get(), tfNewPW.get(), tfAgain.get()});
    return 1;
}

void RegisterRZRQChangePWScreens() {
    QMBUIBaseJYClientList::RegisterTradeScreen(QMBUIStockTradeRZRQChangePWView::kRZRQPageType, [](CGRect frame) {
        return platform::New<QMBUIStockTradeRZRQChangePWView>(frame);
    });
}
