/*
 * Draws a stock's evaluation page by direct graphics calls and hosts the scrolling detail table
 * beneath it. A reply passes through three steps: setDataSource keeps a copy in pInfo,
 * parseReceivedData fills the text fields, and CreateGridData derives the chart, pie and table
 * state and clears noDrawData. The order matters, because the pie counts come from those fields
 * and the detail table is handed pInfo. drawRect then picks portrait or landscape measures, which
 * the drawing steps share through members.
 */
#include "news/QMBUIStockEvaluationView.h"

#include "core/QMBStringFunctions.h"
#include "news/StockEvaluationData.h"
#include "platform/graphics/UIFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

using platform::CGColor;
using platform::CGContext;
using platform::UIColor;
using platform::UIFont;

namespace {

constexpr double kPi = 3.1415;  // as the pie has always been drawn
// Twice kPi, a hair short of a true full turn, which does not show on a filled dot of radius 3.
constexpr double kFullCircle = 6.283;
constexpr double kTextFont = 16;
constexpr double kTableTitleFont = 13;
constexpr double kTableCellFont = 14;
constexpr double kPortraitLabelFont = 8;
constexpr double kLandscapeLabelFont = 11;
constexpr double kChartTop = 80;
constexpr double kTickBottom = 225;
// Five steps of 28 make the 140 of kChartHeight, and 140 above the axis at y 220 is kChartTop.
// These must change together, or the value labels no longer stand level with the points plotted.
constexpr double kGridStep = 28;
constexpr double kChartHeight = 140;
constexpr double kDotRadius = 3;
// Measured before the vertical squeeze in drawPie: at scaleY 0.4 the centre lands at y 186 and the
// radius of 100 becomes 40 high.
constexpr double kPieCentreY = 465;
constexpr double kPieRadius = 100;
constexpr double kTableTop = 260;
constexpr double kTableRow = 20;
constexpr double kTableLeft = 10;
// Counts the heading row too and must equal the number of kIndicatorTitles, since lines, titles
// and cells share one row pitch.
constexpr int kTableRows = 8;
constexpr int kPeriodColumns = 6;
constexpr const char* kGrid1 = "<GRID1>";

// Category order: buy, inc, neutral, reduce, sell, none.
const std::array<const char*, 6> kCategoryNames = {"买入", "增持", "中性", "减持", "卖出", "无评级"};

// Same order as kCategoryNames, because the pie and its legend look up colour, name and count by
// one index.
std::vector<CGColor> categoryColours() {
    return {UIColor::orangeColor().cgColor(),
            UIColor::yellowColor().cgColor(),
            UIColor::colorWithRed(0.6, 0.4, 0.2, 1).cgColor(),
            UIColor::colorWithRed(0.5, 0, 0.5, 1).cgColor(),
            UIColor::grayColor().cgColor(),
            UIColor::blueColor().cgColor()};
}

const std::array<const char*, 8> kIndicatorTitles = {"指标", "营业总收入(百万元)", "营业总收入增长率(%)",
                                                     "归属母公司净利润(百万元)", "净利润增长率(%)",
                                                     "摊薄每股收益(元)", "市盈率(倍)", "PEG"};

// parseReceivedData pairs these with its fields by position, so a key added or moved here needs
// the same change there. copyOfReply uses them too, so a key left out is also missing from the
// kept copy.
const std::array<const char*, 12> kReplyKeys = {"name", "code",    "rate", "Price", "value", "sell",
                                                "reduce", "neutral", "inc", "buy",   "none",  "BeginDate"};

// The pattern must take exactly one double. Text beyond 63 characters is cut off, not overrun.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string cellOf(const QMBJyGridRow& row, std::size_t c) {
    return c < row.size() ? EvaluationText(QMBBufferText(row[c])) : std::string();
}

// A count of institutions: none below 0.
float countOf(const std::optional<std::string>& text) {
    // A field not yet received counts as 0. Raising negatives to 0 also keeps the running angle in
    // drawPie from turning back.
    return text ? static_cast<float>(std::max(0.0, EvaluationNumber(*text))) : 0.0f;
}

