// The service-account, login, account, password, order, cancel and query
// requests of QMBExchangeDealRequest. Each builder first gathers its action
// line and its own lines; only when every value is safe are they appended,
// followed by the common header, so a refused request leaves the caller's
// buffer as it was.
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/MoneyRequest.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/RequestText.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The separators of the cancel list "CommBatchEntrustInfo=".
constexpr std::string_view kCancelListDelimiters = ",;";

// These modes are passed through writeTradeRequest to CanWriteHeader and the header writer. The
// builders below that write a mobile code line of their own pass a mode containing
// HEADER_NO_MOBILECODE (kMode17, kMode19 or kMode23), so a new builder with such a line should
// choose its mode the same way.
constexpr std::int32_t kMode16 = HEADER_NO_ACTIVECODE;
constexpr std::int32_t kMode20 = HEADER_NO_ACTIVECODE | HEADER_NO_TOKEN;
constexpr std::int32_t kMode48 = HEADER_NO_ACTIVECODE | HEADER_MARGIN;
constexpr std::int32_t kMode4 = HEADER_NO_TOKEN;
constexpr std::int32_t kMode17 = HEADER_NO_ACTIVECODE | HEADER_NO_MOBILECODE;
constexpr std::int32_t kMode18 = HEADER_NO_ACTIVECODE | HEADER_NO_CHECKKEY;
// The phone registration names its phone and key itself.
constexpr std::int32_t kMode19 = HEADER_NO_ACTIVECODE | HEADER_NO_MOBILECODE | HEADER_NO_CHECKKEY;
constexpr std::int32_t kMode23 = HEADER_NO_ACTIVECODE | HEADER_NO_TOKEN | HEADER_NO_CHECKKEY | HEADER_NO_MOBILECODE;

// Order kinds of JYBuyData.
constexpr std::int32_t kKindMargin = 2;
// Kind 4 has this meaning in an order record only. In an inquiry record the same number is
// kInquiryKindAlternative, so the two constants must not be swapped.
constexpr std::int32_t kKindMarginSpecial = 4;
constexpr std::int32_t kKindMarginPriced = 5;
constexpr std::int32_t kKindSell350 = 6;
constexpr std::int32_t kKindSell351 = 7;
// Kind 4 of an inquiry: the alternative buy inquiry.
constexpr std::int32_t kInquiryKindAlternative = 4;

// Login types and password types of JYLoginData.
constexpr std::int32_t kLoginFutures = 4;
constexpr std::int32_t kLoginMargin = 16;
// The password type is not the number that is sent: type 1 gives Direction=1, type 16 gives
// Direction=0, and with another type JYLogin writes no Direction line.
constexpr std::int32_t kPassTypeDirection1 = 1;
constexpr std::int32_t kPassTypeDirection0 = 16;

// Credit types of a sell inquiry with their own directions.
constexpr long kCreditTypeDirection0S = 8;
constexpr long kCreditTypeDirection0t = 9;

// Flags of a cancel list.
constexpr std::int32_t kCancelMargin = 2;

// Flags of ChangePWData.
constexpr std::int32_t kPwFundPassword = 0x4;
// A mask that must be fully set, not a set of alternatives. It covers the bits 0x100, 0x200, 0x400
// and 0x800 of the flags below, so GetChangePWData compares the masked value with the whole mask
// and does so before it tests those single bits.
constexpr std::int32_t kPwCommPassword = 0xFF00;
constexpr std::int32_t kPwStock112 = 0x100;
constexpr std::int32_t kPwStock173 = 0x200;
constexpr std::int32_t kPwOther112 = 0x8 | 0x10;
constexpr std::int32_t kPwMargin = 0x400 | 0x800;
// Either bit, 0x1 or 0x800, selects password type 1. The bit 0x800 is also part of kPwMargin, so
// that one flag decides both the action and the password type.
constexpr std::int32_t kPwType1 = 0x801;
constexpr std::int32_t kPwType0 = 0x8;
constexpr std::int32_t kPwType3 = 0x10;

// Selects which header writer closes a request. The header check and the header call in
// writeTradeRequest must both follow the same choice.
enum class TradeHeader { Common, HongKong };

// Taking the array by reference with its exact size means that only a full session field compiles
// here; a plain pointer or an array of another size is rejected by the compiler.
std::string_view sessionField(const char (&f)[JYServiceLoginData::kFieldSize]) {
    return JYServiceLoginData::FieldText(f);
}

