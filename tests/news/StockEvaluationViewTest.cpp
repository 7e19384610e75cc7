// The evaluation view and its detail table drawn on a QImage and checked at
// the pixels that show a fault: the rating chart (reverse order, equal
// values, every value 0), the pie with its rim, shade and packed legend, the
// consensus grid in both orientations, "--" for zero forecasts, the joined
// target price, the year headings without a first year, and the summary
// buttons that a new reply replaces.
#include "comm/CommNotifyInfo.h"
#include "comm/QMBCJyDataParse.h"
#include "news/QMBUIStockEvaluationDetailView.h"
#include "news/QMBUIStockEvaluationView.h"
#include "platform/TextCodec.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"
#include "support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The view is built at these two sizes as its landscape and portrait cases, and the pixel
// positions in the tests hold for these sizes only. The scroll view test passes other heights,
// since there the room left below y 450 is what matters.
constexpr double kLandscapeWidth = 1024, kLandscapeHeight = 700;
constexpr double kPortraitWidth = 768, kPortraitHeight = 900;

// Texts that stand for received data must be in GB18030, while expected texts given to textAlone
// stay in UTF-8. If the conversion fails, the text goes through as it is.
std::string viewGbk(const std::string& text) { return platform::utf8ToGb18030(text).value_or(text); }

// A 25020 reply of the keys, GRID0 rows, GRID1 rows and history text.
struct ReplyParts {
    // Replacing keys drops every default at once: a test that sets only "buy=1" also loses
    // BeginDate and with it the first year of the detail headings.
    std::string keys = "name=" + viewGbk("浦发银行") + "\r\ncode=600000\r\nrate=" + viewGbk("买入") +
                       "\r\nPrice=12.50\r\nvalue=4.20\r\nbuy=3\r\ninc=1\r\nneutral=0\r\nreduce=0\r\nsell=0\r\n"
                       "none=0\r\nBeginDate=2024\r\n";
    std::vector<std::string> grid0;
    std::vector<std::string> grid1;
    // Unlike the grid rows, which replyText ends with a line break each, the history goes in word
    // for word and so carries its own breaks, including the leading one. Clearing it leaves an
    // empty GRID2.
    std::string history = "\r\nA|1|\r\nB|2|\r\n";
};

std::string replyText(const ReplyParts& parts) {
    std::string text = "Action=25020\r\nErrorNo=0\r\n" + parts.keys;
    text += "<GRID0>";
    for (const std::string& row : parts.grid0) text += row + "\r\n";
    text += "</GRID0>\r\n<GRID1>";
    for (const std::string& row : parts.grid1) text += row + "\r\n";
    text += "</GRID1>\r\n<GRID2>" + parts.history + "</GRID2>\r\n";
    return text;
}

// The text is taken by value so that the record can point at a buffer which stays alive until
// NewExecute has returned.
std::unique_ptr<QMBCJyDataParse> parseEvaluation(std::string text) {
    auto reply = std::make_unique<QMBCJyDataParse>();
    CommNotifyInfo info = CommReceivedRecord(text.data(), static_cast<std::int32_t>(text.size()));
    reply->NewExecute(&info);
    return reply;
}

// Runs a reply through the view in the order the tests rely on: data source, parse, then grid
// data. The reply is destroyed on return, so whatever is drawn or checked afterwards has to come
// from what the view stored during these calls.
std::shared_ptr<QMBUIStockEvaluationView> viewWith(const ReplyParts& parts, double w, double h) {
    auto view = platform::New<QMBUIStockEvaluationView>(CGRectMake(0, 0, w, h));
    const auto reply = parseEvaluation(replyText(parts));
    view->setDataSource(reply.get());
    view->parseReceivedData(reply.get());
    view->CreateGridData(reply.get());
    return view;
}

// Calls drawRect directly on a black image with the bounds of the view, cut to whole pixels. The
// detail table is a view of its own, so tests of its contents pass it here separately.
QImage render(platform::UIView& view) {
    const CGRect b = view.bounds();
    QImage image(static_cast<int>(b.size.width), static_cast<int>(b.size.height), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        // The inner block ends the scope and the context before the image is returned, so no
        // painter is still active on it.
        platform::CGContext context(image);
        platform::UIGraphicsContextScope scope(&context);
        view.drawRect(b);
    }
    return image;
}

