// Text fields: every user edit reaches the delegate as a range and its
// replacement before it happens (typing at the caret, replacing a selection,
// deleting, pasting), so that numeric filters behave; editing begins and
// ends through the delegate; the clear button and the return key.
#include "UITestSupport.h"
#include "platform/NotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewController.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

using platform::NSRange;
using platform::New;
using platform::Notification;
using platform::SetKeyboardHeight;
using platform::UIControl;
using platform::UIControlEventEditingChanged;
using platform::UIControlEventEditingDidEndOnExit;
using platform::UIEvent;
using platform::UIInterfaceOrientation;
using platform::UIInterfaceOrientationLandscapeLeft;
using platform::UIInterfaceOrientationPortrait;
using platform::UIKeyboardTypeNumberPad;
using platform::UIKeyboardWillHideNotification;
using platform::UIKeyboardWillShowNotification;
using platform::UILabel;
using platform::UITextBorderStyleRoundedRect;
using platform::UITextField;
using platform::UITextFieldDelegate;
using platform::UITextFieldTextDidChangeNotification;
using platform::UITextFieldViewModeWhileEditing;
using platform::UIView;
using platform::UIViewController;
using platform::kKeyboardAnimationSeconds;
using platform::lineEditOf;
using platform::notificationCenter;
using platform::widgetOf;
using uitest::Log;
using uitest::UIKitTest;

using Lines = std::vector<std::string>;

namespace {

// Digits only, at most six, as the numeric fields of the forms filter.
struct DigitFilter : UITextFieldDelegate {
    // Has to point at a Log before a callback runs, since the callbacks use it unchecked; SetUp
    // sets it.
    Log* log = nullptr;
    // Tests flip allowBegin and allowEnd to make the delegate refuse. The two "should" questions
    // they answer are not logged, so a refusal shows as a missing "did begin" or "did end".
    bool allowBegin = true;
    bool allowEnd = true;
    // The question is logged before it is judged, so refused edits leave a line too and the tests
    // can check exactly what was asked.
    bool shouldChangeCharactersInRange(UITextField* field, NSRange range, const std::string& replacement) override {
        log->add("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " '" + replacement + "'");
        // An empty replacement, which is a deletion, passes this loop. One bad character refuses
        // the whole replacement, and the bytes of a multi-byte UTF-8 character are outside '0' to
        // '9' as well.
        for (char c : replacement)
            if (c < '0' || c > '9') return false;
        // Length the text would have after the edit. "123456" with "7" at 6,0 gives 6 - 0 + 1 = 7
        // and is refused; "12345" with "0" over 1,2 gives 5 - 2 + 1 = 4 and passes.
        const int after = platform::NSString::length(field->text()) - range.length + platform::NSString::length(replacement);
        return after <= 6;
    }
    bool textFieldShouldBeginEditing(UITextField*) override { return allowBegin; }
    void textFieldDidBeginEditing(UITextField*) override { log->add("did begin"); }
    bool textFieldShouldEndEditing(UITextField*) override { return allowEnd; }
    void textFieldDidEndEditing(UITextField*) override { log->add("did end"); }
    bool textFieldShouldReturn(UITextField*) override {
        log->add("return");
        return true;
    }
    bool textFieldShouldClear(UITextField*) override {
        log->add("clear");
        return true;
    }
};

class TextFieldTest : public UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // The log is connected before the field gets its delegate, so no callback can find a null
        // pointer.
        filter.log = &log;
        field = New<UITextField>(CGRectMake(100, 100, 200, 31));
        field->setBorderStyle(UITextBorderStyleRoundedRect);
        // The field gets the address of a fixture member, which keeps its switches and log within
        // reach of each test.
        field->setDelegate(&filter);
        window->addSubview(field);
    }
    void TearDown() override {
        // Focus is given up first, while the field and the window still exist; the base class
        // takes its own things down last.
        field->resignFirstResponder();
        field.reset();
        UIKitTest::TearDown();
    }
    // The Qt widget behind the field. Key and mouse events sent to it travel the way a user's do,
    // where calls such as insertText start at the kit's own methods.
    QLineEdit* editor() { return lineEditOf(field.get()); }
    DigitFilter filter;
    Log log;
    std::shared_ptr<UITextField> field;
};

}  // namespace