// Appends the lines and one header; 0 and nothing written when there is no
// buffer or a value of the lines or of the session record was refused.
std::int32_t writeTradeRequest(QMBCHqDataBuffer* retStr, std::int32_t nKey, const QMBRequestText& lines,
                          std::int32_t nMode, TradeHeader header = TradeHeader::Common) {
    using Kind = QMBExchangeDealRequest::HeaderKind;
    // The header is checked before the lines are appended, because a header refused afterwards
    // would leave the caller with a request that has lines but no end.
    if (!QMBExchangeDealRequest::CanWriteHeader(header == TradeHeader::HongKong ? Kind::HongKong : Kind::Common, nMode))
        return 0;
    // A value refused while the lines were gathered shows up only here, which is why the builders
    // can chain their calls without testing each one.
    if (!lines.AppendTo(retStr)) return 0;
    return header == TradeHeader::HongKong ? QMBExchangeDealRequest::GGAddHeaderEx(nKey, nMode, retStr)
                                      : QMBExchangeDealRequest::AddHeaderEx(nKey, nMode, retStr);
}

// writeRequest, then the whole buffer goes to the trade dispatcher when
// asked: the length, or 0 when the request was refused or could not be sent.
std::int32_t writeAndSend(QMBCHqDataBuffer* retStr, std::int32_t nKey, const QMBRequestText& lines,
                          std::int32_t nMode, bool bSend) {
    // No header kind is passed on, so requests that go through here carry the common header, the
    // Hong Kong queries included.
    const std::int32_t length = writeTradeRequest(retStr, nKey, lines, nMode);
    // A refused request must not reach the dispatcher, so a length of 0 returns before the send.
    // Without bSend the caller gets the finished text and its length and does the sending.
    if (length == 0 || !bSend) return length;
    // A failed send also gives 0, but the text has already been written by then. A result of 0
    // from this function therefore does not prove that the buffer is unchanged.
    return QMBSendRequestText(g_pExchangeComm.get(), *retStr, 0) ? length : 0;
}

// writeTradeRequest of the lines after the action line into a text of its
// own, which becomes the money request of that kind: it writes its action
// line itself and goes only through the confirmed-request service. Its
// length, 0 when refused.
std::int32_t writeMoneyRequest(QMBMoneyRequest* retStr, QMBMoneyKind kind, std::int32_t nKey,
                               const QMBRequestText& lines, std::int32_t nMode) {
    // The target is tested here because the request is first built in a local buffer, so the
    // buffer check in writeTradeRequest would not notice that the money request is null.
    if (!retStr) return 0;
    QMBCHqDataBuffer text;
    // The header is added to the local text before Write sees it, and the money request is touched
    // only when that step gave a length above 0. A refused value therefore leaves it as it was.
    const std::int32_t length = writeTradeRequest(&text, nKey, lines, nMode);
    return length > 0 && retStr->Write(kind, text) ? retStr->Length() : 0;
}

// Used wherever margin and ordinary requests differ in their header mode only, so that both cases
// stay in one builder.
std::int32_t marginOr16(bool margin) { return margin ? kMode48 : kMode16; }

// The credit type read as a decimal number, as atoi reads it.
long creditTypeNumber(std::string_view text) {
    // strtol needs a terminated string and a string_view does not promise one, hence the copy. The
    // text "8" gives 8, while an empty text or one without leading digits gives 0, which matches
    // neither special credit type.
    const std::string copy(text);
    return std::strtol(copy.c_str(), nullptr, 10);
}

// Common body of the four service logins, which differ in action, mode and the op_type line. It
// reads the version through g_pJYLoginData, so that pointer must refer to a session record before
// any of them is called.
std::int32_t serviceLogin(QMBCHqDataBuffer* retStr, std::int32_t nKey, std::string_view actionLine,
                          std::int32_t nMode, bool withOpType) {
    QMBRequestText lines(actionLine);
    lines.value("Version=", sessionField(g_pJYLoginData->m_version));
    if (withOpType) lines.line("op_type=2");
    return writeTradeRequest(retStr, nKey, lines, nMode);
}

// The account lines shared by the trade logins.
void addLoginAccountLines(QMBRequestText& lines, const JYLoginData& d) {
    lines.value("account=", d.m_account)
        .value("accounttype=", d.m_accountType)
        .value("YybCode=", d.m_cellIndex)
        .line("MaxCount=10")
        .value("password=", d.m_strPwd)
        .value("ComPassword=", d.m_strCommPwd);
}

