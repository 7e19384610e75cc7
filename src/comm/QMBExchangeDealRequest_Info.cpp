// The fund, fund-transfer, futures, information, service, user-stock and
// extended-XML requests of the trade and information servers.
#include "comm/FundRequestRecords.h"
#include "comm/InfoRequestRecords.h"
#include "comm/MoneyRequest.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/RequestText.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <strings.h>

namespace {

// Builds the request text for fund, futures, information, user-stock and extended-XML calls from
// the caller's records, and tells from an action string which request it names. A builder that
// takes a record returns 0 when it is null, then gathers its lines in a local QMBRequestText and
// hands that to one of the finishing helpers, which adds the session header and returns a length.
// Orders with a QMBMoneyKind end in a QMBMoneyRequest and leave the action line to it, while the
// rest fill a plain buffer. Two futures queries also go to the dispatcher at once. The local
// request keeps the caller's output out of reach until its lines are complete.
constexpr std::int32_t kActionExtInfo = 25002;
// One fixed page, starting at entry 0 and asking for at most 200, for the four fund lists whose
// callers pass no position. Both lines carry their own line ends because the text is added with
// raw(). Lists that can be paged take their position and count from the record instead.
constexpr std::string_view kListCount = "StartPos=0\r\nMaxCount=200\r\n";

// Picks which header finish() writes behind the request lines. Ordinary is the default and suits
// the numbered actions, Info belongs to the information server's text action, and None leaves the
// lines bare, so that neither the session record nor the key is consulted.
enum class Header { Ordinary, Info, None };

// Appends the request and its header; 0, with nothing written, when a value
// (of the request or of the session record) was refused or there is no buffer.
std::int32_t finish(const QMBRequestText& request, std::int32_t nKey, QMBCHqDataBuffer* retStr,
                    Header header = Header::Ordinary) {
    using Kind = QMBExchangeDealRequest::HeaderKind;
    // Both header checks run before the first byte is appended. Once AppendTo() has written the
    // lines, nothing here takes them back, so a header refused after that point would leave the
    // caller with half a request.
    if (header == Header::Ordinary && !QMBExchangeDealRequest::CanWriteHeader(Kind::Common, HEADER_NO_ACTIVECODE))
        return 0;
    // The Info header has a check of its own, made with flags of 0. A new header kind needs three
    // matching parts: a check up here, a case in the switch below and an enumerator.
    if (header == Header::Info && !QMBExchangeDealRequest::CanWriteHeader(Kind::Info, 0)) return 0;
    // This is also the guard for a missing buffer. The switch and the last return use retStr
    // without another test, so AppendTo() has to stay ahead of them.
    if (!request.AppendTo(retStr)) return 0;
    switch (header) {
        case Header::Ordinary: return QMBExchangeDealRequest::AddHeader(nKey, retStr);
        case Header::Info: return QMBExchangeDealRequest::AddHeaderInfo(nKey, retStr);
        case Header::None: break;
    }
    // Reached for Header::None alone. The result is the size() of the whole buffer, not the length
    // of the lines just added, so a buffer that already held something reports more than this
    // request.
    return retStr->size();
}

// finish(), then only the new text goes to the trade dispatcher; 0 when it
// could not be sent (the text stays in the buffer).
std::int32_t finishAndSend(const QMBRequestText& request, std::int32_t nKey, QMBCHqDataBuffer* retStr) {
    // The null test cannot be left to finish(), because the start position is read from the buffer
    // before finish() runs. Testing safe() here as well ends a refused request before anything is
    // measured.
    if (!retStr || !request.safe()) return 0;
    // The new text follows the caller's text, wherever size() stands.
    const std::int32_t start = retStr->IsValid() ? retStr->GetLength() : 0;
    // The start position has to be taken before this call, since finish() moves the end of the
    // text. If the buffer held 120 characters, start is 120 and the dispatcher is told to begin
    // there, so the caller's earlier text is not sent again.
    const std::int32_t length = finish(request, nKey, retStr);
    if (length <= 0) return 0;
    // The length returned is the one finish() gave, not a count from the dispatcher. A result of 0
    // therefore covers both a refused request and a failed send, and the buffer differs between
    // the two: the text is present only after a failed send.
    return QMBSendRequestText(g_pExchangeComm.get(), *retStr, start) ? length : 0;
}

// finish() of the lines after the action line, then the text becomes the
// money request of that kind, which writes its action line itself and which
// only the confirmed-request service sends; its length, 0 when refused.
std::int32_t finishMoney(QMBMoneyKind kind, const QMBRequestText& request, std::int32_t nKey,
                         QMBMoneyRequest* retStr) {
    if (!retStr) return 0;
    // A scratch buffer keeps the caller's money request untouched while the lines and header are
    // put together. If finish() refuses, Write() is not reached and whatever retStr held before is
    // still there.
    QMBCHqDataBuffer text;
    const std::int32_t length = finish(request, nKey, &text);
    // The length comes from retStr and not from the local variable, because Write() adds the
    // action line and the final text is not the one finish() measured. The local length serves
    // only as the test that there is something to convert.
    return length > 0 && retStr->Write(kind, text) ? retStr->Length() : 0;
}

// Tells whether an action string starts with one of the given names or numbers, ignoring case. A
// null action matches nothing, and so does an empty one, since the prefixes passed in this code
// are not empty.
bool beginsWithAny(const char* szAction, std::initializer_list<const char*> prefixes) {
    if (!szAction) return false;
    for (const char* prefix : prefixes) {
        // Only as many characters as the prefix has are compared, so what follows does not matter:
        // "194" matches "194" as well as "194" with a line end behind it. It would equally match
        // "1945", so a new action number must not begin with one that is already recognised for
        // something else.
        if (::strncasecmp(szAction, prefix, std::strlen(prefix)) == 0) return true;
    }
    return false;
}

// Any value other than 0 or 1, read unsigned, continues as 0.
void continueLine(QMBRequestText& request, std::int8_t cContinue) {
    // The cast makes negative bytes large, so that one upper bound is enough. A value of -1
    // becomes 255, fails the test and is sent as 0, whereas compared as a signed number it would
    // pass "<= 1" and go out as it stands.
    const auto value = static_cast<std::uint8_t>(cContinue);
    request.number("Continue=", value <= 1 ? value : 0);
}

// Turns the two numeric choices of a futures record into the letter codes of the request. With nBS
// 1 and nDirection 0 the codes are B and KC, while nBS 2 and nDirection 3 give S and JG. Neither
// argument is rejected: each has a code that takes in the values not listed.
void futuresSideLines(QMBRequestText& request, std::int32_t nBS, std::int32_t nDirection) {
    request.value("entrust_bs=", nBS == 1 ? "B" : "S");
    // PC is the starting value and covers 1 as well as numbers outside 0 to 3, so an unknown
    // direction still produces a line. A new code needs its own branch below, or it will silently
    // go out as PC.
    const char* direction = "PC";
    if (nDirection == 0)
        direction = "KC";
    else if (nDirection == 2)
        direction = "PJ";
    else if (nDirection == 3)
        direction = "JG";
    request.value("futures_direction=", direction);
}

// Shared by the two fund-account lists, whose records are different types with the same four
// members. The template ties them together by member name alone, so renaming one of those members
// in either record stops the build here. The page is the caller's own, unlike the fixed one in
// kListCount.
template <class Record>
std::int32_t listRequest(std::int32_t nAction, const Record* pData, QMBCHqDataBuffer* retStr) {
    // A template argument is still a plain pointer, and the public functions that call this pass
    // theirs on unchecked. This is therefore the one null test that protects both of them.
    if (!pData) return 0;
    QMBRequestText request(nAction);
    request.number("StartPos=", pData->m_nStartPos);
    request.number("MaxCount=", pData->m_nMaxCount);
    request.number("Volume=", pData->m_nVolume);
    return finish(request, pData->m_nKey, retStr);
}

// Starts an extended-XML request under the shared action number and opens the document. The caller
// adds its elements to the returned object and must then end with finishExtInfo(), because two
// tags are left open here.
QMBRequestText extInfoRequest() {
    QMBRequestText request(kActionExtInfo);
    // The XML declaration sits inside GRID0, since the document is the value of one field and not
    // the whole request. It is added raw so that its angle brackets stay markup.
    request.raw("<GRID0><?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<extinfo>\r\n");
    return request;
}

// Closes the two tags in the reverse of the order they were opened, then completes the request
// with the ordinary header. Elements have to be added before this call, as later ones would land
// outside extinfo. The request is taken by non-const reference because the closing text is added
// to the caller's object.
std::int32_t finishExtInfo(QMBRequestText& request, std::int32_t nKey, QMBCHqDataBuffer* retStr) {
    request.raw("</extinfo></GRID0>");
    return finish(request, nKey, retStr);
}

}  // namespace

