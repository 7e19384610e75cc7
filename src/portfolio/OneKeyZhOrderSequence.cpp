/*
 * Keeps the state of one run of orders, sent one after another, and words its outcome; the sending
 * itself, and moving awaiting and next along, is left to the caller. A run begins with Start,
 * reads the shareholder accounts, then fills a record and takes in an answer for the order at
 * next, and ends with Stop. Replies are matched by the run's key together with what is awaited, so
 * both must be right before a reply is taken. The counters and answers gathered on the way feed
 * the closing report.
 */
#include "portfolio/OneKeyZhOrderSequence.h"

#include "core/QMBTextConvert.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/QMBStringFunctions.h"
#include "comm/ReplyCells.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Room is kept for the terminating zero: a six-character code fits a field of 7 but not one of 6.
// A value too long is refused whole, never cut, and the field stays as it was.
template <std::size_t N>
bool sequenceCopy(char (&field)[N], const std::string& text) {
    if (text.size() >= N) return false;
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size());
    return true;
}

// Gives -1 for a column that is missing, empty, negative or above 4096, so callers need only test
// for below 0. Text without a leading number reads as column 0.
int sequenceColumn(const QMBCJyDataParse& reply, const char* key) {
    const auto value = reply.GetByName(key);
    if (!value || !value->IsValid() || value->IsEmpty()) return -1;
    const std::string text(QMBBufferText(*value));
    const long column = std::strtol(text.c_str(), nullptr, 10);
    return column < 0 || column > 4096 ? -1 : static_cast<int>(column);
}

// The format must hold exactly one %s; the result is cut at 255 bytes.
std::string sequenceFormat(const char* format, const std::string& value) {
    char text[256];
    std::snprintf(text, sizeof text, format, value.c_str());
    return text;
}

}  // namespace

// Awaiting starts as Nothing, so no reply is accepted until the caller sets what it has asked for.
void OneKeyZhOrderSequence::Start(std::vector<OneKeyOrder> list) {
    // The fresh key is taken before the old one goes, so the two differ.
    auto fresh = std::make_unique<platform::RequesterKey>(this);
    m_key = std::move(fresh);
    orders = std::move(list);
    next = 0;
    accepted = refused = 0;
    answers.clear();
    pickerData.clear();
    pickerType.clear();
    pickerStockNum.clear();
    active = true;
    awaiting = Awaiting::Nothing;
}

// Orders, counters and answers are kept, so Summary and Report still work afterwards. StopText
// reads awaiting, which is cleared here, so it has to be called first.
void OneKeyZhOrderSequence::Stop() {
    active = false;
    awaiting = Awaiting::Nothing;
    m_key.reset();
}

bool OneKeyZhOrderSequence::Awaits(const QMBCJyDataParse& reply) const {
    if (!active || !m_key || m_key->value() == 0 || !reply.IsIphoneKey(m_key->value())) return false;
    switch (awaiting) {
    case Awaiting::Accounts:
        return reply.IsAction(kAccountAction);
    case Awaiting::Order:
        return reply.IsAction(kOrderAction);
    case Awaiting::Nothing:
        break;
    }
    return false;
}

// Row 0 is passed over. The three lists grow together, so one index means one account in all of
// them: pickerData holds the account type and pickerType the account itself.
void OneKeyZhOrderSequence::ReadAccounts(const QMBCJyDataParse& reply) {
    pickerData.clear();
    pickerType.clear();
    pickerStockNum.clear();
    for (std::size_t r = 1; r < reply.m_ayRetGrid.size(); ++r) {
        const QMBJyGridRow& row = reply.m_ayRetGrid[r];
        if (row.size() < 3) continue;
        pickerData.push_back(replycells::text(row, 0));
        pickerType.push_back(replycells::text(row, 1));
        pickerStockNum.push_back(replycells::text(row, 2));
    }
}

// The loop runs on after a match, which is what makes the last row win. Rows with an empty account
// are skipped, either output may be null, and on false neither is written.
bool OneKeyZhOrderSequence::AccountOf(char market, std::string* type, std::string* account) const {
    if (!IsKnownMarket(market)) return false;
    const char* wanted = market == '0' ? "SZACCOUNT" : "SHACCOUNT";
    bool found = false;
    for (std::size_t i = 0; i < pickerData.size() && i < pickerType.size(); ++i) {
        if (strcasecmp(pickerData[i].c_str(), wanted) != 0 || pickerType[i].empty()) continue;
        if (type) *type = pickerData[i];
        if (account) *account = pickerType[i];
        found = true;
    }
    return found;
}

