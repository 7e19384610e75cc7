#pragma once
// The margin account's password change (page 4635): the stock account's
// form with the margin rules. The trade password goes out with flags 0x400,
// the fund password (when the password-change list is on) with 0x800, both
// as "Action=432" under the margin header; the communication password with
// 0xFF00 as "Action=205", under the margin header too. Only the four input
// checks apply, and a changed password ends no session: the fields empty.
#include "trade/QMBUIStockTradeChangePWView.h"
#include "trade/TradePages.h"

class QMBUIStockTradeRZRQChangePWView : public QMBUIStockTradeChangePWView {
public:
    static constexpr std::int32_t kRZRQPageType = tradepage::kMarginPassword;
    static constexpr std::int32_t kTradeFlags = 0x400;
    static constexpr std::int32_t kFundFlags = 0x800;
    static constexpr std::int32_t kComFlags = 0xFF00;

    bool CheckInputPW() override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    static std::int32_t RZRQFlags(std::int32_t nPWType);

protected:
    std::int32_t FlagsOfKind(std::int32_t nPWType) const override { return RZRQFlags(nPWType); }
    int RowMode(std::size_t nRow) const override;
    bool HasToolBarOk() const override { return true; }
    bool KindButtonCoversField() const override { return true; }
};

// Registers page 4635 with the trading workspace's page factory.
void RegisterRZRQChangePWScreens();
