// The drop-down lists in a window: arrow placement, the panel's parts and
// border, hosts by show type, touches outside, and what the pickers report
// and when (virtual clock).
#include "platform/graphics/UIImage.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIViewController.h"
#include "shell/VQUIDropPickerView.h"
#include "../ui/UITestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using platform::NSTimeInterval;
using platform::New;
using platform::Trackable;
using platform::UIDatePicker;
using platform::UIDatePickerModeDate;
using platform::UIImage;
using platform::UIView;
using platform::UIViewController;
using platform::grabScreen;

namespace {

// Hears every report of the three lists.
class DroplistListener : public VQDroplistSelect,
                 public VQDroplistSelecting,
                 public VQDropPickerExSelect,
                 public VQDropDateSelect {
public:
    // Each report becomes one line of text beginning with its own word, so a test can compare
    // kind, id, row and text in a single equality. Row 2 of list 42 gives "sel 42 2 深圳A股".
    void OnComboxSel(std::uint32_t id, int sel, const std::string& text) override {
        heard.push_back("sel " + std::to_string(id) + " " + std::to_string(sel) + " " + text);
    }
    // Reports from a turning wheel get a different first word from the final choice, so a test can
    // tell which of the two arrived.
    void OnComboxSelecting(std::uint32_t id, int sel, const std::string& text) override {
        heard.push_back("selecting " + std::to_string(id) + " " + std::to_string(sel) + " " + text);
    }
    // This overload belongs to the two-column list. The "ex" prefix keeps it apart from the
    // one-column report of the same name.
    void OnComboxSel(std::uint32_t id, int sel, const std::string& text, int selEx, const std::string& textEx) override {
        heard.push_back("ex " + std::to_string(id) + " " + std::to_string(sel) + " " + text + " " +
                        std::to_string(selEx) + " " + textEx);
    }
    // The cast to a whole number drops the fraction. Without it std::to_string would print six
    // decimals, and "date 3 1600000000" would not match.
    void OnDateSelect(std::uint32_t id, NSTimeInterval date) override {
        heard.push_back("date " + std::to_string(id) + " " + std::to_string(static_cast<long long>(date)));
    }
    // Reports in order of arrival. Nothing empties it on its own, so a test with several phases or
    // cases clears it between them.
    std::vector<std::string> heard;
};

// Hears nothing a list sends.
class Deaf : public virtual Trackable {};

// Gives each test a full-screen host with a small field inside it, and one listener. The host
// starts at 0,0, so a point in the field is 200 right and 100 down from the same point in the
// host.
class DroplistTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // The expected numbers below rest on these sizes: a border 6 points thick and an arrow 35
        // long and 14 deep. Changing one of them shifts the expected positions.
        UIImage::setFakeImage("VQDropBGTop", CGSizeMake(10, 6));
        UIImage::setFakeImage("VQDropBGTopLeft", CGSizeMake(6, 6));
        UIImage::setFakeImage("VQDropBGArrow", CGSizeMake(35, 14));
        host = New<UIView>(CGRectMake(0, 0, 1024, 768));
        window->addSubview(host);
        field = New<UIView>(CGRectMake(200, 100, 160, 30));
        host->addSubview(field);
    }
    void TearDown() override {
        // The fixture's members would otherwise live until its destructor, which runs after
        // TearDown. Resetting them here drops the fixture's hold on the views before the base
        // class takes its own parts down.
        field.reset();
        host.reset();
        UIKitTest::TearDown();
    }
    // A one-column list below the field, as screens make it.
    std::shared_ptr<VQUIDropPickerView> picker(const std::vector<std::string>& rows, int nDefault) {
        // The rectangle is in the field's coordinates: y 30 is the field's bottom edge, and 190
        // points of width against the field's 160 leave 15 over on each side, hence x -15.
        auto list = New<VQUIDropPickerView>(CGRectMake(-15, 30, 190, 200));
        list->SetCombox(42, rows, nDefault);
        list->setDelegate(&listener);
        return list;
    }
    // Taps the OK button through real touch handling. The point 20,19 is in the button's own
    // coordinates, 19 being half the bar's height of 38, and is converted to window coordinates
    // first. The report follows by timer, so callers must advance the virtual clock afterwards.
    void pressOK(VQUIBaseDroplistView* list) {
        UIView* button = list->toolBar()->buttonSelect();
        tap(button->convertPointToView(CGPointMake(20, 19), nullptr));
    }
    // Lists receive its address and report to it later, so it has to outlive them. A fixture
    // member does that for lists made inside a test body.
    DroplistListener listener;
    std::shared_ptr<UIView> host;
    std::shared_ptr<UIView> field;
};

}  // namespace