// An order's kind of money request and header mode by the record's kind,
// with the lines that follow its action line.
struct OrderKind {
    // Names the action indirectly: the money request writes the action line that belongs to this
    // kind, so the lines gathered beside it must not contain one.
    QMBMoneyKind kind;
    std::int32_t mode;
};
// Appends the credit and price lines first and reports the kind and mode that go with them. Call
// it on the still empty lines, before the direction, so that these lines directly follow the
// action line. Kinds not listed in the switch become an ordinary stock order and add nothing.
OrderKind addOrderKindLines(QMBRequestText& lines, const JYBuyData& d, bool buy) {
    switch (d.m_nKind) {
    case kKindMargin:
        lines.value("CREDITTYPE=", d.m_priceType);
        return {QMBMoneyKind::MarginOrder, kMode48};
    case kKindMarginSpecial:
        return {QMBMoneyKind::MarginSpecialOrder, kMode48};
    case kKindMarginPriced:
        // Here m_priceType is sent as the price type and the credit type is fixed at 2, whereas
        // for kind 2 the same field is sent as the credit type. Both end as a MarginOrder with
        // kMode48.
        lines.value("PRICETYPE=", d.m_priceType).line("CREDITTYPE=2");
        return {QMBMoneyKind::MarginOrder, kMode48};
    case kKindSell350:
        // Kinds 6 and 7 have a money request of their own for selling only. A buy record with one
        // of them is written as an ordinary stock order.
        return {buy ? QMBMoneyKind::StockOrder : QMBMoneyKind::SellOrder350, kMode16};
    case kKindSell351:
        return {buy ? QMBMoneyKind::StockOrder : QMBMoneyKind::SellOrder351, kMode16};
    default:
        return {QMBMoneyKind::StockOrder, kMode16};
    }
}

// The "CommBatchEntrustInfo=" line: ",account,contract;" per order.
void addCancelItems(QMBRequestText& lines, const BatchWithdraw* pData, std::int32_t nCount) {
    // The line is put together from raw parts because it has many values but one name. Orders
    // A1/C7 and A2/C9 give "CommBatchEntrustInfo=,A1,C7;,A2,C9;". A comma or semicolon inside a
    // field would shift the items after it, so both pieces are given the list's separators to
    // check against. With a count of 0 the name stands alone and pData is not read.
    lines.raw("CommBatchEntrustInfo=");
    for (std::int32_t i = 0; i < nCount; ++i) {
        lines.raw(",")
            .piece(RecordFieldText(pData[i].m_account), kCancelListDelimiters)
            .raw(",")
            .piece(RecordFieldText(pData[i].m_contactID), kCancelListDelimiters)
            .raw(";");
    }
    lines.lineEnd();
}

// A count of 0 is accepted even with a null list, since nothing is read then. A negative count is
// refused, and a positive one needs a pointer to at least that many records.
bool validCancelList(const BatchWithdraw* pData, std::int32_t nCount) {
    return nCount == 0 || (nCount > 0 && pData);
}

// Shared body of the paged queries. The three flags after nFlag add the YybCode line, add the date
// range, and let the record's kind choose the margin mode. nFlag itself decides whether the
// request is sent or only written.
std::int32_t pagedQuery(const GetQuestInfo* pData, QMBCHqDataBuffer* retStr, bool nFlag, bool withYybCode,
                        bool withDates, bool marginByKind) {
    if (!pData) return 0;
    const GetQuestInfo& d = *pData;
    QMBRequestText lines;
    // The action comes from the caller's record, so it goes through value like other record fields
    // instead of being added as a fixed line.
    lines.value("Action=", d.m_action);
    if (withYybCode) lines.value("YybCode=", GGYYB);
    if (withDates) lines.number("BeginDate=", d.m_nBegDate).number("EndDate=", d.m_nEndDate);
    lines.number("StartPos=", d.m_nStartPos).number("MaxCount=", d.m_nMaxCount).number("Volume=", d.m_nVolume);
    // Both conditions are needed for the margin mode: a record of kind 2 gives kMode48 when
    // marginByKind is set, and kMode16 when it is not.
    return writeAndSend(retStr, d.m_nKey, lines, marginOr16(marginByKind && d.m_nKind == kKindMargin), nFlag);
}