TEST_F(TextFieldTest, TypingAtTheCaretAndOverASelectionIsAskedAsARangeAndItsReplacement) {
    // One edit: the text and selection before it, the key typed, the single question expected in
    // the log, and the text afterwards, which equals the start when the delegate refuses.
    struct Case {
        const char* start;
        NSRange selection;
        const char* typed;
        const char* asked;
        const char* result;
    };
    const Case cases[] = {
        {"12345", {5, 0}, "6", "change 5,0 '6'", "123456"},
        {"123456", {6, 0}, "7", "change 6,0 '7'", "123456"},  // the seventh digit is refused
        {"1234", {2, 0}, "9", "change 2,0 '9'", "12934"},     // at the caret, not at the end
        {"12345", {1, 2}, "0", "change 1,2 '0'", "1045"},     // over a selection
        {"12", {2, 0}, "a", "change 2,0 'a'", "12"},          // not a digit
        {"", {0, 0}, "8", "change 0,0 '8'", "8"},
    };
    for (const Case& c : cases) {
        field->setText(c.start);
        field->setSelectedRange(c.selection);
        // Empties the log, so that the comparison below sees only what the key press caused.
        log.take();
        // Each row types one character, hence exactly one question. Over the selection 1,2 of
        // "12345" the "0" replaces "23" in a single change, not a deletion followed by an
        // insertion.
        QTest::keyClicks(editor(), c.typed);
        EXPECT_EQ(log.take(), Lines{c.asked}) << c.start << " + " << c.typed;
        EXPECT_EQ(field->text(), c.result) << c.start << " + " << c.typed;
    }
}

TEST_F(TextFieldTest, DeletingAndPastingGoThroughTheDelegateToo) {
    field->setText("12345");
    field->setSelectedRange({3, 0});
    log.take();
    // Backspace with the caret at 3 is asked as the character before it, range 2,1 with an empty
    // replacement. The caret ends at 2, and the pastes below count on that.
    QTest::keyClick(editor(), Qt::Key_Backspace);
    EXPECT_EQ(log.take(), Lines{"change 2,1 ''"});
    EXPECT_EQ(field->text(), "1245");

    QApplication::clipboard()->setText("ab12");
    // The refused paste must leave the caret alone too: the next one is expected to land at 2
    // again.
    QTest::keySequence(editor(), QKeySequence::Paste);
    EXPECT_EQ(log.take(), Lines{"change 2,0 'ab12'"});
    EXPECT_EQ(field->text(), "1245") << "a paste with letters is refused whole";

    QApplication::clipboard()->setText("77");
    // Exactly at the limit: 4 + 2 = 6 digits are allowed. "77" goes between "12" and "45", and the
    // caret moves from 2 to 4.
    QTest::keySequence(editor(), QKeySequence::Paste);
    EXPECT_EQ(field->text(), "127745");
    EXPECT_EQ(field->selectedRange(), (NSRange{4, 0})) << "the caret follows the pasted text";

    // The same through the keyboard operations of the kit.
    log.take();
    field->setSelectedRange({0, 2});
    // The line break is dropped before the delegate is asked, so the filter sees '99' and not a
    // character it would refuse. Two digits replace two, and the length stays 6.
    field->paste("9\n9");
    EXPECT_EQ(log.take(), Lines{"change 0,2 '99'"});
    EXPECT_EQ(field->text(), "997745");
    // Relies on the caret standing at 2 after the paste: the second 9 goes, and "997745" becomes
    // "97745".
    field->deleteBackward();
    EXPECT_EQ(field->text(), "97745");
}

namespace {

// Sets an integer text itself and refuses the platform's change.
struct IntegerField : UITextFieldDelegate {
    // Builds the text the edit would give, reads it as an integer and sets that. Returning false
    // keeps the platform from applying the same edit again on top. "07" becomes "7", and "7x"
    // stays "7" because atoi stops at the first character that is not a digit.
    bool shouldChangeCharactersInRange(UITextField* field, NSRange range, const std::string& replacement) override {
        const std::string next = platform::NSString::stringByReplacingCharactersInRange(field->text(), range, replacement);
        field->setText(std::to_string(std::atoi(next.c_str())));
        return false;
    }
};

}  // namespace

