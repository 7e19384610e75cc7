#include "portfolio/UnionListReply.h"

#include "comm/QMBCJyDataParse.h"
#include "platform/ui/OrvMsgBox.h"
#include "shell/QMBUIBaseTradeView.h"

#include <string>
#include <string_view>

namespace unionlist {

bool ShowMessageAndIsList(const QMBCJyDataParse& reply) {
    const std::string message = QMBUIBaseTradeView::ReplyText(reply, "ErrorMessage");
    if (!message.empty()) OrvMsgBox(message.c_str());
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
        if (reader->parseErrorSeen) OrvMsgBox(VQDealInfoXML::kParseErrorAlert);
        OrvMsgBox(kBadListText);
        return nullptr;
    }
    return reader;
}

}  // namespace unionlist
