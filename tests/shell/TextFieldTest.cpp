// The form text fields: the numeric filter of every text type (typing at
// the caret, pasting, replacing a selection, the maximum length), the
// owner's reports, the checks of typed text, and the placeholder label and
// clear button of the base field.
#include "platform/ui/QtViews.h"
#include "shell/QMBUIBaseTextField.h"
#include "support/TestSupport.h"
#include "../ui/UITestSupport.h"

#include <QString>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The screen that owns the field: passes the range question to the filter
// and records what the field reports.
class Owner : public platform::UITextFieldDelegate, public QMBNumTextFieldOwner {
public:
    // The filter is run through the delegate, as a screen would run it. The cast is unchecked, so
    // this owner may be the delegate of a QMBUINumTextField only; makeField sees to that.
    bool shouldChangeCharactersInRange(platform::UITextField* field, platform::NSRange range,
                                       const std::string& replacement) override {
        return static_cast<QMBUINumTextField*>(field)->textFieldshouldChangeCharactersInRange(range, replacement);
    }
    // Keeps the bare numbers in the order they arrive and ignores the field, since one owner
    // serves every field of a test. In the table below a 0 goes with a text that stands at its
    // maximum length.
    void DealInputData(platform::UITextField*, int nType) override { reports.push_back(nType); }
    std::vector<int> reports;
};

// Holds the one owner shared by the fields of a test. The fields get its address, so a test that
// makes several has to clear the reports between them.
class TextFieldTest : public uitest::UIKitTest {
protected:
    // The defaults switch the limits off: INT32_MAX leaves the length open and -1 the decimal
    // places. Type and limits are set before the caller puts in any text, so the filter already
    // knows them at the first edit.
    std::shared_ptr<QMBUINumTextField> makeField(int type, int length = INT32_MAX, int decimals = -1) {
        auto field = platform::New<QMBUINumTextField>(CGRectMake(100, 100, 200, 30));
        field->textType = type;
        field->numOfLength = length;
        field->textDecimal = decimals;
        field->setDelegate(&owner);
        window->addSubview(field);
        return field;
    }
    Owner owner;
};

// One edit of a table: the field's text and selection before, what the
// user does, and what the field shows after.
enum class Act { Type, Paste, Delete };
// A negative selection location stands for the caret at the end of the text; otherwise the range
// is used as it is, so {2, 0} is a caret after two characters and {1, 2} covers the second and
// third. The reports are those of the whole row, an empty list meaning that the owner must hear
// nothing.
struct Edit {
    const char* what;
    int type;
    int length;
    int decimals;
    const char* before;
    platform::NSRange selection;
    Act act;
    const char* input;
    const char* after;
    std::vector<int> reports;
};

}  // namespace

