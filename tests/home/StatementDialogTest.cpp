// The e-statement month dialog: the four months up to the device's local
// month (January, February, March, April, December, a local midnight at the
// turn of a month), only real (year, month) pairs on the wheels, the wheels
// turned by touch, and OK and 取消 tapped through the window: OK opens the
// statement viewer for the chosen month, 取消 leaves nothing behind.
#include "../comm/InfoWindowTestSupport.h"
#include "HomeTestSupport.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "home/QMBHomePageDZDPromptDlg.h"
#include "home/QMBHomepageInfoContentDialog.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIAnimationService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The instant of a local date and time.
double localInstant(int year, int month, int day, int hour = 12, int minute = 0) {
    // std::tm counts years from 1900 and months from zero, so March 2027 goes in as 127 and 2.
    // mktime then reads the fields in the zone TZ names at the time of the call, so a ScopedZone
    // has to be in place beforehand.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // A negative value leaves it to mktime to work out whether summer time applies on that date.
    t.tm_isdst = -1;
    return static_cast<double>(std::mktime(&t));
}

// The time zone for the scope.
class ScopedZone {
public:
    // The old value is copied into a string before setenv, because the pointer from getenv may no
    // longer hold once the variable changes. tzset makes the C library take up the new zone.
    explicit ScopedZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Puts back the earlier zone, or removes the variable if there was none, so that later cases
    // and tests run in the zone the process started with.
    ~ScopedZone() {
        if (m_old) ::setenv("TZ", m_old->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was not set at all, which the destructor treats differently from a TZ set to
    // an empty string.
    std::optional<std::string> m_old;
};

using Pairs = std::vector<std::string>;

// Every (year, month) the wheels offer, as "YYYYMM", by turning the year wheel.
Pairs offered(QMBHomePageDZDPromptDlg& dlg) {
    Pairs pairs;
    // A copy, so the loop's bounds and labels stay put whatever a turn of the wheel does to the
    // dialog's own lists.
    const std::vector<std::string> years = dlg.aryYear;
    for (std::size_t y = 0; y < years.size(); ++y) {
        // Selecting a year refills aryMonth with that year's months. In January 2027, row 0 (2026)
        // gives 10, 11 and 12, and row 1 (2027) gives 01, which makes four pairs, oldest first.
        dlg.didSelectRow(dlg.picker.get(), static_cast<int>(y), 0);
        for (const std::string& month : dlg.aryMonth) pairs.push_back(years[y] + month);
    }
    // Turns the year wheel back to its first row, so the caller gets the dialog with the oldest
    // year selected.
    dlg.didSelectRow(dlg.picker.get(), 0, 0);
    return pairs;
}

// Drives the dialog with touches sent to the mask window and reads the outcome from the dialog
// stack and from the request text recorded in info->sent.
class StatementDialogTest : public reqtest::InfoWindowTest {
protected:
    void TearDown() override {
        // Dismissing a dialog takes it off the stack, so the loop walks a copy. This runs before
        // the base fixture's own teardown.
        for (QMBHomepageDialog* shown : std::vector<QMBHomepageDialog*>(QMBHomepageDialog::dialogStack()))
            shown->dismissAnimated(false);
        InfoWindowTest::TearDown();
    }
    // Dialogs lie on the mask window over the application's window.
    void tapAt(CGPoint p) {
        // There is a mask window while a dialog is up. Without one the assertion ends this helper,
        // not the test that called it.
        platform::UIWindow* target = QMBHomepageDialog::maskWindow();
        ASSERT_NE(target, nullptr);
        target->sendTouch(1, platform::UITouchPhaseBegan, p);
        // A tap is a begin and an end at the same point. The loop then runs so that work queued by
        // the tap is done before the caller checks anything.
        target->sendTouch(1, platform::UITouchPhaseEnded, p);
        loop->runPending();
    }
    void tap(const platform::UIView* view) {
        // A null target view means window coordinates, which is what sendTouch is given. The tap
        // goes to the middle of the view.
        const CGRect f = view->convertRectToView(view->bounds(), nullptr);
        tapAt(CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2));
    }
    std::shared_ptr<QMBHomePageDZDPromptDlg> shownDialog() {
        auto dlg = platform::New<QMBHomePageDZDPromptDlg>();
        dlg->show();
        // The opening animation is run to its end, so the frames that tap works from are the final
        // ones.
        platform::UIAnimationService::shared().finishAll();
        return dlg;
    }
    static QMBHomepageInfoContentDialog* viewer() {
        const auto& stack = QMBHomepageDialog::dialogStack();
        // Looks at the top dialog alone. The cast gives null when that is some other dialog, such
        // as the month dialog itself.
        return stack.empty() ? nullptr : dynamic_cast<QMBHomepageInfoContentDialog*>(stack.back());
    }
    // Reads the BeginDate value out of the last request sent, or gives an empty string if nothing
    // was sent or the field is absent.
    std::string sentMonth() const {
        if (info->sent.empty()) return {};
        const std::string& text = info->sent.back();
        const std::size_t at = text.find("\r\nBeginDate=");
        // The marker "\r\nBeginDate=" is 12 characters long, so the value starts at at + 12 and
        // runs to the next line break. If no line break follows, the huge count that results is
        // cut by substr at the end of the text.
        return at == std::string::npos ? std::string() : text.substr(at + 12, text.find("\r\n", at + 12) - at - 12);
    }

    testsupport::ScopedVirtualRunLoop loop;
    mgrtest::ScopedComm comm;
};

}  // namespace