TEST_F(TextFieldTest, ADelegateThatSetsTheTextItselfKeepsItsText) {
    IntegerField integer;
    field->setDelegate(&integer);
    int changes = 0;
    field->addAction([&](UIControl*, UIEvent*) { ++changes; }, UIControlEventEditingChanged);
    // Setting the text from code is not counted as a change: the count is still expected to be 1
    // after the two key presses below.
    field->setText("0");
    QTest::keyClicks(editor(), "7");
    EXPECT_EQ(field->text(), "7");
    QTest::keyClicks(editor(), "x");
    EXPECT_EQ(field->text(), "7");
    EXPECT_EQ(changes, 1) << "the text the delegate set counts as a change; an unchanged text does not";
    // Two keys, two changes: "7" becomes "70", then "705". This holds only if the caret is at the
    // end after the delegate has set the text; a 0 typed in front would give "07", which is 7
    // again.
    QTest::keyClicks(editor(), "05");
    EXPECT_EQ(field->text(), "705");
    EXPECT_EQ(changes, 3);
}

TEST_F(TextFieldTest, UnicodeRangesCountUtf16Units) {
    // Without a delegate nothing filters the edits; the digit filter would refuse these
    // characters.
    field->setDelegate(nullptr);
    field->setText("上证");
    // The two characters take six bytes in UTF-8 but two UTF-16 units, so location 2 is the end of
    // the text. A range counted in bytes would split the first character.
    field->setSelectedRange({2, 0});
    field->insertText("指数");
    EXPECT_EQ(field->text(), "上证指数");
    EXPECT_EQ(platform::NSString::length(field->text()), 4);
    field->setSelectedRange({1, 1});
    // Inserting an empty string over a selection deletes it: unit 1, the second character, goes
    // and three remain.
    field->insertText("");
    EXPECT_EQ(field->text(), "上指数");
}

TEST_F(TextFieldTest, EditingBeginsAndEndsThroughTheDelegate) {
    filter.allowBegin = false;
    // A refused click must leave no "did begin" behind; the log is first read after the allowed
    // click, and one line is expected in all.
    QTest::mouseClick(editor(), Qt::LeftButton);
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(field->isFirstResponder());
    filter.allowBegin = true;
    QTest::mouseClick(editor(), Qt::LeftButton);
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(log.take(), Lines{"did begin"});
    // Another field taking the focus ends this one's editing.
    auto other = New<UITextField>(CGRectMake(100, 200, 200, 31));
    window->addSubview(other);
    filter.allowEnd = false;
    // The new field can take the focus only once the old one lets go, so a refusal in this field's
    // delegate makes the other field's call return false.
    EXPECT_FALSE(other->becomeFirstResponder()) << "this field refuses to end";
    filter.allowEnd = true;
    EXPECT_TRUE(other->becomeFirstResponder());
    // A single line for two attempts: the refused one did not report an end.
    EXPECT_EQ(log.take(), Lines{"did end"});
    EXPECT_FALSE(field->isEditing());
    // The local field gives the focus back before the test lets go of it.
    other->resignFirstResponder();
}

TEST_F(TextFieldTest, TheReturnKeyAsksTheDelegateAndTheClearButtonEmptiesTheField) {
    // The button depends on both editing and text, so the test sets a text and takes the focus
    // before looking for it.
    field->setClearButtonMode(UITextFieldViewModeWhileEditing);
    field->setText("123");
    int changes = 0, exits = 0;
    field->addAction([&](UIControl*, UIEvent*) { ++changes; }, UIControlEventEditingChanged);
    field->addAction([&](UIControl*, UIEvent*) { ++exits; }, UIControlEventEditingDidEndOnExit);
    ASSERT_TRUE(field->becomeFirstResponder());
    // Drops the "did begin" that taking the focus has logged.
    log.take();
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(log.take(), Lines{"return"});
    EXPECT_EQ(exits, 1);
    // The clear button shows while editing with text.
    UIView* clear = nullptr;
    // The button is found by its place, as a visible subview that starts in the right quarter of
    // the 200 wide field; if several match, the last one is taken. Finding it also shows that the
    // return key did not end editing.
    for (const auto& sub : field->subviews())
        if (!sub->isHidden() && sub->frame().origin.x > 150) clear = sub.get();
    ASSERT_NE(clear, nullptr);
    // A point inside the button, turned into window coordinates for the tap.
    tap(clear->convertPointToView(CGPointMake(9, 9), nullptr));
    // Clearing asks only textFieldShouldClear; a "change" line for the removed range would fail
    // here.
    EXPECT_EQ(log.take(), Lines{"clear"});
    EXPECT_EQ(field->text(), "");
    // Clearing counts as one change by the user, and the return key before it as none.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(clear->isHidden());
}

