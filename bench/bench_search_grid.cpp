// A first page of the positions query with 200 rows of 20 columns reaching
// the query screen's painted grid, as the trade connection hands it over: the
// reply parsed by the trade dispatcher and taken by the screen's query by its
// requester key, its rows and titles taken (GBK cells to text), split by the
// screen into corner, titles, first column and cells with the profit-and-loss
// column coloured, the screen laid out again, the first row selected and its
// code handed to the workspace, and the grid painted into an image. The goal
// is under 8 ms per reply on one core.
#include "ChartBenchHome.h"
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "platform/TextCodec.h"
#include "platform/ui/QtViews.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUITradeGridView.h"
#include "trade/QMBUIBaseSearchComm.h"
#include "trade/StockQueryScreens.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSearchBenchRows = 200;
constexpr int kSearchBenchCols = 20;
// The profit-and-loss column among the reply's titles.
constexpr int kSearchBenchYingKui = 8;

std::string searchBenchGbk(const char* utf8) { return platform::utf8ToGb18030(utf8).value_or(std::string()); }

// The reply as the trade server sends it (deciphered and inflated),
// addressed to the query with the key.
std::string searchBenchReply(std::int32_t key) {
    const char* titles[kSearchBenchCols] = {"证券代码", "证券名称", "股份余额", "可用股份", "冻结数量", "成本价",
                                            "当前价",   "最新市值", "盈亏",     "盈亏比例", "股东代码", "交易所",
                                            "币种",     "买入均价", "卖出均价", "今买数量", "今卖数量", "在途数量",
                                            "资金账号", "备注"};
    const std::string nameA = searchBenchGbk("示例银行");
    const std::string nameB = searchBenchGbk("华信银行");
    const std::string market = searchBenchGbk("上海A股");
    const std::string money = searchBenchGbk("人民币");
    std::string reply = "Action=117\r\nErrorNo=0\r\nIphoneKey=" + std::to_string(key) +
                        "\r\nMaxCount=" + std::to_string(kSearchBenchRows) + "\r\nStockIndex=0\r\n<GRID0>";
    for (const char* title : titles) reply += searchBenchGbk(title) + "|";
    reply += "\r\n";
    for (int i = 0; i < kSearchBenchRows; ++i) {
        reply += "60" + std::to_string(1000 + i) + "|" + (i % 2 ? nameA : nameB) + "|" + std::to_string(100 * (i + 1)) +
                 "|" + std::to_string(100 * i) + "|0|10.250|10.580|" + std::to_string(1058 * (i + 1)) + ".00|" +
                 (i % 3 ? "330.00" : "-125.40") + "|3.22|A123456789|" + market + "|" + money +
                 "|10.120|0.000|0|0|0|10880001||\r\n";
    }
    reply += "</GRID0>\r\n";
    return reply;
}

// The trading workspace as the screen tells it of the selected row.
class SearchBenchWorkspace : public OnSearchViewPostMsg {
public:
    using OnSearchViewPostMsg::OnSearchViewSel;
    void OnSearchViewSel(platform::UIView*, const std::string& stock, int) override { lastCode = stock; }
    std::string lastCode;
};

void BM_QueryPage200RowsToPaintedGrid(benchmark::State& state) {
    ChartBenchHome::Start();
    QMBCCommDataManager::InitAllComm();
    SearchBenchWorkspace workspace;
    {
        // The positions screen of the trading workspace, its grid 1024 x 420
        // above the paging toolbar.
        g_nPageType = QMBUISearchStockView::kPageType;
        auto screen = platform::New<QMBUISearchStockView>(CGRectMake(0, 0, 1024, 464));
        screen->setPageType(QMBUISearchStockView::kPageType);
        screen->delegate = &workspace;
        // The query listens on the trade connection as when the screen shows.
        screen->m_pComm()->viewDidAppear(false);
        QMBUITradeGridView& grid = *screen->m_pGridView();
        const std::string reply = searchBenchReply(screen->m_pComm()->GetRequesterKey());
        for (auto _ : state) {
            std::string payload = reply;
            CommNotifyInfo record = CommReceivedRecord(payload.data(), static_cast<std::int32_t>(payload.size()));
            g_pExchangeComm->OnCommNotify(platform::MsgParam(0), &record);
            QImage image = platform::grabView(&grid);
            benchmark::DoNotOptimize(image.constBits());
        }
        const QMBINGridView& cells = *grid.m_pINGridView();
        if (screen->m_ayGridData()->size() != static_cast<std::size_t>(kSearchBenchRows) ||
            cells.stringArray.size() != static_cast<std::size_t>(kSearchBenchRows) ||
            grid.m_pINHeaderView()->ayHeaderString.size() != static_cast<std::size_t>(kSearchBenchCols - 1))
            state.SkipWithError("the reply did not reach the grid");
        else if (cells.m_nYinKuiIndex != kSearchBenchYingKui - 1)
            state.SkipWithError("the profit-and-loss column is not coloured");
        else if (workspace.lastCode != "601000")
            state.SkipWithError("the first row was not selected");
        screen->m_pComm()->viewDidDisappear(false);
    }
    g_nPageType = 0;
    state.SetItemsProcessed(state.iterations() * kSearchBenchRows);
}
BENCHMARK(BM_QueryPage200RowsToPaintedGrid)->Unit(benchmark::kMillisecond);

}  // namespace