// What the view draws later, copied out of the reply offered.
std::shared_ptr<const QMBCJyDataParse> copyOfReply(const QMBCJyDataParse& reply) {
    auto copy = std::make_shared<QMBCJyDataParse>();
    for (const char* key : kReplyKeys) {
        // A key the reply lacks stays absent from the copy, so a later lookup can still tell
        // missing from empty. The value goes into a new buffer object instead of sharing the
        // reply's pointer.
        if (auto value = reply.GetByName(key))
            copy->m_ayMap.SetAt(QMBMapKey(QMBUpperAscii(key)), std::make_shared<QMBCHqDataBuffer>(*value));
    }
    copy->m_ayRetGrid = reply.m_ayRetGrid;
    copy->m_strGridData = reply.m_strGridData;
    // The name is already in capitals, so it goes in without the conversion the other keys get.
    if (auto grid1 = reply.GetGirdDataByName(kGrid1))
        copy->m_ayGridMap.SetAt(QMBMapKey(std::string(kGrid1)), std::make_shared<QMBJyGrid>(*grid1));
    return copy;
}

}  // namespace

void QMBUIStockEvaluationView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::blackColor());
    // An empty reply stands in until the first real one, so the detail table and the forecast
    // table have something to ask.
    pInfo = std::make_shared<QMBCJyDataParse>();
    // Created here but not yet shown: addDetailView makes it a subview. CreateGridData,
    // ClearContent and the frame methods use it unchecked, so initWithFrame has to run before
    // them.
    scrollView = platform::New<platform::UIScrollView>(CGRectMake(5, kScrollTop, 758, 250));
    scrollView->setBackgroundColor(UIColor::blackColor());
    scrollView->setClipsToBounds(true);
    scrollView->setIndicatorStyle(platform::UIScrollViewIndicatorStyleWhite);
}

void QMBUIStockEvaluationView::setDataSource(const QMBCJyDataParse* reply) {
    // A null reply keeps the former copy. A new one replaces the pointer and leaves the old object
    // unchanged for whoever still shares it.
    if (reply) pInfo = copyOfReply(*reply);
}

void QMBUIStockEvaluationView::parseReceivedData(const QMBCJyDataParse* reply) {
    if (!reply) return;
    // Position i here receives kReplyKeys[i]; for example index 9 is "buy" and fills strBuy, the
    // first pie count.
    std::array<std::optional<std::string>*, 12> fields = {&stockName, &stockCode, &strRate,   &strPrice,
                                                          &strValue,  &strSell,   &strReduce, &strNeutral,
                                                          &strInc,    &strBuy,    &strNone,   &strBeginDate};
    for (std::size_t i = 0; i < kReplyKeys.size(); ++i) {
        const std::shared_ptr<QMBCHqDataBuffer> value = reply->GetByName(kReplyKeys[i]);
        if (!value) continue;
        const std::string_view bytes = QMBBufferText(*value);
        // An empty value is skipped just like a missing key, so text from an earlier reply stays
        // in that field.
        if (!bytes.empty()) *fields[i] = EvaluationText(bytes);
    }
}

// Run after setDataSource and parseReceivedData for the same reply: the history and the row count
// are read from the argument, but the counts come from the text fields and the detail table reads
// pInfo.
void QMBUIStockEvaluationView::CreateGridData(const QMBCJyDataParse* reply) {
    if (!reply) return;
    const EvaluationHistory history = SplitEvaluationHistory(QMBBufferText(reply->m_strGridData));
    xArray = history.labels;
    yArray = history.values;
    titleArr.assign(kCategoryNames.begin(), kCategoryNames.end());
    // Listed in kCategoryNames order, which differs from the order of the keys in the reply.
    valueArr = {countOf(strBuy), countOf(strInc), countOf(strNeutral), countOf(strReduce), countOf(strSell),
                countOf(strNone)};
    colorArr = categoryColours();
    addDetailView(reply);
    // Cleared only once all the state is in place, as drawRect does nothing while it is set.
    noDrawData = 0;
    scrollView->setHidden(false);
    if (detailView) detailView->setHidden(false);
    setNeedsDisplay();
}

