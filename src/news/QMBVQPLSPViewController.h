#pragma once
// The video page of the tab bar (page id 0x400000): video categories, the
// videos of a category and a player card.
//
// So far the page with its player pane, which the shell tells to pause
// when another tab is selected; the lists, downloads and the movie player
// itself come with the video page.
#include "shell/QMBUIBaseIPadViewController.h"

#include "platform/ui/UIView.h"

#include <memory>

// The player pane of the video page.
class QMBUIVQPLSPRightView : public platform::UIView {
public:
    // Pauses the playing film; nothing plays until the pane has a player.
    void moviePause() {}
};

class QMBVQPLSPViewController : public QMBUIBaseIPadViewController {
public:
    QMBVQPLSPViewController();

    QMBUIVQPLSPRightView* rightView() const { return m_rightView.get(); }

private:
    std::shared_ptr<QMBUIVQPLSPRightView> m_rightView;
};
