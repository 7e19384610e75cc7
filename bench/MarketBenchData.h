#pragma once
// The test server's generated market of a given size as the code-table
// loader receives it: the HQ_INIT_DATA answer for every block, handed over
// as the quote connection would.
#include "comm/CommNotifyInfo.h"
#include "market/QMBCDealInitStock.h"
#include "testserver/QuoteMarket.h"

#include <string>

namespace marketbench {

struct GeneratedMarket {
    explicit GeneratedMarket(int codes) : market(testserver::QuoteMarket::Generated(codes)) {
        std::string request(20 + 8 * (market.blocks.size() + 2), '\0');
        request[0] = 0x01;
        request[1] = 0x01;
        request[20] = static_cast<char>(market.blocks.size());
        for (std::size_t i = 0; i < market.blocks.size(); ++i) {
            request[24 + 8 * i] = static_cast<char>(market.blocks[i].type & 0xFF);
            request[25 + 8 * i] = static_cast<char>(market.blocks[i].type >> 8);
        }
        answer = market.initAnswer(request);
    }

    // Hands the answer to the loader as the quote connection would.
    void deliver(QMBCDealInitStock& loader) const {
        std::string payload = answer;
        CommNotifyInfo info;
        info.m_nEvent = COMM_EVENT_RECEIVE;
        info.m_nStage = COMM_STAGE_COMPLETE;
        info.m_nTotal = static_cast<std::int32_t>(payload.size());
        info.m_nSoFar = info.m_nTotal;
        info.m_pData = payload.data();
        loader.OnCommNotify(platform::MsgParam(0), &info);
    }

    testserver::QuoteMarket market;
    std::string answer;
};

}  // namespace marketbench
