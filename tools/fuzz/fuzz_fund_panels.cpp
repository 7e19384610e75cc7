// libFuzzer target: any reply of the trade server taken by the fund order
// panels (over the counter and exchange-listed: the fund look-up with its
// company, the shares, the shareholder accounts, the available money and
// the order answers), the dividend-mode panel, the plan form (the fund's
// look-up and the money it may use) and the portfolio subscription form
// (the components, the companies without a fund account, the funds'
// details, the account openings and the purchase answers).
// Input: byte 0 chooses the panel (low three bits); the reply follows,
// addressed to the panel.
#include "FuzzReplySupport.h"
#include "FuzzScreenSupport.h"
#include "funds/QMBUIFundBaseINView.h"
#include "funds/QMBUIFundBaseOUTView.h"
#include "funds/QMBUIFundPHTypeChangeView.h"
#include "funds/VQJJExtendDingTouTradeView.h"
#include "funds/VQJJExtendZuHeApplyView.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using MakeFundPanel = std::function<std::shared_ptr<QMBUIBaseTradeView>()>;

template <class Panel>
MakeFundPanel fundPanelOf(double width, double height) {
    return [width, height] { return platform::New<Panel>(CGRectMake(0, 0, width, height)); };
}

const std::vector<MakeFundPanel>& fundPanels() {
    static const std::vector<MakeFundPanel> panels = {
        fundPanelOf<QMBUIFundBaseOUTView>(439, 335),
        fundPanelOf<QMBUIFundBaseOUTShenGouView>(439, 335),
        fundPanelOf<QMBUIFundBaseOUTShuHuiView>(439, 335),
        fundPanelOf<QMBUIFundBaseINView>(439, 335),
        fundPanelOf<QMBUIFundBaseINShuHuiView>(439, 335),
        fundPanelOf<QMBUIFundBasePHTypeChangeView>(439, 335),
        fundPanelOf<VQJJExtendDingTouTradeApplyView>(VQJJExtendDingTouTradeView::kFormWidth,
                                                     VQJJExtendDingTouTradeView::kFormHeight),
        fundPanelOf<VQJJExtendZuHeTradeView>(VQJJExtendZuHeApplyView::kFormWidth, VQJJExtendZuHeApplyView::kFormHeight),
    };
    return panels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzscreen::Harness& h = fuzzscreen::harness();
    if (size < 1 || size > 1 << 14) return 0;
    QMBCJyDataParse reply;
    if (!fuzzreply::parseAsReply(data + 1, size - 1, reply)) return 0;
    {
        const std::shared_ptr<QMBUIBaseTradeView> panel = fundPanels()[(data[0] & 7) % fundPanels().size()]();
        h.window->addSubview(panel);
        fuzzscreen::addressTo(reply, panel->GetRequesterKey());
        panel->OnCommNotify(platform::MsgParam(&reply), nullptr);
        // What the reply started (the next look-up step) runs too.
        h.loop.advance(1);
        panel->removeFromSuperview();
    }
    h.settle();
    return 0;
}
