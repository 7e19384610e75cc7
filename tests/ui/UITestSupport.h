#pragma once
// Shared set-up of the UI kit tests: a virtual run loop, a visible
// 1024 x 768 key window, and helpers that touch it.
#include "platform/graphics/DrawnText.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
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

// What a user sees wrong under the root: labels without their whole text,
// texts the views draw themselves (charts, quote strips, drawn title items,
// the map) cut, covered or too small to read, and views drawn over another
// view's edge.
//
// A label is cut when a line is truncated or its text is wider, at the size
// it is drawn in, than the label; reported as "text" shown as "lines" at its
// window rectangle. Labels hidden, empty or outside what their superviews
// show are passed over; the content of a scroll view counts as shown, as the
// user scrolls it into view (also that of a pane that follows one, as a
// grid's header row and frozen column do).
//
// A drawn text is read from a fresh paint of the root (DrawnText.h). It is
// cut when its glyphs run past what its view and superviews show or past the
// clip it was drawn under, or when less of it was drawn than asked (lines
// that fell off the box); covered when a later text, picture or fill of its
// own view lies over its glyphs, unless the view draws the text again on
// top (a strip drawn twice) or the later text is part of it drawn again in
// its place (another colour); unreadable when drawn smaller than
// kSmallestReadablePixels. Texts wholly out of sight are passed over.
//
// A view is covered when something drawn after it, outside it in the tree,
// paints over what it paints: over a label's or a drawn text's glyphs at
// all, over any other view unless all it paints lies inside the view (a
// field's text on its row's panel does; a pane that runs over the panel's
// edge does not). A label or drawn text wholly behind a later panel (an
// open map over its page) is not shown at all, and a copy drawing the same
// text in the same place (stacked title items) hides nothing. Reported as
// "view at rectangle under view at rectangle", for the deepest view hidden.

// Fonts below this many pixels are not read at the window's size.
inline constexpr double kSmallestReadablePixels = 9;
// Overlaps smaller than this (square pixels), or covers this thin, are a
// glyph's soft edge or a hairline, not text hidden.
inline constexpr double kHiddenArea = 4;
inline constexpr double kHairline = 2;
// Rounding of glyph rectangles to whole pixels.
inline constexpr double kInkSlack = 1.0;

// A drawn text or cover with its rectangles in window coordinates.
struct ShownDrawing {
    platform::DrawnText drawn;
    CGRect rect;
    CGRect room;
};

inline std::vector<ShownDrawing> drawingsOf(const platform::UIView* view, const platform::DrawnTextRecording& drawn) {
    std::vector<ShownDrawing> out;
    if (dynamic_cast<const platform::UILabel*>(view)) return out;  // labels have their own check
    const CGPoint o = view->convertPointToView(view->bounds().origin, nullptr);
    for (const platform::DrawnText& d : drawn.entriesOf(view))
        out.push_back({d, CGRectOffset(d.rect, o.x, o.y), CGRectOffset(d.room, o.x, o.y)});
    return out;
}

// The text without blanks and line ends: wrapping may drop or move them.
inline std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') out += c;
    return out;
}

inline bool insideWithSlack(CGRect outer, CGRect inner) {
    return CGRectGetMinX(inner) >= CGRectGetMinX(outer) - kInkSlack &&
           CGRectGetMinY(inner) >= CGRectGetMinY(outer) - kInkSlack &&
           CGRectGetMaxX(inner) <= CGRectGetMaxX(outer) + kInkSlack &&
           CGRectGetMaxY(inner) <= CGRectGetMaxY(outer) + kInkSlack;
}

inline double areaOf(CGRect r) { return CGRectIsEmpty(r) ? 0 : r.size.width * r.size.height; }

