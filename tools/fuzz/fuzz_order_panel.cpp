// libFuzzer target: any reply of the trade server taken by the stock order
// panel of the buy, sell, funds, quantity and margin pages: the price
// inquiry (name, decimals, the five levels, the accounts with their
// maximum quantities), the holdings as a code list or as the quantity of
// the code in hand, the available funds and the order answers. Every account row of three cells or more gives one account
// with its type and quantity, and every listed holding one line that
// starts with its code.
// Input: byte 0 chooses the page (low three bits) and whether the holdings
// fill the code list (bit 3); the reply follows, addressed to the panel.
#include "FuzzReplySupport.h"
#include "FuzzScreenSupport.h"
#include "core/QMBStringFunctions.h"
#include "shell/QMBUIBaseTextField.h"
#include "trade/QMBUIBaseBuySaleView.h"
#include "trade/TradePages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

namespace {

struct PanelPage {
    std::int32_t page;
    int side;  // 1 buy, 0 sell
};

constexpr PanelPage kPanelPages[] = {
    {3803, 1}, {3804, 0}, {tradepage::kOrderFundsPage, 1}, {tradepage::kMarginStockReturn, 0},
    {4601, 1}, {4602, 0},
};

std::size_t accountRows(const QMBCJyDataParse& reply) {
    std::size_t n = 0;
    for (std::size_t i = 1; i < reply.m_ayRetGrid.size(); ++i) n += reply.m_ayRetGrid[i].size() >= 3 ? 1 : 0;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzscreen::Harness& h = fuzzscreen::harness();
    if (size < 1 || size > 1 << 14) return 0;
    QMBCJyDataParse reply;
    if (!fuzzreply::parseAsReply(data + 1, size - 1, reply)) return 0;
    const PanelPage& page = kPanelPages[(data[0] & 7) % std::size(kPanelPages)];
    {
        const auto panel = platform::New<QMBUIBaseBuySaleView>(CGRectMake(0, 0, QMBUIBaseBuySaleView::kPanelWidth, 335));
        h.window->addSubview(panel);
        panel->setPageType(page.page);
        panel->setM_nBS(page.side);
        panel->tfCode()->setText("600000");
        panel->m_DatePickertype = (data[0] & 8) ? 1 : 0;
        fuzzscreen::addressTo(reply, panel->GetRequesterKey());
        panel->OnCommNotify(platform::MsgParam(&reply), nullptr);

        const bool inquiry = reply.IsAction("150") || reply.IsAction("151") || reply.IsAction("428") ||
                             reply.IsAction("429");
        const auto code = reply.GetByName("StockCode");
        if (inquiry && reply.m_ayMap.GetCount() > 0 && reply.GetErrorNo() >= 0 && code &&
            QMBBufferText(*code) == "600000" && panel->pickerData.size() != accountRows(reply))
            std::abort();
        if (panel->pickerType.size() != panel->pickerData.size() || panel->pickerStockNum.size() != panel->pickerData.size())
            std::abort();
        if (panel->pickerStockName.size() != panel->pickerStockCode.size()) std::abort();
        for (std::size_t i = 0; i < panel->pickerStockCode.size(); ++i)
            if (panel->pickerStockName[i].compare(0, panel->pickerStockCode[i].size(), panel->pickerStockCode[i]) != 0)
                std::abort();
        panel->removeFromSuperview();
    }
    h.settle();
    return 0;
}