// A text drawn alone at the point, as the views draw their texts.
QImage textAlone(const std::string& text, CGPoint at, double size, const platform::UIColor& colour, int w, int h) {
    // The format and black ground match those of render. Antialiased edges therefore blend to the
    // same values, and sameArea can ask for equal pixels without a tolerance.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        platform::CGContext context(image);
        context.setFillColor(colour.cgColor());
        context.drawText(text, at, platform::UIFont::systemFontOfSize(size));
    }
    return image;
}

// The bottom and right of a QRect are inclusive, hence "<=". The area must lie inside both images,
// though these may differ in size: a text image only needs to be high enough to hold the area
// compared.
bool sameArea(const QImage& a, const QImage& b, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// Lit means a qGray above 40. That value is (11 red + 16 green + 5 blue) / 32, so pure red gives
// 87 but pure blue only 39: a blue chart mark does not count as lit, and isBlue has to be used for
// it.
bool anyLit(const QImage& image, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) > 40) return true;
    return false;
}

bool isBlue(QRgb p) { return qBlue(p) > 150 && qRed(p) < 80 && qGreen(p) < 80; }

}  // namespace

// Points are spaced by the axis length over their count: two points stand at 40 and 40 + 670 / 2 =
// 375, three at 40, 263 and 487. The height is 220 - 140 * (value - low) / (high - low). In the
// range 1 to 2 the value 2 lands on 80 and 1 on 220; in the range 0 to 6 the value 3 lands on 150.
TEST(StockEvaluationViewTest, TheChartShowsTheHistoryLastFirstWithinItsRange) {
    struct Case {
        const char* what;
        std::string history;
        std::vector<CGPoint> dots;    // blue where the points are
        // These are heights a point would take under another range. For example, (40, 150) is the
        // middle of the axis, where equal values go, so it must stay clear when the range is 1 to
        // 2.
        std::vector<CGPoint> clear;   // not blue
    };
    // Landscape: origin (40, 220), axis 670 long, 140 points for the range.
    const Case cases[] = {
        {"B (2) then A (1): range 1 to 2", "\r\nA|1|\r\nB|2|\r\n", {{40, 80}, {375, 220}}, {{40, 150}}},
        {"equal values 3 and 3: range 0 to 6", "\r\nA|3|\r\nB|3|\r\n", {{40, 150}, {375, 150}}, {{40, 80}}},
        {"every value 0: range 0 to 1, points on the axis", "\r\nA|0|\r\nB|0|\r\nC|0|\r\n",
         {{40, 220}, {263, 220}, {487, 220}}, {{263, 150}, {40, 80}}},
    };
    for (const Case& c : cases) {
        ReplyParts parts;
        parts.history = c.history;
        auto view = viewWith(parts, kLandscapeWidth, kLandscapeHeight);
        // Without drawable data the pixel checks would say nothing, so the test stops here.
        ASSERT_EQ(view->noDrawData, 0) << c.what;
        const QImage image = render(*view);
        for (CGPoint p : c.dots)
            EXPECT_TRUE(isBlue(image.pixel(static_cast<int>(p.x), static_cast<int>(p.y))))
                << c.what << " at " << p.x << "," << p.y;
        for (CGPoint p : c.clear)
            EXPECT_FALSE(isBlue(image.pixel(static_cast<int>(p.x), static_cast<int>(p.y))))
                << c.what << " at " << p.x << "," << p.y;
    }
}

