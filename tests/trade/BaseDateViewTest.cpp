// The date range bar of the dated queries: its default days and texts on a
// Beijing clock around 08:00 (when the universal day is still the previous
// one), the date text reader, the range rule by trading hours and weekday,
// picking dates through its drop-down pickers with real touches, OK asking
// the screen to load, and the picture of the bar (saved to
// QMB_SCREENSHOT_DIR when set).
#include "../ui/UITestSupport.h"
#include "platform/AlertPresenter.h"
#include "trade/QMBUIBaseDateView.h"
#include "trade/TradeDates.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The instant a Beijing clock shows as the date and time.
double beijingClock(int y, int mo, int d, int h, int mi) {
    // The zone is named outright, so the instant does not depend on the machine's own zone. 07:59
    // on 15 December in Beijing is 23:59 on the 14th in universal time.
    return static_cast<double>(
        QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Asia/Shanghai")).toSecsSinceEpoch());
}

// Stands in for a query screen and counts how often the bar asks it to load.
class DateBarScreen : public QMBUIBaseDateViewDelegate {
public:
    void LoadPage() override { ++loads; }
    int loads = 0;
};

// Hears nothing the bar says.
class DateBarDeaf : public virtual platform::Trackable {};

// The open date picker under the view, or none.
VQUIDropDateView* openDatePicker(platform::UIView* view) {
    // The view itself is tried first, then its subviews in depth. The pointer returned is borrowed
    // from the view tree and must not be kept past the picker's closing.
    if (auto* picker = dynamic_cast<VQUIDropDateView*>(view)) return picker;
    for (const auto& sub : view->subviews())
        if (VQUIDropDateView* found = openDatePicker(sub.get())) return found;
    return nullptr;
}

// Gives each test a recording alert presenter and one bar at a time on a page that fills the
// window.
class BaseDateViewTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        platform::setAlertPresenter(&alerts);
    }
    void TearDown() override {
        // The bar and the page leave the window before the base class tears down, the bar first
        // because it sits in the page.
        if (bar) bar->removeFromSuperview();
        bar.reset();
        if (page) page->removeFromSuperview();
        page.reset();
        UIKitTest::TearDown();
        // The presenter is a member of this fixture, so the global pointer to it has to be cleared
        // before the fixture goes away.
        platform::setAlertPresenter(nullptr);
    }
    // A bar made with the clock at the instant, across the top of a page
    // that fills the window (the pickers drop into the page).
    void makeBarAt(double now) {
        // Tests call this once per row, so the earlier bar is taken off first; the page is made
        // once and kept.
        if (bar) bar->removeFromSuperview();
        if (!page) {
            page = platform::New<platform::UIView>(CGRectMake(0, 0, 1024, 768));
            window->addSubview(page);
        }
        // The clock has to be set before the bar is made, because the bar works out its default
        // dates from it on creation.
        loop->setWallClock(now);
        bar = platform::New<QMBUIBaseDateView>(CGRectMake(0, 40, 1024, 84));
        page->addSubview(bar);
    }
    CGPoint centreOf(const platform::UIView* view) {
        // Converting to no view gives window coordinates, which is what tap expects.
        return view->convertPointToView(CGPointMake(view->bounds().size.width / 2, view->bounds().size.height / 2),
                                        nullptr);
    }
    std::vector<std::string> alertTexts() {
        std::vector<std::string> out;
        for (const auto& shown : alerts.alerts()) out.push_back(shown.content.message);
        // Clearing after each reading means that a row sees only the alerts it caused itself.
        alerts.clear();
        return out;
    }

    platform::RecordingAlertPresenter alerts;
    std::shared_ptr<platform::UIView> page;
    std::shared_ptr<QMBUIBaseDateView> bar;
};

