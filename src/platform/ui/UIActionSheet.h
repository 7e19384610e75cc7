#pragma once
// The action sheet: a column of buttons in a floating panel, shown from a
// rectangle with an arrow (or centred on a view). Buttons are numbered in
// the order destructive, others, cancel, and buttons added later follow. As
// on the tablet, the cancel button is not drawn: a touch outside the panel
// reports the cancel index (when there is one) and closes the sheet. The
// delegate is held weakly.
#include "platform/CGGeometry.h"
#include "platform/ui/UIKitTypes.h"
#include "platform/ui/Weak.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class UIActionSheet;
class UIView;
class UIBarButtonItem;
class PopoverHost;

enum UIActionSheetStyle : int {
    UIActionSheetStyleAutomatic = -1,
    UIActionSheetStyleDefault = 0,
    UIActionSheetStyleBlackTranslucent = 2,
    UIActionSheetStyleBlackOpaque = 1,
};

class UIActionSheetDelegate : public virtual Trackable {
public:
    // actionSheet:clickedButtonAtIndex:
    virtual void actionSheet(UIActionSheet* actionSheet, int clickedButtonIndex) {
        (void)actionSheet;
        (void)clickedButtonIndex;
    }
    virtual void willPresentActionSheet(UIActionSheet* actionSheet) { (void)actionSheet; }
    virtual void didPresentActionSheet(UIActionSheet* actionSheet) { (void)actionSheet; }
    virtual void actionSheetWillDismiss(UIActionSheet* actionSheet, int buttonIndex) {
        (void)actionSheet;
        (void)buttonIndex;
    }
    virtual void actionSheetDidDismiss(UIActionSheet* actionSheet, int buttonIndex) {
        (void)actionSheet;
        (void)buttonIndex;
    }
};

class UIActionSheet : public virtual Trackable, public std::enable_shared_from_this<UIActionSheet> {
public:
    UIActionSheet(const std::string& title, UIActionSheetDelegate* delegate,
                  const std::optional<std::string>& cancelButtonTitle,
                  const std::optional<std::string>& destructiveButtonTitle,
                  const std::vector<std::string>& otherButtonTitles);
    ~UIActionSheet() override;

    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(m_buttons.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancel; }
    void setCancelButtonIndex(int index) { m_cancel = index; }
    int destructiveButtonIndex() const { return m_destructive; }
    void setDestructiveButtonIndex(int index) { m_destructive = index; }
    int firstOtherButtonIndex() const;
    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title) { m_title = title; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    UIActionSheetStyle actionSheetStyle() const { return m_style; }
    void setActionSheetStyle(UIActionSheetStyle style) { m_style = style; }
    UIActionSheetDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(UIActionSheetDelegate* delegate) { m_delegate = delegate; }

    // While shown, the sheet keeps itself alive.
    void showInView(UIView* view);
    void showFromRect(CGRect rect, UIView* inView, bool animated);
    void showFromBarButtonItem(UIBarButtonItem* item, bool animated);
    // Closes the sheet; the delegate hears will/did dismiss but no click.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    bool isVisible() const;

    // The panel's view while shown (tests tap its buttons, tagged 1000 + index).
    UIView* sheetView() const { return m_view.get(); }
    // Presses a button as a tap on it does (tests).
    void pressButtonAtIndex(int index);

private:
    void show(CGRect anchor, UIView* inView, unsigned directions, bool animated);
    void close(int buttonIndex, bool clicked, bool animated);

    std::string m_title;
    std::vector<std::string> m_buttons;
    Weak<UIActionSheetDelegate> m_delegate;
    std::shared_ptr<PopoverHost> m_host;
    std::shared_ptr<UIView> m_view;
    std::shared_ptr<UIActionSheet> m_self;
    UIActionSheetStyle m_style = UIActionSheetStyleAutomatic;
    int m_cancel = -1;
    int m_destructive = -1;
    int m_tag = 0;
};

}  // namespace platform
