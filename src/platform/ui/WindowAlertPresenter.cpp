/*
 * Builds each alert as a panel of text, an optional spinner and buttons laid out from top to
 * bottom, and puts it with its cover in the window's alert layer. Open alerts sit in a map under
 * growing ids, so the last entry is the newest, and after every opening or closing the views are
 * shown or hidden anew from that map. A button tap and a dismissal both end in the same closing
 * step, which calls the alert's handler only for a tap.
 */
#include "platform/ui/WindowAlertPresenter.h"

#include "platform/ui/QtViews.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr double kPanelWidth = 300;
constexpr double kPadding = 16;
constexpr double kWindowAlertPresenterButtonHeight = 44;
constexpr double kCornerRadius = 10;
constexpr double kCoverAlpha = 0.35;
constexpr int kMaxButtonsInRow = 2;
constexpr int kWindowAlertPresenterButtonTagBase = 100;
constexpr double kSpinnerGap = 8;

// 0 is left and 2 is right; any other number, 1 included, centres the text.
UITextAlignment toAlignment(int alignment) {
    switch (alignment) {
    case 0: return UITextAlignment::Left;
    case 2: return UITextAlignment::Right;
    default: return UITextAlignment::Center;
    }
}

UIColor lineColour() { return UIColor::colorWithWhite(0.78, 1); }

// The narrowest width at which the label's text takes no more lines than
// at the full width: a text that wraps shares its characters out over its
// lines instead of leaving the last word or two on a line of their own.
double balancedWidth(const UILabel& label, double fullWidth, double fullHeight) {
    double fits = fullWidth;
    double tooNarrow = 0;
    // A binary search on whole points: the text keeps its line count at fits and needs more height
    // at tooNarrow. From 268 the first try is 134; the search ends when the two are a point apart,
    // and fits is the answer.
    while (fits - tooNarrow > 1) {
        const double mid = std::floor((fits + tooNarrow) / 2);
        if (label.sizeThatFits(CGSizeMake(mid, 0)).height <= fullHeight)
            fits = mid;
        else
            tooNarrow = mid;
    }
    return fits;
}

}  // namespace

// Whether a window was given is kept apart from the weak pointer: once a given window is gone the
// pointer reads null, and without the flag later alerts would move to the key window.
WindowAlertPresenter::WindowAlertPresenter(UIWindow* window) : m_window(window), m_fixedWindow(window != nullptr) {}

// Takes the views of all open alerts down without calling their handlers.
WindowAlertPresenter::~WindowAlertPresenter() {
    for (auto& [id, open] : m_open) {
        if (open.cover) open.cover->removeFromSuperview();
        if (open.panel) open.panel->removeFromSuperview();
    }
}