// ---- fund trading ------------------------------------------------------------

std::int32_t QMBExchangeDealRequest::JJApply(const struct JJRedeemFundData* pData, QMBMoneyRequest* retStr) {
    // The record is read from the next lines on, so the null test has to come first. The output
    // pointer is not tested here, because finishMoney() does that before it builds anything.
    if (!pData) return 0;
    // No action number is given to a request that will become a money request. QMBMoneyRequest
    // writes that line from the kind, and a number here would put a second action into the text.
    QMBRequestText request;
    request.value("FUNDCODE=", pData->m_fundCode);
    request.value("JJDJGSDM=", pData->m_fundCompany);
    request.value("MONEY=", pData->m_money);
    // The kind carries the meaning of the order. JJRG() writes the same three lines from the same
    // record type, so FundPurchase against FundSubscription is what separates the two.
    return finishMoney(QMBMoneyKind::FundPurchase, request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJRedeem(const struct JJRedeemFundData* pData, QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    QMBRequestText request;
    request.value("FUNDCODE=", pData->m_fundCode);
    request.value("JJDJGSDM=", pData->m_fundCompany);
    // The amount travels under a different name here: m_money is sent as Price, while the purchase
    // and the subscription send the same member as MONEY. The record does not show this, so the
    // three builders should not be merged without keeping the difference.
    request.value("Price=", pData->m_money);
    // The redemption is the one order on this record type that sends the continue choice. It goes
    // through continueLine(), so a byte outside 0 and 1 cannot reach the request.
    continueLine(request, pData->m_cContinue);
    return finishMoney(QMBMoneyKind::FundRedemption, request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJRG(const struct JJRedeemFundData* pData, QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    QMBRequestText request;
    request.value("FUNDCODE=", pData->m_fundCode);
    request.value("JJDJGSDM=", pData->m_fundCompany);
    request.value("MONEY=", pData->m_money);
    return finishMoney(QMBMoneyKind::FundSubscription, request, pData->m_nKey, retStr);
}

// The Ex variants use a second record type that names the account and its type in place of the
// fund company. Of the three, this one also sends a price; the purchase and the redemption send a
// volume without it, even though they share the record.
std::int32_t QMBExchangeDealRequest::JJRGEx(const struct JJRedeemFundDataEx* pData, QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    QMBRequestText request;
    request.value("FUNDCODE=", pData->m_fundCode);
    request.value("WTAccountType=", pData->m_accountType);
    request.value("WTAccount=", pData->m_account);
    request.value("PRICE=", pData->m_price);
    request.value("VOLUME=", pData->m_volume);
    return finishMoney(QMBMoneyKind::ListedFundSubscription, request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJApplyEx(const struct JJRedeemFundDataEx* pData, QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    QMBRequestText request;
    request.value("FUNDCODE=", pData->m_fundCode);
    request.value("WTAccountType=", pData->m_accountType);
    request.value("WTAccount=", pData->m_account);
    request.value("VOLUME=", pData->m_volume);
    return finishMoney(QMBMoneyKind::ListedFundPurchase, request, pData->m_nKey, retStr);
}

// Writes the same four lines as JJApplyEx(), so the direction of the order rests on the kind in
// the last line. A copy of this builder with the wrong kind would still produce well-formed text.
std::int32_t QMBExchangeDealRequest::JJRedeemEx(const struct JJRedeemFundDataEx* pData, QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    QMBRequestText request;
    request.value("FUNDCODE=", pData->m_fundCode);
    request.value("WTAccountType=", pData->m_accountType);
    request.value("WTAccount=", pData->m_account);
    request.value("VOLUME=", pData->m_volume);
    return finishMoney(QMBMoneyKind::ListedFundRedemption, request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJWithdraw(const struct JJWithdrawData* pData, QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    QMBRequestText request;
    // The order to cancel is named by its contract number together with its date and fund company.
    // The record's m_contractNo goes out as ContactID, which is the spelling the request uses.
    request.value("ContactID=", pData->m_contractNo);
    request.value("ENTRUSTDATE=", pData->m_orderDate);
    request.value("JJDJGSDM=", pData->m_fundCompany);
    return finishMoney(QMBMoneyKind::FundCancel, request, pData->m_nKey, retStr);
}

// Registration fills a plain buffer instead of a money request, so it names its action number
// itself and the caller receives text that nothing here has sent.
std::int32_t QMBExchangeDealRequest::JJInZhuCeAccount(const struct JJInZhuCeAccountData* pData,
                                                      QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(153);
    request.value("JJDJGSDM=", pData->m_fundCompany);
    request.number("ACTION_IN=", pData->m_cAction);
    request.value("JJTADM=", pData->m_taCode);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJInDelAccount(const struct JJInDelAccountData* pData,
                                                    QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(155);
    request.value("FUNDACCOUNT=", pData->m_fundAccount);
    request.value("JJDJGSDM=", pData->m_fundCompany);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJInquireGSEx(const struct InquireJJGSDataEx* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(154);
    request.value("FUNDCODE=", pData->m_fundCode);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJInquireFundEx(const struct InquireFundDataEx* pData,
                                                     QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(145);
    request.value("FUNDCODE=", pData->m_code);
    request.value("JJDJGSDM=", pData->m_fundCompany);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJInquireFundBuy(const struct InquireFundDataEx* pData,
                                                      QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(150);
    // The two holdings queries send the code as StockCode, although the record and its type are
    // the ones JJInquireFundEx() sends as FUNDCODE. The page is fixed, so a caller cannot ask for
    // entries past the first 200 through this function.
    request.value("StockCode=", pData->m_code);
    request.raw(kListCount);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJInquireFundSale(const struct InquireFundDataEx* pData,
                                                       QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(151);
    request.value("StockCode=", pData->m_code);
    request.raw(kListCount);
    return finish(request, pData->m_nKey, retStr);
}

// With no record there is nothing to test for null at this point, and a missing buffer is caught
// in finish(). Note the parameter order: the buffer comes before the key here, while the
// customer-manager and site-test requests further down take the key first.
std::int32_t QMBExchangeDealRequest::JJInquireMoney(QMBCHqDataBuffer* retStr, std::int32_t nKey) {
    QMBRequestText request(132);
    request.raw(kListCount);
    return finish(request, nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJInquireFundYuE(QMBCHqDataBuffer* retStr, std::int32_t nKey) {
    QMBRequestText request(137);
    request.raw(kListCount);
    return finish(request, nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJGetAccountInfo(QMBCHqDataBuffer* retStr, std::int32_t nKey) {
    // A request without fields still goes through finish(), because the action line alone lacks
    // the session header. The temporary lives until the call returns, so passing it by reference
    // is sound.
    return finish(QMBRequestText(187), nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJFHTypeChange(const struct JJFHTypeChange* pData, QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    QMBRequestText request;
    request.value("JJDJGSDM=", pData->m_fundCompany);
    request.value("FUNDCODE=", pData->m_fundCode);
    // The dividend choice is passed to number() as it stands in the record. Unlike the continue
    // choice, it is not limited to a set of values here, so the caller has to supply one that the
    // server knows.
    request.number("FHTYPE=", pData->m_cFHType);
    return finishMoney(QMBMoneyKind::DividendChange, request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJPutAccountInfo(const struct JJPutAccountInfo* pData,
                                                      QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(185);
    request.value("ZIPCODE=", pData->m_zipCode);
    request.value("ADDRESS=", pData->m_address);
    request.value("ID_ADDRESS=", pData->m_idAddress);
    request.value("PHONECODE=", pData->m_phone);
    request.value("ZIPCODE=", pData->m_zipCode);
    request.value("FAX=", pData->m_fax);
    request.value("MOBILETEKEPHONE=", pData->m_mobile);
    request.value("BEEPPAGER=", pData->m_pager);
    request.value("E_MALL=", pData->m_email);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJChangeServerPW(const struct JJChangeServerPW* pData,
                                                      QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(186);
    // The field names are lower case here and upper case in the other fund requests. They are
    // literal parts of the request, so evening out the style would change what is sent.
    request.value("operator_no=", pData->m_operatorNo);
    request.value("user_type=", pData->m_userType);
    request.value("op_password=", pData->m_opPassword);
    request.value("menu_id=", pData->m_menuId);
    request.value("audit_action=", pData->m_auditAction);
    request.value("action_in=", pData->m_actionIn);
    request.value("client_kind=", pData->m_clientKind);
    request.value("client_id=", pData->m_clientId);
    request.value("old_password=", pData->m_oldPassword);
    request.value("new_password=", pData->m_newPassword);
    return finish(request, pData->m_nKey, retStr);
}

// ---- fund plans and portfolios -----------------------------------------------

std::int32_t QMBExchangeDealRequest::JJDingTouApplyData(const struct JJDingTouApplyData* pData,
                                                        QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    QMBRequestText request;
    request.value("JJDJGSDM=", pData->m_fundCompany);
    request.value("FUNDCODE=", pData->m_fundCode);
    // The plan's schedule and amount are forwarded as the record's text. Nothing here compares the
    // begin date with the end date or checks the day, so a caller that needs such checks has to
    // make them before the call.
    request.value("SENDDAY=", pData->m_sendDay);
    request.value("BEGINDATE=", pData->m_beginDate);
    request.value("ENDDATE=", pData->m_endDate);
    request.value("VOLUME=", pData->m_volume);
    request.value("ACTIONMODE=", pData->m_actionMode);
    request.value("Title=", pData->m_title);
    return finishMoney(QMBMoneyKind::PlanApplication, request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJDingTouDeleteData(const struct JJDingTouDeleteData* pData,
                                                         QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    QMBRequestText request;
    request.value("JJDJGSDM=", pData->m_fundCompany);
    // A plan is named by both its plan serial, sent as SENDSN, and a separate serial number, sent
    // as SNO. The two members are easy to swap, and the request would still be well formed if they
    // were.
    request.value("SENDSN=", pData->m_planSerial);
    request.value("FUNDCODE=", pData->m_fundCode);
    request.value("ENTRUSTDATE=", pData->m_orderDate);
    request.value("SNO=", pData->m_serialNo);
    return finishMoney(QMBMoneyKind::PlanDelete, request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJDingTouModifyData(const struct JJDingTouModifyData* pData,
                                                         QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    QMBRequestText request;
    request.value("JJDJGSDM=", pData->m_fundCompany);
    request.value("SENDSN=", pData->m_planSerial);
    request.value("FUNDCODE=", pData->m_fundCode);
    request.value("ENTRUSTDATE=", pData->m_orderDate);
    request.value("SNO=", pData->m_serialNo);
    // A change combines the five lines that name the plan, as in a deletion, with the six lines of
    // terms from an application. The terms are passed on without regard to which of them differ,
    // so the caller should fill in the unchanged ones too.
    request.value("SENDDAY=", pData->m_sendDay);
    request.value("BEGINDATE=", pData->m_beginDate);
    request.value("ENDDATE=", pData->m_endDate);
    request.value("VOLUME=", pData->m_volume);
    request.value("ACTIONMODE=", pData->m_actionMode);
    request.value("Title=", pData->m_title);
    return finishMoney(QMBMoneyKind::PlanChange, request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJInquireZuHeFundData(const struct InquireZuHeFundData* pData,
                                                           QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(612);
    request.value("PortfolioCode=", pData->m_portfolioCode);
    // Only the first element of m_type is used, and it is read as a signed byte before it becomes
    // a number. A stored 200 would thus go out as -56.
    request.number("EX_TYPE=", static_cast<std::int8_t>(pData->m_type[0]));
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJBatchInquireJJZHData(const struct BatchInquireJJZHData* pData,
                                                            QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(620);
    // The batch is one prepared text from the caller, sent as a single value. This code neither
    // splits it nor counts its entries, so its inner format is settled before the call.
    request.value("CommBatchEntrustInfo=", pData->m_text);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJBatchJJBuildAccountData(const struct BatchJJBuildAccountData* pData,
                                                               QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    QMBRequestText request;
    // The account-opening batch goes out under title, while the purchase and redemption batches
    // use CommBatchEntrustInfo for a member that is also called m_text. The purchase and the
    // redemption add a key ID as well.
    request.value("title=", pData->m_text);
    return finishMoney(QMBMoneyKind::PortfolioOpening, request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJBatchJJApplyFundData(const struct BatchJJApplyFundData* pData,
                                                            QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    QMBRequestText request;
    request.value("CommBatchEntrustInfo=", pData->m_text);
    request.value("ExKeyID=", pData->m_keyId);
    return finishMoney(QMBMoneyKind::PortfolioPurchase, request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJBatchJJRedeemFundData(const struct BatchJJRedeemFundData* pData,
                                                             QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    QMBRequestText request;
    request.value("CommBatchEntrustInfo=", pData->m_text);
    request.value("ExKeyID=", pData->m_keyId);
    return finishMoney(QMBMoneyKind::PortfolioRedemption, request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJBatchInquireFundDataEx(const struct BatchInquireFundDataEx* pData,
                                                              QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(624);
    request.value("CommBatchEntrustInfo=", pData->m_text);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJBatchJJInquireGuFenData(const struct BatchJJInquireGuFenData* pData,
                                                               QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(625);
    request.value("CommBatchEntrustInfo=", pData->m_text);
    return finish(request, pData->m_nKey, retStr);
}

// ---- cash-management account -------------------------------------------------

std::int32_t QMBExchangeDealRequest::JJAccountQuery_ZJ(const struct JJAccountQuery_ZJ* pData,
                                                       QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    // There is neither an action number nor a money kind here, and Header::None adds no session
    // header, so the two account lines are the whole request. The record's key is passed along but
    // has no effect, as the None path does not read it.
    QMBRequestText request;
    request.value("Account=", pData->m_account);
    request.value("password=", pData->m_password);
    return finish(request, pData->m_nKey, retStr, Header::None);
}

std::int32_t QMBExchangeDealRequest::JJChangeQueryPW_ZJ(const struct JJChangeQueryPW_ZJ* pData,
                                                        QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(11);
    request.value("Account=", pData->m_account);
    request.value("password=", pData->m_password);
    request.value("NewPassword=", pData->m_newPassword);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJGetAccountInfo_ZJ(const struct JJPutAccountInfo_ZJ* pData,
                                                         QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(13);
    // Reading and storing the account details share action 13 and one record type, and this line
    // tells them apart: 0 reads and 1 stores. The read sends just the members that identify the
    // account, so the contact members of the record may be left unset.
    request.raw("Direction=0\r\n");
    request.value("Account=", pData->m_account);
    request.value("password=", pData->m_password);
    request.value("PASSWORDTYPE=", pData->m_passwordType);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JJPutAccountInfo_ZJ(const struct JJPutAccountInfo_ZJ* pData,
                                                         QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(13);
    // The one digit that turns the lookup into an update. The contact details that follow belong
    // to this direction alone.
    request.raw("Direction=1\r\n");
    request.value("Account=", pData->m_account);
    request.value("password=", pData->m_password);
    request.value("PASSWORDTYPE=", pData->m_passwordType);
    request.value("MobileCode=", pData->m_mobile);
    request.value("email=", pData->m_email);
    request.value("state=", pData->m_state);
    request.value("city=", pData->m_city);
    request.value("street=", pData->m_street);
    return finish(request, pData->m_nKey, retStr);
}

// ---- transfers between fund accounts -----------------------------------------

std::int32_t QMBExchangeDealRequest::GetInquireAllFund(const struct InquireAllFund* pData, QMBCHqDataBuffer* retStr) {
    // The pointer is handed over untested because listRequest() returns 0 for null. The action
    // number is the only thing this list and GetInquireFundLS() do not share.
    return listRequest(194, pData, retStr);
}

std::int32_t QMBExchangeDealRequest::GetInquireFundLS(const struct InquireFundLS* pData, QMBCHqDataBuffer* retStr) {
    return listRequest(197, pData, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFundUnion(const struct FundUnion* pData, QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    QMBRequestText request;
    // The collection names a source account and a currency but neither a target nor an amount.
    // GetFundExchanged() has lines for both, which is why the two orders keep separate records and
    // kinds.
    request.value("OUTFUNDACCOUNT=", pData->m_outFundAccount);
    request.value("MONEYTYPE=", pData->m_moneyType);
    request.value("CASHCHECK=", pData->m_cashCheck);
    return finishMoney(QMBMoneyKind::FundCollection, request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFundExchanged(const struct FundExchange* pData, QMBMoneyRequest* retStr) {
    if (!pData) return 0;
    QMBRequestText request;
    request.value("OUTFUNDACCOUNT=", pData->m_outFundAccount);
    request.value("INFUNDACCOUNT=", pData->m_inFundAccount);
    request.value("BANKVOLUME=", pData->m_amount);
    request.value("MONEYTYPE=", pData->m_moneyType);
    request.value("CASHCHECK=", pData->m_cashCheck);
    return finishMoney(QMBMoneyKind::FundAccountTransfer, request, pData->m_nKey, retStr);
}

// ---- futures -----------------------------------------------------------------

std::int32_t QMBExchangeDealRequest::GetFuturesEntrustPrice(const struct FuturesEntrustPrice* pData,
                                                            QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(160);
    request.value("futu_exch_type=", pData->m_exchType);
    request.value("FUNDACCOUNT=", pData->m_fundAccount);
    request.value("contract_code=", pData->m_contractCode);
    request.value("futu_entrust_price=", pData->m_price);
    // The side and direction are numbers in the record but letter codes in the request, so they go
    // through the shared helper and not through value().
    futuresSideLines(request, pData->m_nBS, pData->m_nDirection);
    // On success this query has already been passed to the dispatcher when the function returns,
    // and the buffer is a copy for the caller. Sending the buffer again would repeat the request.
    // The same holds for GetFuturesCodeCheck(), while the other futures builders below leave
    // sending to the caller.
    return finishAndSend(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFuturesCodeCheck(const struct FuturesCodeCheck* pData,
                                                         QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(171);
    request.value("futu_exch_type=", pData->m_exchType);
    request.value("contract_code=", pData->m_contractCode);
    return finishAndSend(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFuturesInquireBank(const struct FuturesInquireBank* pData,
                                                           QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    return finish(QMBRequestText(176), pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFuturesBankYe(const struct FuturesBankYe* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(177);
    request.value("bank_no=", pData->m_bankNo);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFuturesInquireHisTransfer(const struct FuturesInquireHisTransfer* pData,
                                                                  QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(163);
    // The transfer history takes a bank number and password in addition to the check and range
    // dates. The settlement confirmation below has the same four date and time lines without the
    // bank, so a change to those names concerns both.
    request.value("bank_no=", pData->m_bankNo);
    request.value("BANKPASSWORD=", pData->m_bankPassword);
    request.value("check_date=", pData->m_checkDate);
    request.value("check_time=", pData->m_checkTime);
    request.value("begin_date=", pData->m_beginDate);
    request.value("end_date=", pData->m_endDate);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFuturesReckoningAffirm(const struct FuturesReckoningAffirm* pData,
                                                               QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(167);
    request.value("check_date=", pData->m_checkDate);
    request.value("check_time=", pData->m_checkTime);
    request.value("begin_date=", pData->m_beginDate);
    request.value("end_date=", pData->m_endDate);
    return finish(request, pData->m_nKey, retStr);
}

// This test and the ones after it map an action string back to a request, by name where there is
// one or by number. The numbers repeat those given to the builders, as 194 does here, and no
// constant links them, so a changed action number has to be changed in both places.
bool QMBExchangeDealRequest::IsInquireAllFund(const char* szAction) {
    return beginsWithAny(szAction, {"InquireAllFund", "194"});
}
bool QMBExchangeDealRequest::IsInquireFundLS(const char* szAction) {
    return beginsWithAny(szAction, {"InquireFundLS", "197"});
}
bool QMBExchangeDealRequest::IsFundUnion(const char* szAction) {
    // The number 343 does not appear in GetFundUnion(), because the action line of a money request
    // is written from its kind. The same is true of 196 for the transfer between accounts.
    return beginsWithAny(szAction, {"FUNDUNION", "343"});
}
bool QMBExchangeDealRequest::IsFundExchange(const char* szAction) {
    return beginsWithAny(szAction, {"FUNDEXCHANGE", "196"});
}
bool QMBExchangeDealRequest::IsFuturesEntrustPrice(const char* szAction) {
    return beginsWithAny(szAction, {"FuturesEntrustPrice", "160"});
}
bool QMBExchangeDealRequest::IsFuturesCodeCheck(const char* szAction) {
    return beginsWithAny(szAction, {"FuturesCodeCheck", "171"});
}
bool QMBExchangeDealRequest::IsFuturesInquireBank(const char* szAction) {
    return beginsWithAny(szAction, {"FuturesInquireBank", "176"});
}
bool QMBExchangeDealRequest::IsFuturesBankExchange(const char* szAction) {
    return beginsWithAny(szAction, {"FuturesBankExchange", "172"});
}
bool QMBExchangeDealRequest::IsFuturesBankYe(const char* szAction) {
    return beginsWithAny(szAction, {"FuturesBankYe", "177"});
}
bool QMBExchangeDealRequest::IsFuturesEntrust(const char* szAction) {
    // This action is recognised by its number alone, with no name beside it. A caller that passes
    // a word instead of the number gets false.
    return beginsWithAny(szAction, {"168"});
}
bool QMBExchangeDealRequest::IsFuturesWithdraw(const char* szAction) {
    return beginsWithAny(szAction, {"169"});
}
bool QMBExchangeDealRequest::IsFuturesInquireHisTransfer(const char* szAction) {
    return beginsWithAny(szAction, {"163"});
}
bool QMBExchangeDealRequest::IsFuturesReckoningAffirm(const char* szAction) {
    return beginsWithAny(szAction, {"167"});
}

// ---- information and service requests ----------------------------------------

std::int32_t QMBExchangeDealRequest::GetScrollerNews(bool bFlag, QMBCHqDataBuffer* retStr, std::int32_t nKey) {
    // This action is a word, so the constructor receives the complete action text instead of a
    // number. It is also the one request here that takes the information server's header.
    QMBRequestText request("Action=Getspecialinfo");
    // Both variants end with an empty line of their own, which belongs to the request text. The
    // flag changes nothing but the HsString value, and the key still goes to the header.
    request.raw(bFlag ? "HsString=ZSPMD\r\n\r\n" : "HsString=PMD\r\n\r\n");
    return finish(request, nKey, retStr, Header::Info);
}

std::int32_t QMBExchangeDealRequest::GetKuHuJingLi(std::int32_t nKey, QMBCHqDataBuffer* retStr) {
    return finish(QMBRequestText(63), nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetZhanDianCeSu(std::int32_t nKey, QMBCHqDataBuffer* retStr) {
    return finish(QMBRequestText(65), nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::DownLoadFile(const struct DownLoadFileData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(20106);
    request.value("filename=", pData->m_fileName);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetMsgLevelData(const struct GetMsgLevelData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(20107);
    request.value("CellIndex=", pData->m_cellIndex);
    request.value("account=", pData->m_account);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetMsgData(const struct GetMsgData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(10113);
    request.value("Level=", pData->m_level);
    request.value("price=", pData->m_price);
    request.value("CellIndex=", pData->m_cellIndex);
    request.value("account=", pData->m_account);
    // The amount is a number in the record, while the level and the price beside it are text. Each
    // has to keep the matching call, number() or value().
    request.number("BankVolume=", pData->m_nAmount);
    request.value("Stockcode=", pData->m_stockCode);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetQuestionList(const struct QuestionListData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(221);
    request.number("Begin_date=", pData->m_nBeginDate);
    request.number("End_date=", pData->m_nEndDate);
    request.value("Mobile_tel=", pData->m_mobile);
    request.number("Op_type=", pData->m_nOpType);
    // Only 1 selects direction 1. Other values, negative ones included, are sent as 0, so the
    // request carries one of two known digits whatever the record holds.
    request.raw(pData->m_nDirection == 1 ? "Direction=1\r\n" : "Direction=0\r\n");
    // Status is a three-way choice in which 2 stands for the sign "!", which number() could not
    // write. A status of 1 is sent as 1, and the rest fall back to 0: a record with 5 asks for the
    // same as one with 0.
    if (pData->m_nStatus == 2)
        request.raw("Status=!\r\n");
    else if (pData->m_nStatus == 1)
        request.raw("Status=1\r\n");
    else
        request.raw("Status=0\r\n");
    request.number("From_id=", pData->m_nFromId);
    request.value("Qt_type=", pData->m_qtType);
    request.number("Page_size=", pData->m_nPageSize);
    // Both a page size and a start position with a count are sent. They are copied from the record
    // independently, and nothing here derives one from the other or checks that they agree.
    request.number("StartPos=", pData->m_nStartPos);
    request.number("MaxCount=", pData->m_nMaxCount);
    request.number("Volume=", pData->m_nVolume);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetSendQuestion(const struct SendQuestionData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(220);
    request.value("Mobile_tel=", pData->m_mobile);
    request.value("Qt_type=", pData->m_qtType);
    request.value("Qt_title=", pData->m_title);
    request.value("Question=", pData->m_question);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetUserStockByServer(const struct GetUserStockByServer* pData,
                                                          QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(59);
    request.number("StartPos=", pData->m_nStartPos);
    request.number("MaxCount=", pData->m_nMaxCount);
    request.value("Volume=", pData->m_volume);
    // The error number accompanies the indexed form only. With m_cIndex 0 the member m_cErrorNo is
    // not read, so a caller may leave it unset. Any nonzero index is sent as 1, not as its own
    // value.
    if (pData->m_cIndex != 0) {
        request.raw("StockIndex=1\r\n");
        request.number("errorno=", pData->m_cErrorNo);
    } else {
        request.raw("StockIndex=0\r\n");
    }
    // The direction is fixed for fetching the list. In AddDelUserStockByServer() the same field
    // name comes from the record, so it must not be taken for a constant there.
    request.raw("Direction=1\r\n");
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::AddDelUserStockByServer(const struct AddDelUserStockByServer* pData,
                                                             QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    // The flag selects the action as well as the shape of the request: nonzero gives action 47
    // with an errorno line, and 0 gives action 45 without one. The two tests of m_cFlag have to
    // stay in step, or one action would go out with the lines of the other.
    QMBRequestText request(pData->m_cFlag != 0 ? 47 : 45);
    if (pData->m_cFlag != 0) request.number("errorno=", pData->m_cErrorNo);
    request.number("Direction=", pData->m_cDirection);
    request.value("StockCode=", pData->m_stockCode);
    request.number("Volume=", pData->m_cVolume);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetFriendlyMsg(const struct RecFriendData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(48);
    request.value("StockCode=", pData->m_stockCode);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::JYUserPrivilege(const struct JYUserPrivilegeData* pData,
                                                     QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(25000);
    request.value("Account=", pData->m_account);
    request.value("AccountType=", pData->m_accountType);
    request.value("CellIndex=", pData->m_cellIndex);
    return finish(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetDZDZDMsg(const struct GetDZDZDData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request(25001);
    request.value("Account=", pData->m_account);
    request.value("CellIndex=", pData->m_cellIndex);
    request.value("BeginDate=", pData->m_beginDate);
    return finish(request, pData->m_nKey, retStr);
}

// These three tests know the number alone, whereas the two question requests after them also
// accept a name. Matching by prefix makes the length of the number matter: "20106" and "20107"
// part only at the fifth digit, so a shortened prefix would match both.
bool QMBExchangeDealRequest::IsDownLoadFile(const char* szAction) { return beginsWithAny(szAction, {"20106"}); }
bool QMBExchangeDealRequest::IsGetMsgLevelData(const char* szAction) { return beginsWithAny(szAction, {"20107"}); }
bool QMBExchangeDealRequest::IsGetMsgData(const char* szAction) { return beginsWithAny(szAction, {"10113"}); }
bool QMBExchangeDealRequest::IsGetQuestionList(const char* szAction) {
    return beginsWithAny(szAction, {"sj_getquestionlistnew", "221"});
}
bool QMBExchangeDealRequest::IsSendQuestion(const char* szAction) {
    return beginsWithAny(szAction, {"sj_setquestion", "220"});
}

// ---- extended-XML requests ---------------------------------------------------

std::int32_t QMBExchangeDealRequest::VQExtPack(const struct PackageSearchData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    // The action number is the same for the whole group of extended-XML requests, so func_id is
    // what distinguishes one from another. It comes from the record and is not checked against the
    // function called, which means the caller has to set the one that belongs to this request.
    QMBRequestText request = extInfoRequest();
    request.element("func_id", pData->m_funcId);
    request.element("org_id", pData->m_orgId);
    request.element("cust_id", pData->m_custId);
    request.element("search_type", pData->m_searchType);
    request.element("products", pData->m_products);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetInfoExtendMsgData(const struct GetInfoExtendMsgData* pData,
                                                          QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request = extInfoRequest();
    request.element("func_id", pData->m_funcId);
    request.element("article_id", pData->m_articleId);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::SendInfoClickedData(const struct SendInfoClickedData* pData,
                                                         QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request = extInfoRequest();
    request.element("func_id", pData->m_funcId);
    // The element name is spelled accout_id here and in SendInfoScoreData(), although the member
    // is m_accountId. The name is part of the document sent, so correcting the spelling on this
    // side alone would change the request.
    request.element("accout_id", pData->m_accountId);
    request.element("article_id", pData->m_articleId);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::SendInfoScoreData(const struct SendInfoScoreData* pData,
                                                       QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request = extInfoRequest();
    request.element("func_id", pData->m_funcId);
    request.element("accout_id", pData->m_accountId);
    request.element("article_id", pData->m_articleId);
    request.element("score", pData->m_score);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetUnionHQData(const struct GetUnionHQData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request = extInfoRequest();
    request.element("func_id", pData->m_funcId);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetLoginOAData(const struct GetLoginOAData* pData, QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request = extInfoRequest();
    request.element("func_id", pData->m_funcId);
    request.element("username", pData->m_userName);
    // The login data are elements of the XML document and not lines of the request. They have to
    // be added between the opening and the closing helper, like the other elements.
    request.element("password", pData->m_password);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetReportRightsData(const struct GetReportRightsData* pData,
                                                         QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request = extInfoRequest();
    request.element("func_id", pData->m_funcId);
    request.element("userid", pData->m_userId);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetQueryConditionData(const struct GetQueryConditionData* pData,
                                                           QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request = extInfoRequest();
    // The three report queries put yyb_id ahead of func_id, while the other extended requests
    // begin with func_id. Code that reads the document should find func_id by its name and not by
    // its position.
    request.element("yyb_id", pData->m_yybId);
    request.element("func_id", pData->m_funcId);
    request.element("rptid", pData->m_reportId);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetQueryReportData(const struct GetQueryReportData* pData,
                                                        QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request = extInfoRequest();
    request.element("yyb_id", pData->m_yybId);
    request.element("func_id", pData->m_funcId);
    request.element("rptid", pData->m_reportId);
    request.element("username", pData->m_userName);
    // The condition is one element whose content the caller has prepared. GetQueryCommData() is
    // the form to use when the caller also has to choose the element names.
    request.element("condition", pData->m_condition);
    return finishExtInfo(request, pData->m_nKey, retStr);
}

std::int32_t QMBExchangeDealRequest::GetQueryCommData(const struct GetQueryCommData* pData,
                                                      QMBCHqDataBuffer* retStr) {
    if (!pData) return 0;
    QMBRequestText request = extInfoRequest();
    request.element("yyb_id", pData->m_yybId);
    request.element("func_id", pData->m_funcId);
    // Here the record brings its own elements, so they are inserted as a fragment and not wrapped
    // in a named element. They land after func_id and inside extinfo, which is already open, so
    // the fragment must not bring an XML declaration or an extinfo tag of its own.
    request.fragment(pData->m_elements);
    return finishExtInfo(request, pData->m_nKey, retStr);
}
