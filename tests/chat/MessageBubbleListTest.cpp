// The bubble list: bubbles stacked from the top with the content size
// following, the restack on a new width (none below 100 points or for the
// same width unless forced), and the bubble's measure.
#include "../ui/UITestSupport.h"
#include "chat/QMBUIScrollMessageView.h"
#include "platform/graphics/UIFont.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::New;
using platform::UIFont;

namespace {

// Measures single bubbles with the static GetViewHeight, then uses the same measure to predict
// where the list puts its bubbles. The list is driven through setFrame, which restacks by itself,
// and through direct calls of AutoCalcViewsContent.
class MessageBubbleListTest : public uitest::UIKitTest {};

// Rounded down to whole points, the form in which the list's positions are compared. The bubbles
// added below are as high as this sample sentence makes them.
double sampleHeight(double width) {
    return std::floor(QMBUIOneMsgView::GetViewHeight(width, QMBUIOneMsgView::SampleSentence()).height);
}

TEST_F(MessageBubbleListTest, BubbleSizes) {
    struct Row {
        double width;
        bool zero;
    };
    // 60 is the smallest width that gives a size; at 59 both width and height are 0.
    for (const Row row : {Row{59, true}, Row{60, false}, Row{400, false}}) {
        SCOPED_TRACE(row.width);
        const CGSize size = QMBUIOneMsgView::GetViewHeight(row.width, "短");
        if (row.zero) {
            EXPECT_EQ(size.width, 0);
            EXPECT_EQ(size.height, 0);
            continue;
        }
        EXPECT_EQ(size.width, row.width);
        const double line = UIFont::boldSystemFontOfSize(20).sizeWithText("短").height;
        // One line of the bold 20-point font plus 70 points around the text.
        EXPECT_NEAR(size.height, line + 70, 0.5);
    }
    EXPECT_GT(sampleHeight(200), sampleHeight(600)) << "a narrower bubble wraps into more lines";
    const std::string longText(20000, 'x');
    // The text would wrap far higher than 1000 points at this width, so the result is the limit
    // plus the surrounding 70: 1000 + 70 = 1070.
    EXPECT_EQ(QMBUIOneMsgView::GetViewHeight(60, longText).height, 1070) << "the text counts at most 1000 high";
}

TEST_F(MessageBubbleListTest, StacksAndRestacks) {
    auto list = New<QMBUIScrollMessageView>(CGRectMake(0, 0, 400, 300));
    window->addSubview(list);
    EXPECT_EQ(list->perShowWidth, 400);
    list->AddOneMsgView("王磊");
    list->AddOneMsgView("陈静");
    const int h400 = static_cast<int>(sampleHeight(400));
    ASSERT_EQ(list->ayMsgViews.size(), 2u);
    // A bubble starts where the one before it ends. With a height of 130, say, the tops would be 0
    // and 130 and the content 260 high.
    EXPECT_EQ(list->ayMsgViews[1]->frame().origin.y, h400);
    EXPECT_EQ(list->ayMsgViews[1]->talkerName, "陈静");
    EXPECT_EQ(list->curMaxViewHeight, 2 * h400);
    EXPECT_EQ(list->contentSize().height, 2 * h400);

    list->setFrame(CGRectMake(0, 0, 200, 300));
    const int h200 = static_cast<int>(sampleHeight(200));
    EXPECT_EQ(list->curMaxViewHeight, 2 * h200);
    EXPECT_EQ(list->ayMsgViews[1]->frame().origin.y, h200);
    EXPECT_EQ(list->contentSize().width, 200);

    list->setFrame(CGRectMake(0, 0, 90, 300));
    // The new width is remembered even though the restack is skipped, and the heights stay those
    // of width 200.
    EXPECT_EQ(list->perShowWidth, 90);
    EXPECT_EQ(list->curMaxViewHeight, 2 * h200) << "below 100 points nothing is restacked";

    // The 5 x 5 frame is a marker: a restack would overwrite it, so a width of 5 afterwards proves
    // that none took place.
    list->ayMsgViews[0]->setFrame(CGRectMake(0, 0, 5, 5));
    list->AutoCalcViewsContent(90, true);
    EXPECT_EQ(list->ayMsgViews[0]->frame().size.width, 5) << "forced, still below 100";
    // Going from 90 to 300 restacks without force and makes 300 the current width, which the next
    // unforced call then finds unchanged.
    list->AutoCalcViewsContent(300, false);
    list->ayMsgViews[0]->setFrame(CGRectMake(0, 0, 5, 5));
    list->AutoCalcViewsContent(300, false);
    EXPECT_EQ(list->ayMsgViews[0]->frame().size.width, 5) << "the same width, not forced";
    list->AutoCalcViewsContent(300, true);
    EXPECT_EQ(list->ayMsgViews[0]->frame().size.width, 300);
}

}  // namespace
