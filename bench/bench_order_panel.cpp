// An inquiry reply reaching the stock order panel: the reply text parsed,
// handed to the panel's reply handler (name, accounts, precision, the ten
// levels with their colours, the latest price and the default price), and
// the panel painted into an image. The goal is at most 2 ms per reply on
// one core.
#include "ChartBenchHome.h"
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCJyDataParse.h"
#include "platform/TextCodec.h"
#include "platform/ui/QtViews.h"
#include "trade/QMBUIBaseBuySaleView.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <string>

namespace {

std::string orderBenchGbk(const char* utf8) { return platform::utf8ToGb18030(utf8).value_or(std::string()); }

// The answer to a buy inquiry as the trade server sends it (deciphered and inflated).
std::string orderBenchReply(std::int32_t key) {
    return "Action=150\r\nErrorNo=0\r\nIphoneKey=" + std::to_string(key) +
           "\r\nStockCode=600000\r\nTitle=" + orderBenchGbk("浦发银行") +
           "\r\nVolume=2\r\nPrice=10.52\r\nBuySell=123456|10.49|300|10.51|200|10.50|10.80|10.20|10.48|400|10.47|500|"
           "10.46|600|10.45|700|10.52|800|10.53|900|10.54|1000|10.55|1100|\r\n<GRID0>" +
           orderBenchGbk("股东代码") + "|" + orderBenchGbk("类别") + "|" + orderBenchGbk("最大数量") +
           "|\r\nA123456789|1|5000|\r\nB987654321|2|3200|\r\n</GRID0>\r\n";
}

void BM_InquiryReplyToPanel(benchmark::State& state) {
    ChartBenchHome::Start();
    auto panel = platform::New<QMBUIBaseBuySaleView>(CGRectMake(0, 0, 439, 335));
    panel->setPageType(3803);
    panel->setM_nBS(1);
    panel->tfCode()->setText("600000");
    const std::string reply = orderBenchReply(panel->GetRequesterKey());
    for (auto _ : state) {
        panel->tfPrice()->setText("");
        std::string payload = reply;
        CommNotifyInfo record = CommReceivedRecord(payload.data(), static_cast<std::int32_t>(payload.size()));
        QMBCJyDataParse parse;
        parse.Execute(&record);
        panel->OnCommNotify(platform::MsgParam(&parse), &record);
        QImage image = platform::grabView(panel.get());
        benchmark::DoNotOptimize(image.constBits());
    }
    if (panel->lblNameText()->text() != "浦发银行" || panel->pickerData.size() != 2 ||
        panel->tfPrice()->text() != "10.51" || panel->btnSalePrice(5)->currentTitle() != "10.55")
        state.SkipWithError("the reply did not reach the panel");
}
BENCHMARK(BM_InquiryReplyToPanel)->Unit(benchmark::kMillisecond);

}  // namespace