TEST_F(TextFieldTest, SecureEntryHidesTheTextAndTheKeyboardKindIsOnlyAHint) {
    // The fixture's digit filter would refuse "ab" and hide what is tested here.
    field->setDelegate(nullptr);
    field->setSecureTextEntry(true);
    field->setKeyboardType(UIKeyboardTypeNumberPad);
    QTest::keyClicks(editor(), "ab12");
    EXPECT_EQ(field->text(), "ab12") << "the desktop keyboard is not filtered by the kind";
    EXPECT_EQ(editor()->echoMode(), QLineEdit::Password);
    // The keyboard kind reaches Qt as an input method hint, which does not restrict what a
    // hardware keyboard types.
    EXPECT_TRUE(editor()->inputMethodHints() & Qt::ImhDigitsOnly);
}

TEST_F(TextFieldTest, ChangesArePostedAsNotifications) {
    int posts = 0;
    // The observer is registered under this and removed by the same key. Its closure refers to a
    // local counter, so it has to go before the test returns.
    notificationCenter().addObserver(this, UITextFieldTextDidChangeNotification, [&](const Notification&) { ++posts; });
    field->setDelegate(nullptr);
    QTest::keyClicks(editor(), "42");
    field->setText("by code");  // not a user edit
    notificationCenter().removeObserver(this);
    EXPECT_EQ(posts, 2);
}