// Body of the queries that need nothing but an action and perhaps a YybCode line. Unlike
// pagedQuery it has no choice about sending: a request that was written goes to the dispatcher at
// once.
std::int32_t simpleQuest(const char* szAction, std::int32_t nKey, QMBCHqDataBuffer* retStr, std::int32_t nMode,
                         bool withYybCode) {
    if (!szAction) return 0;
    QMBRequestText lines;
    lines.value("Action=", szAction);
    if (withYybCode) lines.value("YybCode=", GGYYB);
    return writeAndSend(retStr, nKey, lines, nMode, true);
}

}  // namespace

// ---- service account --------------------------------------------------------

std::int32_t QMBExchangeDealRequest::SysLogin(QMBCHqDataBuffer* retStr, std::int32_t nKey) {
    return serviceLogin(retStr, nKey, "Action=223", kMode20, false);
}

std::int32_t QMBExchangeDealRequest::SysActiveLogin(QMBCHqDataBuffer* retStr, std::int32_t nKey) {
    // The same action and lines as SysLogin. The mode is the only difference, since kMode4 lacks
    // HEADER_NO_ACTIVECODE.
    return serviceLogin(retStr, nKey, "Action=223", kMode4, false);
}

std::int32_t QMBExchangeDealRequest::SysLoginPhoneNum(QMBCHqDataBuffer* retStr, std::int32_t nKey) {
    return serviceLogin(retStr, nKey, "Action=204", kMode20, false);
}

std::int32_t QMBExchangeDealRequest::SysLoginDevice(QMBCHqDataBuffer* retStr, std::int32_t nKey) {
    // Shares Action=204 with SysLoginPhoneNum; the added op_type=2 line is what tells the two
    // requests apart.
    return serviceLogin(retStr, nKey, "Action=204", kMode20, true);
}

std::int32_t QMBExchangeDealRequest::GetRegistData(const RegistData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText lines("Action=211");
    lines.value("mobilecode=", pData->m_mobileCode).value("CheckKEY=", pData->m_checkKey);
    return writeTradeRequest(retStr, pData->m_nKey, lines, kMode19);
}

std::int32_t QMBExchangeDealRequest::GetActivationData(const ActivationData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText lines("Action=224");
    lines.value("mobilecode=", pData->m_mobileCode);
    return writeTradeRequest(retStr, pData->m_nKey, lines, kMode23);
}

std::int32_t QMBExchangeDealRequest::GetRegisterCheckNum(const GetCheckNum* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText lines("Action=25006");
    lines.value("Account=", pData->m_account)
        .value("YybCode=", pData->m_yybCode)
        .value("MobileCode=", pData->m_mobileCode);
    return writeTradeRequest(retStr, pData->m_nKey, lines, kMode17);
}

// Uses the same record as GetRegisterCheckNum but also sends the password and the account type, so
// those two fields must be filled for this call.
std::int32_t QMBExchangeDealRequest::GetRegisterLoginCheckNum(const GetCheckNum* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText lines("Action=395");
    lines.value("Account=", pData->m_account)
        .value("YybCode=", pData->m_yybCode)
        .value("MobileCode=", pData->m_mobileCode)
        .value("PASSWORD=", pData->m_password)
        .value("ACCOUNTTYPE=", pData->m_accountType);
    return writeTradeRequest(retStr, pData->m_nKey, lines, kMode17);
}

// num tells which record pData points to: 0 means RegisterInfoData, any other value means
// RegisterUserInfoData. The compiler cannot check this through the void pointer, and a mismatched
// pair would read one record with the layout of the other.
std::int32_t QMBExchangeDealRequest::GetRegisterInfo(const void* pData, QMBCHqDataBuffer* retStr, std::int32_t num) {
    if (!pData) return 0;
    if (num == 0) {
        const auto& d = *static_cast<const RegisterInfoData*>(pData);
        QMBRequestText lines("Action=25004");
        lines.value("Account=", d.m_account)
            .value("YybCode=", d.m_yybCode)
            .value("passedword=", d.m_password)
            .value("MobileCode=", d.m_mobileCode)
            .line("version=8")
            .value("CHKCODE=", d.m_checkCode);
        return writeTradeRequest(retStr, d.m_nKey, lines, kMode23);
    }
    const auto& d = *static_cast<const RegisterUserInfoData*>(pData);
    QMBRequestText lines("Action=25007");
    lines.value("YybCode=", d.m_yybCode)
        .value("ACCOUNT=", d.m_account)
        .value("USERNAME=", d.m_userName)
        .value("EMAIL=", d.m_email)
        .value("QUESTION=", d.m_question)
        .value("ANSWER=", d.m_answer);
    return writeTradeRequest(retStr, d.m_nKey, lines, kMode23);
}