TEST_F(StatementDialogTest, TheWheelsOfferTheFourMonthsUpToTheLocalMonth) {
    // years is the whole year wheel; firstYearMonths is the month wheel as it stands before any
    // turning, with the oldest year selected.
    struct Case {
        const char* name;
        int month;
        std::vector<std::string> years;
        std::vector<std::string> firstYearMonths;
        Pairs pairs;
    };
    const Case cases[] = {
        {"January", 1, {"2026", "2027"}, {"10", "11", "12"}, {"202610", "202611", "202612", "202701"}},
        {"February", 2, {"2026", "2027"}, {"11", "12"}, {"202611", "202612", "202701", "202702"}},
        {"March", 3, {"2026", "2027"}, {"12"}, {"202612", "202701", "202702", "202703"}},
        {"April", 4, {"2027"}, {"01", "02", "03", "04"}, {"202701", "202702", "202703", "202704"}},
        {"December", 12, {"2027"}, {"09", "10", "11", "12"}, {"202709", "202710", "202711", "202712"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock is set before the dialog is made, because the lists are read straight after
        // construction. Noon in the middle of the month keeps clear of the month's edges, which
        // the midnight test covers.
        loop->setWallClock(localInstant(2027, c.month, 15));
        auto dlg = platform::New<QMBHomePageDZDPromptDlg>();
        EXPECT_EQ(dlg->aryYear, c.years);
        EXPECT_EQ(dlg->aryMonth, c.firstYearMonths);
        EXPECT_EQ(dlg->getTime(), c.pairs.front()) << "the oldest month first";
        EXPECT_EQ(dlg->picker->numberOfComponents(), 2);
        EXPECT_EQ(dlg->picker->numberOfRowsInComponent(0), static_cast<int>(c.years.size()));
        EXPECT_EQ(dlg->picker->numberOfRowsInComponent(1), static_cast<int>(c.firstYearMonths.size()));
        // Comes last because it turns the year wheel, while the checks above are about the dialog
        // as first built.
        EXPECT_EQ(offered(*dlg), c.pairs) << "only months that have been";
    }
}

TEST_F(StatementDialogTest, TheMonthIsTheLocalOneAtMidnight) {
    struct Case {
        const char* zone;
        int year, month, day, hour, minute;
        std::string newest;
    };
    const Case cases[] = {
        // Just after local midnight of 1 March: universal time is still in February.
        {"Asia/Shanghai", 2027, 3, 1, 0, 0, "202703"},
        // Just before local midnight of 31 January: universal time is already in February.
        {"America/New_York", 2027, 1, 31, 23, 59, "202701"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // Set before localInstant, which needs the zone, and undone at the end of the pass, before
        // the next zone is set.
        ScopedZone zone(c.zone);
        // Midnight on 1 March in Shanghai is 16:00 on 28 February in universal time, and 23:59 on
        // 31 January in New York is 04:59 on 1 February. A dialog using universal time would end
        // at 202702 in both cases.
        loop->setWallClock(localInstant(c.year, c.month, c.day, c.hour, c.minute));
        auto dlg = platform::New<QMBHomePageDZDPromptDlg>();
        EXPECT_EQ(offered(*dlg).back(), c.newest);
    }
}

TEST_F(StatementDialogTest, AMonthOutsideTheCalendarGivesEmptyWheels) {
    struct Case {
        const char* year;
        const char* month;
    };
    // A month above 12, a month below 1, a year that is no number, two empty strings, and a number
    // with a letter after it.
    const Case cases[] = {{"2027", "13"}, {"2027", "0"}, {"abc", "3"}, {"", ""}, {"2027", "3x"}};
    // One dialog takes the cases in turn, so each call has to clear whatever lists were there
    // before it.
    auto dlg = platform::New<QMBHomePageDZDPromptDlg>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.year) + "/" + c.month);
        dlg->setSpecifyTime(c.year, c.month);
        EXPECT_TRUE(dlg->aryYear.empty());
        EXPECT_TRUE(dlg->aryMonth.empty());
        EXPECT_EQ(dlg->getTime(), "");
        // With empty lists the wheels do not report zero rows: the year wheel falls back to 1 row
        // and the month wheel to 6.
        EXPECT_EQ(dlg->picker->numberOfRowsInComponent(0), 1);
        EXPECT_EQ(dlg->picker->numberOfRowsInComponent(1), 6);
    }
    // A good pair after the bad ones fills the wheels again. March 2027 reaches back three months,
    // so the first month is December 2026.
    dlg->setSpecifyTime("2027", "3");
    EXPECT_EQ(dlg->getTime(), "202612");
}