// Checks the layout arithmetic without showing anything. Flag 2 asks for placement by arrow, where
// 1 means the panel is below the anchor, 2 right of it, 3 above it and 4 left of it.
TEST_F(DroplistTest, TheArrowGoesWhereThereIsRoom) {
    struct Case {
        const char* name;
        CGRect host, anchor;
        int direction;
        double x, y, offset;
    };
    const CGRect full = CGRectMake(0, 0, 1024, 768);
    // In the first case the anchor's middle is x 140, so a panel 270 wide starts at 140 - 135 + 6
    // = 11, and its top is 130 + 14 + 3 + 6 = 153. The offset puts the arrow's middle on the
    // anchor's: 140 - 11 - 17.5 = 111.5. In the second case the panel would run off the bottom, so
    // y is held at 768 - 220 - 6 = 542.
    const Case cases[] = {
        {"top left: below", full, CGRectMake(100, 100, 80, 30), 1, 11, 153, 111.5},
        {"bottom right: left", full, CGRectMake(900, 700, 80, 30), 4, 607, 542, 155.5},
        {"bottom left: right", full, CGRectMake(50, 600, 80, 30), 2, 153, 511, 86.5},
        {"narrow host, low: above", CGRectMake(0, 0, 300, 768), CGRectMake(100, 600, 80, 30), 3, 11, 357, 111.5},
        {"short host: right", CGRectMake(0, 0, 1024, 300), CGRectMake(100, 100, 80, 30), 2, 203, 11, 86.5},
        {"at the left edge: 6 points in, arrow held at 6", full, CGRectMake(0, 100, 20, 30), 1, 6, 153, 6},
        {"at the right edge: 6 points in", full, CGRectMake(1000, 100, 20, 30), 1, 748, 153, 244.5},
        {"wider than the host", CGRectMake(0, 0, 200, 768), CGRectMake(10, 100, 20, 30), 1, -76, 153, 78.5},
    };
    // In the last case the right-hand limit wins over the left-hand one: 200 - 270 - 6 = -76,
    // although that starts the panel outside the host. The offset still follows the anchor: 20 +
    // 76 - 17.5 = 78.5.
    for (const Case& c : cases) {
        auto list = New<VQUIDropPickerView>(CGRectMake(c.anchor.origin.x, c.anchor.origin.y + c.anchor.size.height,
                                                       270, 220));
        // The anchor must be set before the layout, which measures the room around it.
        list->setArrowRect(c.anchor);
        list->LayoutShowRectIn(c.host, 2);
        EXPECT_EQ(list->arrowDirection(), c.direction) << c.name;
        EXPECT_DOUBLE_EQ(list->showRect().origin.x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(list->showRect().origin.y, c.y) << c.name;
        EXPECT_DOUBLE_EQ(list->arrowOffset(), c.offset) << c.name;
    }
}

TEST_F(DroplistTest, TheArrowPictureSitsOnTheSideItPointsFrom) {
    auto list = New<VQUIDropPickerView>(CGRectMake(0, 30, 270, 220));
    list->setArrowRect(CGRectMake(100, 100, 80, 30));
    // The anchor is in the coordinates of the view passed here. The host is that view and also the
    // list's parent, so no conversion enters the expected numbers.
    list->showInView(host.get(), 3, CGRectZero, 2);
    ASSERT_EQ(list->arrowDirection(), 1);
    const CGRect panel = list->showPopView()->frame();
    // With the panel below, the arrow lies above its top edge: 14 points for its own depth and 3
    // more for the gap. The offset runs along the top edge.
    EXPECT_EQ(list->imgArrow()->frame(),
              CGRectMake(panel.origin.x + 1 + list->arrowOffset(), panel.origin.y - 14 - 3, 35, 14));
    EXPECT_FALSE(list->imgArrow()->isHidden());

    // The anchor near the bottom right corner leaves room only on its left, so the arrow must come
    // out at the panel's right side.
    auto left = New<VQUIDropPickerView>(CGRectMake(900, 730, 270, 220));
    left->setArrowRect(CGRectMake(900, 700, 80, 30));
    left->showInView(host.get(), 3, CGRectZero, 2);
    ASSERT_EQ(left->arrowDirection(), 4);
    const CGRect p = left->showPopView()->frame();
    // Width and height are swapped, 14 by 35 instead of 35 by 14, and the offset now runs down the
    // side instead of along the top.
    EXPECT_EQ(left->imgArrow()->frame(), CGRectMake(p.origin.x + p.size.width + 3, p.origin.y + left->arrowOffset(), 14, 35))
        << "turned to point right";
}

// The parts are found by tag as well as by accessor, so the tag numbers are part of what a change
// must keep. The heights add up to the panel: 34 + 128 + 38 = 200.
TEST_F(DroplistTest, ThePanelIsATitleBarContentAndAnOKBar) {
    auto list = picker({"a", "b"}, 0);
    ASSERT_NE(list->showPopView(), nullptr);
    EXPECT_EQ(list->showPopView()->tag(), 8192);
    EXPECT_EQ(list->viewWithTag(8448), list->titleView());
    EXPECT_EQ(list->viewWithTag(8704), list->contentView());
    EXPECT_EQ(list->viewWithTag(8960), list->toolBar());
    EXPECT_EQ(list->titleView()->frame(), CGRectMake(0, 0, 190, 34));
    EXPECT_EQ(list->contentView()->frame(), CGRectMake(0, 34, 190, 200 - 34 - 38));
    EXPECT_EQ(list->toolBar()->frame(), CGRectMake(0, 200 - 38, 190, 38));
    // This text stands in the bar until setTitle is called.
    EXPECT_EQ(list->titleView()->getText(), "未命名选择");
    const std::string title = "账号类型";
    list->setTitle(&title);
    EXPECT_EQ(list->titleView()->getText(), title);
    EXPECT_EQ(list->toolBar()->buttonSelect()->tag(), 8961);
    // The eight tags from 8194 to 8201 belong to the border pieces, which exist as soon as the
    // list is built, before it is shown.
    for (int tag = 8194; tag <= 8201; ++tag) EXPECT_NE(list->viewWithTag(tag), nullptr) << tag;

    // Hiding the title gives its 34 points to the content, which grows from 128 to 162. Hiding the
    // OK bar gives nothing back, so the content stays at 162.
    list->setHiddenTitle(true);
    EXPECT_TRUE(list->titleView()->isHidden());
    EXPECT_EQ(list->contentView()->frame().origin.y, 0) << "content starts at the top";
    list->setHiddenTool(true);
    EXPECT_TRUE(list->toolBar()->isHidden());
    EXPECT_EQ(list->contentView()->frame().size.height, 200 - 38) << "38 points stay reserved";
    EXPECT_EQ(list->showRect().size.height, 200);
}

// Frames are compared relative to the panel's own frame, so the test does not depend on where the
// panel was placed.
TEST_F(DroplistTest, TheBorderFramesThePanelSixPointsOut) {
    auto list = picker({"a"}, 0);
    list->showInView(field.get(), 3, CGRectZero, 0);
    const CGRect p = list->showPopView()->frame();
    // For a panel 190 wide the top strip is 177 long. It runs from 7 points after the left edge to
    // 6 points before the right one.
    EXPECT_EQ(list->viewWithTag(8194)->frame(), CGRectMake(p.origin.x + 7, p.origin.y - 6, p.size.width - 13, 6));
    // The left strip overlaps the panel by one point, from x - 5 to x + 1, while the right strip
    // begins exactly at the panel's edge. Both stop 6 points short of the top and bottom.
    EXPECT_EQ(list->viewWithTag(8195)->frame(), CGRectMake(p.origin.x - 5, p.origin.y + 6, 6, p.size.height - 12));
    EXPECT_EQ(list->viewWithTag(8197)->frame(),
              CGRectMake(p.origin.x + p.size.width, p.origin.y + 6, 6, p.size.height - 12));
    EXPECT_EQ(list->viewWithTag(8200)->frame(),
              CGRectMake(p.origin.x + p.size.width - 6, p.origin.y + p.size.height - 6, 6, 6));
    list->setHiddenPNGBorder(true);
    // The panel is laid out again after the switch, and the check is made on the result of that
    // pass.
    list->loadShowPopView(list->showRect());
    EXPECT_TRUE(list->viewWithTag(8194)->isHidden());
}

// Each list goes through a different show type, so the same starting rectangle ends in different
// coordinates: the field's for type 3, the top-level view's for types 0 and 2.
TEST_F(DroplistTest, FlagZeroPlacesThePanelBelowTheFieldAndFlagOneCentresIt) {
    auto list = picker({"a"}, 0);
    list->showInView(field.get(), 3, CGRectZero, 0);
    EXPECT_EQ(list->superview(), field.get()) << "show type 3 hosts in the view itself";
    EXPECT_EQ(list->frame(), CGRectMake(0, 0, 160, 30)) << "the list covers its host";
    EXPECT_EQ(list->showRect().origin.x, -15);
    EXPECT_EQ(list->showRect().origin.y, 36) << "6 points lower with the border";

    // Without the border the 6 extra points go away, and the rectangle is converted to the host:
    // 200 - 15 = 185 and 100 + 30 = 130.
    auto bare = picker({"a"}, 0);
    bare->setHiddenPNGBorder(true);
    bare->showInView(field.get(), 0, CGRectZero, 0);
    EXPECT_EQ(bare->superview(), host.get()) << "show type 0 hosts in the top-level view";
    EXPECT_EQ(bare->showRect().origin.x, 185);
    EXPECT_EQ(bare->showRect().origin.y, 130);

    // Flag 1 ignores the rectangle's origin and uses its size alone: (1024 - 190) / 2 = 417 and
    // (768 - 200) / 2 = 284. Direction 0 means that no arrow is placed.
    auto centred = picker({"a"}, 0);
    centred->showInView(field.get(), 2, CGRectZero, 1);
    EXPECT_EQ(centred->showRect().origin.x, (1024 - 190) / 2.0);
    EXPECT_EQ(centred->showRect().origin.y, (768 - 200) / 2.0);
    EXPECT_EQ(centred->arrowDirection(), 0);
}

// The search climbs from the given view through its parents. It must pass the plain box in between
// and stop at the page controller's view.
TEST_F(DroplistTest, ShowTypeOneHostsInThePagesView) {
    auto page = std::make_shared<UIViewController>();
    window->setRootViewController(page);
    finishAnimations();
    auto box = New<UIView>(CGRectMake(10, 10, 300, 300));
    page->view()->addSubview(box);
    auto inner = New<UIView>(CGRectMake(10, 10, 100, 30));
    box->addSubview(inner);
    EXPECT_EQ(VQUIBaseDroplistView::getFirstReponderView(inner.get()), page->view());
    EXPECT_EQ(VQUIBaseDroplistView::getScreenView(inner.get()), page->view());
    // These two views never join a window or a controller, so the climb has nothing to stop at and
    // ends at the last parent.
    auto loose = New<UIView>(CGRectZero);
    auto child = New<UIView>(CGRectZero);
    loose->addSubview(child);
    EXPECT_EQ(VQUIBaseDroplistView::getScreenView(child.get()), loose.get()) << "the topmost view outside a window";
    auto list = picker({"a"}, 0);
    list->showInView(inner.get(), 1, CGRectZero, 0);
    EXPECT_EQ(list->superview(), page->view());
    // Takes the page out of the window before the local objects go, so the fixture's teardown
    // finds no root controller.
    window->setRootViewController(nullptr);
}

// The panel's right edge is x 185 + 190 = 375. A tap at 375 still counts as inside, and one at 376
// closes the list at once, without the clock moving.
TEST_F(DroplistTest, ATouchOutsideThePanelClosesItWithoutAChoiceButItsEdgeDoesNot) {
    auto list = picker({"a", "b"}, 1);
    // With the border hidden the panel is not shifted, and the edge under test is the panel's own.
    list->setHiddenPNGBorder(true);
    list->showInView(field.get(), 0, CGRectZero, 0);
    const CGRect r = list->showRect();  // 185,130 190x200
    tap(CGPointMake(r.origin.x + r.size.width, r.origin.y + 50));
    EXPECT_EQ(list->superview(), host.get());
    tap(CGPointMake(r.origin.x + r.size.width + 1, r.origin.y + 50));
    EXPECT_EQ(list->superview(), nullptr);
    // One second is well past the tenth after which OK would report, so a late report would show
    // up here.
    loop->advance(1);
    EXPECT_TRUE(listener.heard.empty());
}

// Follows one choice from wheel to listener. Turning the wheel reports at once with "selecting",
// while OK stores the row immediately but reports and closes together after a delay.
TEST_F(DroplistTest, OKReportsTheWheelsRowATenthOfASecondLaterAndCloses) {
    auto list = picker({"资金帐号", "上海A股", "深圳A股"}, 1);
    list->showInView(field.get(), 0, CGRectZero, 0);
    EXPECT_EQ(list->pickerView()->selectedRowInComponent(0), 1);
    list->pickerView()->selectRow(2, 0, false);
    // Moving the wheel from code does not notify the list, so the test makes the call that a
    // finger's turn would cause. The single report expected next shows that selectRow sent none
    // itself.
    list->didSelectRow(list->pickerView(), 2, 0);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"selecting 42 2 深圳A股"});
    listener.heard.clear();
    pressOK(list.get());
    EXPECT_EQ(list->selectIndex(), 2);
    // The two steps lie on either side of the delay: at 0.09 seconds the list is still up and
    // silent, and at 0.11 it has reported and gone.
    loop->advance(0.09);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(list->superview(), host.get());
    loop->advance(0.02);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"sel 42 2 深圳A股"});
    EXPECT_EQ(list->superview(), nullptr);
}

