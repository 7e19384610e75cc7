#pragma once
// The drawn stock evaluation view (black): the header texts, the line chart
// of the overall rating's history, the 3-D pie of the current rating
// distribution with its legend, the consensus forecast table, and the
// detail table in a scroll view below them. It draws nothing while
// noDrawData is set (before the first reply and after an error).
//
// Replies are valid only while they are offered, so the view keeps its own
// copy of what it draws later (the key values, GRID0, GRID1 and the raw
// text of the last table).
#include "comm/QMBCJyDataParse.h"
#include "news/QMBUIStockEvaluationDetailView.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBUIStockEvaluationView : public platform::UIView {
public:
    static constexpr int kCategoryCount = 6;
    static constexpr double kScrollTop = 450;
    static constexpr double kDetailRowHeight = 30;
    static constexpr double kEmptyContentHeight = 900;
    static constexpr const char* kNoRatings = "各评级参数均为零.";

    void initWithFrame(CGRect frame) override;
    void setViewOrientation(std::int32_t orientation) { interfaceOrientation = orientation; }
    // Keeps a copy of the reply.
    void setDataSource(const QMBCJyDataParse* reply);
    // The twelve key values; a missing or empty one leaves its field.
    void parseReceivedData(const QMBCJyDataParse* reply);
    // The chart, pie and detail table from the kept reply; then drawn.
    void CreateGridData(const QMBCJyDataParse* reply);
    void addDetailView(const QMBCJyDataParse* reply);
    void resetScrollViewFrame(CGRect frame);
    void setScrollViewFrame();
    void drawRect(CGRect rect) override;
    void drawString(platform::CGContext& context);
    void drawChart(double originX, double originY, platform::CGContext& context);
    void drawPie(double x, double y, double radius, platform::CGContext& context);
    void drawTableWithContext(platform::CGContext& context);
    void drawIntegrateTableString(platform::CGContext& context);
    // Empties the display: nothing drawn, the detail table hidden.
    void ClearContent();

    platform::UIScrollView* scroll() const { return scrollView.get(); }
    QMBUIStockEvaluationDetailView* detail() const { return detailView.get(); }
    const std::shared_ptr<const QMBCJyDataParse>& reply() const { return pInfo; }

    float spaceHeight = 60;
    float scaleY = 0.4f;
    float titleStartX = 640;
    std::vector<std::string> titleArr;
    std::vector<float> valueArr;
    std::vector<platform::CGColor> colorArr;
    std::shared_ptr<platform::UIScrollView> scrollView;
    std::optional<std::string> stockName, stockCode, strRate, strPrice, strValue, strSell, strReduce, strNeutral,
        strInc, strBuy, strNone, strBeginDate;
    std::shared_ptr<const QMBCJyDataParse> pInfo;
    float fXAxisLength = 500;
    std::vector<std::string> xArray;
    std::vector<std::string> yArray;
    float originXLine = 30;
    float originYLine = 220;
    std::shared_ptr<QMBUIStockEvaluationDetailView> detailView;
    std::int32_t interfaceOrientation = 0;
    float fIntegrateFirstColumnWidth = 153;
    float fIntegrateTableCellWidth = 100;
    std::int32_t m_nRowCount = 0;
    std::int32_t noDrawData = 1;
};