// An order whose market is 0 is reported as '?', because returning 0 would mean that nothing is
// missing.
char OneKeyZhOrderSequence::MissingMarket() const {
    for (const OneKeyOrder& order : orders)
        if (!AccountOf(order.market, nullptr, nullptr)) return order.market ? order.market : '?';
    return 0;
}

// The result points into the caller's vector and is valid only while that stays unchanged.
const OneKeyOrder* OneKeyZhOrderSequence::UnknownMarketOrder(const std::vector<OneKeyOrder>& orders) {
    for (const OneKeyOrder& order : orders)
        if (!IsKnownMarket(order.market)) return &order;
    return nullptr;
}

// Copying stops at the first value that does not fit, leaving the record partly filled, so it must
// not be used after false.
bool OneKeyZhOrderSequence::FillOrder(const OneKeyOrder& order, std::int32_t key, const std::string& type,
                                      const std::string& account, JYBuyData* data) {
    if (!data) return false;
    *data = JYBuyData{};
    data->m_nKey = key;
    data->m_nNeedCheck = 0;
    data->m_nKind = 0;
    return sequenceCopy(data->m_stockCode, order.code) && sequenceCopy(data->m_accountType, type) &&
           sequenceCopy(data->m_account, account) && sequenceCopy(data->m_price, order.price) &&
           sequenceCopy(data->m_volume, order.volume);
}

// Must be called before next moves on, since the code is read from orders[next]. An error number
// of 0 or more counts as accepted, a negative one as refused.
std::string OneKeyZhOrderSequence::OrderAnswer(const QMBCJyDataParse& reply, const std::string& message) {
    const std::string code = next < orders.size() ? orders[next].code : std::string();
    const bool ok = reply.GetErrorNo() >= 0;
    ++(ok ? accepted : refused);
    const std::string head = sequenceFormat(ok ? kAcceptedText : kRefusedText, code);
    answers.push_back(message.empty() ? head : head + "：" + message);
    return answers.back();
}

std::string OneKeyZhOrderSequence::Summary() const {
    char text[256];
    std::snprintf(text, sizeof text, kSummaryText, accepted, refused);
    return text;
}

std::string OneKeyZhOrderSequence::Report(const std::string& ending) const {
    std::string text;
    for (const std::string& answer : answers) text += answer + "\r\n";
    return text + ending;
}

// With five orders, next at 2 and that order's answer awaited, three are left; the third is named
// as unknown and the count of unsent ones drops to 2. While the accounts are awaited, all five
// count as unsent.
std::string OneKeyZhOrderSequence::StopText(const char* why) const {
    std::string text = sequenceFormat(kStoppedText, why ? why : "");
    std::size_t unsent = next < orders.size() ? orders.size() - next : 0;
    if (awaiting == Awaiting::Order && next < orders.size()) {
        text += sequenceFormat(kFateUnknownText, orders[next].code);
        --unsent;
    }
    char count[128];
    std::snprintf(count, sizeof count, kUnsentText, static_cast<int>(unsent));
    text += count;
    if (accepted + refused > 0) {
        std::snprintf(count, sizeof count, kSoFarText, accepted, refused);
        text += count;
    }
    return text;
}

// Gives one quantity per code in the order of codes, so callers can match them by index. Without a
// code column every quantity is "0".
std::vector<std::string> OneKeyZhOrderSequence::PositionQuantities(const QMBCJyDataParse& reply,
                                                                   const std::vector<std::string>& codes) {
    const int c = sequenceColumn(reply, "StockIndex");
    int q = sequenceColumn(reply, "KYIndex");
    if (q < 0) q = sequenceColumn(reply, "StockNumIndex");
    const QMBJyGrid& grid = reply.m_ayRetGrid;
    std::vector<std::string> out;
    for (const std::string& code : codes) {
        std::string quantity = "0";
        for (std::size_t r = 1; grid.size() >= 2 && c >= 0 && r < grid.size(); ++r) {
            const std::string cell = replycells::text(grid[r], c);
            if (cell.empty() || strcasecmp(cell.c_str(), code.c_str()) != 0) continue;
            const std::string held = q < 0 ? std::string() : replycells::text(grid[r], q);
            // A later row replaces an earlier one even when its cell is empty: 500 followed by an
            // empty cell gives "0".
            quantity = held.empty() ? "0" : held;
        }
        out.push_back(quantity);
    }
    return out;
}
