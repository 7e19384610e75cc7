/*
 * Prepares a home page panel's connection and orientation, and moves login and holdings data
 * between replies, requests and the login record. parseLoginData fills the record it is given,
 * while StoreHeldStocks writes to the shared loginData. For holdings, WriteHeldStockRequest writes
 * the query, HeldStockCodes turns the reply into a list cut to the size of loginData.heldStocks,
 * and StoreHeldStocks puts such a list there. These functions are static and need no panel.
 */
#include "shell/QMBHomePageView.h"

#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/QMBLoginData.h"
#include "comm/ReplyCells.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextValue.h"

#include <cstring>
#include <string_view>

namespace {

// A value that does not fit stays out whole: a cut token or account would
// look valid and be wrong.
template <std::size_t N>
void copyLoginValue(char (&field)[N], const QMBCJyDataParse& reply, const char* key) {
    const auto value = reply.GetByName(key);
    // A missing or invalid value leaves the field untouched, so it is empty only because
    // parseLoginData cleared it beforehand.
    if (!value || !value->IsValid()) return;
    const std::string_view text = QMBBufferText(*value);
    // Equality is refused too, which leaves room for the closing zero: a 16-byte field takes at
    // most 15 characters.
    if (text.size() >= N) {
        QMBCMacFilePath::WriteLog(std::string("login reply: the value of ") + key + " does not fit its field");
        return;
    }
    SetRecordField(field, text);
}

}  // namespace

void QMBHomePageView::InitData() {
    QMBUIBaseTradeView::InitData();
    // Tells a subclass's next setFrame to build its subviews rather than just lay them out.
    isAllViewsinitialized = 0;
    setRequestZX(1);
    // Choosing the connection registers at once; a panel listens only while shown.
    if (QMBCExchangeComm* comm = ExchangeComm()) comm->Remove(this);
}

void QMBHomePageView::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    isAllViewsinitialized = 1;
}

void QMBHomePageView::setFrame(CGRect frame, std::int32_t orientation) {
    // Stored before the call because setFrame(frame) is virtual: a subclass override may ask
    // isDeviceLandscape while laying out.
    interfaceOrientation = orientation;
    setFrame(frame);
}

void QMBHomePageView::initWithFrame(CGRect frame, std::int32_t orientation) {
    interfaceOrientation = orientation;
    initWithFrame(frame);
}

const char* QMBHomePageView::AccountKindOf(std::string_view accountType) {
    struct Kind {
        const char* type;
        const char* kind;
    };
    static constexpr Kind kinds[] = {{"ZJACCOUNT", "Z"},  {"SHACCOUNT", "1"},  {"SZACCOUNT", "0"}, {"SHBACCOUNT", "3"},
                                     {"SZBACCOUNT", "2"}, {"SBACCOUNT", "6"}, {"SBBACCOUNT", "7"}};
    // Whole names are compared, so "shbaccount" gives "3" and is not taken for "SBACCOUNT". The
    // result points to a string literal: it is never null and must not be freed.
    for (const Kind& k : kinds)
        if (QMBEqualNoCaseAscii(accountType, k.type)) return k.kind;
    return "";
}

void QMBHomePageView::parseLoginData(const QMBCJyDataParse* pParse, QMBLoginDataRecord* pRecord) {
    if (!pParse || !pRecord) return;
    QMBLoginDataRecord& r = *pRecord;
    // A second customer must never keep the first one's token or code.
    std::memset(r.token, 0, sizeof(r.token));
    // All clearing comes before the first copy, since copyLoginValue skips absent values.
    // accountType is not cleared, because the account kind is worked out from it below; the caller
    // must have set it already.
    std::memset(r.errorNo, 0, sizeof(r.errorNo));
    std::memset(r.hsString, 0, sizeof(r.hsString));
    std::memset(r.osKey, 0, sizeof(r.osKey));
    std::memset(r.userCode, 0, sizeof(r.userCode));
    std::memset(r.khBranch, 0, sizeof(r.khBranch));
    std::memset(r.fundAccount, 0, sizeof(r.fundAccount));
    std::memset(r.userName, 0, sizeof(r.userName));
    std::memset(r.fxdj, 0, sizeof(r.fxdj));
    std::memset(r.holdTime, 0, sizeof(r.holdTime));
    copyLoginValue(r.token, *pParse, "Token");
    copyLoginValue(r.osKey, *pParse, "oskey");
    copyLoginValue(r.fxdj, *pParse, "FXDJ");
    SetRecordField(r.accountKind, AccountKindOf(RecordFieldText(r.accountType)));
    copyLoginValue(r.errorNo, *pParse, "ErrorNo");
    copyLoginValue(r.hsString, *pParse, "HsString");
    copyLoginValue(r.userCode, *pParse, "UserCode");
    copyLoginValue(r.khBranch, *pParse, "KHBranch");
    copyLoginValue(r.fundAccount, *pParse, "FundAccount");
    copyLoginValue(r.userName, *pParse, "UserName");
    copyLoginValue(r.holdTime, *pParse, "holdtime");
}

std::optional<std::string> QMBHomePageView::HeldStockCodes(const QMBCJyDataParse& reply) {
    const std::string columnText = replycells::text(reply, "StockIndex");
    const std::int32_t column = QMBTextIntValue(columnText);
    // The empty test is separate so that a missing index can't pass for a column number. Column 0
    // is valid.
    if (columnText.empty() || column < 0) return std::nullopt;
    std::string codes;
    // A grid with no rows after row 0 gives an empty string, not nullopt, so callers can tell no
    // holdings from a reply without a usable column.
    for (std::size_t i = 1; i < reply.m_ayRetGrid.size(); ++i) {
        const std::string code = replycells::text(reply.m_ayRetGrid[i], column);
        if (code.empty()) continue;
        // Whole codes only: one that would not fit with its separator ends the list.
        if (codes.size() + code.size() + 1 >= sizeof(loginData.heldStocks)) break;
        // If heldStocks had 32 bytes, six-character codes would take 7 each: four make 28, and a
        // fifth is refused because 28 + 6 + 1 reaches 32.
        codes += code + ",";
    }
    return codes;
}

void QMBHomePageView::StoreHeldStocks(const std::string& codes) {
    // Clearing the whole array first leaves no tail of a longer earlier list behind a shorter new
    // one.
    std::memset(loginData.heldStocks, 0, sizeof(loginData.heldStocks));
    SetRecordField(loginData.heldStocks, codes);
}

bool QMBHomePageView::WriteHeldStockRequest(std::int32_t key, QMBCHqDataBuffer* out) {
    out->Empty();
    // The braces zero every member that is not set below. out is used without a null test, so the
    // caller must supply a buffer.
    GetQuestInfo query{};
    query.m_nKey = key;
    SetRecordField(query.m_action, "117");
    query.m_nStartPos = 0;
    query.m_nMaxCount = 20;
    query.m_nVolume = 20;
    // Only a positive result counts as written; otherwise out is emptied again so that no partial
    // request can be sent.
    if (QMBExchangeDealRequest::GetQuestDate(&query, out, false) > 0) return true;
    out->Empty();
    return false;
}
