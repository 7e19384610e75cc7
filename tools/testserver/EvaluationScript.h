#pragma once
// The stock evaluation of the test server (Action 25020, "StockCode=" the
// last line, without CR LF): the header fields (name, code, rate, Price,
// value, the six rating counts, BeginDate), GRID0 the institutions' reports
// (21 cells, the last the summary; one row stops at 20 cells), GRID1 the
// consensus forecast (a period and seven values a row) and GRID2 the rating
// history as raw text, each row opened by CR LF and written "label|value|",
// newest first. Every stock of the server's market has one, made from its
// code; 600001 has a history of zeros, 000001 no rows at all (and every
// count 0); another code gets kNoEvaluationError. The mishap kind of
// InfoControls is "25020". Texts are UTF-8 here and GBK on the wire. Test
// data of the loopback server only.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testserver {

class InfoControls;
class TestServer;

namespace evaluation {

inline constexpr int kAction = 25020;
inline constexpr char kKind[] = "25020";
inline constexpr int kNoEvaluationError = -8;
inline constexpr char kNoEvaluationMessage[] = "暂无该股票的评测数据";
inline constexpr char kZeroHistoryCode[] = "600001";
inline constexpr char kNoRowsCode[] = "000001";
inline constexpr int kBeginDate = 2026;

struct Evaluation {
    std::vector<std::pair<std::string, std::string>> fields;  // in reply order
    std::vector<std::vector<std::string>> reports;            // GRID0
    std::vector<std::vector<std::string>> consensus;          // GRID1
    std::vector<std::pair<std::string, std::string>> history;  // label, value; newest first
};

// The evaluation of a code; none for a code the market does not hold.
std::optional<Evaluation> evaluationOf(const std::string& code);
// The history as sent: "\r\n" label "|" value "|" a row, then CR LF.
std::string historyText(const std::vector<std::pair<std::string, std::string>>& history);

}  // namespace evaluation

void installEvaluationScript(TestServer& server, const std::shared_ptr<InfoControls>& controls);

}  // namespace testserver