AlertId WindowAlertPresenter::show(const AlertContent& content, ButtonHandler onButton) {
    // Ids start at 1, which leaves 0 free to mean no alert.
    const AlertId id = m_nextId++;
    Open open;
    open.onButton = std::move(onButton);
    open.passesTouches = content.passesTouches;
    // With no window nothing is drawn, yet the alert is still entered below: it counts as shown,
    // has no panel and stays open until dismissed.
    UIWindow* window = m_fixedWindow ? m_window.get() : UIWindow::keyWindow();
    if (window) {
        const CGRect screen = window->bounds();
        if (!content.passesTouches) {
            open.cover = New<UIView>(screen);
            open.cover->setBackgroundColor(UIColor::colorWithWhite(0, kCoverAlpha));
            open.cover->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        }

        auto panel = New<UIView>();
        panel->setTag(content.tag);
        panel->setBackgroundColor(UIColor::colorWithRed(0.96, 0.96, 0.97, 1));
        panel->layer().setCornerRadius(kCornerRadius);
        panel->setClipsToBounds(true);
        const double textWidth = kPanelWidth - 2 * kPadding;
        double y = kPadding;
        auto addText = [&](const std::string& text, const UIFont& font, UITextAlignment alignment) {
            if (text.empty()) return;
            auto label = New<UILabel>();
            label->setText(text);
            label->setFont(font);
            label->setNumberOfLines(0);
            label->setLineBreakMode(UILineBreakMode::WordWrap);
            label->setTextAlignment(alignment);
            const CGSize size = label->sizeThatFits(CGSizeMake(textWidth, 0));
            const double width = balancedWidth(*label, textWidth, size.height);
            // The narrowed label is placed by its alignment, since its frame no longer spans the
            // text column: a centred text 200 wide starts at 16 + 34 = 50.
            const double x = alignment == UITextAlignment::Left    ? kPadding
                             : alignment == UITextAlignment::Right ? kPadding + textWidth - width
                                                                   : kPadding + std::floor((textWidth - width) / 2);
            label->setFrame(CGRectMake(x, y, width, std::ceil(size.height)));
            panel->addSubview(label);
            y += std::ceil(size.height) + 6;
        };
        addText(content.title, UIFont::boldSystemFontOfSize(17), UITextAlignment::Center);
        addText(content.message, UIFont::systemFontOfSize(15), toAlignment(content.alignment));
        if (content.activityIndicator) {
            // Large spokes, grey to show on the light panel, in a row of their own above the buttons.
            auto spinner = New<UIActivityIndicatorView>(CGRectZero, UIActivityIndicatorViewStyleWhiteLarge);
            spinner->setColor(UIColor::colorWithWhite(0.4, 1));
            const CGSize size = spinner->frame().size;
            const double top = y - 6 + kSpinnerGap;  // y lies 6 points below the text
            spinner->setFrame(CGRectMake(std::round((kPanelWidth - size.width) / 2), top, size.width, size.height));
            panel->insertSubview(spinner.get(), 0);
            spinner->startAnimating();
            y = top + size.height + kSpinnerGap;
        }
        // Turns the 6 points left under the last text into full padding: a single text 20 high
        // ends at 36, y stands at 42 and moves to 52.
        y += kPadding - 6;

        // A notice has nothing to answer: no button is drawn that a tap meant
        // for the page under it could find.
        const int count = content.passesTouches ? 0 : static_cast<int>(content.buttons.size());
        // Also true for no buttons, but then the loop doesn't run and the width is never divided
        // by zero.
        const bool inRow = count <= kMaxButtonsInRow;
        // The button's action holds a bare this and could outlive the presenter, so it asks this
        // watch before touching it.
        const LifetimeWatch alive = lifetime();
        for (int i = 0; i < count; ++i) {
            // Two buttons are 150 wide at x 0 and 150; three are 300 wide, each 44 below the last.
            const double w = inRow ? kPanelWidth / count : kPanelWidth;
            const double x = inRow ? i * w : 0;
            const double top = inRow ? y : y + i * kWindowAlertPresenterButtonHeight;
            // The separators belong to their button, so they move with it.
            auto line = New<UIView>(CGRectMake(0, 0, w, 1));
            line->setBackgroundColor(lineColour());
            line->setUserInteractionEnabled(false);
            auto button = UIButton::buttonWithType(UIButtonTypeCustom);
            button->setFrame(CGRectMake(x, top, w, kWindowAlertPresenterButtonHeight));
            button->setTitle(content.buttons[i], UIControlStateNormal);
            button->setTitleColor(UIColor::colorWithRed(0, 0.45, 0.95, 1), UIControlStateNormal);
            button->setTitleColor(UIColor::colorWithRed(0, 0.3, 0.7, 1), UIControlStateHighlighted);
            // The first of several buttons is in regular type, the others and a lone button in
            // bold.
            button->titleLabel()->setFont(i == 0 && count > 1 ? UIFont::systemFontOfSize(17)
                                                              : UIFont::boldSystemFontOfSize(17));
            button->setTag(kWindowAlertPresenterButtonTagBase + i);
            button->addAction(
                [this, alive, id, i](UIControl*, UIEvent*) {
                    if (alive.alive()) close(id, i);
                },
                UIControlEventTouchUpInside);
            panel->addSubview(button);
            button->addSubview(line);
            if (inRow && i > 0) {
                auto divider = New<UIView>(CGRectMake(0, 0, 1, kWindowAlertPresenterButtonHeight));
                divider->setBackgroundColor(lineColour());
                divider->setUserInteractionEnabled(false);
                button->addSubview(divider);
            }
        }
        // The button area adds nothing for no buttons, 44 for a row and 44 each for a stack, so
        // 132 for three.
        const double height = y + (count == 0 ? 0 : inRow ? kWindowAlertPresenterButtonHeight : count * kWindowAlertPresenterButtonHeight);
        panel->setFrame(CGRectMake(std::round((screen.size.width - kPanelWidth) / 2),
                                   std::round((screen.size.height - height) / 2), kPanelWidth, height));
        // With all four margins flexible the panel keeps its size and its place in the middle when
        // the window's size changes.
        panel->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
                                   UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
        // Runs once the panel has its contents and frame but before it enters the window.
        if (content.layout) content.layout(*panel);
        if (content.passesTouches) {
            // No cover sets the notice off a light page: its edge is drawn.
            panel->layer().setBorderWidth(1);
            panel->layer().setBorderColor(lineColour());
            // Neither our touches nor Qt's mouse find the notice: a press goes
            // to the widget under it, a text field's editor included.
            panel->setUserInteractionEnabled(false);
            if (QWidget* widget = widgetOf(panel.get())) widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        open.panel = panel;
        // The cover goes in first: a later view lies above the earlier ones of its layer, so the
        // panel ends up over it.
        if (open.cover) window->addPresentationView(open.cover, PresentationLayer::Alert);
        window->addPresentationView(open.panel, PresentationLayer::Alert);
        m_window = window;
    }
    m_open.emplace(id, std::move(open));
    showOnlyNewest();
    return id;
}

// Panel and cover are chosen apart. With alert 1 open under notice 2, the panel of 2 shows over
// the cover of 1, while the panel of 1 is hidden. If only notices are open, covering stays 0,
// which matches no id.
void WindowAlertPresenter::showOnlyNewest() {
    const AlertId top = topAlert();
    // The newest alert that keeps the page's touches, under a notice that
    // passes them on too, keeps its cover; one cover dims the page.
    AlertId covering = 0;
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
        if (it->second.passesTouches) continue;
        covering = it->first;
        break;
    }
    for (auto& [id, open] : m_open) {
        if (open.cover) open.cover->setHidden(id != covering);
        if (open.panel) open.panel->setHidden(id != top);
    }
}

