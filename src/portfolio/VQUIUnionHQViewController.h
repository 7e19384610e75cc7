#pragma once
// The portfolio quote page: the portfolio list view as a 340-point column
// on the left and the page's quote grid on the right, listing the component
// stocks of the portfolio chosen on the left. Every time it is shown the
// page asks the information server for the firm's portfolio list
// (function 30001); a reply counts as a list only with "ErrorNo" 1 or more.
#include "comm/VQDealInfoXML.h"
#include "platform/RequesterKeys.h"
#include "portfolio/UnionListReply.h"
#include "portfolio/VQUIUnionViewReport.h"
#include "quotes/QMBUIReportViewController.h"

#include <cstdint>
#include <memory>

class QMBCJyDataParse;

class VQUIUnionHQViewController : public QMBUIReportViewController, public VQUIUnionViewReportDelegate {
public:
    static constexpr double kUnionColumnWidth = 340;
    static constexpr const char* kFuncId = unionlist::kListFunction;
    static constexpr const char* kListAction = unionlist::kListAction;
    static constexpr const char* kNoListText = unionlist::kNoListText;
    static constexpr const char* kBadListText = unionlist::kBadListText;

    VQUIUnionHQViewController();
    ~VQUIUnionHQViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Overlay, pending flag, the information connection asked for.
    void OnSendDataState() override;
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // 1 when the reply was this page's but no usable list; else 0.
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void OnDealCommNotify(const QMBCJyDataParse* reply);
    int DealXMLInfomationList(const std::shared_ptr<VQDealInfoXML>& reader);
    void LoadUnionHQData();
    // Mode 1 keeps the columns as they were; any other mode places them again.
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    void LoadPageAndResize(int nPageInfo, int nMode) { LoadLayoutMutilViews(nPageInfo, nMode); }
    // A portfolio chosen on the left: its components on the right.
    void LoadPageData(const QMBReportInfo* pInfo) override;
    // The shown portfolio's components listed again (their names come from
    // the code tables, which may have come since).
    void ReloadShownPortfolio();
    void SendRequest() override;
    void SendAutoPush() override;
    int GetStockUserInfoList(StockUserInfoList* ayList) override;

    std::int32_t GetRequesterKey() const { return m_key.value(); }
    VQUIUnionViewReport* unionView() const { return m_unionView.get(); }
    const std::shared_ptr<VQDealInfoXML>& xmlParser() const { return m_xmlParser; }

    char canRequestData = 0;
    int m_nListRequests = 0;  // list requests sent

private:
    void placeUnionView();
    platform::RequesterKey m_key{this};
    std::shared_ptr<VQUIUnionViewReport> m_unionView;
    std::shared_ptr<VQDealInfoXML> m_xmlParser;
    CGRect m_rcLaidOut{};
    bool m_laidOut = false;
};
