#pragma once
// Controls shared by the saved-account login and the add-account sheets:
// both are dialog pages over the trade dispatcher with one drop picker.
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"
#include "shell/VQUIDropPickerView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCommMsg;

namespace platform {
class Trackable;
}

// Paints the page the dialog colour and adds the panel that holds the controls.
std::shared_ptr<platform::UIView> makeAccountSheetPanel(platform::UIView* page, CGRect frame);
std::shared_ptr<platform::UILabel> makeAccountSheetLabel(platform::UIView* parent, CGRect frame, const char* text);
// The dialog's grey button with a black title (white while pressed).
std::shared_ptr<platform::UIButton> makeAccountSheetButton(platform::UIView* parent, CGRect frame, const char* title);
// The small button that opens a list beside its field.
std::shared_ptr<platform::UIButton> makeAccountSheetListButton(platform::UIView* parent, CGRect frame);
// Replaces the shown picker by a new one over host.
void showAccountSheetPicker(std::shared_ptr<VQUIDropPickerView>& picker, platform::UIView* host, CGRect frame,
                            platform::Trackable* delegate, const std::string& title, std::uint32_t listId,
                            const std::vector<std::string>& rows, int chosen);
// What a sheet undoes as it goes: its dispatcher entry and a picker still shown.
void closeAccountSheet(CCommMsg* listener, const std::shared_ptr<VQUIDropPickerView>& picker);
