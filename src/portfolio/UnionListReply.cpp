/*
 * Sends the request for the portfolio list and turns the reply into a parsed reader. A reply
 * passes through ShowMessageAndIsList first, which decides whether ReadList is worth calling;
 * problems are shown to the user as message boxes.
 */
#include "portfolio/UnionListReply.h"

#include "comm/CommGlobals.h"
#include "comm/InfoRequestRecords.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "shell/QMBUIBaseTradeView.h"

#include <cstring>
#include <string>
#include <string_view>

namespace unionlist {

bool ShowMessageAndIsList(const QMBCJyDataParse& reply) {
    const std::string message = QMBUIBaseTradeView::ReplyShownText(reply, "ErrorMessage");
    if (!message.empty()) OrvMsgBox(message.c_str());
    // The message is shown whatever the outcome; a reply with a number of 0 or below, or with
    // another action, is not read as a list.
    return reply.GetErrorNo() >= 1 && reply.IsAction(kListAction);
}

std::shared_ptr<VQDealInfoXML> ReadList(const QMBCJyDataParse& reply) {
    const QMBCHqDataBuffer& grid = reply.m_strGridData;
    if (!grid.data() || grid.GetLength() <= 0) {
        OrvMsgBox(kNoListText);
        return nullptr;
    }
    auto reader = std::make_shared<VQDealInfoXML>();
    if (!reader->DealParserXMLData(std::string_view(grid.data(), static_cast<std::size_t>(grid.GetLength())), 0)) {
        // A parse error shows two boxes, this one and then the general one; other failures show
        // just the general one.
        if (reader->parseErrorSeen) OrvMsgBox(VQDealInfoXML::kParseErrorAlert);
        OrvMsgBox(kBadListText);
        return nullptr;
    }
    return reader;
}

bool SendListRequest(std::int32_t key) {
    GetUnionHQData data{};
    data.m_nKey = key;
    // The zeroed record and the copy of at most one byte less than the field keep the text
    // terminated.
    std::strncpy(data.m_funcId, kListFunction, sizeof data.m_funcId - 1);
    QMBCHqDataBuffer text;
    QMBExchangeDealRequest::GetUnionHQData(&data, &text);
    if (!g_pExchangeCommZX || text.GetLength() <= 0) return false;
    g_pExchangeCommZX->SendData(text.data(), text.GetLength());
    return true;
}

}  // namespace unionlist
