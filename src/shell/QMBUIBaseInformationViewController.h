#pragma once
// The base of the information pages. Such a page runs embedded in a box
// inside another view, with its own small title bar (a background image, a
// title label and, when asked, a return button) and its own navigation
// controller; m_bFullScreen switches back to the iPad page base's title
// bar and return, which no page of this system does.
#include "shell/QMBUIBaseIPadViewController.h"

#include <string>

class QMBUIBaseInformationViewController : public QMBUIBaseIPadViewController {
public:
    static constexpr int kTitleBarHeight = 44;
    static constexpr int kTitleButtonWidth = 61;
    static constexpr int kReturnButtonTag = 256;

    QMBUIBaseInformationViewController() = default;

    void CreateTitleView() override;
    void LayoutTitleView() override;
    // The page takes the box (44 points less high with m_bShowInViewNoNav),
    // then its title bar follows. Nothing in full-screen mode.
    virtual void ResetViewBox(CGRect rect);
    // Shows the first text in the title bar.
    void SetTitleView(const std::string& first, const std::string& second, const std::string& thrid) override;
    using QMBUIBaseIPadViewController::SetTitleView;
    // With m_bHaveReturn: the return button in the title bar (the arguments are not read).
    void SetLeftButtonItem(int nType, const std::string& title, platform::Trackable* target,
                           std::function<void()> action) override;
    using QMBUIBaseIPadViewController::SetLeftButtonItem;
    // Pops the page's own navigation controller.
    void OnReturnBack() override;
    // Flag 1 pops, any other pushes the page; the page that results is told it appeared.
    void PopAndPushViewController(const std::shared_ptr<platform::UIViewController>& page, int flag);
    // Closes the popover of the top page of g_navigationController.
    void doClose();
    // The embedded title bar's frame for the box.
    CGRect TitleBarFrame() const;

    bool m_bFullScreen = false;
    bool m_bHaveReturn = false;
    CGRect m_rcFixedBox{0, 0, 0, 0};
    bool m_bShowInViewNoNav = true;
};
