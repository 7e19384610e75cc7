#pragma once
// The talk area of the chat page, as a view: tabs and transcripts start at
// its top, and its layout rectangle is its own frame at 0,0. It hears
// "IMReturnMesg" from its creation and the keyboard while it is shown.
#include "chat/QMBIMTalkArea.h"
#include "shell/QMBUIBaseTradeView.h"

class VQUIIMFriendTalkingView : public QMBUIBaseTradeView, public QMBIMTalkArea {
public:
    VQUIIMFriendTalkingView() = default;
    ~VQUIIMFriendTalkingView() override = default;

    void InitData() override;
    void setFrame(CGRect frame) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    platform::UIView* talkHost() override { return this; }
    double talkTop() const override { return 0; }
    // The status bar's.
    int keyboardOrientation() const override;
};