// Builds a new detail table for each reply, sized to its report count, and puts it in the scroll
// view.
void QMBUIStockEvaluationView::addDetailView(const QMBCJyDataParse* reply) {
    // The old table has to leave the scroll view before the pointer is dropped; otherwise it would
    // stay there beneath the new one.
    if (detailView) detailView->removeFromSuperview();
    detailView.reset();
    // The cap keeps the count, and the 2 added to it below, well within 32 bits. A null reply
    // counts as no reports.
    const std::int32_t reports =
        static_cast<std::int32_t>(std::min<std::size_t>(reply ? reply->m_ayRetGrid.size() : 0, INT32_MAX / 64));
    // Two rows more than there are reports. Five reports give 7 rows, a table 210 high at 30 a
    // row.
    m_nRowCount = reports + 2;
    // Reads m_nRowCount, so it must follow the line above.
    resetScrollViewFrame(frame());
    const double height = kDetailRowHeight * m_nRowCount;
    detailView = platform::New<QMBUIStockEvaluationDetailView>(
        CGRectMake(0, 0, QMBUIStockEvaluationDetailView::kTableWidth, height));
    detailView->setBackgroundColor(UIColor::blackColor());
    detailView->setDataSource(pInfo, m_nRowCount, strBeginDate.value_or(std::string()));
    scrollView->addSubview(detailView);
    scrollView->setContentSize(CGSizeMake(QMBUIStockEvaluationDetailView::kTableWidth, height));
    scrollView->setScrollEnabled(true);
    addSubview(scrollView);
    detailView->setNeedsDisplay();
}

// Sets the view's own frame as well as the scroll view's. The table shows at full height if it
// fits below kScrollTop, and scrolls otherwise.
void QMBUIStockEvaluationView::resetScrollViewFrame(CGRect rect) {
    setFrame(rect);
    // No rows means that no table has been built yet, and a fixed height is used instead.
    const double content = m_nRowCount == 0 ? kEmptyContentHeight : kDetailRowHeight * m_nRowCount;
    // A page too short for the table leaves it no height rather than a negative one.
    const double room = std::max(0.0, std::trunc(rect.size.height - kScrollTop));
    // On a page 900 high the room is 450: 7 rows need 210 and get it, while 20 rows need 600, get
    // 450 and scroll.
    scrollView->setFrame(CGRectMake(5, kScrollTop, rect.size.width, std::min(content, room)));
    scrollView->setContentSize(CGSizeMake(QMBUIStockEvaluationDetailView::kTableWidth, content));
    setNeedsDisplay();
}

// Goes back to the frame given in initWithFrame. The content size is left as it was.
void QMBUIStockEvaluationView::setScrollViewFrame() { scrollView->setFrame(CGRectMake(5, kScrollTop, 758, 250)); }

void QMBUIStockEvaluationView::ClearContent() {
    // The texts, counts and history are kept. Only the flag stops the drawing, and the next
    // CreateGridData lifts it.
    noDrawData = 1;
    if (detailView) detailView->setHidden(true);
    scrollView->setHidden(true);
    setNeedsDisplay();
}

// ---- Drawing ----

void QMBUIStockEvaluationView::drawRect(CGRect) {
    CGContext* context = platform::UIGraphicsGetCurrentContext();
    if (!context || noDrawData) return;
    const CGRect f = frame();
    // Portrait or landscape is judged by the frame's shape, not by interfaceOrientation. The five
    // measures are set on each pass, before the steps below read them.
    if (f.size.width < f.size.height) {
        fXAxisLength = 500;
        fIntegrateFirstColumnWidth = 153;
        fIntegrateTableCellWidth = 100;
        originXLine = 30;
        titleStartX = 640;
    } else {
        fXAxisLength = 670;
        fIntegrateFirstColumnWidth = 200;
        fIntegrateTableCellWidth = 133;
        originXLine = 40;
        titleStartX = 840;
    }
    originYLine = 220;
    drawString(*context);
    drawChart(originXLine, originYLine, *context);
    // The pie centre shares its x with the legend, which is placed relative to titleStartX.
    drawPie(titleStartX, kPieCentreY, kPieRadius, *context);
    drawTableWithContext(*context);
    drawIntegrateTableString(*context);
}