TEST_F(StatementDialogTest, OkOpensTheViewerForTheChosenMonth) {
    ResetLoginData();
    // These two values come back in the request as Account and CellIndex, which the last check
    // looks for.
    SetRecordField(loginData.loginAccount, "10880001");
    SetRecordField(loginData.branchCode, "0101");
    // January is chosen because its four months cross a year: the year wheel has a second row to
    // turn to, and that row has a single month.
    loop->setWallClock(localInstant(2027, 1, 20));
    auto dlg = shownDialog();
    EXPECT_TRUE(dlg->visible());
    EXPECT_EQ(dlg->bounds().size.width, QMBHomePageDZDPromptDlg::kPopWidth);
    EXPECT_EQ(dlg->bounds().size.height, QMBHomePageDZDPromptDlg::kPopHeight);
    // The year wheel turned a row down by a tap: this year, whose months follow.
    platform::UIPickerView* picker = dlg->picker.get();
    const CGRect wheel = picker->rectForComponent(0);
    // The selected row lies at the middle of the wheel, and a tap 44 points lower lands on the
    // next row, here 2027 below 2026.
    const CGPoint below = picker->convertPointToView(
        CGPointMake(wheel.origin.x + wheel.size.width / 2, wheel.origin.y + wheel.size.height / 2 + 44), nullptr);
    tapAt(below);
    // Moves the virtual clock on so the wheel comes to rest before the selection is read.
    loop->advance(2);
    EXPECT_EQ(picker->selectedRowInComponent(0), 1);
    // The month list was refilled for the new year. The row chosen under 2026 does not carry over,
    // so getTime gives 202701.
    EXPECT_EQ(dlg->aryMonth, std::vector<std::string>{"01"});
    EXPECT_EQ(dlg->getTime(), "202701");
    testsupport::saveScreenshot(platform::grabScreen(), "statement_month_dialog.png");

    connected();
    // Turning the wheels sends nothing. The request belongs to the viewer that OK opens.
    EXPECT_TRUE(info->sent.empty());
    tap(dlg->m_OK.get());
    platform::UIAnimationService::shared().finishAll();
    EXPECT_FALSE(dlg->showing()) << "OK closes the month dialog";
    QMBHomepageInfoContentDialog* shown = viewer();
    ASSERT_NE(shown, nullptr);
    // The dialog on top of the stack is the very object the month dialog holds in tmpDlg.
    EXPECT_EQ(shown, dlg->tmpDlg.get());
    // The flag is still set here because no answer has arrived. The request text is looked at
    // after connected() has run again.
    EXPECT_TRUE(shown->isLoadDZZD());
    connected();
    EXPECT_EQ(sentMonth(), "202701");
    EXPECT_NE(info->sent.back().find("\r\nAccount=10880001\r\nCellIndex=0101\r\n"), std::string::npos);
}

TEST_F(StatementDialogTest, OkWithoutTurningAsksForTheOldestMonthAndCancelLeavesNothing) {
    struct Case {
        const char* name;
        bool ok;
        std::string month;
    };
    // On 5 January 2027 the untouched wheels stand at October 2026. The empty month for cancel
    // matches what sentMonth gives when no request went out.
    const Case cases[] = {{"OK", true, "202610"}, {"cancel", false, ""}};
    loop->setWallClock(localInstant(2027, 1, 5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the request from the OK case would still be the last one when the cancel
        // case looks for none.
        info->sent.clear();
        auto dlg = shownDialog();
        tap(c.ok ? dlg->m_OK.get() : dlg->m_Cancel.get());
        platform::UIAnimationService::shared().finishAll();
        EXPECT_FALSE(dlg->showing());
        EXPECT_EQ(viewer() != nullptr, c.ok);
        // tmpDlg is filled by OK and stays null after 取消, so no viewer is made and then merely
        // hidden.
        EXPECT_EQ(dlg->tmpDlg != nullptr, c.ok);
        connected();
        EXPECT_EQ(sentMonth(), c.month);
        // The viewer opened by OK has to go before the stack can be empty. After 取消 there is none,
        // and the stack must already be empty.
        if (auto* v = viewer()) v->dismissAnimated(false);
        EXPECT_TRUE(QMBHomepageDialog::dialogStack().empty());
    }
}
