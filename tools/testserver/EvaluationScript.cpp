/*
 * Builds a stock's evaluation from its code by arithmetic, so the same code gets the same figures
 * each time, and sends it as header fields followed by three grids. evaluationOf makes the data in
 * UTF-8, and evaluationAnswer converts it to GBK while writing the reply. Mishaps come from the
 * InfoControls shared with the test and are asked for only once the code has proved to have an
 * evaluation.
 */
#include "EvaluationScript.h"

#include "AccountScript.h"
#include "InfoScript.h"
#include "InfoStockScript.h"
#include "TestServer.h"

#include <cstdio>

namespace testserver {
namespace evaluation {

namespace {

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

struct Analyst {
    const char* institution;
    const char* analyst;
    const char* rating;
    const char* previous;
};

// The order matters: a row's position sets its date, its prices and its earnings figures, and the
// last row is the one sent without a summary.
const Analyst kAnalysts[] = {
    {"朔禾证券", "王明", "买入", "买入"},   {"华东证券", "李华", "增持", "买入"}, {"中信研究", "张伟", "买入", "增持"},
    {"南方证券", "刘洋", "中性", "中性"},   {"北方证券", "陈静", "增持", "增持"}, {"东海证券", "赵磊", "减持", "中性"},
    {"西部研究", "孙丽", "无评级", "中性"},
};

}  // namespace

// Each row opens with its own CR LF and one more closes the text, so a single row reads
// "\r\n2026-12|4.160|\r\n". An empty history gives an empty text, without the closing CR LF.
std::string historyText(const std::vector<std::pair<std::string, std::string>>& history) {
    std::string text;
    for (const auto& [label, value] : history) text += "\r\n" + label + "|" + value + "|";
    return history.empty() ? text : text + "\r\n";
}

std::optional<Evaluation> evaluationOf(const std::string& code) {
    const std::string name = info::marketName(code);
    // Indexes have names too, but no digits-only code and no evaluation.
    if (name.empty() || code.size() != 6 || code.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // Folds the six digits into a seed of 0 to 9 that varies all figures below. 600000 gives 6 *
    // 7^5 = 100842, hence seed 2 and a price of 13.4. The digit check above bounds the sum at
    // 176472, well within int.
    int seed = 0;
    for (char c : code) seed = seed * 7 + (c - '0');
    seed %= 10;
    const bool noRows = code == kNoRowsCode;
    Evaluation e;
    const double price = 10.0 + seed * 1.7;
    // In the order of the fields "buy" to "none" below; seed 2 gives 10, 6, 2, 1, 0, 1. The counts
    // come from the seed, not from the reports listed further down.
    const int counts[] = {noRows ? 0 : 8 + seed, noRows ? 0 : 4 + seed % 3, noRows ? 0 : 2, noRows ? 0 : 1, 0,
                          noRows ? 0 : 1};
    e.fields = {{"name", name},
                {"code", code},
                {"rate", noRows ? "无评级" : "买入"},
                {"Price", fixed(price * 1.18, 2)},
                {"value", fixed(noRows ? 0.0 : 4.1 + seed * 0.05, 2)},
                {"buy", std::to_string(counts[0])},
                {"inc", std::to_string(counts[1])},
                {"neutral", std::to_string(counts[2])},
                {"reduce", std::to_string(counts[3])},
                {"sell", std::to_string(counts[4])},
                {"none", std::to_string(counts[5])},
                {"BeginDate", std::to_string(kBeginDate)}};
    // The header fields are already filled; reports, consensus and history stay empty.
    if (noRows) return e;

    int row = 0;
    for (const Analyst& a : kAnalysts) {
        const double eps = 1.2 + seed * 0.1 + row * 0.02;
        // Adding 100 and dropping the first digit pads the day to two places: row 0 gives 114 and
        // "14", row 6 gives 102 and "02".
        std::vector<std::string> cells = {"2026-12-" + fixed(14 - 2 * row + 100, 0).substr(1),
                                          a.institution,
                                          a.analyst,
                                          a.rating,
                                          fixed(price * (1.10 + row * 0.01), 2),
                                          fixed(price * (1.25 + row * 0.01), 2),
                                          a.previous};
        // Four groups of three years bring the 7 cells to 19, and the two pushed after them make
        // 21. The second group divides the price by the unrounded value of the first: seed 2, row
        // 0 has 1.40, 1.57, 1.74 and then 9.57, 8.55, 7.72.
        for (int year = 0; year < 3; ++year) cells.push_back(fixed(eps * (1 + 0.12 * year), 2));
        for (int year = 0; year < 3; ++year) cells.push_back(fixed(price / (eps * (1 + 0.12 * year)), 2));
        for (int year = 0; year < 3; ++year) cells.push_back(fixed((52000 + seed * 3000) * (1 + 0.08 * year), 0));
        for (int year = 0; year < 3; ++year) cells.push_back(fixed((9800 + seed * 500) * (1 + 0.1 * year), 0));
        cells.push_back("1");
        cells.push_back(std::string(a.institution) + "认为" + name + "经营稳健，" + a.rating +
                        "评级。风险提示：宏观经济下行 & 政策变化<可能>影响业绩。");
        // The last report has no summary.
        if (row == static_cast<int>(std::size(kAnalysts)) - 1) cells.pop_back();
        e.reports.push_back(std::move(cells));
        ++row;
    }

    const char* const periods[] = {"2023A", "2024A", "2025A", "2026E", "2027E", "2028E"};
    for (int column = 0; column < 6; ++column) {
        const double growth = 1 + 0.08 * column;
        // The first three periods, those marked "A", end in a plain "0"; the three marked "E" end
        // in 0.75, 0.80 and 0.85.
        const bool actual = column < 3;
        e.consensus.push_back({periods[column], fixed((45000 + seed * 3000) * growth, 2),
                               fixed(column == 0 ? 0.0 : 8.0 + column * 0.5, 2), fixed((8200 + seed * 500) * growth, 2),
                               fixed(9.0 + column * 0.3, 2), fixed((1.0 + seed * 0.1) * growth, 2),
                               fixed(price / ((1.0 + seed * 0.1) * growth), 2),
                               actual ? "0" : fixed(0.6 + column * 0.05, 2)});
    }

    const bool zeros = code == kZeroHistoryCode;
    for (int month = 12; month >= 1; --month) {
        // Rises by 0.05 a month, with every third month 0.12 lower, so the series is not a
        // straight line: seed 2 gives 4.230 for November and 4.160 for December.
        const double value = 3.6 + seed * 0.04 + 0.05 * month - (month % 3 == 0 ? 0.12 : 0.0);
        e.history.push_back({"2026-" + std::string(month < 10 ? "0" : "") + std::to_string(month),
                             zeros ? "0.000" : fixed(value, 3)});
    }
    return e;
}

}  // namespace evaluation

namespace {

std::vector<TradeReply> evaluationAnswer(const TradeRequest& request, InfoControls& controls) {
    ReplyText reply;
    reply.field("Action", std::to_string(request.action));
    // Accepts either spelling of the key and takes the first one found, but always replies with
    // "IphoneKey". Without one the line is left out.
    for (const auto& [key, value] : request.fields) {
        if (key == "IphoneKey" || key == "iphonekey") {
            reply.field("IphoneKey", value);
            break;
        }
    }
    if (request.hasField("Reqno")) reply.field("Reqno", request.field("Reqno"));
    const std::optional<evaluation::Evaluation> found = evaluation::evaluationOf(request.field("StockCode"));
    // An unknown code does not ask the controls, so a planned mishap stays in place for the next
    // request with a known code.
    InfoControls::Mishap mishap = found ? controls.take(evaluation::kKind) : InfoControls::Mishap{};
    if (!found) {
        // The refusal borrows the mishap's fields, so both kinds of failure leave through the same
        // branch.
        mishap.fail = true;
        mishap.errorNo = evaluation::kNoEvaluationError;
        mishap.message = evaluation::kNoEvaluationMessage;
    }
    if (mishap.fail) {
        reply.field("ErrorNo", std::to_string(mishap.errorNo))
            .field("ErrorMessage", account::gbk(mishap.message.c_str()));
        return compressedAnswer(reply);
    }
    reply.field("ErrorNo", "0");
    // An empty mishap reports success with no header fields and no grids at all.
    if (mishap.empty) return compressedAnswer(reply);
    for (const auto& [key, value] : found->fields) reply.field(key, account::gbk(value.c_str()));
    // The order of the two tables decides their grid numbers: reports first, consensus second, and
    // the raw history after them.
    for (const auto* table : {&found->reports, &found->consensus}) {
        std::vector<std::vector<std::string>> rows;
        for (const auto& row : *table) {
            std::vector<std::string> cells;
            for (const std::string& cell : row) cells.push_back(account::gbk(cell.c_str()));
            rows.push_back(std::move(cells));
        }
        reply.grid(rows);
    }
    reply.rawGrid(account::gbk(evaluation::historyText(found->history).c_str()));
    return compressedAnswer(reply);
}

}  // namespace

void installEvaluationScript(TestServer& server, const std::shared_ptr<InfoControls>& controls) {
    server.setTradeHandler(evaluation::kAction,
                           [controls](const TradeRequest& request) { return evaluationAnswer(request, *controls); });
}

}  // namespace testserver