inline void collectCutTexts(const platform::UIView* view, CGRect shown, const platform::DrawnTextRecording& drawn,
                            std::vector<std::string>& out) {
    const std::vector<ShownDrawing> all = drawingsOf(view, drawn);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ShownDrawing& t = all[i];
        if (t.drawn.kind != platform::DrawnText::Kind::Text || squeezed(t.drawn.text).empty()) continue;
        if (CGRectIsEmpty(CGRectIntersection(t.rect, shown))) continue;
        const std::string what = "\"" + t.drawn.text + "\" drawn at " + testsupport::rectText(CGRectIntegral(t.rect));
        const CGRect room = t.drawn.roomLimited ? CGRectIntersection(t.room, shown) : shown;
        if (squeezed(t.drawn.shown) != squeezed(t.drawn.text))
            out.push_back(what + " shown as \"" + t.drawn.shown + "\"");
        else if (!insideWithSlack(room, t.rect))
            out.push_back(what + " cut to " + testsupport::rectText(CGRectIntegral(room)));
        if (t.drawn.pixelSize < kSmallestReadablePixels)
            out.push_back(what + " " + std::to_string(static_cast<int>(t.drawn.pixelSize)) + " pixels high");
        const auto sameText = [&](const ShownDrawing& d) {
            return d.drawn.kind == platform::DrawnText::Kind::Text && d.drawn.text == t.drawn.text &&
                   CGRectEqualToRect(d.rect, t.rect);
        };
        for (std::size_t k = i + 1; k < all.size(); ++k) {
            const ShownDrawing& over = all[k];
            const bool text = over.drawn.kind == platform::DrawnText::Kind::Text;
            if (sameText(over)) continue;
            // Part of the text drawn again in its place, in another colour.
            if (text && t.drawn.text.find(over.drawn.text) != std::string::npos && insideWithSlack(t.rect, over.rect))
                continue;
            if (!text && (over.rect.size.width <= kHairline || over.rect.size.height <= kHairline)) continue;
            if (areaOf(CGRectIntersection(t.rect, over.rect)) <= kHiddenArea) continue;
            // Drawn again on top later in the same paint, as a strip drawn twice is.
            if (std::any_of(all.begin() + static_cast<std::ptrdiff_t>(k) + 1, all.end(), sameText)) continue;
            out.push_back(what + " under " + (text ? "\"" + over.drawn.text + "\"" : std::string("a picture")) +
                          " drawn at " + testsupport::rectText(CGRectIntegral(over.rect)));
            break;
        }
    }
}

// A scroll view the user scrolls, or a pane that follows one (a grid's
// header row and frozen column) with more content than room.
inline bool scrollsItsContent(const platform::UIScrollView* scroll) {
    const CGSize content = scroll->contentSize();
    const CGSize room = scroll->bounds().size;
    return scroll->isScrollEnabled() || content.width > room.width || content.height > room.height;
}

inline void collectCutLabels(const platform::UIView* view, CGRect shown, std::vector<std::string>& out,
                             const platform::DrawnTextRecording* drawn = nullptr) {
    if (view->isHidden()) return;
    shown = CGRectIntersection(shown, view->convertRectToView(view->bounds(), nullptr));
    if (CGRectIsEmpty(shown)) return;
    if (drawn) collectCutTexts(view, shown, *drawn, out);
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
    if (const auto* scroll = dynamic_cast<const platform::UIScrollView*>(view); scroll && scrollsItsContent(scroll)) {
        const CGSize content = scroll->contentSize();
        shown = CGRectUnion(shown, scroll->convertRectToView(CGRectMake(0, 0, content.width, content.height), nullptr));
    }
    for (const auto& sub : view->subviews()) collectCutLabels(sub.get(), shown, out, drawn);
}

// The window rectangle of the view that it and its superviews show.
inline CGRect shownRect(const platform::UIView* view) {
    CGRect r = view->convertRectToView(view->bounds(), nullptr);
    for (const platform::UIView* up = view->superview(); up; up = up->superview())
        r = CGRectIntersection(r, up->convertRectToView(up->bounds(), nullptr));
    return r;
}

inline bool drawsAnything(const platform::UIView* view) { return !view->isHidden() && view->alpha() >= 0.01; }

// Fainter than this, a pixel is the soft edge of a glyph or a corner.
inline constexpr int kFaintInk = 16;

// What the view and its subviews paint alone, over nothing: transparent
// where they leave the pixels below.
inline QImage inkOf(const platform::UIView* view) {
    QWidget* widget = platform::widgetOf(view);
    if (!widget || widget->size().isEmpty()) return {};
    QImage ink(widget->size(), QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    widget->render(&ink, QPoint(), QRegion(), QWidget::DrawChildren);
    return ink;
}

// The window rectangle around what the view paints in the area.
inline CGRect inkBounds(const platform::UIView* view, const QImage& ink, CGRect area) {
    const CGPoint o = view->convertPointToView(view->bounds().origin, nullptr);
    const int x0 = static_cast<int>(std::floor(area.origin.x)), x1 = static_cast<int>(std::ceil(CGRectGetMaxX(area)));
    const int y0 = static_cast<int>(std::floor(area.origin.y)), y1 = static_cast<int>(std::ceil(CGRectGetMaxY(area)));
    int left = x1, right = x0, top = y1, bottom = y0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const QPoint p(x - qRound(o.x), y - qRound(o.y));
            if (!ink.valid(p) || qAlpha(ink.pixel(p)) <= kFaintInk) continue;
            left = std::min(left, x), right = std::max(right, x + 1);
            top = std::min(top, y), bottom = std::max(bottom, y + 1);
        }
    if (left >= right || top >= bottom) return CGRectZero;
    return CGRectMake(left, top, right - left, bottom - top);
}

