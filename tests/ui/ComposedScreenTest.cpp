// A small screen composed of the kit's parts, as a settings page of the
// client would be: a navigation bar, a grouped table in editing mode, a form
// sheet with a field and a button over it, and an alert on top. Compared with
// a reference picture (QMB_UPDATE_SCREENSHOTS=1 writes it afresh).
#include "UITestSupport.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/WindowAlertPresenter.h"

#include <QImage>

using platform::NSIndexPath;
using platform::New;
using platform::UIAlertView;
using platform::UIBarButtonItem;
using platform::UIBarButtonItemStyleBordered;
using platform::UIBarStyleBlackTranslucent;
using platform::UIButton;
using platform::UIButtonTypeRoundedRect;
using platform::UIColor;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UILabel;
using platform::UIModalPresentationFormSheet;
using platform::UINavigationController;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellAccessoryDisclosureIndicator;
using platform::UITableViewCellAccessoryNone;
using platform::UITableViewCellEditingStyle;
using platform::UITableViewCellEditingStyleDelete;
using platform::UITableViewCellEditingStyleInsert;
using platform::UITableViewCellStyleDefault;
using platform::UITableViewDataSource;
using platform::UITableViewDelegate;
using platform::UITableViewStyleGrouped;
using platform::UITextBorderStyleRoundedRect;
using platform::UITextField;
using platform::UIViewAutoresizingFlexibleHeight;
using platform::UIViewAutoresizingFlexibleWidth;
using platform::UIViewController;
using platform::WindowAlertPresenter;
using platform::grabScreen;
using platform::setAlertPresenter;
using uitest::UIKitTest;

namespace {

// Builds a layered screen from working controllers and views, grabs it as an image, compares it
// with a stored picture and then checks two pixels directly. ServerList is the table's data source
// and delegate at the bottom, AddServer fills the sheet, and the alert comes last. The alert
// presenter must be set before the alert is shown, and the run loop must turn before the grab. The
// dark backgrounds come from rgb, which splits a 0xRRGGBB number into channels: 0x2A2A2E gives 42,
// 42 and 46, each divided by 255.
UIColor rgb(unsigned colour) {
    return UIColor::colorWithRed(((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0, 1);
}

// The list of candidate servers and ports, editable.
class ServerList : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    // Indexed by section, then by row: section 0 holds the addresses, section 1 the ports. The row
    // counts, header titles, cell texts and editing styles all rely on this order.
    std::vector<std::vector<std::string>> rows{{"10.10.1.20", "10.10.1.21"}, {"8001", "7778", "7779"}};
    std::shared_ptr<UITableView> table;

    void viewDidLoad() override {
        setTitle("增减服务器及端口");
        view()->setBackgroundColor(rgb(0x1D1D1D));
        // Starts at 64, where a 44 point bar under a 20 point status bar ends, and 64 + 704
        // reaches the bottom at 768.
        table = New<UITableView>(CGRectMake(0, 64, 1024, 704), UITableViewStyleGrouped);
        table->setDataSource(this);
        table->setDelegate(this);
        table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        view()->addSubview(table);
        // The delete and insert signs chosen in editingStyleForRowAtIndexPath belong to editing
        // mode, so the picture needs it switched on.
        table->setEditing(true);
        table->setAllowsSelectionDuringEditing(true);
        auto close = std::make_shared<UIBarButtonItem>("关闭", UIBarButtonItemStyleBordered);
        navigationItem()->setRightBarButtonItem(close);
    }
    int numberOfSectionsInTableView(UITableView*) override { return 2; }
    // One row more than the list has entries, for the row that adds one: two addresses give 3
    // rows, three ports give 4.
    int numberOfRowsInSection(UITableView*, int section) override { return static_cast<int>(rows[section].size()) + 1; }
    std::optional<std::string> titleForHeaderInSection(UITableView*, int section) override {
        return std::string(section == 0 ? "服务器地址" : "端口地址");
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tv, NSIndexPath path) override {
        // Both kinds of row share one identifier, so a reused cell may come from the other kind.
        // That is why both branches below set the text, the colour and the accessory.
        auto cell = tv->dequeueReusableCellWithIdentifier("cellforIP");
        if (!cell) cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "cellforIP");
        const auto& list = rows[path.section];
        if (path.row < static_cast<int>(list.size())) {
            cell->textLabel()->setText((path.section == 0 ? "服务器" : "端口") + std::to_string(path.row) + ":  " +
                                       list[path.row]);
            cell->textLabel()->setTextColor(UIColor::blackColor());
            cell->setAccessoryType(UITableViewCellAccessoryNone);
        } else {
            cell->textLabel()->setText(path.section == 0 ? "添加服务器地址" : "添加端口地址");
            cell->textLabel()->setTextColor(UIColor::lightGrayColor());
            cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
        }
        return cell;
    }
    UITableViewCellEditingStyle editingStyleForRowAtIndexPath(UITableView*, NSIndexPath path) override {
        // Uses the same bound as cellForRowAtIndexPath, and the two must agree: with three ports,
        // rows 0 to 2 can be deleted and row 3 inserts.
        return path.row < static_cast<int>(rows[path.section].size()) ? UITableViewCellEditingStyleDelete
                                                                       : UITableViewCellEditingStyleInsert;
    }
};

// The small form that adds an address.
class AddServer : public UIViewController {
public:
    void viewDidLoad() override {
        setTitle("添加服务器");
        view()->setBackgroundColor(rgb(0x2A2A2E));
        auto caption = New<UILabel>(CGRectMake(30, 80, 200, 30));
        caption->setText("添加服务器地址:");
        caption->setTextColor(rgb(0xCCCCCC));
        caption->setFont(UIFont::systemFontOfSize(18));
        view()->addSubview(caption);
        // Laid out for the 440 point wide sheet the test sets up: 30 + 380 = 410 leaves the same
        // margin of 30 on the right.
        auto field = New<UITextField>(CGRectMake(30, 120, 380, 36));
        field->setBorderStyle(UITextBorderStyleRoundedRect);
        field->setFont(UIFont::systemFontOfSize(20));
        field->setText("192.168.1.20");
        view()->addSubview(field);
        auto ok = UIButton::buttonWithType(UIButtonTypeRoundedRect);
        // Centred in the same 440 points: 150 on the left, 140 for the button, 150 on the right.
        ok->setFrame(CGRectMake(150, 190, 140, 40));
        ok->setTitle("确定", UIControlStateNormal);
        view()->addSubview(ok);
    }
};

}  // namespace

