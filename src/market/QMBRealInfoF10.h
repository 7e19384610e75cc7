#pragma once
// The company-data ("F10") object of page type 6: the dated titles of a
// stock's company information and the text of one title. It draws nothing;
// the company-data screen shows what it holds after MSG_F10_LIST and
// MSG_F10_CONTENT. It takes every company-data answer that reaches it,
// whatever requester key the answer carries, and reads item counts and
// texts only inside the answer that arrived.
#include "core/QMBCHqDataBuffer.h"
#include "market/QMBCBase.h"

#include <cstdint>
#include <vector>

// The title list posted with MSG_F10_LIST: "hh:mm " and the title, UTF-8.
using QMBF10TitleList = std::vector<QMBCHqDataBuffer>;

class QMBRealInfoF10 : public QMBCBase {
public:
    // QMBRealInfoF10_:pMsgWnd_: no stock, no titles, no text, title index -1.
    QMBRealInfoF10(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd);
    ~QMBRealInfoF10() override;

    // Empties the titles and the text.
    void Delete() override;
    void SetSize(const QMBCOrvRect& rect) override { (void)rect; }
    using QMBCBase::SetStock;
    // Empties the titles and the text; holds the stock when its code differs.
    void SetStock(const StockUserInfo* pStock) override;
    const StockUserInfo* GetCurrentStock() override { return &m_pStock; }
    void SetCurrentStock(const StockUserInfo* pStock) override;
    // The text of title m_nContentIndex (0 when negative) when
    // m_bRequestContent is set, else the title list.
    void RequestData(const StockUserInfo* pStock) override;
    virtual void RequestRealInfoListData(const StockUserInfo* pStock);
    void RequestInfoContentData(int nIndex, const StockUserInfo* pStock);
    void OnUpdateData(const char* pData, std::int32_t nLen) override;

    StockUserInfo m_pStock{};
    QMBF10TitleList m_ayRealInfoList;
    QMBCHqDataBuffer m_strRealInfoContent;
    int m_nContentIndex = -1;
    int m_bRequestContent = 0;

private:
    // Cancels the pushes when the window may, sends the request, starts the
    // progress indicator when it went out.
    void send(std::uint16_t nType, const CodeInfo& privateKey, const StockUserInfo& stock);
    void onTitleList(const char* pData, std::int32_t nLen);
    void onContent(const char* pData, std::int32_t nLen);
    void onNoData();
};
