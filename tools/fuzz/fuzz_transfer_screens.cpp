// libFuzzer target: any reply of the trade server taken by the transfer
// and margin screens the trading workspace makes by page: the bank
// transfers with the available amounts of the fund accounts, the margin
// transfers with the most that may move, the transfer between fund
// accounts with its account list, the direct repayment's debts by
// currency and the collateral transfer. Every listed fund account has its
// currency, and every repayment currency its row.
// Input: byte 0 chooses the page; the reply follows, addressed to the
// screen. The bank model holds a fixed bank table, as after a login.
#include "FuzzReplySupport.h"
#include "FuzzScreenSupport.h"
#include "shell/TradeLoginHooks.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "transfer/QMBCardBankTransform.h"
#include "transfer/QMBUIFundTransform.h"
#include "transfer/QMBUIStockBankCardTrans.h"
#include "margin/QMBUIStockRZRQFundReturnView.h"
#include "margin/MarginShellHooks.h"
#include "transfer/TransferShellHooks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr std::uint32_t kTransferPages[] = {3808, 3809, 3811, 3815, 3817, 3818, 3820, 4630, 4631,
                                            kFundExchangePage, 4608, 4610};

// The bank table of a stock and a margin login.
constexpr char kTransferBankTable[] =
    "Action=100\r\nErrorNo=0\r\nFundAccount=F001\r\n"
    "<GRID0>bankcode|bankname|moneytype|moneyname|flag|\r\n"
    "0102|ICBC|RMB|CNY|35|\r\n0103|CCB|USD|USD|2|\r\n</GRID0>\r\n";

// The bank models refilled from the table, as every login does.
void fillBankModels() {
    QMBCJyDataParse table;
    fuzzreply::parseAsReply(reinterpret_cast<const std::uint8_t*>(kTransferBankTable), sizeof kTransferBankTable - 1,
                            table);
    for (const char* type : {"Stock", "RZRQ"}) {
        QMBBankHandOver dict;
        dict.JYDataParse = &table;
        dict.LoginAccount = "10086";
        dict.LoginPassword = "trade1";
        dict.LoginType = type;
        QMBCardBankTransform::SaveBankToDealerInfo(&dict);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzscreen::Harness& h = fuzzscreen::harness();
    static const bool pages = [] {
        InstallTransferShellHooks();
        InstallMarginShellHooks();
        return true;
    }();
    (void)pages;
    if (size < 1 || size > 1 << 14) return 0;
    QMBCJyDataParse reply;
    if (!fuzzreply::parseAsReply(data + 1, size - 1, reply)) return 0;
    fillBankModels();
    {
        const std::uint32_t page = kTransferPages[data[0] % std::size(kTransferPages)];
        const std::shared_ptr<QMBUIBaseTradeView> screen =
            QMBUIBaseJYClientList::GetBaseSearchView(page, CGRectMake(0, 0, 1024, 335));
        if (!screen) std::abort();
        h.window->addSubview(screen);
        // The screens that ask for the available amounts do so at once.
        h.loop.advance(QMBUIStockBankCardTrans::kQueryDelay);
        fuzzscreen::addressTo(reply, screen->GetRequesterKey());
        screen->OnCommNotify(platform::MsgParam(&reply), nullptr);
        h.loop.advance(QMBUIStockBankCardTrans::kQueryDelay);

        if (const auto* exchange = dynamic_cast<QMBUIFundTransformExchange*>(screen.get());
            exchange && exchange->m_ayAccount.size() != exchange->m_ayMoney.size())
            std::abort();
        if (const auto* repay = dynamic_cast<QMBUIStockRZRQFundReturnView*>(screen.get());
            repay && repay->pickerData.size() > repay->m_ayGridData.size())
            std::abort();
        screen->removeFromSuperview();
    }
    h.settle();
    return 0;
}