// Runs each row on a field of its own, so no row depends on the one before. A paste is cut where
// typing is refused: with a limit of 6, pasting "67" after "12345" takes the 6 and drops the 7,
// while typing 7 after "123456" changes nothing. Both leave a full field and report 0.
TEST_F(TextFieldTest, TheFilterOfEachTextType) {
    // The same value as the default length of makeField, so these rows test the characters alone.
    const int kNone = INT32_MAX;
    // The location -1 is only a mark: the loop replaces it with the length of the row's text
    // before it reaches the field.
    const platform::NSRange end{-1, 0};  // the caret at the end
    // Type 3 is bounded by value as well as length: "214748364" takes a 7 to make 2147483647, the
    // largest 32-bit integer, and refuses an 8. Its paste cut to four characters reports nothing,
    // unlike the same cut for types 2 and 7.
    const Edit edits[] = {
        // type 0: anything, within the length
        {"0 takes letters", 0, kNone, -1, "ab", end, Act::Type, "中", "ab中", {}},
        {"0 at the limit by typing", 0, 3, -1, "ab", end, Act::Type, "c", "abc", {0}},
        {"0 full: refused", 0, 3, -1, "abc", end, Act::Type, "d", "abc", {0}},
        // type 1: digits and letters
        {"1 letters and digits", 1, kNone, -1, "a", end, Act::Type, "Z9", "aZ9", {}},
        {"1 no punctuation", 1, kNone, -1, "a", end, Act::Type, "-", "a", {}},
        // type 2: digits only
        {"2 digits", 2, 6, -1, "1234", end, Act::Type, "5", "12345", {}},
        {"2 reaching six", 2, 6, -1, "12345", end, Act::Type, "6", "123456", {0}},
        {"2 beyond six", 2, 6, -1, "123456", end, Act::Type, "7", "123456", {0}},
        {"2 a paste is cut to the limit", 2, 6, -1, "12345", end, Act::Paste, "67", "123456", {0}},
        {"2 a long paste into an empty field", 2, 4, -1, "", end, Act::Paste, "987654", "9876", {0}},
        {"2 a paste at the caret", 2, 6, -1, "1245", {2, 0}, Act::Paste, "3", "12345", {}},
        {"2 no minus", 2, kNone, -1, "1", end, Act::Type, "-", "1", {}},
        {"2 no letters in a paste", 2, kNone, -1, "1", end, Act::Paste, "2a", "1", {}},
        {"2 replacing a selection", 2, 6, -1, "123456", {1, 2}, Act::Type, "9", "123456", {0}},
        // type 3: integers
        {"3 leading zero dropped", 3, kNone, -1, "0", end, Act::Type, "7", "7", {}},
        {"3 typed in the middle", 3, kNone, -1, "19", {1, 0}, Act::Type, "0", "109", {}},
        {"3 the largest", 3, kNone, -1, "214748364", end, Act::Type, "7", "2147483647", {}},
        {"3 beyond 32 bits refused", 3, kNone, -1, "214748364", end, Act::Type, "8", "214748364", {}},
        {"3 a huge paste refused", 3, kNone, -1, "", end, Act::Paste, "99999999999999999999", "", {}},
        {"3 a paste cut to the limit", 3, 4, -1, "12", end, Act::Paste, "345", "1234", {}},
        // types 4 and 5: decimals
        {"4 second place", 4, kNone, 2, "1.2", end, Act::Type, "3", "1.23", {}},
        {"4 third place refused", 4, kNone, 2, "1.23", end, Act::Type, "4", "1.23", {}},
        {"4 the point shows as typed", 4, kNone, 2, "12", end, Act::Type, ".", "12.", {}},
        {"4 leading zero dropped", 4, kNone, 2, "0", end, Act::Type, "1", "1", {}},
        {"4 a second point refused", 4, kNone, 2, "1.2", end, Act::Type, ".", "1.2", {}},
        {"5 no place limit", 5, kNone, -1, "3.1415", end, Act::Type, "9", "3.14159", {}},
        {"5 no letters", 5, kNone, -1, "3", end, Act::Type, "e", "3", {}},
        // types 6 and 7: codes in one case
        {"6 upper case at the caret", 6, 5, -1, "AB", {0, 0}, Act::Type, "a", "AAB", {}},
        {"6 upper case at the end", 6, 5, -1, "AB", end, Act::Type, "c", "ABC", {}},
        {"6 reaching the limit", 6, 3, -1, "AB", end, Act::Type, "x", "ABX", {0}},
        {"6 no punctuation", 6, 5, -1, "AB", end, Act::Type, "-", "AB", {}},
        {"7 lower case", 7, 5, -1, "ab", {1, 0}, Act::Type, "Q", "aqb", {}},
        {"7 a paste cut to the limit", 7, 4, -1, "ab", end, Act::Paste, "XYZ", "abxy", {0}},
        // any other type
        {"9 with a limit", 9, 2, -1, "a", end, Act::Type, "b", "ab", {0}},
        {"9 a negative limit takes anything", 9, -1, -1, "abc", end, Act::Paste, "def", "abcdef", {}},
        // deleting is always accepted
        {"2 deleting", 2, 6, -1, "123", end, Act::Delete, "", "12", {}},
        {"4 deleting", 4, kNone, 2, "1.2", end, Act::Delete, "", "1.", {}},
        {"6 deleting a full field", 6, 2, -1, "AB", end, Act::Delete, "", "A", {}},
    };
    // The checks in the loop are EXPECTs, so a failing row is named by its trace and the remaining
    // rows still run.
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        // Cleared before the starting text is set, so a report caused by setText would count
        // against the row too. The row that deletes from a full "AB" relies on this: it expects no
        // report at all.
        owner.reports.clear();
        auto field = makeField(e.type, e.length, e.decimals);
        field->setText(e.before);
        // QString counts UTF-16 units where std::string counts bytes: "中" would be one unit but
        // three bytes. The starting texts here are plain ASCII, for which both agree, but a row
        // starting with Chinese text needs the units.
        const int endOfText = static_cast<int>(QString::fromStdString(e.before).size());
        // The selection comes after the text, because a range only has meaning within the text it
        // selects from.
        field->setSelectedRange(e.selection.location < 0 ? platform::NSMakeRange(endOfText, 0) : e.selection);
        switch (e.act) {
        case Act::Type: field->insertText(e.input); break;
        case Act::Paste: field->paste(e.input); break;
        // With the caret at the end this takes the last character, "123" becoming "12". The row's
        // input is not used.
        case Act::Delete: field->deleteBackward(); break;
        }
        EXPECT_EQ(field->text(), e.after);
        EXPECT_EQ(owner.reports, e.reports);
        // The window holds on to its subviews, so without this the fields of all rows would pile
        // up on the same frame.
        field->removeFromSuperview();
    }
}

