#pragma once
// What the fund UI tests do through the window: find the open drop-down
// list, tap a view's centre, type into a number field, press a toolbar
// button by its title.
#include "../ui/UITestSupport.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/VQUIDropPickerView.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace fundtest {

// The open drop-down list under view, or none.
inline VQUIDropPickerView* openList(platform::UIView* view) {
    if (auto* list = dynamic_cast<VQUIDropPickerView*>(view)) return list;
    for (const auto& sub : view->subviews())
        if (VQUIDropPickerView* found = openList(sub.get())) return found;
    return nullptr;
}

class FundUiTest : public uitest::UIKitTest {
protected:
    CGPoint centreOf(const platform::UIView* view) {
        return view->convertPointToView(CGPointMake(view->bounds().size.width / 2, view->bounds().size.height / 2),
                                        nullptr);
    }
    // The field emptied with Backspace, then keys typed into it.
    void type(QMBUINumTextField* field, const char* keys) {
        tap(centreOf(field));
        QLineEdit* editor = platform::lineEditOf(field);
        while (!field->text().empty()) QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, keys);
    }
    void press(platform::UIToolbar* bar, const std::string& title) {
        for (const auto& item : bar->items())
            if (auto* button = dynamic_cast<QMBBarButtonItem*>(item.get()); button && button->GetTitleString() == title)
                return tap(centreOf(button->customView().get()));
        ADD_FAILURE() << "no button " << title;
    }
};

}  // namespace fundtest