// ---- trade logins -----------------------------------------------------------

std::int32_t QMBExchangeDealRequest::JYLogin(const JYLoginData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    const JYLoginData& d = *pData;
    QMBRequestText lines;
    // Login type 4 gives Action=101, type 16 gives Action=104 and every other type falls back to
    // Action=100. Whatever the type, the account lines, the DtPassword line and kMode20 stay the
    // same.
    if (d.m_nLoginType == kLoginFutures)
        lines.line("Action=101");
    else if (d.m_nLoginType == kLoginMargin)
        lines.line("Action=104");
    else
        lines.line("Action=100");
    if (d.m_nPassType == kPassTypeDirection1)
        lines.line("Direction=1");
    else if (d.m_nPassType == kPassTypeDirection0)
        lines.line("Direction=0");
    addLoginAccountLines(lines, d);
    lines.value("DtPassword=", d.m_strDtPwd);
    return writeTradeRequest(retStr, d.m_nKey, lines, kMode20);
}

// Writes Action=104 like JYLogin does for type 16, but it is a different request: it has no
// Direction or DtPassword line, uses kMode48 and adds a token from the session record.
std::int32_t QMBExchangeDealRequest::RZRQLogin(const JYLoginData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText lines("Action=104");
    addLoginAccountLines(lines, *pData);
    // The token is read at the moment of the call, so the request carries what the shared session
    // record holds then. Store a new token there before building this login.
    lines.value("JYToken=", sessionField(g_pJYLoginData->m_xyToken));
    return writeTradeRequest(retStr, pData->m_nKey, lines, kMode48);
}

std::int32_t QMBExchangeDealRequest::GGJYLogin(const JYLoginData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText lines("Action=103");
    addLoginAccountLines(lines, *pData);
    // Together with GGJYLoginCancel this is where the Hong Kong header is asked for; the mode is
    // the same as for JYLogin.
    return writeTradeRequest(retStr, pData->m_nKey, lines, kMode20, TradeHeader::HongKong);
}

std::int32_t QMBExchangeDealRequest::GGJYLoginCancel(const JYLoginData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText lines("Action=271");
    // As in addLoginAccountLines, the YybCode line is filled from m_cellIndex. Both places must
    // agree if the cancel is to name the same account as the login.
    lines.value("account=", pData->m_account).value("YybCode=", pData->m_cellIndex);
    return writeTradeRequest(retStr, pData->m_nKey, lines, kMode20, TradeHeader::HongKong);
}

// ---- accounts, brokers and branches -------------------------------------------

std::int32_t QMBExchangeDealRequest::GetQSList(std::int32_t nKey, QMBCHqDataBuffer* retStr) {
    // There is no record and so no null test. A null buffer still gives 0, through AppendTo in
    // writeTradeRequest.
    return writeTradeRequest(retStr, nKey, QMBRequestText("Action=200"), kMode16);
}

std::int32_t QMBExchangeDealRequest::GetYYBList(const GetYYBListData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText lines("Action=201");
    lines.value("YybCode=", pData->m_qsCode);
    return writeTradeRequest(retStr, pData->m_nKey, lines, kMode16);
}

std::int32_t QMBExchangeDealRequest::GetAccount(std::int32_t nKey, QMBCHqDataBuffer* retStr) {
    return writeTradeRequest(retStr, nKey, QMBRequestText("Action=207"), kMode20);
}

std::int32_t QMBExchangeDealRequest::AddAccount(const AddAccountData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText lines("Action=208");
    lines.value("account=", pData->m_account)
        .value("accounttype=", pData->m_accountType)
        .value("YybCode=", pData->m_yybCode)
        .value("password=", pData->m_password)
        .value("ComPassword=", pData->m_commPassword);
    return writeTradeRequest(retStr, pData->m_nKey, lines, kMode16);
}

std::int32_t QMBExchangeDealRequest::DelAccount(const DelAccountData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText lines("Action=209");
    lines.value("account=", pData->m_account)
        .value("accounttype=", pData->m_accountType)
        .value("YybCode=", pData->m_yybCode);
    return writeTradeRequest(retStr, pData->m_nKey, lines, kMode16);
}

