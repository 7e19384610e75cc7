// Routing and decoding of a real-time push of 1,000 items: the quote message
// window takes the answer from the connection, checks its head and hands it
// to its page object, whose consumer walks every item through the
// bounds-checked reader: the time-share chart of a Shanghai stock, which
// finds its own item and adds it to the day's minutes, and the list page of
// a ranking, which finds its page's 20 rows, updates them and sorts them
// again. Reported as items per second on one core; the goal is at least
// 5 million.
#include "ChartBenchHome.h"
#include "ReportPushData.h"
#include "charts/QMBCFenshiAnalysis.h"
#include "comm/CommNotifyInfo.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBCReportBase.h"
#include "market/QMBReportInfo.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using reportbench::AnswerFirstPage;
using reportbench::codeOf;
using reportbench::head;
using reportbench::items;

namespace {

constexpr int kItems = 1000;
// The time-share chart's stock: item 500 of every push.
constexpr int kChartStock = 500;
// The list's page (codes 2000 on, see AnswerFirstPage) lies inside each push.
constexpr int kListPushFirst = 1500;

std::vector<std::string> pushes(int first) {
    std::vector<std::string> out;
    for (int round = 1; round <= 8; ++round) {
        std::string push = head(HQ_AUTO_PUSH, 0, 0);
        const std::int32_t count = kItems;
        push.append(reinterpret_cast<const char*>(&count), sizeof count);
        push += items(kItems, first, round);
        out.push_back(std::move(push));
    }
    return out;
}

// As the connection hands a complete answer to the window.
void route(QMBCMsgWnd& window, std::string& answer) {
    CommNotifyInfo info = CommReceivedRecord(answer.data(), static_cast<std::int32_t>(answer.size()));
    window.OnCommNotify(platform::MsgParam(0), &info);
}

void BM_RoutePushToTimeShare(benchmark::State& state) {
    ChartBenchHome::Start();
    StockUserInfo stock{};
    stock.m_ciStockCode = codeOf(kChartStock);
    stock.m_lPrevClose = 10000;
    stock.m_l5DayVol = 1200000;
    QMBCMsgWnd window;
    window.Create(QMBCOrvRectMake(0, 0, 1024, 768), MENU_HQ_TREND, &stock, nullptr, 0, 1);
    auto* chart = dynamic_cast<QMBCFenshiAnalysis*>(window.GetFenShiObj()->GetFenshiObj());
    if (!chart) {
        state.SkipWithError("no time-share chart");
        return;
    }
    chart->m_nCommState = 1;  // the day's minutes have come
    std::vector<std::string> answers = pushes(0);
    std::size_t next = 0;
    for (auto _ : state) route(window, answers[next++ % answers.size()]);
    // Every push's item of the chart's stock lands on its minute (100).
    if (chart->m_nValueNum != 101 || chart->m_nCommState != 2) state.SkipWithError("the pushes did not reach the chart");
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_RoutePushToTimeShare);

void BM_RoutePushToList(benchmark::State& state) {
    ChartBenchHome::Start();
    QMBCMsgWnd window;
    window.Create(QMBCOrvRectMake(0, 0, 1000, 700), MENU_HQ_REPORT, nullptr, nullptr, 0, 1);
    auto* list = dynamic_cast<QMBCReportBase*>(window.GetFenShiObj()->m_pReport);
    if (!list) {
        state.SkipWithError("no list");
        return;
    }
    QMBReportInfo info;
    const QMBCHqDataBuffer name("上证A股");
    info.SetData(&name, 0x1101, 10057, 1, 0);
    list->LoadReportInfo(&info, 0);
    AnswerFirstPage(list);
    std::vector<std::string> answers = pushes(kListPushFirst);
    std::size_t next = 0;
    for (auto _ : state) route(window, answers[next++ % answers.size()]);
    if (list->m_nCommState != 2) state.SkipWithError("the pushes did not reach the list");
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_RoutePushToList);

}  // namespace
