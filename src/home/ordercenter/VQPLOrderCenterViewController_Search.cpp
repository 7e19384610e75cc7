// The ordering centre's package search: request, sending and reply.
#include "home/ordercenter/VQPLOrderCenterViewController.h"

#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/ReplyCells.h"
#include "comm/TradeRequestRecords.h"
#include "platform/ui/OrvMsgBox.h"
#include "home/ordercenter/MyXMLParser.h"
#include "home/ordercenter/ServiceSearchSubView.h"
#include "home/ordercenter/VQPLOrderCenterRightView.h"
#include "platform/TextCodec.h"

#include <cstring>

namespace {

// The request writer's lines hold at most this many bytes of products.
constexpr std::size_t kProductsLimit = 40;

// An absent value is written as an empty text. The limit of N - 1 leaves the array's last byte
// free, and cutting on a character keeps half a UTF-8 character out of a short field.
template <std::size_t N>
void copySearchField(char (&field)[N], const std::optional<std::string>& value) {
    SetRecordField(field, CutOnCharacter(value.value_or(std::string()), N - 1, false));
}

}  // namespace

// The stored search type becomes "2" and stays so for later searches from the same record.
// FromLoginData had put "1" there.
void VQPLOrderCenterViewController::OnStartSearch(const std::string& text) {
    // (A literal assigned here trips a false overflow warning of GCC 12.)
    m_UserInfo.strSearchType.emplace(1, '2');
    m_UserInfo.strProducts = text;
    OnRequestSearch();
}

void VQPLOrderCenterViewController::OnRequestSearch() {
    // The record is reused between searches, so zeroing it keeps bytes of an earlier, longer value
    // out of this request.
    std::memset(&m_packSearchData, 0, sizeof m_packSearchData);
    m_packSearchData.m_nKey = GetRequesterKey();
    SetRecordField(m_packSearchData.m_funcId, "10001");
    copySearchField(m_packSearchData.m_orgId, m_UserInfo.strOrgId);
    copySearchField(m_packSearchData.m_custId, m_UserInfo.strCustId);
    copySearchField(m_packSearchData.m_searchType, m_UserInfo.strSearchType);
    // Cut so that it still fits once the writer has escaped it for XML.
    SetRecordField(m_packSearchData.m_products,
                   CutOnCharacter(m_UserInfo.strProducts.value_or(std::string()), kProductsLimit, true));
    // The buffer is made at the first search and kept. Emptying it drops a request that was built
    // but has not gone out.
    if (!m_strSending) m_strSending = std::make_unique<QMBCHqDataBuffer>();
    m_strSending->Empty();
    // A value the writer refuses (a line break) sends nothing.
    if (QMBExchangeDealRequest::VQExtPack(&m_packSearchData, m_strSending.get()) <= 0 || !m_strSending->IsValid())
        return;
    OnSendDataState();
    StarProcessBar(1);
    // The interface stays in this state until OnCommNotify or OnDealCancel calls
    // LockInterface(true).
    LockInterface(false);
}

// Nothing is sent here: the flag marks m_strSending as pending, and OnRequestData passes the bytes
// on.
void VQPLOrderCenterViewController::OnSendDataState() {
    m_cBeSending = 1;
    QMBCConnectionManager::InitExchangeCommZX(nullptr, 0, false);
    // The dispatcher may only now exist: a page already shown joins it here.
    if (isVisible()) Register();
}

std::uint32_t VQPLOrderCenterViewController::OnRequestData(platform::MsgParam, CommNotifyInfo*) {
    QMBCExchangeComm* comm = g_pExchangeCommZX.get();
    if (comm && m_cBeSending && m_strSending && m_strSending->IsValid() && m_strSending->GetLength() > 0)
        comm->SendData(m_strSending->data(), m_strSending->GetLength());
    // Flag and buffer are cleared even when no connection took the bytes, so one search is offered
    // once and not repeated at the next call.
    m_cBeSending = 0;
    if (m_strSending) m_strSending->Empty();
    return 0;
}

void VQPLOrderCenterViewController::OnDealCancel() {
    StopProcessBar();
    LockInterface(true);
}

int VQPLOrderCenterViewController::ParseSearchData(const VQPLSearchData* data, VQPLSearchDataArray* rows) {
    return SplitPackageSearchRows(data, rows);
}

std::uint32_t VQPLOrderCenterViewController::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) {
    const auto* reply = wParam.as<QMBCJyDataParse>();
    // A reply with another requester's key leaves the progress bar, the lock and the rows
    // untouched.
    if (!reply || !reply->IsIphoneKey(GetRequesterKey())) return 1;
    StopProcessBar();
    m_cBeSending = 0;
    LockInterface(true);
    if (reply->GetErrorNo() < 0) {
        const std::string message = replycells::shownText(*reply, "ErrorMessage");
        if (!message.empty()) OrvMsgBox(message.c_str());
        return 1;
    }
    const QMBCHqDataBuffer& grid = reply->m_strGridData;
    // A reply without grid data leaves the earlier rows on show.
    if (!grid.IsValid() || grid.GetLength() <= 0) return 0;
    const std::string_view bytes(grid.data(), static_cast<std::size_t>(grid.GetLength()));
    std::shared_ptr<VQPLSearchData> data;
    // Bytes that are not UTF-8 skip the parser; data then stays null, and the steps below empty
    // the table.
    if (platform::isValidUtf8(bytes)) data = MyXMLParser::GetInstance().GetDataByParserXML(bytes);
    // SplitPackageSearchRows appends, so without this the rows of the last search would stay in
    // front of the new ones.
    pkgTableArray->clear();
    const bool made = data && data->isValid() && ParseSearchData(data.get(), pkgTableArray.get()) >= 0;
    // The view gets the array after a failed parse too, so it shows an empty list instead of
    // outdated rows.
    if (rightView) rightView->searchSubview->setMyArray(pkgTableArray);
    return made ? 0 : 1;
}