// With two rows, -1 lies before the first and 7 after the last. selectIndex returns the number as
// given, but OK reads the wheel, which rests on row 0.
TEST_F(DroplistTest, WithoutADefaultTheWheelStaysAtTheTopAndOKTakesIt) {
    for (int nDefault : {-1, 7}) {
        listener.heard.clear();
        auto list = picker({"一", "二"}, nDefault);
        EXPECT_EQ(list->selectIndex(), nDefault);
        EXPECT_EQ(list->pickerView()->selectedRowInComponent(0), 0);
        list->showInView(field.get(), 0, CGRectZero, 0);
        pressOK(list.get());
        loop->advance(0.11);
        EXPECT_EQ(listener.heard, std::vector<std::string>{"sel 42 0 一"}) << nDefault;
    }
}

// With no rows there is nothing to report, yet closing must not depend on a report having been
// sent, or the list would stay on screen.
TEST_F(DroplistTest, AnEmptyListReportsNothingButCloses) {
    auto list = picker({}, -1);
    list->showInView(field.get(), 0, CGRectZero, 0);
    pressOK(list.get());
    loop->advance(0.11);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(list->superview(), nullptr);
}

// A report needs a row from both columns. In the second and third cases one column is empty, so OK
// closes the list and sends nothing.
TEST_F(DroplistTest, TheTwoColumnPickerReportsOnlyWhenBothColumnsHaveARow) {
    struct Case {
        std::vector<std::string> first, second;
        // Null means that no report is expected. The branch below is needed because a std::string
        // cannot be built from a null pointer.
        const char* heard;
    };
    const Case cases[] = {
        {{"MACD", "KDJ"}, {"日线", "周线"}, "ex 9 1 KDJ 1 周线"},
        {{"MACD"}, {}, nullptr},
        {{}, {"日线"}, nullptr},
    };
    for (const Case& c : cases) {
        listener.heard.clear();
        auto list = New<VQUIDropPickerViewEx>(CGRectMake(0, 30, 270, 220));
        list->SetCombox(9, c.first, 1, c.second, 1);
        list->setDelegate(&listener);
        // The one-column call is still available on this class. Made after the real fill, it must
        // leave both the rows and the later report's id 9 untouched.
        list->SetCombox(9, {"ignored"}, 0);
        EXPECT_EQ(list->pickerData(), c.first) << "the one-column form fills nothing";
        list->showInView(field.get(), 0, CGRectZero, 0);
        pressOK(list.get());
        loop->advance(0.11);
        if (c.heard)
            EXPECT_EQ(listener.heard, std::vector<std::string>{c.heard});
        else
            EXPECT_TRUE(listener.heard.empty());
        EXPECT_EQ(list->superview(), nullptr);
    }
}

