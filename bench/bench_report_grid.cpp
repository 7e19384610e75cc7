// A push of 5,000 real-time rows reaching the visible page of the quote
// list page: the list takes the push, the page turns the list's cells into
// its grid's rows and the grid with its panes (and their pictures) is
// repainted into an image of the page. The goal is under 2 ms per push on
// one core.
#include "ChartBenchHome.h"
#include "ReportPushData.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBCReportBase.h"
#include "market/QMBReportInfo.h"
#include "platform/ui/QtViews.h"
#include "quotes/QMBUIReportViewController.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdio>
#include <cstring>
#include <string>

using reportbench::AnswerFirstPage;
using reportbench::PushRounds;
using reportbench::kPageRows;
using reportbench::kPushRows;

namespace {

void BM_PushToVisibleGridPage(benchmark::State& state) {
    ChartBenchHome::Start();
    auto page = std::make_shared<QMBUIReportViewController>();
    page->SetMainReport(false, 4);
    page->view()->setFrame(CGRectMake(0, 0, 1024, 768));
    page->LoadLayoutMutilViews(static_cast<int>(page->m_nPageInfo), 0);
    QMBReportInfo info;
    const QMBCHqDataBuffer name("上证A股");
    info.SetData(&name, 0x1101, 10057, 1, 0);
    page->InitReport(&info, false);
    // A market list without code tables waits: its window comes with InitReport.
    auto* list = page->host() ? page->host()->GetReport() : nullptr;
    if (!list) {
        state.SkipWithError("no list");
        return;
    }
    AnswerFirstPage(list);
    const std::vector<std::string> pushes = PushRounds();
    platform::UIView* grid = page->m_pGridView();
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& push = pushes[next++ % pushes.size()];
        list->OnUpdateData(push.data(), static_cast<std::int32_t>(push.size()));
        QImage image = platform::grabView(grid);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (page->m_pGridView()->m_ayGriddata.size() != static_cast<std::size_t>(kPageRows))
        state.SkipWithError("the page did not reach the grid");
    state.SetItemsProcessed(state.iterations() * kPushRows);
}
BENCHMARK(BM_PushToVisibleGridPage)->Unit(benchmark::kMillisecond);

}  // namespace
