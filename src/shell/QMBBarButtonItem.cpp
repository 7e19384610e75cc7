/*
 * Makes tool-bar items from a title and a packed tag. initWithTitle returns a disabled title item
 * for tag 0, else wraps a button placed by ButtonFrame. Target and action are kept in the item and
 * also captured by the button's handler, so changing the fields later does not change what a tap
 * does.
 */
#include "shell/QMBBarButtonItem.h"

#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "platform/TextCodec.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"

namespace {

constexpr double kBarWidth = 320;
constexpr double kRightLimit = 340;
constexpr double kWidthFew = 80;
constexpr double kWidthMany = 66;
constexpr double kCharWidth = 35;

}  // namespace

CGRect QMBBarButtonItem::ButtonFrame(const std::string& title, int tag) {
    // Tag 0x42 means column 2 of 4: x is 320 / 4 - 5 = 75, and the frame starts at 85 with width
    // 80.
    int columns = (tag >> 4) & 0xF;
    if (columns == 0) columns = 6;
    const int column = tag & 0xF;
    double width = columns < 5 ? kWidthFew : kWidthMany;
    const std::size_t chars = platform::utf8Characters(title).size();
    // Counts characters, not bytes: three Chinese characters need 105 points and widen the button,
    // while "F10" keeps the column width.
    if (chars > 2 && title != "F10" && kCharWidth * chars > width) width = kCharWidth * chars;
    double x = (column - 1) * kBarWidth / columns - 5;
    // Only the last column is pulled left. Four characters in column 4 of 4 are 140 wide; 235 +
    // 140 passes 340, so x becomes 200.
    if (column == columns && x + width > kRightLimit) x = kRightLimit - width;
    return CGRectMake(x + 10, 4, width, kButtonHeight);
}

std::shared_ptr<QMBBarButtonItem> QMBBarButtonItem::initWithTitle(const std::string& title, int tag,
                                                                  platform::Trackable* target,
                                                                  std::function<void()> action) {
    if (tag == 0) {
        std::string name;
        if (g_pSystermConfig) {
            name = g_pSystermConfig->m_nApplyCode == 1 ? kBrandTitle
                                                       : std::string(QMBBufferText(g_pSystermConfig->m_strCompanyName));
        }
        auto item = std::make_shared<QMBBarButtonItem>(name, platform::UIBarButtonItemStylePlain);
        item->setEnabled(false);
        item->setWidth(kTitleItemWidth);
        return item;
    }
    const CGRect frame = ButtonFrame(title, tag);
    auto button = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    button->setFrame(frame);
    button->setBackgroundImage(platform::UIImage::imageNamed("QMBBarButtonBG.png"), platform::UIControlStateNormal);
    button->setTitle(title, platform::UIControlStateNormal);
    button->setTitle(title, platform::UIControlStateHighlighted);
    button->setTag(tag & 0xF);
    auto item = std::make_shared<QMBBarButtonItem>(button);
    item->m_nsTitle = title;
    item->m_delegate = target;
    item->m_action = action;
    if (action) {
        button->addAction(
            [owner = platform::Weak<platform::Trackable>(target), hasOwner = target != nullptr, action](
                platform::UIControl*, platform::UIEvent*) {
                // A weak pointer is empty both for no target and for one that has gone; hasOwner
                // tells them apart. Without a target the action still runs, after a lost one it
                // does not.
                if (!hasOwner || owner) action();
            },
            platform::UIControlEventTouchUpInside);
    }
    item->setWidth(frame.size.width);
    return item;
}

bool QMBBarButtonItem::IsHaveActionAndDelegate() const {
    return dynamic_cast<platform::UIButton*>(customView().get()) && m_delegate && m_action;
}
