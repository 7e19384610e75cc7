// libFuzzer target: any bytes an information server might send as a stock
// evaluation reply (Action 25020) are parsed, and the rating history, the
// counts and the forecast cells are read as the evaluation page reads them.
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCJyDataParse.h"
#include "core/QMBStringFunctions.h"
#include "news/StockEvaluationData.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return 0;
    std::vector<char> payload(data, data + size);
    CommNotifyInfo info = CommReceivedRecord(payload.empty() ? nullptr : payload.data(),
                                             static_cast<std::int32_t>(size));
    QMBCJyDataParse reply;
    reply.NewExecute(&info);

    volatile double sink = 0;
    const EvaluationHistory history = SplitEvaluationHistory(QMBBufferText(reply.m_strGridData));
    if (history.labels.size() != history.values.size()) __builtin_trap();
    std::vector<double> values;
    for (const auto& value : history.values) values.push_back(EvaluationNumber(value));
    const EvaluationRange range = EvaluationChartRange(values);
    if (!(range.maximum != range.minimum)) __builtin_trap();
    sink = sink + 140 / (range.maximum - range.minimum);
    for (const char* key : {"buy", "inc", "neutral", "reduce", "sell", "none", "BeginDate"})
        if (auto value = reply.GetByName(key)) sink = sink + EvaluationNumber(QMBBufferText(*value));
    for (const char* table : {"<GRID0>", "<GRID1>"})
        if (auto rows = reply.GetGirdDataByName(table))
            for (const auto& row : *rows)
                for (const auto& cell : row) sink = sink + static_cast<double>(EvaluationText(QMBBufferText(cell)).size());
    return 0;
}