// Covers the wheels' fixed settings first, then the report. Dates are seconds since the start of
// 1970, so the lower limit of 0 is that moment.
TEST_F(DroplistTest, TheDateListReportsTheWheelsDateWithinItsLimits) {
    auto list = New<VQUIDropDateView>(CGRectMake(0, 30, 270, 220));
    UIDatePicker* wheels = list->m_DatePicker();
    ASSERT_NE(wheels, nullptr);
    EXPECT_EQ(wheels->datePickerMode(), UIDatePickerModeDate);
    EXPECT_EQ(wheels->locale(), "zh_Hans_CN");
    EXPECT_EQ(wheels->timeZone(), "Asia/Shanghai");
    EXPECT_EQ(wheels->minuteInterval(), 5);
    ASSERT_TRUE(wheels->minimumDate().has_value());
    EXPECT_EQ(*wheels->minimumDate(), 0);
    // Thirty days before the limit is -2592000, which the wheels pull up to 0 instead of refusing.
    wheels->setDate(-86400.0 * 30);
    EXPECT_EQ(wheels->date(), 0) << "nothing before 1 January 1970";

    // The 3 is the id that comes back in the report. The animations are finished first so that a
    // moving wheel cannot disturb the date set below.
    list->SetDatePicker(3, 1'700'000'000.0);
    finishAnimations();
    list->setDelegate(&listener);
    list->showInView(field.get(), 0, CGRectZero, 0);
    // A date different from the one given at the start shows that OK reports where the wheels
    // stand now, not the initial value.
    wheels->setDate(1'600'000'000.0);
    pressOK(list.get());
    loop->advance(0.11);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"date 3 1600000000"});
    EXPECT_EQ(list->superview(), nullptr);
}

