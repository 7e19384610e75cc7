/*
 * Builds the sheet's rows in a fixed order, blank rows 0 to 3 first, so that the last two land on
 * getOKIndex and getCancelIndex.
 */
#include "shell/VQBaseActionSheet.h"

#include "shell/SystemFunctions.h"

VQBaseActionSheet::VQBaseActionSheet(const std::string& title, platform::UIActionSheetDelegate* delegate)
    : platform::UIActionSheet(title, delegate, std::nullopt, std::nullopt, {}) {
    for (int row = 0; row < 4; ++row) addButtonWithTitle("");
    addButtonWithTitle("确定");
    addButtonWithTitle("取消");
    setCancelButtonIndex(getCancelIndex());
}

CGRect VQBaseActionSheet::getShowRect() {
    // IsOSOver7 already holds for major version 7.
    if (IsOSOver7()) return CGRectMake(0, 47, 275, 196);
    return CGRectMake(0, 25, 275, g_bIsIPhone4OS ? 216 : 210);
}
