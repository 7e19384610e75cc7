#pragma once
// The detail table of the stock evaluation page: one 30-point row per
// institution report under two header rows, 2620 points wide (a row number,
// then nineteen 135-point columns: time, institution, analyst, the rating
// group, four forecast groups of three years, and the summary button).
// Drawn inside the evaluation view's scroll view; a row's summary button
// opens the report summary sheet over the page shown.
#include "comm/QMBCJyDataParse.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBUIStockEvaluationDetailView : public platform::UIView {
public:
    static constexpr double kTableWidth = 2620;
    static constexpr double kRowHeight = 30;
    static constexpr double kColumnWidth = 135;
    static constexpr int kSummaryCell = 20;

    // Takes the reply (kept), the rows including the two header rows and
    // the first forecast year; makes one summary button per report row that
    // has a summary cell.
    void setDataSource(std::shared_ptr<const QMBCJyDataParse> reply, std::int32_t rowNumber,
                       const std::string& beginDate);
    void drawRect(CGRect rect) override;
    // The summary of the row the button is tagged with, in a form sheet.
    void summaryButtonPressed(platform::UIButton* sender);

    const std::vector<std::shared_ptr<platform::UIButton>>& summaryButtons() const { return m_buttons; }

    std::shared_ptr<const QMBCJyDataParse> pInfo;
    std::int32_t tableRowNumber = 0;
    std::string strBeginDate;

private:
    void drawTable(platform::CGContext& context);
    void showTableData(platform::CGContext& context, CGRect rect);

    std::vector<std::shared_ptr<platform::UIButton>> m_buttons;
};