AlertId WindowAlertPresenter::topAlert() const { return m_open.empty() ? 0 : m_open.rbegin()->first; }

// An unknown or already closed id is ignored, so a handler runs at most once. The entry leaves the
// map before the views are sorted out again, which brings back the alert below. The handler comes
// last, from the local copy, and no member is used after it: it may open another alert or destroy
// the presenter.
void WindowAlertPresenter::close(AlertId id, int buttonIndex) {
    auto it = m_open.find(id);
    if (it == m_open.end()) return;
    Open open = std::move(it->second);
    m_open.erase(it);
    if (open.cover) open.cover->removeFromSuperview();
    if (open.panel) open.panel->removeFromSuperview();
    showOnlyNewest();
    if (open.onButton && buttonIndex >= 0) open.onButton(buttonIndex);
}

// The index -1 closes the alert without telling its handler.
void WindowAlertPresenter::dismiss(AlertId id) { close(id, -1); }

// True for every open alert, also one hidden under a newer one.
bool WindowAlertPresenter::isShown(AlertId id) const { return m_open.count(id) != 0; }

// Also null for an open alert that found no window when it was shown.
UIView* WindowAlertPresenter::panel(AlertId id) const {
    auto it = m_open.find(id);
    return it == m_open.end() ? nullptr : it->second.panel.get();
}

}  // namespace platform