// A label over the field that takes no touches, as a placeholder of our own
// is: a click on it, or a tap, still begins editing; a disabled field or a
// delegate that refuses stays as it is.
TEST_F(TextFieldTest, AClickThroughALabelThatTakesNoTouchesBeginsEditing) {
    auto label = New<UILabel>(CGRectMake(0, 0, 120, 31));
    field->addSubview(label);
    // The label has a Qt widget of its own lying over the editor, so a real click arrives there
    // first and has to be passed on to the field.
    QWidget* covering = widgetOf(label.get());
    struct Row {
        const char* name;
        bool enabled;
        bool allowBegin;
        bool byMouse;  // a real click on the label's widget, else a tap through the window
        bool editing;
    };
    const Row rows[] = {
        {"click", true, true, true, true},
        {"tap", true, true, false, true},
        {"click on a disabled field", false, true, true, false},
        {"tap refused by the delegate", true, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Both switches are set in every row, so nothing carries over from the row before.
        field->setEnabled(r.enabled);
        filter.allowBegin = r.allowBegin;
        if (r.byMouse)
            QTest::mouseClick(covering, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        else
            tap(field->convertPointToView(CGPointMake(10, 10), nullptr));
        EXPECT_EQ(field->isFirstResponder(), r.editing);
        EXPECT_EQ(field->isEditing(), r.editing);
        // Each row has to start without focus. The log is emptied after this, since giving up the
        // focus can add a "did end".
        field->resignFirstResponder();
        log.take();
    }
}

TEST_F(TextFieldTest, FocusSendsTheKeyboardNoticesAlongTheWindowsBottom) {
    struct Row {
        const char* name;
        UIInterfaceOrientation orientation;
        std::optional<double> setting;
        const char* frame;  // of the will-show notice
    };
    // Frames are in the window's portrait axes, 768 by 1024. Upright, a height of 264 puts the top
    // at 1024 - 264 = 760; the huge setting is cut to 4096, which gives 1024 - 4096 = -3072.
    // Without a setting the notice is still sent, with a frame of no width.
    const Row rows[] = {
        {"no setting: a desktop keyboard", UIInterfaceOrientationLandscapeLeft, std::nullopt, "0,0 0x1024"},
        {"landscape: its height is the frame's width", UIInterfaceOrientationLandscapeLeft, 352, "0,0 352x1024"},
        {"portrait: along the bottom", UIInterfaceOrientationPortrait, 264, "0,760 768x264"},
        {"past any screen: cut", UIInterfaceOrientationPortrait, 1e9, "0,-3072 768x4096"},
    };
    auto root = std::make_shared<UIViewController>();
    window->setRootViewController(root);
    auto input = New<UITextField>(CGRectMake(10, 10, 200, 30));
    root->view()->addSubview(input);
    std::vector<std::string> notices;
    // The address of the list serves as the key for both observers, and the one removeObserver
    // call below names it.
    notificationCenter().addObserver(&notices, UIKeyboardWillShowNotification, [&](const Notification& n) {
        const auto end = KeyboardEndFrame(n);
        // A missing frame reads "none" and a missing duration -1, so either shows up as a mismatch
        // in the comparison.
        notices.push_back("show " + (end ? testsupport::rectText(*end) : std::string("none")) + " " +
                          std::to_string(KeyboardAnimationDuration(n).value_or(-1)));
    });
    notificationCenter().addObserver(&notices, UIKeyboardWillHideNotification,
                                     [&](const Notification&) { notices.push_back("hide"); });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(window->rotateToInterfaceOrientation(row.orientation));
        SetKeyboardHeight(row.setting);
        // Cleared after the rotation and the new height, so only the notices of gaining and losing
        // focus are compared.
        notices.clear();
        tap(input->convertPointToView(CGPointMake(20, 15), nullptr));
        ASSERT_TRUE(input->isFirstResponder());
        ASSERT_TRUE(input->resignFirstResponder());
        // The duration goes through std::to_string on both sides, which gives the same number of
        // decimals. The comparison also fixes the order: one show, then one hide.
        EXPECT_EQ(notices, (Lines{std::string("show ") + row.frame + " " + std::to_string(kKeyboardAnimationSeconds),
                                  "hide"}));
    }
    notificationCenter().removeObserver(&notices);
    // The height is a setting outside the fixture, so it is put back for the tests that follow.
    SetKeyboardHeight(std::nullopt);
}

// A value wider than its field (a portfolio's name in a read-only field) is
// shown smaller, down to the minimum, only while adjusting is on; a short
// one keeps the field's size.
TEST_F(TextFieldTest, AdjustingShowsAWideTextSmallerDownToTheMinimum) {
    struct Case {
        const char* text;
        bool adjusts;
        double minimum;
        bool smaller;
        bool whole;
    };
    // With glyphs about as wide as the font size, nine at 16 need some 144 of the 120 wide field
    // and fit once shrunk, while four need 64 and keep their size. Twenty-seven need over 300 even
    // at 12, so that text stops at the minimum and is still cut.
    const Case cases[] = {
        {"中华稳健单基金组合", true, 10, true, true},
        {"稳健组合", true, 10, false, true},
        {"中华稳健单基金组合", false, 10, false, false},
        {"中华稳健单基金组合中华稳健单基金组合中华稳健单基金组合", true, 12, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new field for each case, so a size shrunk for one text cannot affect the next.
        auto shown = New<UITextField>(CGRectMake(100, 200, 120, 31));
        shown->setFont(platform::UIFont::systemFontOfSize(16));
        shown->setAdjustsFontSizeToFitWidth(c.adjusts);
        shown->setMinimumFontSize(c.minimum);
        window->addSubview(shown);
        shown->setText(c.text);
        QLineEdit* edit = lineEditOf(shown.get());
        ASSERT_NE(edit, nullptr);
        // A Qt font is sized in points or in pixels, and the getter for the other unit returns -1;
        // the positive one is used.
        const double size = edit->font().pointSizeF() > 0 ? edit->font().pointSizeF() : edit->font().pixelSize();
        EXPECT_EQ(size < 16, c.smaller) << size;
        // A shrunk font may not go below the minimum, and one that is not shrunk may not fall
        // below the 16 that was set.
        EXPECT_GE(size, c.smaller ? c.minimum : 16);
        const int wide = QFontMetrics(edit->font()).horizontalAdvance(QString::fromUtf8(c.text));
        // Measured with the font the editor really has, keeping 4 pixels of its width free, so the
        // check does not rest on the field's own arithmetic.
        EXPECT_EQ(wide <= edit->width() - 4, c.whole) << wide << " in " << edit->width();
        shown->removeFromSuperview();
    }
}