// Guards the caret when the field changes the case of what is typed. From position 1 the two
// letters move it to 3. Were it to land at the end after the first letter, the second would follow
// the B and give "AXBY".
TEST_F(TextFieldTest, TypedCodesGoInAtTheCaretAndTheCaretFollows) {
    auto field = makeField(6, 10);
    field->setText("AB");
    field->setSelectedRange(platform::NSMakeRange(1, 0));
    field->insertText("x");
    field->insertText("y");
    EXPECT_EQ(field->text(), "AXYB");
    EXPECT_EQ(field->selectedRange(), platform::NSMakeRange(3, 0));
}

// Typing must update the number along with the text. The value can be empty, so it is asserted
// before it is dereferenced.
TEST_F(TextFieldTest, IntegersAndDecimalsKeepTheTypedNumber) {
    auto integer = makeField(3);
    integer->setText("0");
    integer->insertText("7");
    ASSERT_TRUE(integer->value);
    EXPECT_EQ(*integer->value, 7);
    // Two places are allowed, so the 5 after "1.2" is accepted and the number becomes 1.25.
    auto decimal = makeField(4, INT32_MAX, 2);
    decimal->setText("1.2");
    decimal->insertText("5");
    ASSERT_TRUE(decimal->value);
    EXPECT_DOUBLE_EQ(*decimal->value, 1.25);
    EXPECT_EQ(decimal->preString, "1.2") << "the text before the field set it";
    // Clearing has to reset all three together: a number or previous string left behind would no
    // longer match the empty text.
    decimal->clearShowData();
    EXPECT_FALSE(decimal->value);
    EXPECT_EQ(decimal->text(), "");
    EXPECT_EQ(decimal->preString, "");
}

// The hook runs once for each real change: 42, 1.5, the empty value and "abc" make four, while
// repeating 42 or "abc" adds nothing.
TEST_F(TextFieldTest, NewValuesAndStringsSetTheTextAndRunTheHook) {
    // Overrides the hook only to count its calls; the field needs neither a delegate nor a window
    // for these setters.
    struct Counting : QMBUINumTextField {
        int changes = 0;
        void didChangeValue() override { ++changes; }
    };
    auto field = platform::New<Counting>(CGRectMake(0, 0, 100, 30));
    field->setNewIntValue(42);
    EXPECT_EQ(field->text(), "42");
    EXPECT_EQ(field->changes, 1);
    field->setNewIntValue(42);
    EXPECT_EQ(field->changes, 1) << "the number held already";
    field->setNewFloatValue(1.5);
    EXPECT_EQ(field->text(), "1.5");
    // An empty value shows as an empty text and counts as a change, the third after 42 and 1.5.
    field->setNewValue(std::nullopt);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(field->changes, 3);
    field->setNewString("abc");
    // The other string setter is given the string already held, so the count stays at the 4
    // reached by the line before.
    field->setNewStringValue("abc");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(field->changes, 4);
}

TEST_F(TextFieldTest, ChecksOfTypedText) {
    // One expected answer per check. The last four differ in what they let through: digits refuses
    // a minus and digitsMinusFree accepts one in front, so "-12" separates them; floatFree accepts
    // a point and floatPointUsed refuses it, so "1.5" separates those. "1-2-" fails them all, as
    // does the empty text.
    struct Case {
        const char* text;
        bool digitChar, lower, upper, digits, digitsMinusFree, floatFree, floatPointUsed;
    };
    const Case cases[] = {
        {"123", true, true, true, true, true, true, true},
        {"aB3", true, false, false, false, false, false, false},
        {"ab3", true, true, false, false, false, false, false},
        {"AB3", true, false, true, false, false, false, false},
        {"-12", false, false, false, false, true, true, true},
        {"1-2-", false, false, false, false, false, false, false},
        {"1.5", false, false, false, false, false, true, false},
        {"-1.5", false, false, false, false, false, true, false},
        {"", false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QMBUINumTextField::IsDigtalChar(c.text, false), c.digitChar);
        EXPECT_EQ(QMBUINumTextField::IsDigtalCharLow(c.text, false), c.lower);
        EXPECT_EQ(QMBUINumTextField::IsDigtalCharUpp(c.text, false), c.upper);
        EXPECT_EQ(QMBUINumTextField::IsDigtal(c.text, true), c.digits);
        EXPECT_EQ(QMBUINumTextField::IsDigtal(c.text, false), c.digitsMinusFree);
        EXPECT_EQ(QMBUINumTextField::IsFloat(c.text, false, false), c.floatFree);
        EXPECT_EQ(QMBUINumTextField::IsFloat(c.text, false, true), c.floatPointUsed);
    }
    // A null text is answered with false.
    EXPECT_FALSE(QMBUINumTextField::IsDigtal(nullptr, false));
    const std::string withPoint = "12.5.1";
    // The index is that of the first point, counted from 0: 2 in "12.5.1". A text without a point
    // and a null pointer both give -1.
    EXPECT_EQ(QMBUINumTextField::GetDecimalIndex(&withPoint), 2);
    const std::string without = "125";
    EXPECT_EQ(QMBUINumTextField::GetDecimalIndex(&without), -1);
    EXPECT_EQ(QMBUINumTextField::GetDecimalIndex(nullptr), -1);
}

