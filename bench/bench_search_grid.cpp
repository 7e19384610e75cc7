// A first page of a trade query with 200 rows of 20 columns reaching the
// result grid: the reply parsed, its rows and titles taken by the paged query
// (GBK cells to text), split into first column and cells, handed to the grid,
// which measures its column widths, and the grid painted into an image. The
// goal is under 8 ms per reply on one core.
#include "ChartBenchHome.h"
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCJyDataParse.h"
#include "platform/TextCodec.h"
#include "platform/ui/QtViews.h"
#include "trade/QMBUIBaseSearchComm.h"
#include "trade/QMBUITradeGridView.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSearchBenchRows = 200;
constexpr int kSearchBenchCols = 20;
constexpr std::int32_t kSearchBenchKey = 1048579;

std::string searchBenchGbk(const char* utf8) { return platform::utf8ToGb18030(utf8).value_or(std::string()); }

// The reply as the trade server sends it (deciphered and inflated).
std::string searchBenchReply() {
    const char* titles[kSearchBenchCols] = {"证券代码", "证券名称", "股份余额", "可用股份", "冻结数量", "成本价",
                                            "当前价",   "最新市值", "浮动盈亏", "盈亏比例", "股东代码", "交易所",
                                            "币种",     "买入均价", "卖出均价", "今买数量", "今卖数量", "在途数量",
                                            "资金账号", "备注"};
    const std::string nameA = searchBenchGbk("示例银行");
    const std::string nameB = searchBenchGbk("华信银行");
    const std::string market = searchBenchGbk("上海A股");
    const std::string money = searchBenchGbk("人民币");
    std::string reply = "Action=117\r\nErrorNo=0\r\nIphoneKey=" + std::to_string(kSearchBenchKey) +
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

// The query's delegate: the split a query screen makes before it fills the
// grid (first column, the other cells).
class SearchBenchScreen : public CCommMsgPageData {
public:
    explicit SearchBenchScreen(QMBUITradeGridView& grid) : m_grid(grid) {}
    void OnRecvData(const QMBCJyDataParse*, QMBUIBaseSearchComm*) override {
        std::vector<std::string> first;
        std::vector<std::vector<std::string>> cells;
        first.reserve(rows->size());
        cells.reserve(rows->size());
        for (const auto& row : *rows) {
            first.push_back(row.front());
            cells.emplace_back(row.begin() + 1, row.end());
        }
        const std::vector<std::string> header(titles->begin() + 1, titles->end());
        m_grid.setTopLeftString(titles->front());
        m_grid.setAyGridString(cells);
        m_grid.setAyHeaderString(header);
        m_grid.setAyTitleString(first);
        m_grid.SetCenterViewSize(CGSizeMake(m_grid.maxCalcWidth + 1, m_grid.maxShowRows() * 34.0));
        m_grid.setNeedsDisplayAll();
        ++replies;
    }
    std::shared_ptr<QMBSearchRows> rows = std::make_shared<QMBSearchRows>();
    std::shared_ptr<QMBSearchTitles> titles = std::make_shared<QMBSearchTitles>();
    int replies = 0;

private:
    QMBUITradeGridView& m_grid;
};

void BM_QueryPage200RowsToPaintedGrid(benchmark::State& state) {
    ChartBenchHome::Start();
    auto grid = platform::New<QMBUITradeGridView>(CGRectMake(0, 0, 1024, 420));
    SearchBenchScreen screen(*grid);
    QMBUIBaseSearchComm query;
    query.setM_delegate(&screen);
    query.setM_ayGridData(screen.rows);
    query.setM_ayTitleData(screen.titles);
    const std::string reply = searchBenchReply();
    for (auto _ : state) {
        std::string payload = reply;
        CommNotifyInfo record = CommReceivedRecord(payload.data(), static_cast<std::int32_t>(payload.size()));
        QMBCJyDataParse parse;
        parse.Execute(&record);
        query.CreateGridData(&parse);
        QImage image = platform::grabView(grid.get());
        benchmark::DoNotOptimize(image.constBits());
    }
    if (screen.rows->size() != static_cast<std::size_t>(kSearchBenchRows) ||
        screen.titles->size() != static_cast<std::size_t>(kSearchBenchCols) ||
        grid->m_pINGridView()->stringArray.size() != static_cast<std::size_t>(kSearchBenchRows))
        state.SkipWithError("the reply did not reach the grid");
    state.SetItemsProcessed(state.iterations() * kSearchBenchRows);
}
BENCHMARK(BM_QueryPage200RowsToPaintedGrid)->Unit(benchmark::kMillisecond);

}  // namespace
