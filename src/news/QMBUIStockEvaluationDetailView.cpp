/*
 * Draws a wide report table by hand and lays real buttons over its last column. setDataSource must
 * come first: it keeps the reply, the row count and the first year, and rebuilds the buttons.
 * drawRect then paints the grid from tableRowNumber and the texts from the reply's own rows, so
 * the count has to be the reply's rows plus two for both to agree. Each button's tag is its row
 * index in the reply, which summaryButtonPressed uses to find the summary.
 */
#include "news/QMBUIStockEvaluationDetailView.h"

#include "core/QMBStringFunctions.h"
#include "market/QuoteHost.h"
#include "news/QMBSummaryViewController.h"
#include "news/StockEvaluationData.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>

using platform::CGContext;
using platform::UIColor;
using platform::UIFont;

namespace {

constexpr double kLeftEdge = 5;
// The x positions depend on each other: with 135-point columns, 55 + 3 * 135 = 460 is the group
// start, 55 + 18 * 135 = 2485 the button column and 55 + 19 * 135 = 2620 the right edge. Change
// one and the others must follow.
constexpr double kFirstColumn = 55;
constexpr double kGroupStart = 460;      // the rating group's left line
constexpr double kGroupTextStart = 510;  // where the group and sub-headings begin
constexpr double kGroupWidth = 405;
constexpr double kButtonX = 2485;
constexpr int kColumnLines = 20;
constexpr int kLastCell = 20;
constexpr int kSkippedCell = 19;
constexpr int kJoinedCell = 4;
constexpr double kHeadFont = 16;
constexpr double kCellFont = 14;
constexpr const char* kSummaryImage = "显示摘要.png";

const std::array<const char*, 5> kGroupTitles = {"评级", "摊薄每股收益(元)", "市盈率", "营业总收入(百万元)",
                                                 "归属母公司的净利润(百万元)"};

bool startsSubColumn(int k) {
    switch (k) {
    case 4: case 5: case 7: case 8: case 10: case 11: case 13: case 14: case 16: case 17: return true;
    default: return false;
    }
}

std::string cellText(const QMBJyGridRow& row, std::size_t c) {
    // Rows may be shorter than the table; a missing cell reads as empty text.
    if (c >= row.size()) return {};
    return EvaluationText(QMBBufferText(row[c]));
}

// The first forecast year as a whole number, kept clear of overflow in the +2.
int firstYear(const std::string& text) {
    // Text that does not begin with a number gives 0. "2024" leads to the headings 2024E, 2025E
    // and 2026E.
    const long long year = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(year, INT_MIN, INT_MAX - 2));
}

}  // namespace

void QMBUIStockEvaluationDetailView::setDataSource(std::shared_ptr<const QMBCJyDataParse> reply,
                                                   std::int32_t rowNumber, const std::string& beginDate) {
    // Shared ownership keeps the cells alive for later repaints and button presses.
    pInfo = std::move(reply);
    tableRowNumber = rowNumber;
    strBeginDate = beginDate;
    // The old buttons go before the null test, so a null reply leaves none of them behind with
    // tags into the former rows.
    for (const auto& button : m_buttons) button->removeFromSuperview();
    m_buttons.clear();
    if (!pInfo) return;
    const std::shared_ptr<platform::UIImage> image = platform::UIImage::imageNamed(kSummaryImage);
    const QMBJyGrid& rows = pInfo->m_ayRetGrid;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A row without cell 20 gets no button, so m_buttons can be shorter than the rows and its
        // index is not a row index; the tag is.
        if (rows[r].size() <= static_cast<std::size_t>(kSummaryCell)) continue;
        auto button = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
        // Two header rows come first, so report 0 sits at y = 60.
        button->setFrame(CGRectMake(kButtonX, kRowHeight * static_cast<double>(r + 2), kColumnWidth, kRowHeight));
        button->setImage(image, platform::UIControlStateNormal);
        button->setImage(image, platform::UIControlStateHighlighted);
        button->setTag(static_cast<int>(r));
        button->addTarget(this, &QMBUIStockEvaluationDetailView::summaryButtonPressed,
                          platform::UIControlEventTouchUpInside);
        addSubview(button);
        m_buttons.push_back(button);
    }
}

void QMBUIStockEvaluationDetailView::drawRect(CGRect rect) {
    CGContext* context = platform::UIGraphicsGetCurrentContext();
    if (!context) return;
    drawTable(*context);
    showTableData(*context, rect);
}

void QMBUIStockEvaluationDetailView::drawTable(CGContext& context) {
    const double bottom = kRowHeight * tableRowNumber;
    context.setLineWidth(0.5);
    context.setStrokeColor(UIColor::whiteColor().cgColor());
    context.beginPath();
    for (std::int32_t m = 0; m <= tableRowNumber; ++m) {
        const double y = kRowHeight * m;
        context.moveToPoint(m == 1 ? kGroupStart : kLeftEdge, y);
        context.addLineToPoint(m == 1 ? kButtonX : kTableWidth, y);
    }
    context.moveToPoint(kLeftEdge, 0);
    context.addLineToPoint(kLeftEdge, bottom);
    for (int k = 0; k < kColumnLines; ++k) {
        const double x = kFirstColumn + kColumnWidth * k;
        context.moveToPoint(x, startsSubColumn(k) ? kRowHeight : 0);
        context.addLineToPoint(x, bottom);
    }
    context.strokePath();
}

