/*
 * Keeps one set of lists for the whole process in a function-local static, which the first view's
 * initWithFrame creates and later views reuse. Asking for the portfolios takes two steps:
 * OnSendDataState raises m_cBeSending and asks for the connection, then OnRequestData lowers it
 * and sends the request if the shared list is still empty. A readable reply replaces the content
 * of the shared list through the report view. The view registers itself by raw pointer, so it
 * takes itself off the connection when it disappears and when it is destroyed.
 */
#include "portfolio/OneKeyZhBaseTradeView.h"

#include "comm/CommGlobals.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"

#include <cstring>

namespace {

// Row 4 is the best ask here but the best bid in kSellLevels, so a row number means nothing
// without its kind.
const char* const kBuyLevels[] = {"卖五价", "卖四价", "卖三价", "卖二价", "卖一价",
                                  "买一价", "买二价", "买三价", "买四价", "买五价"};
const char* const kSellLevels[] = {"买五价", "买四价", "买三价", "买二价", "买一价",
                                   "卖一价", "卖二价", "卖三价", "卖四价", "卖五价"};

// A null pointer means not created yet, an empty list means created but without data.
// initWithFrame acts on the first only; OnRequestData can ask in both cases.
struct OneKeyShared {
    std::unique_ptr<std::vector<std::string>> prices[2];
    std::unique_ptr<VQUnionStockList> unions;
};

OneKeyShared& oneKeyShared() {
    static OneKeyShared shared;
    return shared;
}

}  // namespace

OneKeyZhBaseTradeView::OneKeyZhBaseTradeView() = default;

OneKeyZhBaseTradeView::~OneKeyZhBaseTradeView() {
    if (g_pExchangeCommZX) g_pExchangeCommZX->Remove(this);
}

const std::vector<std::string>* OneKeyZhBaseTradeView::getPriceArray(int kind) {
    if (kind != 0 && kind != 1) return nullptr;
    return oneKeyShared().prices[kind].get();
}

VQUnionStockList* OneKeyZhBaseTradeView::getUnionArray() { return oneKeyShared().unions.get(); }

// Pointers handed out earlier by getPriceArray and getUnionArray dangle after this.
void OneKeyZhBaseTradeView::ResetShared() {
    OneKeyShared& shared = oneKeyShared();
    shared.prices[0].reset();
    shared.prices[1].reset();
    shared.unions.reset();
}

void OneKeyZhBaseTradeView::loadPriceInfo(int kind) {
    if (kind != 0 && kind != 1) return;
    std::vector<std::string>* list = oneKeyShared().prices[kind].get();
    if (!list) return;
    list->clear();
    for (const char* level : kind == 0 ? kBuyLevels : kSellLevels) list->push_back(level);
}

void OneKeyZhBaseTradeView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    OneKeyShared& shared = oneKeyShared();
    for (int kind : {1, 0}) {
        if (shared.prices[kind]) continue;
        // The list must exist before loadPriceInfo runs, which returns without effect on a null
        // slot.
        shared.prices[kind] = std::make_unique<std::vector<std::string>>();
        loadPriceInfo(kind);
    }
    if (!shared.unions) {
        shared.unions = std::make_unique<VQUnionStockList>();
        VQDealUnionStockInfo::ReadVQUnionHQByXML(shared.unions.get(), m_xmlParser.get());
    }
    m_unionViewReport = platform::New<VQUIUnionViewReport>(CGRectMake(0, 0, frame.size.width, frame.size.height));
    addSubview(m_unionViewReport);
    if (g_pExchangeCommZX) g_pExchangeCommZX->Add(this);
    OnSendDataState();
}

void OneKeyZhBaseTradeView::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    if (m_unionViewReport) m_unionViewReport->setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
}

void OneKeyZhBaseTradeView::viewDidAppear(bool animated) {
    QMBUIBaseTradeView::viewDidAppear(animated);
    if (!animated) return;
    if (g_pExchangeCommZX) {
        // viewDidDisappear took the view off the connection, so it is added again here.
        g_pExchangeCommZX->Add(this);
        OnSendDataState();
    }
}

void OneKeyZhBaseTradeView::viewDidDisappear(bool animated) {
    if (m_unionViewReport) m_unionViewReport->viewDidDisappear(animated);
    if (g_pExchangeCommZX) g_pExchangeCommZX->Remove(this);
    QMBUIBaseTradeView::viewDidDisappear(animated);
}

void OneKeyZhBaseTradeView::OnSendDataState() {
    // Raised first, so that an OnRequestData running inside the next call would already see it.
    m_cBeSending = 1;
    QMBCConnectionManager::InitExchangeCommZX(nullptr, 0, false);
}

std::uint32_t OneKeyZhBaseTradeView::OnRequestData(platform::MsgParam, CommNotifyInfo*) {
    const VQUnionStockList* unions = getUnionArray();
    const bool asked = m_cBeSending != 0;
    // Lowered on every path, so one ask leads to at most one request.
    m_cBeSending = 0;
    if (unions && !unions->empty()) return 0;
    if (asked && unionlist::SendListRequest(GetRequesterKey())) ++m_nListRequests;
    return 0;
}

bool OneKeyZhBaseTradeView::OnConnectionLost(const CommNotifyInfo&, bool infoConnection) {
    // Its mark is the list request of the information connection.
    if (!infoConnection || !m_cBeSending) return false;
    m_cBeSending = 0;
    OnRecvDataState();
    return true;
}

std::uint32_t OneKeyZhBaseTradeView::OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) {
    return unionlist::TakeListReply(*this, wParam);
}

void OneKeyZhBaseTradeView::OnDealCommNotify(const QMBCJyDataParse* reply) {
    if (!reply) return;
    auto reader = unionlist::ReadList(*reply);
    if (!reader) return;
    // Replaced only now, so an unreadable reply leaves the previous reader in place.
    m_xmlParser = reader;
    DealXMLInfomationList(m_xmlParser);
}

int OneKeyZhBaseTradeView::DealXMLInfomationList(const std::shared_ptr<VQDealInfoXML>& reader) {
    if (!reader || !m_unionViewReport) return 0;
    m_unionViewReport->setDealXML(reader);
    m_unionViewReport->CreateAllUnionStockInfo(true);
    OneKeyShared& shared = oneKeyShared();
    if (!shared.unions) shared.unions = std::make_unique<VQUnionStockList>();
    // Cleared and refilled in place, so pointers from getUnionArray stay valid while references to
    // its elements do not. If the report view has no list, the shared one stays empty and
    // OnRequestData can ask again.
    shared.unions->clear();
    if (const VQUnionStockList* list = m_unionViewReport->unionStockList())
        shared.unions->insert(shared.unions->end(), list->begin(), list->end());
    return 1;
}

void OneKeyZhBaseTradeView::LoadUnionHQData() {
    if (m_unionViewReport) m_unionViewReport->LoadPageData();
}