// Follows one field through a series of states, so the order of the steps matters: each
// expectation builds on the text, the enabled state and the side widths left by the steps before.
TEST_F(TextFieldTest, ThePlaceholderLabelAndTheClearButtonFollowTheText) {
    auto field = platform::New<QMBUIBaseTextField>(CGRectMake(10, 10, 200, 30));
    window->addSubview(field);
    EXPECT_EQ(field->numOfLength, INT32_MAX);
    EXPECT_EQ(field->haveRight, 20);
    ASSERT_TRUE(field->m_lblPlaceHolder);
    EXPECT_EQ(field->m_lblPlaceHolder->tag(), -1);
    // The label leaves room for the right side: 200 wide less haveRight of 20 gives 180, which is
    // also where the clear button starts.
    EXPECT_EQ(field->m_lblPlaceHolder->frame(), CGRectMake(0, 0, 180, 30));
    field->setPlaceholder("请输入");
    // The text goes to the label, and the field's own placeholder stays empty.
    EXPECT_EQ(field->placeholder(), "");
    EXPECT_EQ(field->m_lblPlaceHolder->text(), "请输入");
    EXPECT_FALSE(field->m_lblPlaceHolder->isHidden());
    // The right view is handed out as a plain view, so the cast also checks that it is a button.
    // The pointer is kept for the later steps and does not own the button.
    auto* clear = dynamic_cast<platform::UIButton*>(field->rightView());
    ASSERT_TRUE(clear);
    EXPECT_TRUE(clear->isHidden()) << "nothing to clear";
    EXPECT_EQ(clear->frame(), CGRectMake(180, 0, 20, 30));

    field->setText("abc");
    EXPECT_TRUE(field->m_lblPlaceHolder->isHidden());
    EXPECT_FALSE(clear->isHidden());
    EXPECT_FALSE(field->IsHiddenRight());
    // The clear button empties the field through setText.
    clear->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->m_lblPlaceHolder->isHidden());
    EXPECT_TRUE(clear->isHidden());

    // Typing shows and hides them too.
    field->becomeFirstResponder();
    field->insertText("x");
    EXPECT_TRUE(field->m_lblPlaceHolder->isHidden());
    EXPECT_FALSE(clear->isHidden());
    // The text "x" is still there, so it is the disabling alone that hides the right side.
    field->setEnabled(false);
    EXPECT_TRUE(field->IsHiddenRight());

    // The asked width of 5 comes out as 20, in haveLeft and in the frame of the left view alike.
    field->setHaveLeft(5);
    ASSERT_TRUE(field->leftView());
    EXPECT_EQ(field->haveLeft, 20);
    EXPECT_EQ(field->leftView()->frame(), CGRectMake(0, 0, 20, 30));
    // A negative width is taken as 0, which leaves no room for a right view.
    field->setHaveRight(-3);
    EXPECT_EQ(field->haveRight, 0);
    EXPECT_TRUE(field->IsHiddenRight());

    field->setPlaceholderColor(0xFF0000);
    field->setPlaceholderAlignment(0);
    EXPECT_EQ(field->m_lblPlaceHolder->textAlignment(), platform::UITextAlignment::Left);
    // The state switches the border both ways, so setting it back to false must remove the rounded
    // one again.
    field->SetBackgroundState(true);
    EXPECT_EQ(field->borderStyle(), platform::UITextBorderStyleRoundedRect);
    field->SetBackgroundState(false);
    EXPECT_EQ(field->borderStyle(), platform::UITextBorderStyleNone);
}
