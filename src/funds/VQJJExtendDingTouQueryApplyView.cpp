#include "funds/VQJJExtendDingTouQueryApplyView.h"

#include "comm/FundRequestRecords.h"
#include "comm/QMBExchangeDealRequest.h"
#include "funds/FundPanelSupport.h"
#include "shell/QMBBarButtonItem.h"
#include "comm/ReplyCells.h"
#include "trade/RequestField.h"

#include <cstring>

using platform::UIAlertView;

void VQJJExtendDingTouQueryApplyView::InitData() {
    QMBUIBaseSearchView::InitData();
    jjgsdm = FundCodeIndex = OrderDateIndex = SendSnIndex = SnoIndex = -1;
    kgrqindex = kgzqindex = enddateindex = begindateindex = tzytindex = tzjeindex = -1;
    m_held.reset();
}

void VQJJExtendDingTouQueryApplyView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    m_pComm()->SetSearchSimple(kAction);
}

void VQJJExtendDingTouQueryApplyView::CreateToolbar(bool bRecreate, CGRect frame) {
    CreateOwnToolbar(bRecreate, frame, [this] {
        return std::vector<std::shared_ptr<platform::UIBarButtonItem>>{
            QMBBarButtonItem::initWithTitle("刷新", kTagLoad, this, [this] { LoadPage(); }),
            QMBBarButtonItem::initWithTitle("上页", kTagBack, this, [this] { BackPage(); }),
            QMBBarButtonItem::initWithTitle("下页", kTagNext, this, [this] { NextPage(); }),
            QMBBarButtonItem::initWithTitle("修改", kTagOperate, this, [this] { OnModify(); }),
            QMBBarButtonItem::initWithTitle("删除", kTagOperate, this, [this] { OnDelete(); }),
        };
    });
}

// ---- the reply's columns and rows -------------------------------------------------

void VQJJExtendDingTouQueryApplyView::OnDealSearchDataEx(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) {
    QMBUIBaseSearchView::OnDealSearchDataEx(pParse, pCom);
    if (!pParse || pCom != m_pComm()) return;
    jjgsdm = replycells::column(*pParse, "jjgsdm");
    FundCodeIndex = replycells::column(*pParse, "FundCodeIndex");
    OrderDateIndex = replycells::column(*pParse, "OrderDateIndex");
    SendSnIndex = replycells::column(*pParse, "SendSnIndex");
    SnoIndex = replycells::column(*pParse, "SnoIndex");
    enddateindex = replycells::column(*pParse, "enddateindex");
    begindateindex = replycells::column(*pParse, "begindateindex");
    kgrqindex = replycells::column(*pParse, "kgrqindex");
    kgzqindex = replycells::column(*pParse, "kgzqindex");
    tzytindex = replycells::column(*pParse, "tzytindex");
    tzjeindex = replycells::column(*pParse, "tzjeindex");
}

bool VQJJExtendDingTouQueryApplyView::checkIndexByMax(std::int32_t nMax) const {
    const std::int32_t columns[] = {jjgsdm,    FundCodeIndex, OrderDateIndex, SendSnIndex,  SnoIndex,
                                    kgrqindex, kgzqindex,     enddateindex,   begindateindex, tzjeindex};
    return fundplan::columnsFit(columns, nMax);
}

fundplan::PageData VQJJExtendDingTouQueryApplyView::getPageDataByIndex(int row) {
    const QMBSearchRows& rows = *m_ayGridData();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return {};
    if (!checkIndexByMax(static_cast<std::int32_t>(rows[static_cast<std::size_t>(row)].size()))) return {};
    const fundplan::RowKey keys[] = {{"gsdm", jjgsdm},          {"jjdm", FundCodeIndex},   {"order", OrderDateIndex},
                                     {"sendsn", SendSnIndex},   {"sno", SnoIndex},         {"enddate", enddateindex},
                                     {"begdate", begindateindex}, {"kkrq", kgrqindex},     {"kkzq", kgzqindex},
                                     {"tzje", tzjeindex}};
    return fundplan::rowData(rows, row, keys);
}

void VQJJExtendDingTouQueryApplyView::OnSelectLine(UIView* view, int row) {
    QMBUIBaseSearchView::OnSelectLine(view, row);
    if (OnSearchViewPostMsg* target = delegate.get()) target->OnSearchViewSel(this, row);
}

// ---- the toolbar's change and delete ----------------------------------------------

void VQJJExtendDingTouQueryApplyView::OnModify() { IsCanTrade(true, nullptr); }

void VQJJExtendDingTouQueryApplyView::OnDelete() {
    if (!IsCanTrade(true, nullptr)) return;
    QMBCHqDataBuffer message;
    if (!GetOperatorAndShowMessage(0, &message, 0)) return;
    OrvMsgBox5(std::string(QMBBufferText(message)), this, std::nullopt, 0);
}

int VQJJExtendDingTouQueryApplyView::GetOperatorAndShowMessage(int bWrite, QMBCHqDataBuffer* strMessage,
                                                                std::int32_t nKey) {
    if (!strMessage) return 0;
    if (!bWrite) {
        m_held.reset();
        const std::int32_t row = m_nSelectRow();
        fundplan::PageData data = getPageDataByIndex(row);
        if (data.empty()) return 0;
        std::string description = replycells::cell((*m_ayGridData())[static_cast<std::size_t>(row)], tzytindex);
        const std::string text = std::string(kDeleteQuestion) + "基金代码:" + data["jjdm"] + "\r\n" + "委托金额:" +
                                 data["tzje"] + "\r\n" + "委托日期:" + data["order"] + "\r\n" + "投资描述:" +
                                 description;
        m_held = HeldPlan{std::move(data), std::move(description)};
        strMessage->CopyStr(text.c_str());
        return 1;
    }
    if (!m_held) return 0;
    fundplan::PageData& plan = m_held->data;
    JJDingTouDeleteData record{};
    record.m_nKey = nKey;
    bool written = true;
    const auto put = [&written, &plan](auto& field, const char* key) {
        written = requestfield::write(field, plan[key]).has_value() && written;
    };
    put(record.m_fundCompany, "gsdm");
    put(record.m_fundCode, "jjdm");
    put(record.m_planSerial, "sendsn");
    put(record.m_serialNo, "sno");
    put(record.m_orderDate, "order");
    if (!written) {
        OrvMsgBox(fundpanel::kUnsendable);
        return 0;
    }
    return QMBExchangeDealRequest::JJDingTouDeleteData(&record, strMessage) > 0 ? 1 : 0;
}

void VQJJExtendDingTouQueryApplyView::alertView(UIAlertView* alertView, int clickedButtonIndex) {
    if (!alertView || alertView->tag() != kDeleteAlertTag) return;
    QMBUIBaseSearchComm* query = m_pComm();
    if (clickedButtonIndex != 0 || !query) {
        m_held.reset();
        return;
    }
    QMBCHqDataBuffer& text = query->SendingText();
    text.Empty();
    const int written = GetOperatorAndShowMessage(1, &text, query->GetRequesterKey());
    m_held.reset();
    if (!written) {
        text.Empty();
        return;
    }
    query->OnSendDataState();
}

void VQJJExtendDingTouQueryApplyView::OnDealOtherData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) {
    if (!pParse || pCom != m_pComm() || !pParse->IsAction(kDeleteAction)) return;
    const std::string message = ReplyShownText(*pParse, "ErrorMessage");
    if (!message.empty()) OrvMsgBox(message.c_str());
    LoadPage();
}
