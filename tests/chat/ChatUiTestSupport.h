#pragma once
// What the chat screens' tests share: the chat engine's test state (a fresh
// engine, replies offered to the information dispatcher) with a visible
// 1024 x 768 window, taps through it and keys typed into a text view.
#include "ChatTestSupport.h"
#include "platform/Paths.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace platform {
QPlainTextEdit* plainTextEditOf(UITextView* view);
}

namespace chattest {

inline CGPoint centreInWindow(const platform::UIView* view) {
    return view->convertPointToView(CGPointMake(view->bounds().size.width / 2, view->bounds().size.height / 2),
                                    nullptr);
}

// A finger down and up at the point of the window.
inline void tapIn(platform::UIWindow& window, CGPoint p) {
    window.sendTouch(1, platform::UITouchPhaseBegan, p);
    window.sendTouch(1, platform::UITouchPhaseEnded, p);
}

// Keys into the view as a keyboard types them; "\n" is the Return key.
inline void typeInto(platform::UITextView* view, const std::string& text) {
    QPlainTextEdit* editor = platform::plainTextEditOf(view);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    std::string run;
    auto flush = [&] {
        if (!run.empty()) QTest::keyClicks(editor, QString::fromStdString(run));
        run.clear();
    };
    for (const char c : text) {
        if (c == '\n') {
            flush();
            QTest::keyClick(editor, Qt::Key_Return);
        } else {
            run += c;
        }
    }
    flush();
}

class ChatUiTestBase : public ChatEngineTestBase {
protected:
    void SetUp() override {
        ChatEngineTestBase::SetUp();
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        window.reset();
        platform::ScreenWidget::shared().setPortrait(false);
        ChatEngineTestBase::TearDown();
    }
    static CGPoint centreOf(const platform::UIView* view) { return centreInWindow(view); }
    void tap(CGPoint p) { tapIn(*window, p); }
    void tap(const platform::UIView* view) { tap(centreOf(view)); }
    void type(platform::UITextView* view, const std::string& text) { typeInto(view, text); }
    // Copies shipped bundle files into the test's own bundle folder.
    static void shipToBundle(std::initializer_list<const char*> names) {
        for (const char* name : names)
            testsupport::writeFile(platform::Paths::bundle() + "/" + name,
                                   testsupport::readFile(testsupport::fixturePath(std::string("../../bundle/") + name)));
    }
    std::shared_ptr<platform::UIWindow> window;
};

}  // namespace chattest
