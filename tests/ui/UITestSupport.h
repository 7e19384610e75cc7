#pragma once
// Shared set-up of the UI kit tests: a virtual run loop, a visible
// 1024 x 768 key window, and helpers that touch it.
#include "platform/ui/QtViews.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

class UIKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UIAnimationService::shared().reset();
        // A view of a test without this loop may still wait for its pass.
        platform::UIView::layoutPendingViews();
        window = platform::New<platform::UIWindow>(CGRectMake(0, 0, 1024, 768));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        platform::UIAnimationService::shared().reset();
        platform::UIApplication::sharedApplication().resetForTesting();
        platform::UIImage::clearFakeImages();
        platform::ScreenWidget::shared().setPortrait(false);
        loop->runPending();
    }

    // One finger, down and up at the point.
    void tap(CGPoint p, int tapCount = 1, int id = 1) {
        window->sendTouch(id, platform::UITouchPhaseBegan, p, tapCount);
        window->sendTouch(id, platform::UITouchPhaseEnded, p, tapCount);
    }
    // One finger moved from a to b in steps, each step a little later.
    void drag(CGPoint a, CGPoint b, int steps = 10, double stepSeconds = 0.01, bool lift = true, int id = 1) {
        window->sendTouch(id, platform::UITouchPhaseBegan, a);
        for (int i = 1; i <= steps; ++i) {
            loop->advance(stepSeconds);
            const CGPoint p = CGPointMake(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
            window->sendTouch(id, platform::UITouchPhaseMoved, p);
        }
        if (lift) window->sendTouch(id, platform::UITouchPhaseEnded, b);
    }
    // The mouse pressed at a, moved to b in steps, each a little later, and
    // released there; Qt gives every event to the widget pressed, as on screen.
    void mouseDrag(CGPoint a, CGPoint b, int steps = 10, double stepSeconds = 0.01) {
        QWidget* surface = platform::widgetOf(window.get());
        auto at = [](double x, double y) { return QPoint(qRound(x), qRound(y)); };
        QWidget* pressed = surface->childAt(at(a.x, a.y));
        if (!pressed) pressed = surface;
        QTest::mousePress(pressed, Qt::LeftButton, Qt::NoModifier, pressed->mapFrom(surface, at(a.x, a.y)));
        for (int i = 1; i <= steps; ++i) {
            loop->advance(stepSeconds);
            const QPoint p = at(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
            QTest::mouseMove(pressed, pressed->mapFrom(surface, p));
        }
        QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier, pressed->mapFrom(surface, at(b.x, b.y)));
    }
    void finishAnimations() { platform::UIAnimationService::shared().finishAll(); }

    testsupport::ScopedVirtualRunLoop loop;
    std::shared_ptr<platform::UIWindow> window;
};

// The labels under the root that a user sees without their whole text: a
// line truncated, or the text wider at the size it is drawn in than the
// label. Each as "text" shown as "lines" at its window rectangle; labels
// hidden, empty or outside what their superviews show are passed over.
inline void collectCutLabels(const platform::UIView* view, CGRect shown, std::vector<std::string>& out) {
    if (view->isHidden()) return;
    shown = CGRectIntersection(shown, view->convertRectToView(view->bounds(), nullptr));
    if (CGRectIsEmpty(shown)) return;
    if (const auto* label = dynamic_cast<const platform::UILabel*>(view); label && !label->text().empty()) {
        const std::vector<std::string> lines = label->displayedLines();
        std::string joined;
        for (const std::string& line : lines) joined += line;
        std::string whole = label->text();
        if (label->numberOfLines() != 1)
            for (char& c : whole)
                if (c == '\n') c = ' ';
        double needed = 0;
        if (label->numberOfLines() == 1) {
            platform::TextStyle style;
            style.font = label->font().fontWithSize(label->fittedFontSize());
            needed = platform::measureText(label->text(), style, 0).width;
        }
        const CGRect r = label->convertRectToView(label->bounds(), nullptr);
        if (joined != whole || needed > r.size.width)
            out.push_back("\"" + label->text() + "\" shown as \"" + joined + "\" at " + testsupport::rectText(r) +
                          " (needs " + std::to_string(static_cast<int>(needed)) + ")");
    }
    for (const auto& sub : view->subviews()) collectCutLabels(sub.get(), shown, out);
}
inline std::vector<std::string> cutLabels(const platform::UIView* root) {
    std::vector<std::string> out;
    collectCutLabels(root, root->convertRectToView(root->bounds(), nullptr), out);
    return out;
}

// Whether the last glyph drawn in the area in that ink stands at least a
// third as tall as all the text there: a figure or a character, not the
// low dots of a "…".
inline bool endsInFullGlyph(const QImage& picture, CGRect area, QColor ink, int tolerance = 16) {
    constexpr double kLastColumns = 3;
    const CGRect all = testsupport::boundsLike(picture, area, ink, tolerance);
    if (CGRectIsEmpty(all)) return false;
    const CGRect band = CGRectMake(CGRectGetMaxX(all) - kLastColumns, all.origin.y, kLastColumns, all.size.height);
    const CGRect last = testsupport::boundsLike(picture, band, ink, tolerance);
    return last.size.height * 3 >= all.size.height;
}

// Collects what callbacks said, in order.
struct Log {
    std::vector<std::string> lines;
    void add(const std::string& line) { lines.push_back(line); }
    std::vector<std::string> take() {
        auto out = std::move(lines);
        lines.clear();
        return out;
    }
};

}  // namespace uitest
