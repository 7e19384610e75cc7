/*
 * Lists the customer's investment plans and deletes the selected one. A reply of the query gives
 * the column numbers, through which getPageDataByIndex turns a grid row into a map of named cells;
 * the form and the delete both work from that map. The delete runs from OnDelete through a trial
 * write and the confirmation to WriteDelete. Its answer comes back in OnDealOtherData, which loads
 * the list again.
 */
#include "funds/VQJJExtendDingTouQueryApplyView.h"

#include "comm/FundRequestRecords.h"
#include "comm/QMBExchangeDealRequest.h"
#include "funds/FundPanelSupport.h"
#include "shell/QMBBarButtonItem.h"
#include "comm/ReplyCells.h"
#include "trade/RequestField.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace {

// The plan's cells into the delete's record; false when one cannot go
// into a request line.
bool dingTouListDeleteFields(const fundplan::PageData& plan, JJDingTouDeleteData& record) {
    bool written = true;
    const auto put = [&written, &plan](auto& field, const char* key) {
        const auto it = plan.find(key);
        // The write stands before the && so that later fields are still written after one has
        // failed, and the result stays false from the first failure on. An absent key is written
        // as an empty value.
        written = requestfield::write(field, it == plan.end() ? std::string() : it->second).has_value() && written;
    };
    put(record.m_fundCompany, "gsdm");
    put(record.m_fundCode, "jjdm");
    put(record.m_planSerial, "sendsn");
    put(record.m_serialNo, "sno");
    put(record.m_orderDate, "order");
    return written;
}

}  // namespace

void VQJJExtendDingTouQueryApplyView::InitData() {
    QMBUIBaseSearchView::InitData();
    // No row has a cell -1, so until a reply names the columns getPageDataByIndex gives an empty
    // map and OnDelete ends without a question.
    jjgsdm = FundCodeIndex = OrderDateIndex = SendSnIndex = SnoIndex = -1;
    kgrqindex = kgzqindex = enddateindex = begindateindex = tzytindex = tzjeindex = -1;
}

void VQJJExtendDingTouQueryApplyView::InitComm() {
    QMBUIBaseSearchView::InitComm();
    m_pComm()->SetSearchSimple(kAction);
}

void VQJJExtendDingTouQueryApplyView::CreateToolbar(bool bRecreate, CGRect frame) {
    CreateOwnToolbar(bRecreate, frame, [this] {
        // The last two items share a tag, so it is each item's own handler that tells a change
        // from a delete.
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
    // Another query's reply must not renew the numbers: they would then point at the wrong cells
    // of this grid.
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

// tzytindex is left out on purpose of the test: only the confirmation's text reads it, so a reply
// without descriptions still leaves plans that can be changed and deleted.
bool VQJJExtendDingTouQueryApplyView::checkIndexByMax(std::int32_t nMax) const {
    const std::int32_t columns[] = {jjgsdm,    FundCodeIndex, OrderDateIndex, SendSnIndex,  SnoIndex,
                                    kgrqindex, kgzqindex,     enddateindex,   begindateindex, tzjeindex};
    return fundplan::columnsFit(columns, nMax);
}

fundplan::PageData VQJJExtendDingTouQueryApplyView::getPageDataByIndex(int row) {
    const QMBSearchRows& rows = *m_ayGridData();
    // The row must exist before its size is read, and the columns must fit before a cell is taken.
    // With 12 cells, a column numbered 12 makes the map empty, since the last cell is 11.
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
    // The base goes first, so the grid's selection is already on this row when the form reacts to
    // it.
    if (OnSearchViewPostMsg* target = delegate.get()) target->OnSearchViewSel(this, row);
}

// ---- the toolbar's change and delete ----------------------------------------------

void VQJJExtendDingTouQueryApplyView::OnModify() { IsCanTrade(true, nullptr); }

void VQJJExtendDingTouQueryApplyView::OnDelete() {
    if (!IsCanTrade(true, nullptr)) return;
    QMBUIBaseSearchComm* query = m_pComm();
    if (!query) return;
    fundplan::PageData plan = getPageDataByIndex(m_nSelectRow());
    // No selection, a row that is gone and columns that do not fit all give an empty map, so one
    // test ends all three cases.
    if (plan.empty()) return;
    // The plan's cells, and the login record, are tried before anything is
    // confirmed (the fields alone: a whole request would take a number).
    JJDingTouDeleteData fields{};
    if (!dingTouListDeleteFields(plan, fields) ||
        !QMBExchangeDealRequest::CanWriteHeader(QMBExchangeDealRequest::HeaderKind::Common, HEADER_NO_ACTIVECODE)) {
        OrvMsgBox(fundpanel::kUnsendable);
        return;
    }
    QMBConfirmation confirmation;
    confirmation.message = DeleteQuestion(m_nSelectRow(), plan);
    confirmation.alignment = 0;
    confirmation.tag = kDeleteAlertTag;
    confirmation.texts.notWritten = fundpanel::kUnsendable;
    confirmation.texts.unknown = fundpanel::kPlanUnknown;
    confirmation.texts.notSent = fundpanel::kPlanNotSent;
    confirmation.texts.notConnected = fundpanel::kPlanNotConnected;
    // "确定" writes the delete at once.
    confirmation.delay = 0;
    // The map moves into the lambda only after DeleteQuestion has read it. The key comes from the
    // request itself, so it is passed on when the request is written and not held with the plan.
    query->Confirmed().Confirm(this, std::move(confirmation), [plan = std::move(plan)](QMBMoneyRequest& request) {
        return WriteDelete(plan, request.Key(), request);
    });
}

std::string VQJJExtendDingTouQueryApplyView::DeleteQuestion(int row, const fundplan::PageData& plan) const {
    const auto value = [&plan](const char* key) {
        const auto it = plan.find(key);
        return it == plan.end() ? std::string() : it->second;
    };
    // The description is read from the grid because the map does not carry it; a row out of range
    // leaves it blank.
    const QMBSearchRows& rows = *m_ayGridData();
    const std::string description =
        row >= 0 && static_cast<std::size_t>(row) < rows.size()
            ? replycells::cell(rows[static_cast<std::size_t>(row)], tzytindex)
            : std::string();
    return std::string(kDeleteQuestion) + "基金代码:" + value("jjdm") + "\r\n" + "委托金额:" + value("tzje") + "\r\n" +
           "委托日期:" + value("order") + "\r\n" + "投资描述:" + description;
}

bool VQJJExtendDingTouQueryApplyView::WriteDelete(const fundplan::PageData& plan, std::int32_t nKey,
                                                  QMBMoneyRequest& request) {
    // The record is built anew from the held map, because the one tried in OnDelete had no key.
    // Returning false tells the service that nothing was written.
    JJDingTouDeleteData record{};
    if (!dingTouListDeleteFields(plan, record)) return false;
    record.m_nKey = nKey;
    return QMBExchangeDealRequest::JJDingTouDeleteData(&record, &request) > 0;
}

void VQJJExtendDingTouQueryApplyView::OnDealOtherData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) {
    if (!pParse || pCom != m_pComm() || !pParse->IsAction(kDeleteAction)) return;
    const std::string message = ReplyShownText(*pParse, "ErrorMessage");
    if (!message.empty()) OrvMsgBox(message.c_str());
    // The reload does not depend on a message: without it the grid would go on showing the deleted
    // plan.
    LoadPage();
}
