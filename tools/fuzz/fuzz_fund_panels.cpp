// libFuzzer target: any reply of the trade server taken by the fund order
// panels (over the counter and exchange-listed: the fund look-up with its
// company, the shares, the shareholder accounts, the available money and
// the order answers), the dividend-mode panel, the plan form (the fund's
// look-up and the money it may use) and the portfolio subscription form
// (the components, the companies without a fund account, the funds'
// details, the account openings and the purchase answers).
// Input: byte 0 chooses the panel (low three bits) and, with bit 3 set on a
// panel that looks funds up, answers the look-up the panel has just sent
// (each goes out under a key of its own); the reply follows, addressed to
// the panel or to that look-up.
#include "FuzzReplySupport.h"
#include "FuzzScreenSupport.h"
#include "funds/QMBUIFundBaseINView.h"
#include "funds/QMBUIFundBaseOUTView.h"
#include "funds/QMBUIFundPHTypeChangeView.h"
#include "funds/VQJJExtendDingTouTradeView.h"
#include "funds/VQJJExtendZuHeApplyView.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t kAnswerLookupBit = 0x08;
constexpr const char* kLookupCode = "000001";

using MakeFundPanel = std::function<std::shared_ptr<QMBUIBaseTradeView>()>;
// Has the panel send a fund look-up; none for a panel without one.
using LookUp = std::function<void(QMBUIBaseTradeView&)>;

struct FundPanel {
    MakeFundPanel make;
    LookUp lookUp;
};

template <class Panel>
MakeFundPanel fundPanelOf(double width, double height) {
    return [width, height] { return platform::New<Panel>(CGRectMake(0, 0, width, height)); };
}

template <class Panel>
void lookUpOrderFund(QMBUIBaseTradeView& view) {
    auto& panel = dynamic_cast<Panel&>(view);
    panel.m_ntfCode()->setText(kLookupCode);
    panel.OnInquireFundCode();
}

void lookUpDividendFund(QMBUIBaseTradeView& view) {
    dynamic_cast<QMBUIFundBasePHTypeChangeView&>(view).setM_nsCode(kLookupCode);
}

// The requester key of the request waiting to go out; 0 for none.
std::int32_t pendingKey(const QMBUIBaseTradeView& view) {
    const std::string text(view.m_strSending.data() ? view.m_strSending.data() : "",
                           static_cast<std::size_t>(std::max(view.m_strSending.GetLength(), 0)));
    const std::size_t at = text.find("\r\nIphoneKey=");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 12);
}

const std::vector<FundPanel>& fundPanels() {
    static const std::vector<FundPanel> panels = {
        {fundPanelOf<QMBUIFundBaseOUTView>(439, 335), lookUpOrderFund<QMBUIFundBaseOUTView>},
        {fundPanelOf<QMBUIFundBaseOUTShenGouView>(439, 335), lookUpOrderFund<QMBUIFundBaseOUTView>},
        {fundPanelOf<QMBUIFundBaseOUTShuHuiView>(439, 335), lookUpOrderFund<QMBUIFundBaseOUTView>},
        {fundPanelOf<QMBUIFundBaseINView>(439, 335), {}},
        {fundPanelOf<QMBUIFundBaseINShuHuiView>(439, 335), {}},
        {fundPanelOf<QMBUIFundBasePHTypeChangeView>(439, 335), lookUpDividendFund},
        {fundPanelOf<VQJJExtendDingTouTradeApplyView>(VQJJExtendDingTouTradeView::kFormWidth,
                                                      VQJJExtendDingTouTradeView::kFormHeight),
         lookUpOrderFund<VQJJExtendDingTouTradeView>},
        {fundPanelOf<VQJJExtendZuHeTradeView>(VQJJExtendZuHeApplyView::kFormWidth, VQJJExtendZuHeApplyView::kFormHeight),
         {}},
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
        const FundPanel& chosen = fundPanels()[(data[0] & 7) % fundPanels().size()];
        const std::shared_ptr<QMBUIBaseTradeView> panel = chosen.make();
        h.window->addSubview(panel);
        std::int32_t key = panel->GetRequesterKey();
        if ((data[0] & kAnswerLookupBit) && chosen.lookUp) {
            chosen.lookUp(*panel);
            if (const std::int32_t lookup = pendingKey(*panel)) key = lookup;
        }
        fuzzscreen::addressTo(reply, key);
        panel->OnCommNotify(platform::MsgParam(&reply), nullptr);
        // What the reply started (the next look-up step) runs too.
        h.loop.advance(1);
        panel->removeFromSuperview();
    }
    h.settle();
    return 0;
}