void QMBUIStockEvaluationView::drawString(CGContext& context) {
    const UIFont font = UIFont::systemFontOfSize(kTextFont);
    const auto text = [&](const UIColor& colour, const std::string& value, double x, double y) {
        context.setFillColor(colour.cgColor());
        context.drawText(value, CGPointMake(x, y), font);
    };
    // Fields without a value are left out while the fixed captions still appear. Positions are
    // absolute, so a gap does not shift what follows.
    if (stockCode) text(UIColor::redColor(), *stockCode, 5, 40);
    if (stockName) text(UIColor::redColor(), *stockName, 80, 40);
    text(UIColor::greenColor(), "综合评级:", 160, 40);
    if (strRate) text(UIColor::yellowColor(), *strRate, 230, 40);
    if (strValue) text(UIColor::yellowColor(), "[ " + *strValue + "]", 265, 40);
    text(UIColor::greenColor(), "目标价 (一致预期):", 335, 40);
    if (strPrice) text(UIColor::yellowColor(), *strPrice + " 元", 470, 40);
    text(UIColor::greenColor(), "动态综合评级变化", 5, 10);
    text(UIColor::greenColor(), "当前机构评级分布", titleStartX - 100, 10);
    text(UIColor::greenColor(), "盈利预测综合值(一致预期)", 5, 240);
    text(UIColor::greenColor(), "机构评级与预测明细表", 5, 430);
}

void QMBUIStockEvaluationView::drawChart(double x0, double y0, CGContext& context) {
    // Without labels or values there is nothing to scale, so even the axes are left out. Past this
    // point n is at least 1 and the division for step is sound.
    if (xArray.empty() || yArray.empty()) return;
    context.setLineWidth(0.5);
    context.setStrokeColor(UIColor::whiteColor().cgColor());
    context.beginPath();
    context.moveToPoint(x0, y0);
    context.addLineToPoint(x0, kChartTop);
    context.moveToPoint(x0, y0);
    context.addLineToPoint(x0 + fXAxisLength, y0);
    context.strokePath();

    const std::size_t n = xArray.size();
    // Each label gets an equal share of the axis: 10 labels on 500 points stand 50 apart, the
    // first on the y axis itself.
    const double step = fXAxisLength / static_cast<double>(n);
    std::vector<double> values;
    for (const std::string& y : yArray) values.push_back(EvaluationNumber(y));
    const EvaluationRange range = EvaluationChartRange(values);
    // Depends on what setViewOrientation was last given. Any value other than 1 or 2, the initial
    // 0 included, takes the larger font.
    const UIFont labelFont =
        UIFont::systemFontOfSize(interfaceOrientation == 1 || interfaceOrientation == 2 ? kPortraitLabelFont
                                                                                        : kLandscapeLabelFont);
    context.setFillColor(UIColor::whiteColor().cgColor());
    for (std::size_t i = 0; i < n; ++i) {
        const double x = x0 + static_cast<double>(i) * step;
        context.moveToPoint(x, y0);
        context.addLineToPoint(x, kTickBottom);
        context.drawText(xArray[i], CGPointMake(x, kTickBottom), labelFont);
    }
    // The dash pattern is confined to this saved state; without the restore below, the rating line
    // would be dashed as well.
    context.saveGState();
    context.setLineDash(0, {10, 10});
    // Runs from the top line down to one step above the axis, which is already drawn solid. The
    // ticks added above are still in the path and are stroked along with these lines.
    for (int i = 0; i < 5; ++i) {
        const double y = y0 - kGridStep * (5 - i);
        context.moveToPoint(x0, y);
        context.addLineToPoint(fXAxisLength + 25, y);
    }
    for (int i = 0; i <= 5; ++i) {
        // Six labels divide the range into fifths, from the minimum at the axis upward. A range of
        // 1 to 5 gives 1.000, 1.800 and so on up to 5.000.
        const double label = range.minimum + i * (range.maximum - range.minimum) / 5;
        context.drawText(format("%.3f", label), CGPointMake(10, y0 - kGridStep * i), labelFont);
    }
    context.strokePath();
    context.restoreGState();

    // Points per unit of rating. With a range of 1 to 5 this is 35, so a rating of 3 lies 70 above
    // the axis, at y 150.
    const double scale = kChartHeight / (range.maximum - range.minimum);
    const auto pointAt = [&](std::size_t i) {
        const double value = i < values.size() ? values[i] : 0.0;
        return CGPointMake(x0 + static_cast<double>(i) * step, y0 - scale * (value - range.minimum));
    };
    // Starting at the first point gives the first segment no length, so the loop needs no special
    // case.
    CGPoint previous = CGPointMake(x0, pointAt(0).y);
    // Labels and values may differ in number; only the points that have both are drawn.
    const std::size_t points = std::min(n, values.size());
    for (std::size_t i = 0; i < points; ++i) {
        const CGPoint p = pointAt(i);
        context.setFillColor(UIColor::blueColor().cgColor());
        context.beginPath();
        context.addArc(p.x, p.y, kDotRadius, 0, kFullCircle, 0);
        context.fillPath();
        context.setLineWidth(3);
        context.setStrokeColor(UIColor::colorWithRed(0, 0, 1, 0.8).cgColor());
        context.beginPath();
        context.moveToPoint(previous.x, previous.y);
        context.addLineToPoint(p.x, p.y);
        context.strokePath();
        previous = p;
    }
}

