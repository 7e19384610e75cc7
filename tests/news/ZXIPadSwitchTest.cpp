// The news pages' section switch in the title view: made once, the first
// section picked, and a tap on another section told to the delegate.
#include "../ui/UITestSupport.h"
#include "news/QMBUIZXIPadViewController.h"
#include "platform/ui/UINavigationBar.h"
#include "shell/QMBUIBaseNavController.h"

#include <vector>

using platform::UISegmentedControl;

namespace {

// Puts the iPad news page into a navigation controller in a real window and checks its section
// switch by tapping it. The recorder stands in as the page's delegate and notes the page and the
// picked index of each call. The test therefore sees a pick both on the control and as the
// delegate was told of it.
class SwitchRecorder : public ZXSegmentedContrlDeal {
public:
    void DealSegmentedSelect(QMBUIZXIPadViewController* page, UISegmentedControl* control) override {
        pages.push_back(page);
        // A missing control is noted as -1, which no real segment index equals.
        picked.push_back(control ? control->selectedSegmentIndex() : -1);
    }
    std::vector<QMBUIZXIPadViewController*> pages;
    std::vector<int> picked;
};

class ZXIPadSwitchTest : public uitest::UIKitTest {};

}  // namespace

TEST_F(ZXIPadSwitchTest, TheSwitchIsMadeOnceAndTellsItsDelegateWhichSectionWasPicked) {
    auto page = std::make_shared<QMBUIZXIPadViewController>();
    page->setTitle("资讯中心");
    auto nav = std::make_shared<QMBUIBaseNavController>(page);
    window->setRootViewController(nav);
    finishAnimations();
    SwitchRecorder recorder;
    page->setDelegate(&recorder);

    page->loadSegControl();
    UISegmentedControl* control = page->segZXSwitch();
    ASSERT_NE(control, nullptr);
    // A second call must leave the first control in place, as the pointer taken above is used for
    // the rest of the test.
    page->loadSegControl();
    EXPECT_EQ(page->segZXSwitch(), control) << "made once";
    EXPECT_EQ(page->navigationItem()->titleView().get(), control);
    ASSERT_EQ(control->numberOfSegments(), 4);
    std::vector<std::string> titles;
    for (int i = 0; i < 4; ++i) titles.push_back(control->titleForSegmentAtIndex(i));
    EXPECT_EQ(titles, (std::vector<std::string>{"股市焦点", "资讯中心", "内部交易", "大宗交易"}));
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    EXPECT_EQ(control->frame().size.width, QMBUIZXIPadViewController::kSwitchWidth);

    // A tap on the third section, where the bar shows it.
    const CGRect bounds = control->bounds();
    // With four equal segments, 2.5/4 of the width is the middle of the third, index 2. Converting
    // to no view gives the window point that a tap needs.
    const CGPoint third = control->convertPointToView(
        CGPointMake(bounds.size.width * 2.5 / 4, bounds.size.height / 2), nullptr);
    tap(third);
    loop->runPending();
    EXPECT_EQ(recorder.picked, std::vector<int>{2});
    ASSERT_EQ(recorder.pages.size(), 1u);
    EXPECT_EQ(recorder.pages[0], page.get());

    // Without a delegate a pick goes nowhere.
    page->setDelegate(nullptr);
    // An eighth of the width is the middle of the first segment.
    tap(control->convertPointToView(CGPointMake(bounds.size.width / 8, bounds.size.height / 2), nullptr));
    loop->runPending();
    // The selection was 2, so 0 shows the tap did arrive; only the telling is left out.
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    EXPECT_EQ(recorder.picked.size(), 1u);
    window->setRootViewController(nullptr);
}
