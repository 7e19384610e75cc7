/*
 * Lists the funds open for investment plans and hands a tapped one to the form. InitComm sets the
 * query, its replies renew the column numbers, and getPageDataByIndex uses these to turn a grid
 * row into a map. The form and the information panel find their values by the map's keys, so a key
 * renamed here must be renamed there too.
 */
#include "funds/VQJJExtendDingTouSearchFundView.h"

#include "funds/FundPanelSupport.h"
#include "comm/ReplyCells.h"

void VQJJExtendDingTouSearchFundView::InitData() {
    QMBUIBaseSearchView::InitData();
    // No row has a cell -1, so a row chosen before a reply yields an empty map.
    JJGSDM = JJGSMC = JJMCIndex = JJDMIndex = JJState = JJPrice = JJSFFS = JJFXJB = JJFXJBName = -1;
}

void VQJJExtendDingTouSearchFundView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    m_pComm()->SetSearchSimple(kAction);
}

void VQJJExtendDingTouSearchFundView::OnDealSearchDataEx(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) {
    QMBUIBaseSearchView::OnDealSearchDataEx(pParse, pCom);
    if (!pParse || pCom != m_pComm()) return;
    JJGSDM = replycells::column(*pParse, "JJGSDM");
    JJGSMC = replycells::column(*pParse, "JJGSMC");
    JJMCIndex = replycells::column(*pParse, "JJMCIndex");
    JJDMIndex = replycells::column(*pParse, "JJDMIndex");
    JJState = replycells::column(*pParse, "JJSTATEINDEX");
    JJPrice = replycells::column(*pParse, "PriceIndex");
    JJSFFS = replycells::column(*pParse, "JJSFFSIndex");
    JJFXJB = replycells::column(*pParse, "JJFXJBIndex");
    JJFXJBName = replycells::column(*pParse, "FXJBNameIndex");
}

// One column missing from the reply is enough to refuse every row; the form never gets a fund
// without, say, its company code column.
bool VQJJExtendDingTouSearchFundView::checkIndexByMax(std::int32_t nMax) const {
    const std::int32_t columns[] = {JJGSDM, JJGSMC, JJMCIndex, JJDMIndex, JJState, JJPrice, JJSFFS, JJFXJB, JJFXJBName};
    return fundplan::columnsFit(columns, nMax);
}

fundplan::PageData VQJJExtendDingTouSearchFundView::getPageDataByIndex(int row) {
    const QMBSearchRows& rows = *m_ayGridData();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return {};
    if (!checkIndexByMax(static_cast<std::int32_t>(rows[static_cast<std::size_t>(row)].size()))) return {};
    const fundplan::RowKey keys[] = {{"gsmc", JJGSMC},    {"gsdm", JJGSDM},  {"jjmc", JJMCIndex},
                                     {"jjdm", JJDMIndex}, {"state", JJState}, {"price", JJPrice},
                                     {"sffs", JJSFFS},    {"fxjb", JJFXJB},   {"fxjbmc", JJFXJBName}};
    return fundplan::rowData(rows, row, keys);
}

void VQJJExtendDingTouSearchFundView::OnSelectLine(platform::UIView* view, int row) {
    QMBUIBaseSearchView::OnSelectLine(view, row);
    if (OnSearchViewPostMsg* target = delegate.get()) target->OnSearchViewSel(this, row);
}