void QMBUIStockEvaluationView::drawPie(double x, double y, double r, CGContext& context) {
    double total = 0;
    for (float v : valueArr) total += v;
    // All counts at zero would mean dividing by zero below, so a message takes the place of pie
    // and legend.
    if (valueArr.empty() || total <= 0) {
        context.setFillColor(UIColor::yellowColor().cgColor());
        context.drawText(kNoRatings, CGPointMake(titleStartX - 80, 80), UIFont::systemFontOfSize(kTextFont));
        return;
    }
    const std::vector<CGColor> colours = colorArr.empty() ? categoryColours() : colorArr;
    const auto colourOf = [&](std::size_t i) { return colours[i % colours.size()]; };

    context.saveGState();
    // Squeezing y turns the circle into an ellipse seen at a slant. Everything up to the restore
    // is in unsqueezed units, so the spaceHeight of 60 shows as a rim 24 deep.
    context.scaleCTM(1, scaleY);
    double cumulative = 0;
    bool rimDone = false;
    for (std::size_t i = 0; i < valueArr.size(); ++i) {
        // Slices follow one another by running share. Counts of 3 and 1 give a first slice from 0
        // to about 4.71 and a second from there to 6.283.
        const double a0 = 2 * kPi * cumulative;
        cumulative += valueArr[i] / total;
        const double a1 = 2 * kPi * cumulative;
        context.setFillColor(colourOf(i));
        context.beginPath();
        context.moveToPoint(x, y);
        context.addArc(x, y, r, a0, a1, 0);
        context.closePath();
        context.fillPath();

        // With y growing downward, angles from 0 to kPi are the front half, where the rim shows.
        // Start angles do not decrease, so once one reaches kPi the later slices have no rim
        // either.
        if (rimDone || a0 >= kPi) {
            rimDone = true;
            continue;
        }
        // A slice running past the half turn has its rim cut there. In the example of 3 and 1, the
        // first slice's rim ends at kPi and the second has none.
        const double rimEnd = a1 < kPi ? a1 : kPi;
        // Follows the slice's edge forward, then the same arc spaceHeight lower in reverse, which
        // closes a curved band.
        const auto rim = [&] {
            context.beginPath();
            context.moveToPoint(x + r * std::cos(a0), y + r * std::sin(a0));
            context.addArc(x, y, r, a0, rimEnd, 0);
            context.addArc(x, y + spaceHeight, r, rimEnd, a0, 1);
            context.closePath();
        };
        rim();
        context.fillPath();
        // Filling uses up the path, so it is built again for the dark translucent coat that sets
        // the rim off from the top.
        rim();
        context.setFillColor(UIColor::colorWithRed(0.1, 0.1, 0.1, 0.4).cgColor());
        context.fillPath();
    }
    platform::CGGradient shade;
    shade.colors = {UIColor::colorWithRed(0, 0, 0, 0.5).cgColor(), UIColor::colorWithRed(0, 0, 0, 0.1).cgColor()};
    shade.locations = {0, 1};
    // Darkens the centre and fades toward the edge. It comes after all the slices so that it
    // covers the whole top face.
    context.drawRadialGradient(shade, CGPointMake(x, y), 0, CGPointMake(x, y), r, 0);
    context.restoreGState();

    const UIFont font = UIFont::systemFontOfSize(kTextFont);
    int row = 0;
    for (std::size_t i = 0; i < valueArr.size(); ++i) {
        // Empty categories take no legend row, so the rows close up, but colour and name still go
        // by i and match the slice.
        if (valueArr[i] <= 0) continue;
        const double top = 35 + 25.0 * row;
        context.setFillColor(colourOf(i));
        context.fillRect(CGRectMake(titleStartX - 100, top, 20, 20));
        if (i < titleArr.size()) context.drawText(titleArr[i], CGPointMake(titleStartX - 70, top), font);
        context.drawText(format("%.2f%%", 100.0 * valueArr[i] / total), CGPointMake(titleStartX - 20, top), font);
        ++row;
    }
}