// The history arrives as A, B. Labels and values must be reversed together, or a label would stand
// under the value of another point; the values are kept as the received texts.
TEST(StockEvaluationViewTest, TheLabelsFollowTheReversedHistory) {
    ReplyParts parts;
    auto view = viewWith(parts, kLandscapeWidth, kLandscapeHeight);
    EXPECT_EQ(view->xArray, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(view->yArray, (std::vector<std::string>{"2", "1"}));
}

TEST(StockEvaluationViewTest, NoHistoryDrawsNoChartNotEvenTheAxes) {
    ReplyParts parts;
    parts.history.clear();
    auto view = viewWith(parts, kLandscapeWidth, kLandscapeHeight);
    const QImage image = render(*view);
    // The strips are 4 pixels wide and straddle the axes at x 40 and y 220, away from the labels.
    EXPECT_FALSE(anyLit(image, QRect(38, 100, 4, 100))) << "no y axis";
    EXPECT_FALSE(anyLit(image, QRect(100, 218, 500, 4))) << "no x axis";

    // The counterpart with a history proves that the y axis strip lies where an axis is drawn;
    // otherwise the check for darkness could pass at a wrong position.
    parts.history = "\r\nA|1|\r\nB|2|\r\n";
    const QImage drawn = render(*viewWith(parts, kLandscapeWidth, kLandscapeHeight));
    EXPECT_TRUE(anyLit(drawn, QRect(38, 100, 4, 100))) << "the y axis of a chart";
}

TEST(StockEvaluationViewTest, ThePieHasTwoSectorsARimAndAPackedLegend) {
    ReplyParts parts;  // buy 3, inc 1
    auto view = viewWith(parts, kLandscapeWidth, kLandscapeHeight);
    // The zero counts keep their places in valueArr; only the legend leaves them out. The shares
    // are 3 / 4 and 1 / 4, which gives the texts 75.00% and 25.00% below.
    EXPECT_EQ(view->valueArr, (std::vector<float>{3, 1, 0, 0, 0, 0}));
    const QImage image = render(*view);
    // Centre (840, 186) on screen, radii 100 and 40, rim 24 deep.
    const QRgb buy = image.pixel(840, 206);  // straight down, inside the 75 % sector
    EXPECT_GT(qRed(buy), 100);
    EXPECT_GT(qRed(buy), qGreen(buy) + 40) << "orange, shaded";
    EXPECT_LT(qBlue(buy), 30);
    // The point is 35 right and 14 up, 0.35 of each radius, so it is well away from both the
    // centre and the edge of the ellipse.
    const QRgb inc = image.pixel(875, 172);  // up and right, inside the 25 % sector
    EXPECT_GT(qRed(inc), 100);
    EXPECT_NEAR(qRed(inc), qGreen(inc), 12) << "yellow, shaded";
    // Orange and yellow both have full red, so the red channel measures the shade alone, whichever
    // sector a pixel falls in.
    const QRgb centre = image.pixel(840, 186);
    const QRgb edge = image.pixel(930, 186);
    EXPECT_LT(qRed(centre), qRed(edge)) << "the shade is darkest at the centre";
    // The front edge is at 186 + 40 = 226 and the rim ends at 226 + 24 = 250. So 237 is on the
    // rim, 220 still on the top face, and 252 below everything. The back edge is at 146, so a rim
    // behind it would have reached the rows from 130.
    const QRgb rim = image.pixel(840, 237);  // under the front edge
    EXPECT_GT(qRed(rim), 60) << "the rim below the front";
    EXPECT_LT(qRed(rim), qRed(image.pixel(840, 220))) << "the rim is shaded darker than the top";
    EXPECT_FALSE(anyLit(image, QRect(835, 252, 10, 5))) << "nothing below the rim";
    EXPECT_FALSE(anyLit(image, QRect(835, 130, 10, 3))) << "no rim behind";

    // Legend rows at 35 and 60 only.
    const QRgb first = image.pixel(750, 45), second = image.pixel(750, 70);
    EXPECT_EQ(qRed(first), 255);
    EXPECT_NEAR(qGreen(first), 128, 1);
    EXPECT_EQ(qBlue(first), 0);
    EXPECT_EQ(second, qRgb(255, 255, 0));
    EXPECT_FALSE(anyLit(image, QRect(742, 87, 16, 16))) << "no third legend row";
    EXPECT_TRUE(sameArea(image, textAlone("75.00%", CGPointMake(820, 35), 16, platform::UIColor::orangeColor(), 1024, 100),
                         QRect(820, 35, 60, 20)));
    EXPECT_TRUE(sameArea(image, textAlone("25.00%", CGPointMake(820, 60), 16, platform::UIColor::yellowColor(), 1024, 100),
                         QRect(820, 60, 60, 20)));
}

// A total of 0 has no shares to divide into, so the notice takes the place of pie and legend.
// Missing keys count as 0, and so do negative counts: -2 and -1 must not add up to a total of -3.
TEST(StockEvaluationViewTest, CountsOfZeroShowTheNoticeInsteadOfThePie) {
    struct Case {
        const char* what;
        std::string keys;
    };
    const Case cases[] = {
        {"all six 0", "buy=0\r\ninc=0\r\nneutral=0\r\nreduce=0\r\nsell=0\r\nnone=0\r\n"},
        {"none received", "code=600001\r\n"},
        {"negative counts are none", "buy=-2\r\ninc=-1\r\n"},
    };
    for (const Case& c : cases) {
        ReplyParts parts;
        parts.keys = c.keys;
        auto view = viewWith(parts, kLandscapeWidth, kLandscapeHeight);
        const QImage image = render(*view);
        EXPECT_TRUE(sameArea(image,
                             textAlone(QMBUIStockEvaluationView::kNoRatings, CGPointMake(760, 80), 16,
                                       platform::UIColor::yellowColor(), 1024, 120),
                             QRect(760, 80, 160, 20)))
            << c.what;
        EXPECT_FALSE(anyLit(image, QRect(742, 37, 16, 16))) << c.what << ": no legend";
        // The area surrounds the pie centre (840, 186), which a pie of any shares would cover.
        EXPECT_FALSE(anyLit(image, QRect(800, 170, 80, 30))) << c.what << ": no pie";
    }
}

// The rows start at y 260, so eight rows of 20 end at 420. The last vertical line is probed at y
// 330, inside the grid, and the bottom line just left of the right edge, which shows that it
// reaches the last column.
TEST(StockEvaluationViewTest, TheConsensusGridSpansItsColumnsInBothOrientations) {
    struct Case {
        const char* what;
        double w, h;
        int right;      // x of the last vertical line
        int pieX;       // the pie title's left edge
    };
    const Case cases[] = {
        {"landscape", kLandscapeWidth, kLandscapeHeight, 1008, 740},
        {"portrait", kPortraitWidth, kPortraitHeight, 763, 540},
    };
    for (const Case& c : cases) {
        auto view = viewWith(ReplyParts{}, c.w, c.h);
        const QImage image = render(*view);
        EXPECT_TRUE(anyLit(image, QRect(c.right - 1, 330, 2, 1))) << c.what << ": the last line";
        EXPECT_FALSE(anyLit(image, QRect(c.right + 3, 270, 2, 140))) << c.what << ": nothing past it";
        EXPECT_TRUE(anyLit(image, QRect(c.right - 40, 420, 30, 1))) << c.what << ": the bottom line";
        EXPECT_FALSE(anyLit(image, QRect(100, 423, 200, 3))) << c.what << ": eight rows of 20";
        EXPECT_TRUE(sameArea(image, textAlone("当前机构评级分布", CGPointMake(c.pieX, 10), 16,
                                              platform::UIColor::greenColor(), static_cast<int>(c.w), 40),
                             QRect(c.pieX, 10, 128, 20)))
            << c.what << ": the pie title";
    }
}

TEST(StockEvaluationViewTest, ZeroOrNonNumericForecastsShowTwoDashes) {
    // The cell under test is GRID1 row 0, cell 1: landscape at (210, 280).
    const auto cellImage = [](const std::string& value) {
        ReplyParts parts;
        // A GRID1 row is drawn as a column: its cell 0 is the heading at y 260 and cell 1 stands
        // below it at y 280.
        parts.grid1 = {"2024E|" + value + "|5.1|"};
        return render(*viewWith(parts, kLandscapeWidth, kLandscapeHeight));
    };
    // The area starts one pixel inside the cell, so that the grid lines, which textAlone does not
    // draw, stay out of the comparison.
    const QRect cell(211, 281, 130, 18);
    const QImage dashes = cellImage("--");
    // Two blank cells would also compare equal, so the reference must show something before the
    // cases are measured against it.
    EXPECT_TRUE(anyLit(dashes, cell));
    struct Case {
        const char* value;
        bool dashed;
    };
    // Only a value of zero or a text that is no number turns into dashes. A negative forecast such
    // as -0.3 is a real figure and stays readable.
    const Case cases[] = {{"0", true}, {"0.00", true}, {"abc", true}, {"", true}, {"12.5", false}, {"-0.3", false}};
    for (const Case& c : cases)
        EXPECT_EQ(sameArea(cellImage(c.value), dashes, cell), c.dashed) << '"' << c.value << '"';
    EXPECT_TRUE(sameArea(cellImage("12.5"),
                         textAlone("12.5", CGPointMake(210, 280), 14, platform::UIColor::yellowColor(), 1024, 700),
                         cell));
    EXPECT_TRUE(sameArea(cellImage("12.5"),
                         textAlone("2024E", CGPointMake(210, 260), 14, platform::UIColor::whiteColor(), 1024, 700),
                         QRect(211, 261, 130, 18)))
        << "the period heading, white";
}

TEST(StockEvaluationViewTest, AnEmptyViewDrawsNothingAndAnErrorEmptiesIt) {
    auto view = platform::New<QMBUIStockEvaluationView>(CGRectMake(0, 0, kLandscapeWidth, kLandscapeHeight));
    view->ClearContent();
    EXPECT_FALSE(anyLit(render(*view), QRect(0, 0, 1024, 700)));
    auto shown = viewWith(ReplyParts{}, kLandscapeWidth, kLandscapeHeight);
    // The view has to show something first, or the dark image after ClearContent would prove
    // nothing.
    EXPECT_TRUE(anyLit(render(*shown), QRect(0, 0, 1024, 700)));
    shown->ClearContent();
    EXPECT_FALSE(anyLit(render(*shown), QRect(0, 0, 1024, 700)));
    EXPECT_TRUE(shown->scroll()->isHidden());
    EXPECT_TRUE(shown->detail()->isHidden());
    EXPECT_EQ(shown->strBuy, std::optional<std::string>("3")) << "the stored texts stay";
}

// ---- The detail table ----

namespace {

// Gives the first cells of a report row, each ended by "|". The count may be at most 21, the size
// of the list, as the index is not checked.
std::string reportRow(int cells, const std::string& target = "10.5", const std::string& summary = "摘要") {
    // Cells 4 and 5 are the two halves of the joined target price, and the summary is the last
    // cell, index 20. A row of 20 cells therefore ends just before it.
    std::vector<std::string> values = {"2024-05-06", viewGbk("华信证券"), viewGbk("张三"), viewGbk("买入"), target, "12.0",
                                       viewGbk("增持"), "0.91", "1.02", "1.15", "6.1", "5.5", "4.9", "100", "110", "120",
                                       "50", "55", "60", "x", viewGbk(summary)};
    std::string row;
    for (int c = 0; c < cells; ++c) row += values[static_cast<std::size_t>(c)] + "|";
    return row;
}

}  // namespace

// The table has a number column of 55 and 19 columns of 135, together 2620. Two heading rows of 30
// stand above the reports, so two reports give 4 * 30 = 120 and the first report starts at y 60.
TEST(StockEvaluationViewTest, TheDetailTableJoinsTheTargetPriceAndNamesTheYears) {
    ReplyParts parts;
    parts.grid0 = {reportRow(21), reportRow(20)};
    auto view = viewWith(parts, kLandscapeWidth, kLandscapeHeight);
    QMBUIStockEvaluationDetailView* detail = view->detail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->frame(), CGRectMake(0, 0, 2620, 120));
    EXPECT_EQ(view->scroll()->contentSize(), CGSizeMake(2620, 120));
    EXPECT_EQ(view->scroll()->frame(), CGRectMake(5, 450, 1024, 120));
    const QImage image = render(*detail);

    // The target price column (column 4) of the first row: "10.5/12.0", centred.
    const platform::UIFont cell = platform::UIFont::systemFontOfSize(14);
    const double w = cell.sizeWithText("10.5/12.0").width;
    // Column 4 starts at 55 + 135 * 4 = 595 and the joined text is centred in its 135 pixels. The
    // area compared runs from 596 to 728, between the column lines.
    const CGPoint at = CGPointMake(55 + 135 * 4 + (135 - w) / 2, 60);
    EXPECT_TRUE(sameArea(image, textAlone("10.5/12.0", at, 14, platform::UIColor::yellowColor(), 2620, 120),
                         QRect(596, 61, 133, 18)));
    // The years from BeginDate 2024.
    EXPECT_TRUE(sameArea(image, textAlone("2024E", CGPointMake(510 + 135 * 3, 30), 16, platform::UIColor::whiteColor(),
                                          2620, 120),
                         QRect(911, 31, 60, 20)));
    // Row numbers.
    EXPECT_TRUE(sameArea(image, textAlone("2", CGPointMake(30, 90), 14, platform::UIColor::yellowColor(), 2620, 120),
                         QRect(20, 91, 30, 18)));

    // An ASSERT, since the next lines index the first button. It fills the last column, from 55 +
    // 135 * 18 = 2485, and its tag is the index of its report, counted from 0.
    ASSERT_EQ(detail->summaryButtons().size(), 1u) << "a row of 20 cells has no summary";
    EXPECT_EQ(detail->summaryButtons()[0]->frame(), CGRectMake(2485, 60, 135, 30));
    EXPECT_EQ(detail->summaryButtons()[0]->tag(), 0);
}

