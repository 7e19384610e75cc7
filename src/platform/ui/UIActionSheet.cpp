/*
 * Builds a column of buttons, hands it to a PopoverHost and reports the outcome to the delegate.
 * The public show methods work out an anchor for the private show, which builds the column and the
 * host anew. Taps, outside touches and dismissals from code meet in close, which tells the
 * delegate and hides the host. From show until the host reports the hide done, m_self holds the
 * sheet, so a shared_ptr must own it before it is shown.
 */
#include "platform/ui/UIActionSheet.h"

#include "platform/ui/PopoverHost.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

#include <algorithm>

namespace platform {
namespace {

constexpr double kSheetWidth = 272;
constexpr double kButtonHeight = 44;
constexpr double kGap = 8;
constexpr double kTitleHeight = 36;
constexpr int kButtonTagBase = 1000;

}  // namespace

UIActionSheet::UIActionSheet(const std::string& title, UIActionSheetDelegate* delegate,
                             const std::optional<std::string>& cancelButtonTitle,
                             const std::optional<std::string>& destructiveButtonTitle,
                             const std::vector<std::string>& otherButtonTitles)
    : m_title(title), m_delegate(delegate) {
    // The order fixes the indices: a destructive title, two others and a cancel title get 0, 1, 2
    // and 3. A missing destructive or cancel title takes no index and its member stays -1.
    if (destructiveButtonTitle) m_destructive = addButtonWithTitle(*destructiveButtonTitle);
    for (const std::string& other : otherButtonTitles) addButtonWithTitle(other);
    if (cancelButtonTitle) m_cancel = addButtonWithTitle(*cancelButtonTitle);
}

UIActionSheet::~UIActionSheet() {
    if (m_host && m_host->isShown()) m_host->hide(false, nullptr);
}

// show draws the buttons present when it runs, so one added while the sheet is up gets an index
// but no place in the panel.
int UIActionSheet::addButtonWithTitle(const std::string& title) {
    m_buttons.push_back(title);
    return static_cast<int>(m_buttons.size()) - 1;
}

std::string UIActionSheet::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return m_buttons[index];
}

int UIActionSheet::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != m_cancel && i != m_destructive) return i;
    return -1;
}

bool UIActionSheet::isVisible() const { return m_host && m_host->isShown(); }

void UIActionSheet::showInView(UIView* view) {
    if (!view) return;
    show(view->convertRectToView(view->bounds(), nullptr), view, 0, true);
}

void UIActionSheet::showFromRect(CGRect rect, UIView* inView, bool animated) {
    if (!inView) return;
    show(inView->convertRectToView(rect, nullptr), inView, UIPopoverArrowDirectionAny, animated);
}

void UIActionSheet::showFromBarButtonItem(UIBarButtonItem* item, bool animated) {
    if (!item) return;
    auto view = item->barView(true);
    if (!view) return;
    showFromRect(view->bounds(), view.get(), animated);
}

void UIActionSheet::show(CGRect anchor, UIView* inView, unsigned directions, bool animated) {
    UIWindow* window = inView->window();
    if (!window || isVisible()) return;
    m_self = shared_from_this();
    // The column: the title, then every button but the cancel button.
    auto column = New<UIView>();
    double y = 0;
    if (!m_title.empty()) {
        auto title = New<UILabel>(CGRectMake(0, 0, kSheetWidth, kTitleHeight));
        title->setText(m_title);
        title->setTextAlignment(UITextAlignment::Center);
        title->setTextColor(UIColor::colorWithWhite(0.8, 1));
        title->setFont(UIFont::systemFontOfSize(14));
        column->addSubview(title);
        y = kTitleHeight;
    }
    // y grows to the column's height: a title and two drawn buttons give 36 + 8 + 44 + 8 + 44 =
    // 140. Without a title the first button starts at 0 and the sum is 96.
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i == m_cancel) continue;
        if (y > 0) y += kGap;
        auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
        button->setFrame(CGRectMake(0, y, kSheetWidth, kButtonHeight));
        button->setTitle(m_buttons[i], UIControlStateNormal);
        if (i == m_destructive) button->setTitleColor(UIColor::colorWithRed(0.85, 0.1, 0.1, 1), UIControlStateNormal);
        button->setTag(kButtonTagBase + i);
        // A strong pointer in the action would close a ring of owners: sheet, m_view, button,
        // action, sheet.
        std::weak_ptr<UIActionSheet> weak = weak_from_this();
        button->addAction(
            [weak, i](UIControl*, UIEvent*) {
                if (auto sheet = weak.lock()) sheet->pressButtonAtIndex(i);
            },
            UIControlEventTouchUpInside);
        column->addSubview(button);
        y += kButtonHeight;
    }
    column->setFrame(CGRectMake(0, 0, kSheetWidth, y));
    m_view = column;
    m_host = std::make_shared<PopoverHost>(window);
    std::weak_ptr<UIActionSheet> weak = weak_from_this();
    // The cancel index is read when the touch comes, so a change made while the sheet is up
    // counts; with no cancel button it is -1.
    m_host->onOutsideTouch = [weak] {
        if (auto sheet = weak.lock()) sheet->pressButtonAtIndex(sheet->cancelButtonIndex());
    };
    if (UIActionSheetDelegate* d = delegate()) d->willPresentActionSheet(this);
    m_host->show(column, column->frame().size, anchor, directions, animated, [weak] {
        if (auto sheet = weak.lock())
            if (UIActionSheetDelegate* d = sheet->delegate()) d->didPresentActionSheet(sheet.get());
    });
}

void UIActionSheet::pressButtonAtIndex(int index) {
    if (!isVisible()) return;
    close(index, true, true);
}

void UIActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    if (!isVisible()) return;
    close(buttonIndex, false, animated);
}

// The delegate hears the click, if there was one, then will dismiss, and did dismiss once the host
// has hidden. It is fetched again before each call because it is held weakly and may be gone after
// an earlier one.
void UIActionSheet::close(int buttonIndex, bool clicked, bool animated) {
    // Keeps the sheet alive to the end of this method, whatever the delegate lets go of in its
    // callbacks.
    auto self = shared_from_this();
    m_host->onOutsideTouch = nullptr;
    if (clicked)
        if (UIActionSheetDelegate* d = delegate()) d->actionSheet(this, buttonIndex);
    if (UIActionSheetDelegate* d = delegate()) d->actionSheetWillDismiss(this, buttonIndex);
    std::weak_ptr<UIActionSheet> weak = self;
    m_host->hide(animated, [weak, buttonIndex] {
        if (auto sheet = weak.lock()) {
            if (UIActionSheetDelegate* d = sheet->delegate()) d->actionSheetDidDismiss(sheet.get(), buttonIndex);
            // Dropped after the delegate's call, so sheetView still answers during it. The locked
            // pointer carries the sheet past the reset of m_self, which may have been its last
            // other owner.
            sheet->m_view.reset();
            sheet->m_self.reset();
        }
    });
}

}  // namespace platform
