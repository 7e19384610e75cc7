// A push of 5,000 real-time rows to a ranking page of 20 rows: the list
// finds the rows on its page, updates them, re-sorts the page by change
// percent and fills the page's grid cells. The goal is at most 1 ms per push
// on one core.
#include "ReportPushData.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBCReportBase.h"
#include "market/QMBReportInfo.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

using reportbench::AnswerFirstPage;
using reportbench::PushRounds;
using reportbench::kPushRows;

namespace {

void BM_PushResortAndCells(benchmark::State& state) {
    QMBCMsgWnd window;
    window.Create(QMBCOrvRectMake(0, 0, 1000, 700), MENU_HQ_REPORT, nullptr, nullptr, 0, 1);
    auto* list = dynamic_cast<QMBCReportBase*>(window.GetFenShiObj()->m_pReport);
    QMBReportInfo info;
    const QMBCHqDataBuffer name("上证A股");
    info.SetData(&name, 0x1101, 10057, 1, 0);
    list->LoadReportInfo(&info, 0);
    AnswerFirstPage(list);
    const std::vector<std::string> pushes = PushRounds();
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& push = pushes[next++ % pushes.size()];
        list->OnUpdateData(push.data(), static_cast<std::int32_t>(push.size()));
        benchmark::DoNotOptimize(list->GetGridData());
    }
    state.SetItemsProcessed(state.iterations() * kPushRows);
}
BENCHMARK(BM_PushResortAndCells)->Unit(benchmark::kMicrosecond);

}  // namespace
