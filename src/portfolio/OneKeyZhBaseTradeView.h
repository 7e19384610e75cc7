#pragma once
// The common base of the one-key portfolio views (buy, sell, information):
// the process-wide list of the firm's portfolios, loaded once over the
// information connection (Action 25002, function 30001; "ErrorNo" 1 or more
// is a list), the two process-wide price-level lists of the price pickers,
// and a portfolio list view that reads the XML reply into portfolios.
// The concrete views replace OnRequestData (they send nothing) and, for buy
// and sell, OnCommNotify; they use whatever the portfolio list holds.
#include "comm/VQDealInfoXML.h"
#include "portfolio/UnionListReply.h"
#include "portfolio/VQDealUnionStockInfo.h"
#include "portfolio/VQUIUnionViewReport.h"
#include "shell/QMBUIBaseTradeView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBCJyDataParse;

class OneKeyZhBaseTradeView : public QMBUIBaseTradeView {
public:
    static constexpr const char* kFuncId = unionlist::kListFunction;
    static constexpr const char* kListAction = unionlist::kListAction;
    static constexpr const char* kNoListText = unionlist::kNoListText;
    static constexpr const char* kBadListText = unionlist::kBadListText;

    OneKeyZhBaseTradeView();
    ~OneKeyZhBaseTradeView() override;

    // 0 the buy view's levels (ask 5 … bid 5), 1 the sell view's (bid 5 …
    // ask 5), else none.
    static const std::vector<std::string>* getPriceArray(int kind);
    // The process-wide portfolio list, in reply order.
    static VQUnionStockList* getUnionArray();
    // Drops the process-wide lists, as a new process has none.
    static void ResetShared();

    void loadPriceInfo(int kind);
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Pending flag and the information connection asked for; no overlay.
    void OnSendDataState() override;
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // The information connection lost while the list request waited.
    bool OnConnectionLost(const CommNotifyInfo& record, bool infoConnection) override;
    // 1 when the reply was this view's but no usable list; else 0.
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void OnDealCommNotify(const QMBCJyDataParse* reply);
    int DealXMLInfomationList(const std::shared_ptr<VQDealInfoXML>& reader);
    void LoadUnionHQData();
    void OnRecvDataState() override { QMBUIBaseTradeView::OnRecvDataState(); }
    void viewDidUnload() {}

    VQUIUnionViewReport* unionViewReport() const { return m_unionViewReport.get(); }
    const std::shared_ptr<VQDealInfoXML>& xmlParser() const { return m_xmlParser; }
    int m_nListRequests = 0;  // list requests sent

private:
    std::shared_ptr<VQUIUnionViewReport> m_unionViewReport;
    std::shared_ptr<VQDealInfoXML> m_xmlParser;
};
