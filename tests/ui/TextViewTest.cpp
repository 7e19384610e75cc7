// Text views: a text with CR LF line breaks (the document keeps each as one
// break) puts the caret where the text asked for it, and says nothing on
// the terminal.
#include "UITestSupport.h"
#include "platform/ui/UITextView.h"
#include "support/QtMessageCapture.h"

#include <string>
#include <vector>

using platform::NSRange;
using platform::New;
using platform::UITextView;
using uitest::UIKitTest;

namespace {

class TextViewTest : public UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        view = New<UITextView>(CGRectMake(10, 10, 300, 200));
        window->addSubview(view);
    }
    void TearDown() override {
        view->removeFromSuperview();
        UIKitTest::TearDown();
    }
    std::shared_ptr<UITextView> view;
    testsupport::ScopedQtMessages warnings;
};

TEST_F(TextViewTest, CrLfTextPutsTheCaretInsideTheDocumentWithoutWarnings) {
    struct Case {
        const char* name;
        std::string start;
        NSRange selection;  // before the insertion; unused when nothing is inserted
        const char* inserted;
        std::string text;
        int caret;
    };
    const Case cases[] = {
        {"text set, caret at its end", "第一行\r\n第二行\r\n第三行", {}, nullptr, "第一行\n第二行\n第三行", 11},
        {"plain text set", "一行", {}, nullptr, "一行", 2},
        {"CR LF typed in the middle", "abcd", {2, 0}, "x\r\ny", "abx\nycd", 5},
        {"CR LF typed at the end of a CR LF text", "a\r\nb", {3, 0}, "\r\nc", "a\nb\nc", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        view->setText(c.start);
        if (c.inserted) {
            view->setSelectedRange(c.selection);
            view->insertText(c.inserted);
        }
        EXPECT_EQ(view->text(), c.text);
        EXPECT_EQ(view->selectedRange().location, c.caret);
        EXPECT_EQ(view->selectedRange().length, 0);
        EXPECT_TRUE(warnings.lines().empty()) << warnings.lines().front();
    }
}

}  // namespace