std::int32_t QMBExchangeDealRequest::GetJifenDengji(std::int32_t nKey, QMBCHqDataBuffer* retStr) {
    return writeTradeRequest(retStr, nKey, QMBRequestText("Action=74"), kMode20);
}

// The leading :: is needed because inside this class the plain name finds the method and not the
// record type.
std::int32_t QMBExchangeDealRequest::GetDynKeyData(const ::GetDynKeyData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText lines("Action=78");
    lines.value("ContactID=", pData->m_contactID);
    return writeTradeRequest(retStr, pData->m_nKey, lines, kMode16);
}

// Looks at the first two characters only and expects "78", the action number that GetDynKeyData
// writes. For the text "7" the second character is the terminator, so the test fails without
// reading past the end.
bool QMBExchangeDealRequest::IsGetDynKeyData(const char* szAction) {
    if (!szAction || szAction[0] == '\0') return false;
    // The casts matter because tolower is undefined for negative values, which a plain char may
    // hold.
    return std::tolower(static_cast<unsigned char>(szAction[0])) == '7' &&
           std::tolower(static_cast<unsigned char>(szAction[1])) == '8';
}

// ---- passwords --------------------------------------------------------------

std::int32_t QMBExchangeDealRequest::GetChangePWData(const ChangePWData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    const ChangePWData& d = *pData;
    const std::int32_t flags = d.m_nFlags;
    QMBRequestText lines;
    // The order of the tests is the rule here, since several bits may be set at once. The fund
    // password bit wins over everything, then the full 0xFF00 mask, and only then the single
    // flags.
    if (flags & kPwFundPassword) {
        lines.line("Action=186").value("password=", d.m_oldPassword);
    } else if ((flags & kPwCommPassword) == kPwCommPassword) {
        // The old password is sent under two names in this request, so the session's check key
        // used in the branch below is not written here.
        lines.line("Action=205").value("CheckKEY=", d.m_oldPassword).value("ComPassword=", d.m_oldPassword);
    } else {
        if (flags & kPwStock112)
            lines.line("Action=112");
        else if (flags & kPwStock173)
            lines.line("Action=173");
        else if (flags & kPwOther112)
            lines.line("Action=112");
        else if (flags & kPwMargin)
            lines.line("Action=432");
        // Worked cases for this branch: flag 0x800 gives Action=432 and PASSWORDTYPE=1, flag 0x400
        // gives Action=432 and PASSWORDTYPE=2, flag 0x8 gives Action=112 and PASSWORDTYPE=0, and
        // flag 0x200 gives Action=173 and PASSWORDTYPE=2.
        lines.value("CheckKEY=", sessionField(g_pJYLoginData->m_checkKey));
        // Type 1 is tested first, so it wins when flags for several password types are set. Type 2
        // is the fallback and has no flag of its own.
        if (flags & kPwType1)
            lines.line("PASSWORDTYPE=1");
        else if (flags & kPwType0)
            lines.line("PASSWORDTYPE=0");
        else if (flags & kPwType3)
            lines.line("PASSWORDTYPE=3");
        else
            lines.line("PASSWORDTYPE=2");
        lines.value("password=", d.m_oldPassword);
    }
    lines.value("NewPassword=", d.m_newPassword);
    return writeTradeRequest(retStr, d.m_nKey, lines, (flags & kPwMargin) ? kMode48 : kMode18);
}

// Takes the same record as GetChangePWData but ignores m_nFlags: action, password lines and mode
// are fixed.
std::int32_t QMBExchangeDealRequest::GGGetChangePWData(const ChangePWData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText lines("Action=266");
    lines.value("YybCode=", GGYYB)
        .value("password=", pData->m_oldPassword)
        .value("NewPassword=", pData->m_newPassword)
        .line("PasswordVerificationFlag=1");
    return writeTradeRequest(retStr, pData->m_nKey, lines, kMode18);
}

// ---- inquiries and orders -----------------------------------------------------

std::int32_t QMBExchangeDealRequest::InquireBuyStock(const JYInquireStockData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    const JYInquireStockData& d = *pData;
    QMBRequestText lines;
    // Only a margin inquiry sends the credit type. Kind 4 changes the action alone and keeps the
    // ordinary header mode.
    if (d.m_nKind == kKindMargin)
        lines.line("Action=428").value("CREDITTYPE=", d.m_creditType);
    else if (d.m_nKind == kInquiryKindAlternative)
        lines.line("Action=380");
    else
        lines.line("Action=150");
    lines.line("Direction=B")
        .value("StockCode=", d.m_stockCode)
        .value("Price=", d.m_price)
        .number("StartPos=", d.m_nStartPos)
        .number("MaxCount=", d.m_nMaxCount)
        .number("NeedCheck=", d.m_nNeedCheck);
    return writeAndSend(retStr, d.m_nKey, lines, marginOr16(d.m_nKind == kKindMargin), true);
}