TEST_F(DroplistTest, ADateListWhoseDelegateCannotHearClosesSilently) {
    // A delegate needs no listener interface to be accepted, so the list must cope when the one it
    // wants is absent. Declared before the list, it is also destroyed after it.
    Deaf deaf;
    auto list = New<VQUIDropDateView>(CGRectMake(0, 30, 270, 220));
    list->setDelegate(&deaf);
    list->showInView(field.get(), 0, CGRectZero, 0);
    pressOK(list.get());
    loop->advance(0.11);
    EXPECT_EQ(list->superview(), nullptr);
}

TEST_F(DroplistTest, AListWithoutContentIsAnInternalFault) {
    // The check runs while New builds the object, so a subclass that supplies no content fails at
    // creation and not when first shown.
    EXPECT_THROW(New<VQUIBaseDroplistView>(CGRectMake(0, 0, 270, 300)), std::logic_error);
}

TEST_F(DroplistTest, LooksAsADropDownListBelowItsField) {
    UIImage::clearFakeImages();
    auto list = New<VQUIDropPickerView>(CGRectMake(200, 130, 270, 220));
    list->SetCombox(42, {"资金帐号", "上海A股", "深圳A股", "上海B股"}, 1);
    const std::string title = "账号类型";
    list->setTitle(&title);
    list->setArrowRect(CGRectMake(200, 100, 160, 30));
    list->showInView(host.get(), 3, CGRectZero, 2);
    // The cut-out runs from x 150 to 480 and y 90 to 470, which keeps the rest of the screen out
    // of the comparison.
    const QImage picture = grabScreen().copy(150, 90, 330, 380);
    bool written = false;
    EXPECT_EQ(testsupport::compareWithReference(picture, "drop_list.png", &written), "");
}