TEST_F(UIKitTest, AComposedScreenMatchesItsReferencePicture) {
    WindowAlertPresenter alerts(window.get());
    setAlertPresenter(&alerts);

    auto list = std::make_shared<ServerList>();
    auto nav = std::make_shared<UINavigationController>(list);
    nav->navigationBar()->setBarStyle(UIBarStyleBlackTranslucent);
    nav->navigationBar()->setTintColor(UIColor::blackColor());
    window->setRootViewController(nav);

    auto sheet = std::make_shared<UINavigationController>(std::make_shared<AddServer>());
    sheet->navigationBar()->setBarStyle(UIBarStyleBlackTranslucent);
    sheet->setModalPresentationStyle(UIModalPresentationFormSheet);
    // Presented without animation, so that the sheet stands in its final place when the screen is
    // grabbed.
    list->presentViewController(sheet, false);
    // The sheet's superview is its container, which exists only once the sheet is presented.
    // Moving the container moves the sheet with it, and 292 + 440 + 292 = 1024 keeps it centred
    // across the screen.
    sheet->view()->superview()->setFrame(CGRectMake(292, 170, 440, 300));

    auto alert = UIAlertView::create("系统提示", "正在重连服务器⋯⋯", nullptr, std::string("确定"));
    alert->show();
    loop->runPending();

    const QImage screen = grabScreen();
    // Fatal on purpose: the comparison and the fixed pixel positions below make sense only for a
    // picture of this size.
    ASSERT_EQ(screen.size(), QSize(1024, 768));
    bool written = false;
    // An empty string means the pictures match. The flag tells apart the run that stored a new
    // reference, where nothing was compared.
    const std::string failure = testsupport::compareWithReference(screen, "ui_composed_screen.png", &written);
    if (written) {
        // The skip returns from the test at once, so the local presenter has to be unregistered
        // before it.
        setAlertPresenter(nullptr);
        GTEST_SKIP() << "reference written";
    }
    EXPECT_EQ(failure, "");

    // The picture holds what it should: the bar's black, the table's grouped grey, the dimmed sheet, the alert's light panel.
    auto rgbAt = [&](int x, int y) { return screen.pixel(x, y) & 0xFFFFFF; };
    // The point (5, 40) lies in the bar's band, which runs from y 20 to 64, far to the left of the
    // title.
    EXPECT_LT(qGray(rgbAt(5, 40)), 60) << "navigation bar";
    EXPECT_EQ(qGray(rgbAt(512, 384)) > 200, true) << "alert panel in the middle";
    // The alert is taken down while its presenter is still registered.
    alert->dismissWithClickedButtonIndex(0, false);
    setAlertPresenter(nullptr);
}