std::int32_t QMBExchangeDealRequest::InquireSellStock(const JYInquireStockData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    const JYInquireStockData& d = *pData;
    QMBRequestText lines;
    if (d.m_nKind == kKindMargin)
        lines.line("Action=429").value("CREDITTYPE=", d.m_creditType);
    else
        lines.line("Action=151");
    // The direction depends on the credit type for every kind, not just for margin. A record of
    // kind 2 with credit type "9" gives Action=429, CREDITTYPE=9 and Direction=0t; the same text
    // with an ordinary kind gives Action=151 and still Direction=0t.
    const long creditType = creditTypeNumber(RecordFieldText(d.m_creditType));
    if (creditType == kCreditTypeDirection0S)
        lines.line("Direction=0S");
    else if (creditType == kCreditTypeDirection0t)
        lines.line("Direction=0t");
    else
        lines.line("Direction=S");
    lines.value("StockCode=", d.m_stockCode)
        .value("Price=", d.m_price)
        .number("StartPos=", d.m_nStartPos)
        .number("MaxCount=", d.m_nMaxCount)
        .number("NeedCheck=", d.m_nNeedCheck);
    // The inquiry is sent at once, whereas BuyData and SellData only fill a money request and
    // leave the sending to others.
    return writeAndSend(retStr, d.m_nKey, lines, marginOr16(d.m_nKind == kKindMargin), true);
}

std::int32_t QMBExchangeDealRequest::BuyData(const JYBuyData* pData, QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    const JYBuyData& d = *pData;
    QMBRequestText lines;
    // Must come before the direction line, as it puts the kind's own lines at the front. The kind
    // it returns replaces the action line that other builders write themselves.
    const OrderKind order = addOrderKindLines(lines, d, true);
    lines.line("Direction=B")
        .value("StockCode=", d.m_stockCode)
        .value("WTAccountType=", d.m_accountType)
        .value("WTAccount=", d.m_account)
        .value("Price=", d.m_price)
        .value("Volume=", d.m_volume)
        .number("NeedCheck=", d.m_nNeedCheck);
    return writeMoneyRequest(retStr, order.kind, d.m_nKey, lines, order.mode);
}

std::int32_t QMBExchangeDealRequest::SellData(const JYBuyData* pData, QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    const JYBuyData& d = *pData;
    QMBRequestText lines;
    // The false marks a sale, which lets kinds 6 and 7 reach SellOrder350 and SellOrder351.
    // Passing true here would turn them into ordinary stock orders.
    const OrderKind order = addOrderKindLines(lines, d, false);
    lines.line("Direction=S")
        .value("StockCode=", d.m_stockCode)
        .value("WTAccountType=", d.m_accountType)
        .value("WTAccount=", d.m_account)
        .value("WTAccountType=", d.m_accountType)
        .value("Price=", d.m_price)
        .value("Volume=", d.m_volume)
        .number("NeedCheck=", d.m_nNeedCheck);
    return writeMoneyRequest(retStr, order.kind, d.m_nKey, lines, order.mode);
}

// ---- cancels ------------------------------------------------------------------

std::int32_t QMBExchangeDealRequest::GetBatchWithdraw(const BatchWithdraw* pData, std::int32_t nCount,
                                                      QMBMoneyRequest* retStr) {
    // Has to run before the first record is read, because the flags, the contact number and the
    // key below all come from pData[0].
    if (!validCancelList(pData, nCount)) return 0;
    // Without an order there are no flags to read: the ordinary cancel.
    const std::int32_t flags = nCount > 0 ? pData[0].m_nFlags : 0;
    // One request has one kind, so the first record decides for the whole list and the flags of
    // later records are not looked at. The test is for equality: flags of exactly 2 give a margin
    // cancel with kMode48, anything else a stock cancel with kMode16.
    const bool margin = flags == kCancelMargin;
    QMBRequestText lines;
    // The first order's contact number is sent here as well as in the list, checked against the
    // same separators. For two orders the request then says MaxCount=2 and carries two items.
    if (nCount >= 1) lines.value("CONTACTID=", RecordFieldText(pData[0].m_contactID), kCancelListDelimiters);
    lines.line("StartPos=0").number("MaxCount=", nCount);
    addCancelItems(lines, pData, nCount);
    return writeMoneyRequest(retStr, margin ? QMBMoneyKind::MarginCancel : QMBMoneyKind::StockCancel,
                             nCount > 0 ? pData[0].m_nKey : 0, lines, marginOr16(margin));
}

