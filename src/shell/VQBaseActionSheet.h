#pragma once
// An action sheet with four blank rows for a hosted picker, then "确定" and
// "取消" (the cancel row).
#include "platform/ui/UIActionSheet.h"

#include <string>

class VQBaseActionSheet : public platform::UIActionSheet {
public:
    VQBaseActionSheet(const std::string& title, platform::UIActionSheetDelegate* delegate);

    static int getOKIndex() { return 4; }
    static int getCancelIndex() { return 5; }
    // Where the hosted content goes, by the system version.
    static CGRect getShowRect();
};
