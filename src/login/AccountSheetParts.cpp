/*
 * Builds the plain views that the account sheets are made of and handles their single drop picker.
 * Each make function creates a view, styles it, adds it to the parent it was given and returns it,
 * so the caller receives a view already in place and has only to keep it and, for a button, add a
 * target. The picker functions work on a pointer that belongs to the sheet: showing a list puts a
 * new picker in it, and closing takes the picker off the screen but leaves the pointer set.
 */
#include "login/AccountSheetParts.h"

#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "core/QMBColorFunctions.h"
#include "platform/graphics/UIImage.h"
#include "shell/ShellGlobals.h"

std::shared_ptr<platform::UIView> makeAccountSheetPanel(platform::UIView* page, CGRect frame) {
    page->setBackgroundColor(UIColorRandom::colorByCOLORREF(g_nQMBBlackTitle == 1 ? 0x1D1D1D : 0xF5F5F5));
    auto panel = platform::New<platform::UIView>(frame);
    // The panel takes its colour from the page, so the page has to be painted first for the two to
    // match.
    panel->setBackgroundColor(page->backgroundColor());
    page->addSubview(panel);
    return panel;
}

std::shared_ptr<platform::UILabel> makeAccountSheetLabel(platform::UIView* parent, CGRect frame, const char* text) {
    auto label = platform::New<platform::UILabel>(frame);
    label->setText(text);
    label->setFont(platform::UIFont::systemFontOfSize(15));
    label->setTextColor(UIColorRandom::colorByCOLORREF(g_nQMBBlackTitle == 1 ? 0xCCCCCC : 0x3D3D3D));
    label->setBackgroundColor(platform::UIColor::clearColor());
    parent->addSubview(label);
    return label;
}

std::shared_ptr<platform::UIButton> makeAccountSheetButton(platform::UIView* parent, CGRect frame, const char* title) {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    button->setFrame(frame);
    // Without the picture the button falls back to a light grey, so it can still be seen. The same
    // picture serves both states, which leaves the title colour to show a press.
    if (auto picture = platform::UIImage::imageNamed("QMBDialogButton2.png")) {
        button->setBackgroundImage(picture, platform::UIControlStateNormal);
        button->setBackgroundImage(picture, platform::UIControlStateHighlighted);
    } else {
        button->setBackgroundColor(platform::UIColor::colorWithWhite(0.85, 1));
    }
    button->setTitle(title, platform::UIControlStateNormal);
    button->setTitleColor(platform::UIColor::blackColor(), platform::UIControlStateNormal);
    button->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateHighlighted);
    button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(15));
    parent->addSubview(button);
    return button;
}

std::shared_ptr<platform::UIButton> makeAccountSheetListButton(platform::UIView* parent, CGRect frame) {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    button->setFrame(frame);
    if (auto picture = platform::UIImage::imageNamed("QMBBaseTextFieldCmbBG.png"))
        button->setBackgroundImage(picture, platform::UIControlStateNormal);
    else
        button->setBackgroundColor(platform::UIColor::colorWithWhite(0.7, 1));
    parent->addSubview(button);
    return button;
}

void showAccountSheetPicker(std::shared_ptr<VQUIDropPickerView>& picker, platform::UIView* host, CGRect frame,
                            platform::Trackable* delegate, const std::string& title, std::uint32_t listId,
                            const std::vector<std::string>& rows, int chosen) {
    // The old picker has to leave its host before the pointer is overwritten, or it would stay on
    // the screen beside the new one.
    if (picker) picker->removeFromSuperview();
    picker = platform::New<VQUIDropPickerView>(frame);
    picker->setDelegate(delegate);
    picker->setTitle(&title);
    picker->SetCombox(listId, rows, chosen);
    picker->showInView(host, 3, CGRectZero, 1);
}

void closeAccountSheet(CCommMsg* listener, const std::shared_ptr<VQUIDropPickerView>& picker) {
    // The dispatcher may not exist, and a sheet that never opened a list has no picker, so each is
    // checked separately.
    if (g_pExchangeComm) g_pExchangeComm->Remove(listener);
    if (picker) picker->removeFromSuperview();
}