// ---- queries ------------------------------------------------------------------

std::int32_t QMBExchangeDealRequest::GetSimpleQuest(const char* szAction, std::int32_t nKey, QMBCHqDataBuffer* retStr) {
    // Differs from RZRQGetSimpleQuest only in the mode. Neither reads a kind, so the caller picks
    // the margin variant by picking the method.
    return simpleQuest(szAction, nKey, retStr, kMode16, false);
}

std::int32_t QMBExchangeDealRequest::RZRQGetSimpleQuest(const char* szAction, std::int32_t nKey,
                                                        QMBCHqDataBuffer* retStr) {
    return simpleQuest(szAction, nKey, retStr, kMode48, false);
}

std::int32_t QMBExchangeDealRequest::GetQuestDate(const GetQuestInfo* pData, QMBCHqDataBuffer* retStr, bool nFlag) {
    // The flags stand for no YybCode line, no dates and the mode by kind. Since m_nBegDate and
    // m_nEndDate are not sent, the caller need not set them for this query.
    return pagedQuery(pData, retStr, nFlag, false, false, true);
}

std::int32_t QMBExchangeDealRequest::GetQuestDateEx(const GetQuestInfo* pData, QMBCHqDataBuffer* retStr, bool nFlag) {
    return pagedQuery(pData, retStr, nFlag, false, true, true);
}

// ---- Hong Kong trading --------------------------------------------------------

std::int32_t QMBExchangeDealRequest::GGGetQuestDate(const GetQuestInfo* pData, QMBCHqDataBuffer* retStr, bool nFlag) {
    // marginByKind is false in the three Hong Kong paged queries, so a record of kind 2 still goes
    // out with kMode16.
    return pagedQuery(pData, retStr, nFlag, true, false, false);
}

std::int32_t QMBExchangeDealRequest::GGGetQuestDateEx(const GetQuestInfo* pData, QMBCHqDataBuffer* retStr,
                                                      bool nFlag) {
    return pagedQuery(pData, retStr, nFlag, true, true, false);
}

// Sends the date range like GGGetQuestDateEx but leaves out the YybCode line. Against
// GetQuestDateEx the only difference is that the record's kind is ignored.
std::int32_t QMBExchangeDealRequest::GetGGQuestDateEx(const GetQuestInfo* pData, QMBCHqDataBuffer* retStr,
                                                      bool nFlag) {
    return pagedQuery(pData, retStr, nFlag, false, true, false);
}

std::int32_t QMBExchangeDealRequest::GGGetSimpleQuest(const char* szAction, std::int32_t nKey,
                                                      QMBCHqDataBuffer* retStr) {
    return simpleQuest(szAction, nKey, retStr, kMode16, true);
}

// Uses the same record as InquireBuyStock, but the price, kind and credit type are not read, so
// setting them has no effect on this request.
std::int32_t QMBExchangeDealRequest::GGInquireBuyStock(const JYInquireStockData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    const JYInquireStockData& d = *pData;
    QMBRequestText lines("Action=31");
    lines.line("Action2=1")
        .value("StockCode=", d.m_stockCode)
        .number("StartPos=", d.m_nStartPos)
        .number("MaxCount=", d.m_nMaxCount)
        .number("NeedCheck=", d.m_nNeedCheck);
    return writeAndSend(retStr, d.m_nKey, lines, kMode16, true);
}

// Has no nFlag to hold the request back: a successful call has also handed it to the dispatcher,
// and 0 means that it was refused or not sent.
std::int32_t QMBExchangeDealRequest::GGCodeInfo(const GGCodeInfoData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    const GGCodeInfoData& d = *pData;
    QMBRequestText lines("Action=290");
    lines.value("StockCode=", d.m_stockCode)
        .value("WTACCOUNTTYPE=", d.m_accountType)
        .value("account=", d.m_account);
    return writeAndSend(retStr, d.m_nKey, lines, kMode16, true);
}