TEST(StockEvaluationViewTest, WithoutAFirstYearTheYearsReadZeroOnwards) {
    ReplyParts parts;
    // Without BeginDate the first year counts as 0, and each heading adds its own offset to it:
    // 0E, 1E, 2E.
    parts.keys = "buy=1\r\n";
    parts.grid0 = {reportRow(21)};
    auto view = viewWith(parts, kLandscapeWidth, kLandscapeHeight);
    const QImage image = render(*view->detail());
    const char* years[] = {"0E", "1E", "2E"};
    for (int s = 0; s < 3; ++s)
        EXPECT_TRUE(sameArea(image,
                             textAlone(years[s], CGPointMake(510 + 135 * (3 + s), 30), 16,
                                       platform::UIColor::whiteColor(), 2620, 90),
                             QRect(510 + 135 * (3 + s) + 1, 31, 60, 20)))
            << years[s];
}

TEST(StockEvaluationViewTest, ANewReplyReplacesTheDetailTable) {
    ReplyParts parts;
    parts.grid0 = {reportRow(21), reportRow(21), reportRow(21)};
    auto view = viewWith(parts, kLandscapeWidth, kLandscapeHeight);
    // The shared pointer keeps the earlier table alive after the view has dropped it. Its
    // superview can then still be asked, and its address cannot be reused by the new table, which
    // would upset the comparison of pointers.
    const std::shared_ptr<QMBUIStockEvaluationDetailView> first = view->detailView;
    EXPECT_EQ(first->summaryButtons().size(), 3u);
    // The count includes the two heading rows: 3 reports give 5, and the single report below gives
    // 3, or 90 pixels.
    EXPECT_EQ(view->m_nRowCount, 5);

    // The new reply has fewer rows and no summary, so any row or button left over from the first
    // would show up in the counts.
    parts.grid0 = {reportRow(20)};
    const auto next = parseEvaluation(replyText(parts));
    view->setDataSource(next.get());
    view->parseReceivedData(next.get());
    view->CreateGridData(next.get());
    EXPECT_NE(view->detail(), first.get());
    EXPECT_FALSE(first->superview()) << "the earlier table is gone from the scroll view";
    EXPECT_EQ(view->scroll()->subviews().size(), 1u) << "only the new table";
    EXPECT_TRUE(view->detail()->summaryButtons().empty());
    EXPECT_EQ(view->m_nRowCount, 3);
    EXPECT_EQ(view->scroll()->contentSize(), CGSizeMake(2620, 90));
    EXPECT_EQ(view->detail()->frame(), CGRectMake(0, 0, 2620, 90)) << "no rows of the earlier reply";
}

// The scroll view starts at y 450 and takes the smaller of the table height and the room left,
// never below 0. Two reports need 120 of 700 - 450 = 250; twenty need 660 and get 250; a page 300
// high would leave -150 and gets 0.
TEST(StockEvaluationViewTest, TheScrollViewTakesTheRoomBelowTheTables) {
    struct Case {
        const char* what;
        int rows;
        double height;
        double scrollHeight;
    };
    const Case cases[] = {
        {"few rows: their height", 2, 700, 120},
        {"many rows: the room left", 20, 700, 250},
        {"a page too short: none", 2, 300, 0},
    };
    for (const Case& c : cases) {
        ReplyParts parts;
        for (int r = 0; r < c.rows; ++r) parts.grid0.push_back(reportRow(21));
        auto view = viewWith(parts, kLandscapeWidth, c.height);
        EXPECT_EQ(view->scroll()->frame(), CGRectMake(5, 450, 1024, c.scrollHeight)) << c.what;
        // The content keeps its full height even when the frame is cut, so that the hidden rows
        // can be scrolled to.
        EXPECT_EQ(view->scroll()->contentSize(), CGSizeMake(2620, 30.0 * (c.rows + 2))) << c.what;
    }
}