void QMBUIStockEvaluationView::drawTableWithContext(CGContext& context) {
    const double first = fIntegrateFirstColumnWidth, column = fIntegrateTableCellWidth;
    // Portrait gives 153 + 6 * 100 + 10 = 763, landscape 200 + 6 * 133 + 10 = 1008.
    const double right = first + kPeriodColumns * column + kTableLeft;
    const double bottom = kTableTop + kTableRow * kTableRows;
    context.setLineWidth(0.5);
    context.setStrokeColor(UIColor::whiteColor().cgColor());
    context.beginPath();
    // Eight rows need nine lines, from y 260 to 420.
    for (int j = 0; j <= kTableRows; ++j) {
        context.moveToPoint(kTableLeft, kTableTop + kTableRow * j);
        context.addLineToPoint(right, kTableTop + kTableRow * j);
    }
    context.moveToPoint(kTableLeft, kTableTop);
    context.addLineToPoint(kTableLeft, bottom);
    // k = 0 is the line between the titles and the first period; the left border was added
    // separately above.
    for (int k = 0; k <= kPeriodColumns; ++k) {
        context.moveToPoint(first + kTableLeft + k * column, kTableTop);
        context.addLineToPoint(first + kTableLeft + k * column, bottom);
    }
    context.strokePath();
}

void QMBUIStockEvaluationView::drawIntegrateTableString(CGContext& context) {
    const UIFont titleFont = UIFont::systemFontOfSize(kTableTitleFont);
    context.setFillColor(UIColor::whiteColor().cgColor());
    // Titles are drawn even without a forecast grid, so the table keeps its first column while no
    // figures are there.
    for (std::size_t j = 0; j < kIndicatorTitles.size(); ++j)
        context.drawText(kIndicatorTitles[j], CGPointMake(kTableLeft, kTableTop + kTableRow * static_cast<double>(j)),
                         titleFont);
    const std::shared_ptr<QMBJyGrid> grid = pInfo ? pInfo->GetGirdDataByName(kGrid1) : nullptr;
    if (!grid) return;
    const UIFont cellFont = UIFont::systemFontOfSize(kTableCellFont);
    // The grid has six period columns of eight rows; cells past them would
    // lie over the titles around it.
    const std::size_t columns = std::min<std::size_t>(grid->size(), kPeriodColumns);
    for (std::size_t j = 0; j < columns; ++j) {
        // The grid is stored by period: each of its rows becomes one column on screen, with the
        // heading first and the indicators below it.
        const QMBJyGridRow& row = (*grid)[j];
        const double x = fIntegrateFirstColumnWidth + kTableLeft + fIntegrateTableCellWidth * static_cast<double>(j);
        const std::size_t cells = std::min<std::size_t>(row.size(), kTableRows);
        for (std::size_t k = 0; k < cells; ++k) {
            std::string text = cellOf(row, k);
            if (k == 0) {
                context.setFillColor(UIColor::whiteColor().cgColor());
            } else {
                context.setFillColor(UIColor::yellowColor().cgColor());
                // A figure that reads as zero is shown as a dash. The heading in row 0 is exempt,
                // as it is not treated as a number.
                if (EvaluationNumber(text) == 0) text = "--";
            }
            context.drawText(text, CGPointMake(x, kTableTop + kTableRow * static_cast<double>(k)), cellFont);
        }
    }
}