void QMBUIStockEvaluationDetailView::showTableData(CGContext& context, CGRect rect) {
    if (!pInfo) return;
    const UIFont head = UIFont::systemFontOfSize(kHeadFont);
    const UIFont cell = UIFont::systemFontOfSize(kCellFont);

    context.setFillColor(UIColor::whiteColor().cgColor());
    context.drawText("序号", CGPointMake(17.5, 15), head);
    const std::array<const char*, 3> firstTitles = {"发布时间", "机构", "分析师"};
    for (std::size_t i = 0; i < firstTitles.size(); ++i)
        context.drawText(firstTitles[i], CGPointMake(95 + kColumnWidth * static_cast<double>(i), 15), head);
    context.drawText("报告摘要", CGPointMake(2510, 15), head);
    // Five groups of 405 points fill 460 to 2485 exactly; each title is centred over a 405-point
    // span that begins at kGroupTextStart.
    for (std::size_t g = 0; g < kGroupTitles.size(); ++g) {
        const double width = head.sizeWithText(kGroupTitles[g]).width;
        const double left = kGroupTextStart + kGroupWidth * static_cast<double>(g);
        context.drawText(kGroupTitles[g], CGPointMake(left + (kGroupWidth - width) / 2, 0), head);
    }
    std::vector<std::string> subTitles = {"最新评级", "目标价", "前次评级"};
    // Three rating headings and four times three years make 15, one for each column of the five
    // groups.
    const int year = firstYear(strBeginDate);
    for (int group = 0; group < 4; ++group)
        for (int y = 0; y < 3; ++y) subTitles.push_back(std::to_string(year + y) + "E");
    for (std::size_t s = 0; s < subTitles.size(); ++s)
        context.drawText(subTitles[s], CGPointMake(kGroupTextStart + kColumnWidth * static_cast<double>(s), 30), head);

    // Only the rows the pass repaints: a long table stays cheap to scroll.
    const QMBJyGrid& rows = pInfo->m_ayRetGrid;
    // The extra row above keeps a row that starts before the area but reaches into it. For an area
    // from 300 to 600, rows at y = 270 to 600 are drawn, which are indexes 7 to 18.
    const double top = rect.origin.y - kRowHeight, end = rect.origin.y + rect.size.height;
    context.setFillColor(UIColor::yellowColor().cgColor());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const double y = kRowHeight * static_cast<double>(r + 2);
        if (y < top) continue;
        // y grows with r, so no later row can be in the area.
        if (y > end) break;
        context.drawText(std::to_string(r + 1), CGPointMake(30, y), cell);
        const QMBJyGridRow& row = rows[r];
        int column = 0;
        for (std::size_t c = 0; c < row.size() && c <= static_cast<std::size_t>(kLastCell); ++c) {
            // These cells get no text here; cell 20 is read only when its button is pressed.
            if (c == static_cast<std::size_t>(kSkippedCell) || c == static_cast<std::size_t>(kLastCell)) {
                ++column;
                continue;
            }
            std::string text = cellText(row, c);
            // Cells 4 and 5 share one column as "a/b", and the extra ++c keeps cell 5 from being
            // drawn twice. From there column trails c by one: cell 6 goes to column 5 and cell 18
            // to column 17, the last before the buttons. If the row ends at cell 4, the text ends
            // in "/".
            if (c == static_cast<std::size_t>(kJoinedCell)) {
                ++c;
                text += "/" + cellText(row, c);
            } else if (text.empty()) {
                text = " ";
            }
            const double width = cell.sizeWithText(text).width;
            context.drawText(text, CGPointMake(kFirstColumn + kColumnWidth * column + (kColumnWidth - width) / 2, y),
                             cell);
            ++column;
        }
    }
}

void QMBUIStockEvaluationDetailView::summaryButtonPressed(platform::UIButton* sender) {
    if (!sender || !pInfo || sender->tag() < 0) return;
    const QMBJyGrid& rows = pInfo->m_ayRetGrid;
    const auto r = static_cast<std::size_t>(sender->tag());
    // Checked again because pInfo is public and may have been replaced since the buttons were
    // made.
    if (r >= rows.size() || rows[r].size() <= static_cast<std::size_t>(kSummaryCell)) return;
    auto sheet = std::make_shared<QMBSummaryViewController>();
    sheet->setText(cellText(rows[r], kSummaryCell));
    QMBUIBaseMessage::IPadPushViewController(g_pCurrentShowVC.get(), std::make_shared<QMBUIBaseNavController>(sheet),
                                             1);
}
