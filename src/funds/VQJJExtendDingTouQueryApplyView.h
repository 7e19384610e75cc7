#pragma once
// The customer's regular investment plans (query 553) under the change form
// of the plan query page. A tapped plan goes to the form (the delegate) by
// its row; the form takes the row's data from getPageDataByIndex.
//
// The list's own "删除" deletes the selected plan (Action 552) after a
// confirmation, through the query's confirmed-request service under the
// query's key. The plan the confirmation names is held from the moment it
// opens, so a reply that lands meanwhile (and selects the first row again)
// cannot turn the delete to another plan; nothing reads the selection at
// "确定". A delete confirmed waits for the connection ahead of any page of
// the list. A delete the server accepts shows its message and reloads the
// list, so the plan no longer shows; a refusal is shown by the query.
#include "funds/FundPlanRows.h"
#include "shell/QMBConfirmedRequests.h"
#include "trade/QMBUIBaseSearchView.h"

#include <cstdint>
#include <optional>
#include <string>

class VQJJExtendDingTouQueryApplyView : public QMBUIBaseSearchView, public DingTouRowSource {
public:
    static constexpr const char* kAction = "553";
    static constexpr const char* kDeleteAction = "552";
    // Toolbar items: four columns, "修改" and "删除" both in the last.
    static constexpr int kTagLoad = 65;
    static constexpr int kTagBack = 66;
    static constexpr int kTagNext = 67;
    static constexpr int kTagOperate = 68;
    static constexpr int kDeleteAlertTag = 0;
    static constexpr const char* kDeleteQuestion = "您确定要删除所选定投基金吗？\r\n";

    void InitData() override;
    // The base's, then the simple query 553.
    void InitComm() override;
    // "刷新", "上页", "下页", "修改", "删除"; recreated with bRecreate, else moved.
    void CreateToolbar(bool bRecreate, CGRect frame) override;
    // The trade-login gate only: the change is made with the form.
    void OnModify();
    // Behind the trade-login gate, the confirmation of the selected plan,
    // holding its delete; nothing for a row that is missing or that the
    // columns do not fit, and a word instead for cells that cannot go out.
    void OnDelete();
    // The confirmation's text of plan, the data of row.
    std::string DeleteQuestion(int row, const fundplan::PageData& plan) const;
    // The delete of plan with nKey as requester key into text; false when a
    // cell cannot go into a request line.
    static bool WriteDelete(const fundplan::PageData& plan, std::int32_t nKey, QMBMoneyRequest& request);
    // The base's; for a first page of the own query all eleven column
    // numbers again from the reply (-1 for a key that is absent or empty).
    void OnDealSearchDataEx(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) override;
    // The delete's answer: its message, and the list again.
    void OnDealOtherData(const QMBCJyDataParse* pParse, QMBUIBaseSearchComm* pCom) override;
    // The ten columns other than the description lie within a row of nMax cells.
    bool checkIndexByMax(std::int32_t nMax) const;
    // "gsdm", "jjdm", "order", "sendsn", "sno", "enddate", "begdate",
    // "kkrq", "kkzq", "tzje"; empty for a missing row or one the columns do
    // not fit.
    fundplan::PageData getPageDataByIndex(int row) override;
    // The base's (the selected row), then the delegate gets the row.
    using QMBUIBaseSearchView::OnSelectLine;
    void OnSelectLine(platform::UIView* view, int row) override;

    std::int32_t jjgsdm = -1;
    std::int32_t FundCodeIndex = -1;
    std::int32_t OrderDateIndex = -1;
    std::int32_t SendSnIndex = -1;
    std::int32_t SnoIndex = -1;
    std::int32_t kgrqindex = -1;
    std::int32_t kgzqindex = -1;
    std::int32_t enddateindex = -1;
    std::int32_t begindateindex = -1;
    std::int32_t tzytindex = -1;
    std::int32_t tzjeindex = -1;
};
