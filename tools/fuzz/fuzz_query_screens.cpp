// libFuzzer target: any reply of a paged trade query as the query screens
// of the trading, fund and transfer menus take it: the column numbers of a
// first page, the titles and rows with each query's cell rules, the texts
// the grid shows (the fund portfolio list's words included), every row
// tapped, and the grid drawn. A screen shows as many rows as its query
// kept, each as wide as the shown titles, with one first-column text a row
// (one "查无记录!" without rows); a tapped row hands over its own code cell.
// Input: byte 0 chooses the screen (low four bits), whether the reply is
// then read again as a later page (bit 4), whether only fund codes stay
// (bit 5) and whether the grid is drawn (bit 6, which costs most of a run);
// the reply follows, addressed to the screen's query.
#include "FuzzReplySupport.h"
#include "FuzzScreenSupport.h"
#include "core/QMBCSystermConfig.h"
#include "funds/FundQueryScreens.h"
#include "funds/QMBUIFundOpenAccountView.h"
#include "funds/VQJJExtendDingTouQueryApplyView.h"
#include "funds/VQJJExtendDingTouSearchFundView.h"
#include "funds/VQJJExtendZuHeListView.h"
#include "platform/ui/QtViews.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "trade/StockQueryScreens.h"
#include "margin/MarginQueryScreens.h"
#include "transfer/QMBUIFundTransform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kFilteredPage = 4016;

struct ScreenKind {
    std::int32_t page;
    std::function<std::shared_ptr<QMBUIBaseSearchView>(CGRect)> make;
};

template <class Screen>
ScreenKind screenOf(std::int32_t page) {
    return {page, [](CGRect frame) { return platform::New<Screen>(frame); }};
}

const std::vector<ScreenKind>& screenKinds() {
    static const std::vector<ScreenKind> kinds = {
        screenOf<QMBUISearchStockView>(QMBUISearchStockView::kPageType),
        screenOf<QMBUISearchDRWTView>(QMBUISearchDRWTView::kPageType),
        screenOf<QMBUISearchWithdrawView>(QMBUISearchWithdrawView::kPageType),
        screenOf<QMBUISearchJGView>(QMBUISearchJGView::kPageType),
        screenOf<QMBUISearchFundView>(QMBUISearchFundView::kPageType),
        screenOf<QMBUISearchRZRQStockView>(QMBUISearchRZRQStockView::kPageType),
        screenOf<QMBUISearchRZRQDRWTView>(QMBUISearchRZRQDRWTView::kPageType),
        screenOf<QMBUISearchRZRQFundView>(4612),
        screenOf<QMBUIFundTransformUnion>(QMBUIFundTransformUnion::kPageType),
        screenOf<QMBUIFundSearchDRWTView>(QMBUIFundSearchDRWTView::kPageType),
        screenOf<QMBUIFundSearchGuFenView>(QMBUIFundSearchGuFenView::kPageType),
        screenOf<QMBUIFundSearchGSDMView>(4013),
        screenOf<VQJJExtendZuHeListView>(4044),
        screenOf<VQJJExtendDingTouQueryApplyView>(4033),
        screenOf<VQJJExtendDingTouSearchFundView>(4031),
        screenOf<QMBUIFundSearchLSWTView>(QMBUIFundSearchLSWTView::kPageType),
    };
    return kinds;
}

// What a tapped row hands the trading workspace.
class Picks : public OnSearchViewPostMsg {
public:
    using OnSearchViewPostMsg::OnSearchViewSel;
    void OnSearchViewSel(platform::UIView*, const std::string& stock, int) override { codes.push_back(stock); }
    std::vector<std::string> codes;
};

void checkShown(const QMBUIBaseSearchView& screen) {
    const QMBSearchRows& rows = *screen.m_ayGridData();
    const QMBSearchRows& shown = screen.m_ayScrollerData();
    const std::vector<std::string>& firstCol = screen.m_ayFirstColData();
    // Nothing shown yet (a refused reply, or one of another action).
    if (firstCol.empty() && shown.empty() && rows.empty()) return;
    if (shown.size() != rows.size()) std::abort();
    if (firstCol.size() != std::max<std::size_t>(rows.size(), 1)) std::abort();
    for (const auto& row : shown)
        if (row.size() != screen.m_ayHeaderData().size()) std::abort();
    if (screen.m_pGridView()->m_pINGridView()->stringArray != shown) std::abort();
}

void readReply(QMBUIBaseSearchView& screen, const std::uint8_t* data, std::size_t size) {
    QMBCJyDataParse reply;
    if (!fuzzreply::parseAsReply(data, size, reply)) return;
    QMBUIBaseSearchComm& query = *screen.m_pComm();
    fuzzscreen::addressTo(reply, query.GetRequesterKey());
    query.OnCommNotify(platform::MsgParam(&reply), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzscreen::Harness& h = fuzzscreen::harness();
    if (size < 1 || size > 1 << 14) return 0;
    const ScreenKind& kind = screenKinds()[(data[0] & 15) % screenKinds().size()];
    // Fund codes are those that begin with "51" or "15".
    if (data[0] & 32) {
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pSystermConfig->m_strFundJJDM = QMBCHqDataBuffer("51&15&");
        g_pSystermConfig->m_nFundJJDMCount = 2;
    }
    g_nPageType = kind.page;
    Picks picks;
    {
        const std::shared_ptr<QMBUIBaseSearchView> screen = kind.make(CGRectMake(0, 0, 1024, 335));
        // The fund pages' filter goes by the page and the query type.
        screen->setPageType((data[0] & 32) ? kFilteredPage : kind.page);
        if (data[0] & 32) screen->m_pComm()->setM_nQuestType(kFilteredPage);
        h.window->addSubview(screen);
        screen->delegate = &picks;
        screen->m_pComm()->viewDidAppear(false);

        readReply(*screen, data + 1, size - 1);
        checkShown(*screen);
        if (data[0] & 16) {
            screen->m_pComm()->setM_StartPos(11);
            readReply(*screen, data + 1, size - 1);
            checkShown(*screen);
        }
        const QMBSearchRows& rows = *screen->m_ayGridData();
        for (std::size_t r = 0; r < rows.size() && r < 12; ++r) {
            picks.codes.clear();
            screen->OnSelectLine(screen->m_pGridView(), static_cast<int>(r));
            const std::int32_t code = screen->m_nCodeIndex;
            const bool hasCode = code >= 0 && static_cast<std::size_t>(code) < rows[r].size();
            if (picks.codes.size() != (hasCode ? 1u : 0u) || (hasCode && picks.codes[0] != rows[r][code]))
                std::abort();
            if (auto* list = dynamic_cast<VQJJExtendZuHeListView*>(screen.get())) {
                if (const auto portfolio = list->GetZuHeInfoByIndex(static_cast<int>(r), false))
                    for (std::size_t c = 0; c < portfolio->GetCodeCount(); ++c)
                        if (!(*portfolio->listCodeInfo)[c]->IsValid()) std::abort();
            }
        }
        if (data[0] & 64) platform::grabView(screen->m_pGridView());
        screen->m_pComm()->viewDidDisappear(false);
        screen->removeFromSuperview();
    }
    h.settle();
    g_pSystermConfig.reset();
    g_nPageType = 0;
    return 0;
}