// Whether both paint at more pixels of the window area than where two
// hairlines cross.
inline bool inksMeet(const platform::UIView* a, const QImage& inkA, const platform::UIView* b, const QImage& inkB,
                     CGRect area) {
    constexpr int kCrossing = 4;
    int met = 0;
    const CGPoint oa = a->convertPointToView(a->bounds().origin, nullptr);
    const CGPoint ob = b->convertPointToView(b->bounds().origin, nullptr);
    const int x0 = static_cast<int>(std::floor(area.origin.x)), x1 = static_cast<int>(std::ceil(CGRectGetMaxX(area)));
    const int y0 = static_cast<int>(std::floor(area.origin.y)), y1 = static_cast<int>(std::ceil(CGRectGetMaxY(area)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const QPoint pa(x - qRound(oa.x), y - qRound(oa.y)), pb(x - qRound(ob.x), y - qRound(ob.y));
            if (!inkA.valid(pa) || !inkB.valid(pb)) continue;
            if (qAlpha(inkA.pixel(pa)) > kFaintInk && qAlpha(inkB.pixel(pb)) > kFaintInk && ++met > kCrossing)
                return true;
        }
    return false;
}

// A view named for a failure: a label or button by its text, a field by its
// text or hint, anything else by its class.
inline std::string viewName(const platform::UIView* view) {
    if (const auto* label = dynamic_cast<const platform::UILabel*>(view)) return "\"" + label->text() + "\"";
    if (const auto* button = dynamic_cast<const platform::UIButton*>(view); button && !button->currentTitle().empty())
        return "button \"" + button->currentTitle() + "\"";
    if (const auto* field = dynamic_cast<const platform::UITextField*>(view))
        return "field \"" + (field->text().empty() ? field->placeholder() : field->text()) + "\"";
    const char* mangled = typeid(*view).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

// Whether the view or one under it draws the same text at the same place: a
// copy stacked on the text hides nothing of it.
inline bool drawsSameText(const platform::UIView* view, const ShownDrawing& text,
                          const platform::DrawnTextRecording& drawn) {
    for (const ShownDrawing& d : drawingsOf(view, drawn))
        if (d.drawn.kind == platform::DrawnText::Kind::Text && d.drawn.text == text.drawn.text &&
            CGRectEqualToRect(CGRectIntegral(d.rect), CGRectIntegral(text.rect)))
            return true;
    for (const auto& sub : view->subviews())
        if (!sub->isHidden() && drawsSameText(sub.get(), text, drawn)) return true;
    return false;
}

// textsOnly: only texts hidden, not other views.
inline void collectCovered(const platform::UIView* root, std::vector<std::string>& out,
                           const platform::DrawnTextRecording* drawn = nullptr, bool textsOnly = false) {
    std::vector<const platform::UIView*> shown;
    const std::function<void(const platform::UIView*)> walk = [&](const platform::UIView* view) {
        if (!drawsAnything(view) || CGRectIsEmpty(shownRect(view))) return;
        shown.push_back(view);
        for (const auto& sub : view->subviews()) walk(sub.get());
    };
    walk(root);
    std::map<const platform::UIView*, QImage> inks;
    auto inkFor = [&](const platform::UIView* view) -> const QImage& {
        auto it = inks.find(view);
        if (it == inks.end()) it = inks.emplace(view, inkOf(view)).first;
        return it->second;
    };
    struct Hidden {
        const platform::UIView* under;
        const platform::UIView* over;
    };
    std::vector<Hidden> found;
    for (const platform::UIView* view : shown) {
        const CGRect place = shownRect(view);
        const bool label = dynamic_cast<const platform::UILabel*>(view) != nullptr;
        std::vector<ShownDrawing> texts;
        if (drawn)
            for (const ShownDrawing& d : drawingsOf(view, *drawn))
                if (d.drawn.kind == platform::DrawnText::Kind::Text && !squeezed(d.drawn.text).empty())
                    texts.push_back(d);
        for (const platform::UIView* up = view; up != root && up->superview(); up = up->superview()) {
            const auto& siblings = up->superview()->subviews();
            bool after = false;
            for (const auto& sibling : siblings) {
                if (sibling.get() == up) {
                    after = true;
                    continue;
                }
                if (!after || !drawsAnything(sibling.get())) continue;
                const CGRect over = shownRect(sibling.get());
                const CGRect area = CGRectIntersection(place, over);
                if (CGRectIsEmpty(area)) continue;
                // A drawn text is hidden wherever the later view paints over
                // its glyphs; one wholly behind a later panel is not shown at all.
                for (const ShownDrawing& t : texts) {
                    const CGRect glyphs = CGRectIntersection(CGRectIntersection(t.rect, place), over);
                    if (CGRectIsEmpty(glyphs) || insideWithSlack(over, t.rect) ||
                        !inksMeet(view, inkFor(view), sibling.get(), inkFor(sibling.get()), glyphs) ||
                        drawsSameText(sibling.get(), t, *drawn))
                        continue;
                    out.push_back("\"" + t.drawn.text + "\" drawn at " + testsupport::rectText(CGRectIntegral(t.rect)) +
                                  " under " + viewName(sibling.get()) + " at " + testsupport::rectText(over));
                }
                if (textsOnly && !label) continue;
                // A label wholly behind a later panel is not shown at all.
                if (label && insideWithSlack(over, place)) continue;
                // Laid on the view, as a panel's field is.
                const CGRect within = CGRectIntegral(place);
                if (!label && CGRectContainsRect(within, over)) continue;
                const QImage& overInk = inkFor(sibling.get());
                if (!inksMeet(view, inkFor(view), sibling.get(), overInk, area)) continue;
                if (!label && CGRectContainsRect(within, inkBounds(sibling.get(), overInk, over))) continue;
                found.push_back({view, sibling.get()});
            }
        }
    }
    for (const Hidden& h : found) {
        const bool deeper = std::any_of(found.begin(), found.end(), [&](const Hidden& other) {
            return other.over == h.over && other.under != h.under && other.under->isDescendantOfView(h.under);
        });
        if (deeper) continue;
        out.push_back(viewName(h.under) + " at " + testsupport::rectText(shownRect(h.under)) + " under " +
                      viewName(h.over) + " at " + testsupport::rectText(shownRect(h.over)));
    }
}

inline std::vector<std::string> cutLabels(const platform::UIView* root) {
    std::vector<std::string> out;
    // Every view under the root paints afresh while the drawing records.
    const platform::DrawnTextRecording drawn;
    if (QWidget* widget = platform::widgetOf(root)) widget->grab();
    collectCutLabels(root, root->convertRectToView(root->bounds(), nullptr), out, &drawn);
    collectCovered(root, out, &drawn);
    return out;
}

// The texts under the root hidden from the user: labels and drawn texts cut,
// covered or too small, as cutLabels finds them, leaving out views that
// only lie over other views' edges.
inline std::vector<std::string> hiddenTexts(const platform::UIView* root) {
    std::vector<std::string> out;
    const platform::DrawnTextRecording drawn;
    if (QWidget* widget = platform::widgetOf(root)) widget->grab();
    collectCutLabels(root, root->convertRectToView(root->bounds(), nullptr), out, &drawn);
    collectCovered(root, out, &drawn, true);
    return out;
}

// The texts the views under the root draw themselves, from a fresh paint,
// with their window rectangles.
inline std::vector<ShownDrawing> drawnTexts(const platform::UIView* root) {
    const platform::DrawnTextRecording drawn;
    if (QWidget* widget = platform::widgetOf(root)) widget->grab();
    std::vector<ShownDrawing> out;
    const std::function<void(const platform::UIView*)> walk = [&](const platform::UIView* view) {
        if (view->isHidden()) return;
        for (const ShownDrawing& d : drawingsOf(view, drawn))
            if (d.drawn.kind == platform::DrawnText::Kind::Text) out.push_back(d);
        for (const auto& sub : view->subviews()) walk(sub.get());
    };
    walk(root);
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