TEST_F(BaseDateViewTest, DefaultsAreThirtyDaysAgoAndYesterdayOnABeijingCalendar) {
    struct Row {
        const char* name;
        double now;
        const char* begin;
        const char* end;
    };
    // Before 08:00 in Beijing the universal day is still the one before.
    const Row rows[] = {
        {"00:00", beijingClock(2026, 12, 15, 0, 0), "2026-11-15", "2026-12-14"},
        {"07:59", beijingClock(2026, 12, 15, 7, 59), "2026-11-15", "2026-12-14"},
        {"08:00", beijingClock(2026, 12, 15, 8, 0), "2026-11-15", "2026-12-14"},
        {"23:59", beijingClock(2026, 12, 15, 23, 59), "2026-11-15", "2026-12-14"},
        {"07:30 on the first of March", beijingClock(2024, 3, 1, 7, 30), "2024-01-31", "2024-02-29"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        makeBarAt(r.now);
        EXPECT_EQ(bar->tfBegInput()->text(), r.begin);
        EXPECT_EQ(bar->tfEndInput()->text(), r.end);
        EXPECT_EQ(bar->nBegDateNum, QMBUIBaseDateView::GetDateStringToInt(std::string(r.begin)));
        EXPECT_EQ(bar->nEndDateNum, QMBUIBaseDateView::GetDateStringToInt(std::string(r.end)));
        // The instants keep the time of day: they are the clock less whole days of 86400 seconds,
        // not midnights. The range test below relies on this when it counts days from dtEndDate.
        EXPECT_EQ(bar->dtBegDate, r.now - 30 * 86400.0);
        EXPECT_EQ(bar->dtEndDate, r.now - 86400.0);
    }
    // The bar of the last row is still there. Fixed numbers are compared here because the loop
    // derives its own with the bar's date reader.
    EXPECT_EQ(bar->nBegDateNum, 20240131);
    EXPECT_EQ(bar->nEndDateNum, 20240229);
}

TEST_F(BaseDateViewTest, OneDayAndTwoDaysAreBeijingDaysToo) {
    // At this minute the universal day is still the 14th, so a day taken from it would be one too
    // early.
    const double now = beijingClock(2026, 12, 15, 7, 59);
    makeBarAt(now);
    struct Row {
        const char* name;
        void (QMBUIBaseDateView::*set)();
        const char* begin;
        const char* end;
        int beginNum, endNum;
    };
    // One day means yesterday alone, two days yesterday and today. Both rows use the same bar, so
    // the second also shows that setTwoDay moves the end on from where setOneDay left it.
    const Row rows[] = {
        {"one day", &QMBUIBaseDateView::setOneDay, "2026-12-14", "2026-12-14", 20261214, 20261214},
        {"two days", &QMBUIBaseDateView::setTwoDay, "2026-12-14", "2026-12-15", 20261214, 20261215},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        (bar.get()->*r.set)();
        EXPECT_EQ(bar->tfBegInput()->text(), r.begin);
        EXPECT_EQ(bar->tfEndInput()->text(), r.end);
        EXPECT_EQ(bar->nBegDateNum, r.beginNum);
        EXPECT_EQ(bar->nEndDateNum, r.endNum);
    }
    EXPECT_EQ(TradeDates::DayNumber(now), 20261215);
    // The first and the last minute of a Beijing day: midnight on 1 January is still 16:00 on 31
    // December in universal time.
    EXPECT_EQ(TradeDates::DayText(beijingClock(2027, 1, 1, 0, 0)), "2027-01-01");
    EXPECT_EQ(TradeDates::DayText(beijingClock(2026, 12, 31, 23, 59)), "2026-12-31");
}

// The text must be exactly ten characters long, with the year, month and day at fixed places. The
// separators are not checked, so slashes or Chinese characters pass, but letters in place of the
// digits give 0, as does having no text.
TEST_F(BaseDateViewTest, ADateTextOfTenCharactersReadsAsItsDigits) {
    struct Row {
        std::optional<std::string> text;
        int number;
    };
    const Row rows[] = {
        {std::nullopt, 0},
        {"", 0},
        {"2026-12-1", 0},
        {"2026-12-150", 0},
        {"20261215", 0},
        {"2026-12-15", 20261215},
        {"1999/01/05", 19990105},
        {"2026年12月15", 20261215},  // ten characters, not ten bytes
        {"abcd-ef-gh", 0},
    };
    for (const Row& r : rows) {
        // A missing text needs a name of its own in the trace, to tell it from the empty one.
        SCOPED_TRACE(r.text.value_or("(none)"));
        EXPECT_EQ(QMBUIBaseDateView::GetDateStringToInt(r.text), r.number);
    }
}

TEST_F(BaseDateViewTest, TheRangeRuleAllowsThirtyDaysInTradingHoursAndThreeHundredSixtyOtherwise) {
    const std::string open30 = "开市时间,查询间隔不能大于30天！";
    const std::string closed360 = "闭市时间,查询间隔不能大于360天！";
    const std::string wrongOrder = "选择日期错误：结束日期小于开始日期！";
    struct Row {
        const char* name;
        double now;
        int days;  // begin = end - days; negative: end before begin
        std::vector<std::string> alerts;
    };
    const double wed1000 = beijingClock(2026, 12, 16, 10, 0);
    // The rows stand on both sides of each limit. The minutes 09:30 and 15:00 both count as
    // trading hours, while 09:29 and 15:01 do not, and a weekend is closed even at 10:00. A span
    // of exactly 30 or 360 days is still allowed. An end before the begin gets its own message,
    // open or closed.
    const Row rows[] = {
        {"Wednesday 10:00, 30 days", wed1000, 30, {}},
        {"Wednesday 10:00, 31 days", wed1000, 31, {open30}},
        {"Wednesday 09:29, 31 days", beijingClock(2026, 12, 16, 9, 29), 31, {}},
        {"Wednesday 09:30, 31 days", beijingClock(2026, 12, 16, 9, 30), 31, {open30}},
        {"Wednesday 15:00, 31 days", beijingClock(2026, 12, 16, 15, 0), 31, {open30}},
        {"Wednesday 15:01, 31 days", beijingClock(2026, 12, 16, 15, 1), 31, {}},
        {"Wednesday 15:01, 360 days", beijingClock(2026, 12, 16, 15, 1), 360, {}},
        {"Wednesday 15:01, 361 days", beijingClock(2026, 12, 16, 15, 1), 361, {closed360}},
        {"Saturday 10:00, 31 days", beijingClock(2026, 12, 19, 10, 0), 31, {}},
        {"Sunday 10:00, 31 days", beijingClock(2026, 12, 20, 10, 0), 31, {}},
        {"Sunday 10:00, 361 days", beijingClock(2026, 12, 20, 10, 0), 361, {closed360}},
        {"Monday 10:00, 31 days", beijingClock(2026, 12, 21, 10, 0), 31, {open30}},
        {"one day", wed1000, 0, {}},
        {"end before begin", wed1000, -1, {wrongOrder}},
        {"end before begin, closed", beijingClock(2026, 12, 19, 10, 0), -1, {wrongOrder}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new bar for each row brings the dates back to their defaults, so nothing picked in an
        // earlier row carries over.
        makeBarAt(r.now);
        const double end = bar->dtEndDate;
        // The end stays at its default and only the begin moves: 31 puts it 31 days earlier, 0 on
        // the same day, and -1 a day after the end.
        bar->OnDateSelect(QMBUIBaseDateView::kBegDate, end - r.days * 86400.0);
        // goOk must refuse exactly when there is something to tell the user, so each row's alerts
        // give the expected answer too.
        EXPECT_EQ(bar->goOk(), r.alerts.empty());
        EXPECT_EQ(alertTexts(), r.alerts);
    }
}

TEST_F(BaseDateViewTest, PickedDatesFillTheFieldsAndNumbersAndOKAsksTheScreenToLoad) {
    // The defaults at this instant are 2026-11-15 and 2026-12-14, from which the rows below count.
    makeBarAt(beijingClock(2026, 12, 15, 7, 30));
    DateBarScreen screen;
    bar->m_pDelegate = &screen;
    struct Row {
        const char* name;
        platform::UIView* touched;  // the field (its invisible button) or the picker button
        const char* title;
        int rowsTurned;             // on the day wheel
        const char* beginText;
        const char* endText;
        int beginNum, endNum;
    };
    platform::UIButton* endPickerButton = bar->btnEndDate();
    // The rows build on one another. The end goes from the 14th to the 13th in the second row and
    // from there to the 15th in the third, so their order matters.
    const Row rows[] = {
        {"the begin field, a day later", bar->tfBegInput(), "查询起始日期", 1, "2026-11-16", "2026-12-14", 20261116,
         20261214},
        {"the end picker, a day earlier", endPickerButton, "查询截止日期", -1, "2026-11-16", "2026-12-13", 20261116,
         20261213},
        {"the end field, two days later", bar->tfEndInput(), "查询截止日期", 2, "2026-11-16", "2026-12-15", 20261116,
         20261215},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The button spans 378 to 418 and the end field begins at 400, so a touch 10 points in
        // lands at 388, clear of the field lying over its right part.
        const CGPoint at = r.touched == endPickerButton
                               ? endPickerButton->convertPointToView(CGPointMake(10, 14), nullptr)  // left of the field
                               : centreOf(r.touched);
        tap(at);
        finishAnimations();
        loop->advance(0.5);  // the wheels turn to the preset date
        // The search starts at the window, since the picker is placed outside the bar.
        VQUIDropDateView* picker = openDatePicker(window.get());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->titleView()->getText(), r.title);
        platform::UIDatePicker* wheels = picker->m_DatePicker();
        // The title tells which of the two dates the picker is for. Comparing as std::string
        // matters, as two char pointers would be compared by address.
        const bool begin = std::string(r.title) == "查询起始日期";
        // The preset is the stored instant itself, time of day included, so an exact comparison
        // holds.
        EXPECT_EQ(wheels->date(), begin ? bar->dtBegDate : bar->dtEndDate) << "preset to the field's date";
        // Twice the field wide, below it, 30 points left of the field's left edge less its width.
        platform::UITextField* field = begin ? bar->tfBegInput() : bar->tfEndInput();
        const CGRect f = field->frame();
        // The rectangle is worked out in the bar's coordinates and then moved to those of the
        // picker's parent. For the begin field at (125, 31) sized 135 by 27, it starts at x 20, y
        // 58 in the bar and is 270 wide.
        const CGRect expected = bar->convertRectToView(
            CGRectMake(f.origin.x - f.size.width + 30, f.origin.y + f.size.height, 2 * f.size.width, 200), picker->superview());
        EXPECT_EQ(picker->showRect().origin.x, expected.origin.x);
        EXPECT_EQ(picker->showRect().size.width, 2 * f.size.width);

        platform::UIPickerView* dayWheel = wheels->pickerView();
        // Component 2 is the third wheel, the one with the days.
        const CGRect day = dayWheel->rectForComponent(2);
        const CGPoint middle = dayWheel->convertPointToView(
            CGPointMake(CGRectGetMidX(day), dayWheel->bounds().size.height / 2), nullptr);
        // A tap on the row below (or above) the middle turns the wheel by one.
        for (int i = 0; i < std::abs(r.rowsTurned); ++i) {
            tap(CGPointMake(middle.x, middle.y + (r.rowsTurned > 0 ? 44 : -44)));
            // The wheel has to come to rest after each tap, so that the next one counts from the
            // new middle row.
            loop->advance(0.3);
        }
        tap(picker->toolBar()->buttonSelect()->convertPointToView(CGPointMake(20, 19), nullptr));
        // The picker needs this moment to close after the choice; without it the search below
        // could still find it.
        loop->advance(0.11);
        EXPECT_EQ(openDatePicker(window.get()), nullptr) << "the picker closes";
        EXPECT_EQ(bar->tfBegInput()->text(), r.beginText);
        EXPECT_EQ(bar->tfEndInput()->text(), r.endText);
        EXPECT_EQ(bar->nBegDateNum, r.beginNum);
        EXPECT_EQ(bar->nEndDateNum, r.endNum);
    }
    // The three picks above changed both dates without a single call to the screen; only OK makes
    // one.
    EXPECT_EQ(screen.loads, 0) << "picking sends nothing";
    tap(centreOf(bar->btnOK()));
    EXPECT_EQ(screen.loads, 1);
    EXPECT_TRUE(alerts.alerts().empty()) << "the bar's OK does not run the range rule";

    // A screen that cannot load, or none: OK does nothing.
    DateBarDeaf deaf;
    // This object can be set as the delegate but has no LoadPage, so the bar has to find out at
    // run time whether its delegate can load.
    bar->m_pDelegate = &deaf;
    tap(centreOf(bar->btnOK()));
    {
        // The screen is destroyed at the end of this block while it is still set as the delegate.
        // The tap that follows shows that the bar notices this and does not call into it.
        DateBarScreen gone;
        bar->m_pDelegate = &gone;
    }
    tap(centreOf(bar->btnOK()));
    // The count is still that of the first tap on OK, so neither of the later taps reached the old
    // screen.
    EXPECT_EQ(screen.loads, 1);
}

TEST_F(BaseDateViewTest, LaysOutItsControlsAndOtherPickerKindsDoNothing) {
    makeBarAt(beijingClock(2026, 12, 15, 10, 0));
    struct Row {
        const char* name;
        const platform::UIView* view;
        CGRect frame;
    };
    // Each frame is in the coordinates of the view's own parent. A field and its button share one
    // frame, so a touch on the field meets the button, and both picker buttons reach under the
    // left edge of their fields.
    const Row rows[] = {
        {"panel", bar->m_pLeftView(), CGRectMake(0, 0, 1024, 84)},
        {"line picture", bar->m_pLeftView()->viewWithTag(QMBUIBaseDateView::kLineImageTag), CGRectMake(0, 0, 1024, 84)},
        {"begin picker button", bar->btnBegDate(), CGRectMake(102, 29, 40, 28)},
        {"end picker button", bar->btnEndDate(), CGRectMake(378, 29, 40, 28)},
        {"begin field", bar->tfBegInput(), CGRectMake(125, 31, 135, 27)},
        {"end field", bar->tfEndInput(), CGRectMake(400, 31, 135, 27)},
        {"begin field's button", bar->btnBegInput(), CGRectMake(125, 31, 135, 27)},
        {"end field's button", bar->btnEndInput(), CGRectMake(400, 31, 135, 27)},
        {"OK", bar->btnOK(), CGRectMake(564, 28, 60, 30)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.view, nullptr);
        EXPECT_EQ(r.view->frame(), r.frame);
    }
    EXPECT_EQ(bar->btnOK()->titleForState(platform::UIControlStateNormal), std::optional<std::string>("确定"));
    // The 27 leading spaces are part of the placeholder and have to be kept for the comparison to
    // hold.
    EXPECT_EQ(bar->tfBegInput()->placeholder(), std::string(27, ' ') + "请选择日期");
    EXPECT_TRUE(bar->tfEndInput()->clearsOnBeginEditing());
    // Making the bar higher stretches the panel to the new height but leaves the controls where
    // they were.
    bar->setFrame(CGRectMake(0, 40, 1024, 100));
    EXPECT_EQ(bar->m_pLeftView()->frame(), CGRectMake(0, 0, 1024, 100));
    EXPECT_EQ(bar->btnOK()->frame(), CGRectMake(564, 28, 60, 30));

    // Neither 3 nor 0 is the kind of the begin or the end date, so no picker may open for them.
    bar->ShowDateView(3, "其他");
    bar->ShowDateView(0, "其他");
    EXPECT_EQ(openDatePicker(window.get()), nullptr);
    const std::string before = bar->tfBegInput()->text();
    // A date that arrives for an unknown kind is dropped: both fields keep their texts.
    bar->OnDateSelect(3, beijingClock(2020, 1, 1, 12, 0));
    EXPECT_EQ(bar->tfBegInput()->text(), before);
    EXPECT_EQ(bar->tfEndInput()->text(), "2026-12-14");
}

TEST_F(BaseDateViewTest, PictureOfTheBar) {
    window->setBackgroundColor(platform::UIColor::whiteColor());
    makeBarAt(beijingClock(2026, 12, 15, 10, 0));
    // Work still waiting in the loop must be done before the screen is grabbed.
    loop->runPending();
    // The cut starts at the bar's top, 40 points down, so positions in the picture equal those in
    // the bar. The scan below can therefore use the begin field's frame directly, x 125 to 260 and
    // y 31 to 58.
    const QImage picture = platform::grabScreen().copy(0, 40, 1024, 84);
    testsupport::saveScreenshot(picture, "trade_date_bar.png");
    // The begin field's text in its blue somewhere inside the field.
    int blue = 0;
    for (int y = 31; y < 58; ++y)
        for (int x = 125; x < 260; ++x) {
            const QColor c(picture.pixel(x, y));
            // Much blue with little red leaves out white and every light grey, whose channels are
            // about equal.
            if (c.blue() > 120 && c.red() < 80) ++blue;
        }
    // A low count is enough to show that a text was drawn without depending on the exact shapes of
    // the font.
    EXPECT_GT(blue, 20);
    bool written = false;
    const std::string failure = testsupport::compareWithReference(picture, "trade_date_bar.png", &written);
    // A reference written in this very run would be compared with itself, so the test ends as
    // skipped, and the picker's picture below is left for the next run.
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");

    // With the begin date's picker open below its field.
    tap(centreOf(bar->tfBegInput()));
    // The drop-down must have finished opening and the wheels turning, or the picture would show
    // them on the way.
    finishAnimations();
    loop->advance(0.5);  // the wheels turn to the preset date
    VQUIDropDateView* picker = openDatePicker(window.get());
    ASSERT_NE(picker, nullptr);
    const QImage choosing = platform::grabScreen();
    testsupport::saveScreenshot(choosing.copy(0, 0, 1024, 400), "trade_date_bar_picker.png");
    // Below its field: the white title on the dark bar, and the wheels' light
    // middle band with a part of the day written in each of the three.
    const auto onScreen = [](const platform::UIView* v) { return v->convertRectToView(v->bounds(), nullptr); };
    const CGRect field = onScreen(bar->tfBegInput());
    platform::UIView* titleBar = picker->viewWithTag(VQUIBaseDroplistView::kTitleTag);
    ASSERT_TRUE(titleBar);
    const CGRect title = onScreen(titleBar);
    EXPECT_GE(title.origin.y, CGRectGetMaxY(field)) << testsupport::rectText(title);
    // The white pixels inside the title bar must span more than 60 points, which a missing or
    // cut-off title would not reach.
    EXPECT_GT(testsupport::boundsLike(choosing, title, Qt::white, 32).size.width, 60) << "查询起始日期";
    const CGRect wheels = onScreen(picker->m_DatePicker());
    const QColor band(0xDC, 0xE2, 0xF0), ink(0x23, 0x29, 0x37);
    for (int third = 0; third < 3; ++third) {
        SCOPED_TRACE(third);
        const double w = wheels.size.width / 3;
        // A strip 20 high around the middle of each third, with 8 points left out on either side
        // to stay clear of the edges between the wheels.
        const CGRect middle = CGRectMake(wheels.origin.x + third * w + 8, CGRectGetMidY(wheels) - 10, w - 16, 20);
        // A third of the strip is asked for, because the writing covers part of the band.
        EXPECT_GT(testsupport::pixelsLike(choosing, middle, band, 8), middle.size.width * middle.size.height / 3)
            << "the light band at " << testsupport::rectText(middle);
        // The dark pixels are counted for each wheel on its own, so one wheel without its text
        // fails even when the others are drawn.
        EXPECT_GT(testsupport::pixelsLike(choosing, middle, ink, 40), 40) << "the day's part written";
    }
}

}  // namespace
