#pragma once
// The base of every full page of the tablet shell: a landscape page sized to
// the valid show rectangle of the current orientation, laid out in up to
// four areas chosen by its page info (m_nPageInfo):
//   0x1 area 0, the left menu panel hosting a menu view over m_pLeftMenu;
//   0x4 area 1, the centre view, into which subclasses put their content;
//   0x2 area 2, the right button strip of the quote pages;
//   0x8 area 3, the bottom marquee strip shared by all pages;
//   0x20 the page leaves no room for the tab bar.
// The panel slides between open and pushed out leaving 5 points visible.
// A page shows at most one popover, from a rectangle of its view.
#include "core/QMBCMenuData.h"
#include "platform/ui/UIPopoverController.h"
#include "platform/ui/Weak.h"
#include "shell/QMBMyTimerViewController.h"
#include "shell/QMBUIBaseLeftView.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

class QMBUIBaseNavController;
class QMBMyMenuView;

// The trade page id the trading workspace created last (its page factory sets
// it; -1 for an id the factory does not know).
extern std::int32_t g_nPageType;
// The process-wide bottom marquee strip, made by the first page that has area 3.
extern std::shared_ptr<platform::UIView> g_pScrollNews;

class QMBUIBaseIPadViewController : public QMBMyTimerViewController,
                                    public QMBLeftViewDelegate,
                                    public platform::UIPopoverControllerDelegate {
public:
    static constexpr std::uint32_t kPartLeft = 0x1;
    static constexpr std::uint32_t kPartRight = 0x2;
    static constexpr std::uint32_t kPartCenter = 0x4;
    static constexpr std::uint32_t kPartMarquee = 0x8;
    static constexpr std::uint32_t kNoTabBarRoom = 0x20;
    static constexpr int kDefaultLeftWidth = 105;
    static constexpr int kMarqueeHeight = 26;
    static constexpr int kPanelPeek = 5;
    // A start option: the quote lists keep the marquee strip and show it
    // (the strip is otherwise laid out hidden).
    static void SetMarqueeShown(bool shown);
    static bool MarqueeShown();

    QMBUIBaseIPadViewController() = default;
    ~QMBUIBaseIPadViewController() override;

    void viewDidLoad() override;
    // The page's view rectangle for the orientation (see the .cpp).
    virtual CGRect GetValidShowViewRect(int orientation);
    void OutputLogViewFrame(platform::UIView* view, const std::string& tag);
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                   double duration) override;
    bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) override;
    unsigned supportedInterfaceOrientations() override;
    bool shouldAutorotate() override { return true; }
    void didReceiveMemoryWarning() override;

    using QMBUIBaseViewController::OnMenu;
    // The left panel's show and hide button or swipe: the panel slides.
    void OnMenu(QMBUIBaseLeftView* pPanel, platform::UIView* pContent, int nMoveFlag) override;
    void ResetTitleByMenu(const QMBTMenuViewData* pItem);
    void ResetTitleByName(const std::string* text);
    virtual void AddScrollerNews(bool bFlag);
    virtual void RemoveScrollerNews(bool bFlag);
    // Fills the left menu for the page type (nothing for -1).
    virtual void LoadLeftViewData(std::uint32_t nPageType);
    // The left menu is loaded again for the page type and shown afresh (an
    // empty one too: what it is built from may have come meanwhile).
    void ReloadLeftMenu();
    bool HaveSplitPage(int nPart) const;
    void setLeftViewWidth(int nWidth);
    // The rectangle of area 0 to 3 in the page's view.
    CGRect GetSplitViewRect(int nPart);
    // The centre area's frame less the band of the menu panel's toggle
    // button over its left edge, so the button covers nothing shown there.
    CGRect CentreRectRightOfMenuToggle();
    virtual void LoadLayoutMutilViews(int nPageInfo, int nMode);
    void setM_nPageType(std::uint32_t nPageType) { m_nPageType = nPageType; }
    // The navigation controller made around the page.
    void SetNavController(QMBUIBaseNavController* pNav);
    QMBUIBaseNavController* GetNavController() const { return m_pNavController.get(); }
    // Selects the left menu row (an invalid row: the remembered first-load
    // name's row, else 0) as a tap does, and answers its item.
    std::shared_ptr<QMBTMenuViewData> LoadTableViewCellData(int nRow);
    // The row of the first item of that caption, or -1 (remembered for the
    // first selection while the menu is not filled).
    int GetMenuIDIndexByName(const std::string* text);
    virtual int LoginTypeAndState(int nType, int nState) {
        (void)nType;
        (void)nState;
        return 0;
    }
    virtual void GoToLoginSysterm() {}
    // Closes the page's popover (both arguments are not read).
    virtual void PushViewController(platform::UIViewController* pController, int nType);
    // Shows the controller in a new popover from the rectangle of the page's view.
    virtual void PopViewController(const std::shared_ptr<platform::UIViewController>& pController, CGRect rect,
                                   int nType);
    // The root of the page's popover, when it shows one.
    virtual platform::UIViewController* PopoverContent() const;
    bool popoverControllerShouldDismissPopover(platform::UIPopoverController* popover) override;
    void popoverControllerDidDismissPopover(platform::UIPopoverController* popover) override;
    void setLeftViewFullScreen(bool bFull);
    virtual int GetPreHisTrendDate() { return -1; }
    virtual int GetNextHisTrendDate() { return -1; }
    virtual CGRect GetHisTendFrame() {
        constexpr double kNull = std::numeric_limits<double>::infinity();
        return CGRectMake(kNull, kNull, 0, 0);
    }

    QMBCMenuData* m_pLeftMenu() const { return m_leftMenu.get(); }
    QMBMyMenuView* m_pLeftView() const { return m_leftView.get(); }
    QMBUIBaseLeftView* m_pLeftBaseView() const { return m_leftBaseView.get(); }
    platform::UIView* m_pCenterView() const { return m_centerView.get(); }
    platform::UIView* m_pRightChart() const { return m_rightChart.get(); }
    platform::UIView* m_pScrollerNews() const { return m_scrollerNews.get(); }
    platform::UIPopoverController* popoverVC() const { return m_popover.get(); }
    const std::optional<std::string>& backupTitle() const { return m_backupTitle; }
    const std::optional<std::string>& m_nsFirstLoadMenu() const { return m_firstLoadMenu; }

    // The tab page id, report page type or trade menu id the page was made for.
    std::uint32_t m_nPageType = 0;
    std::uint32_t m_nPageInfo = 0;
    std::int32_t leftViewXPos = 0;
    std::int32_t leftViewWidth = kDefaultLeftWidth;
    std::uint8_t leftViewFullScreen = 0;
    std::uint8_t hiddenTabBar = 0;

protected:
    // The navigation controller the page is shown in shows its bar.
    bool NavigationBarShown() const;

private:
    void SizeViewToValidRect();
    // The page in one line of the debug log, after the marker.
    void DebugLogLine(const char* marker);

    std::shared_ptr<QMBCMenuData> m_leftMenu;
    std::shared_ptr<QMBMyMenuView> m_leftView;
    std::shared_ptr<QMBUIBaseLeftView> m_leftBaseView;
    std::shared_ptr<platform::UIView> m_centerView;
    std::shared_ptr<platform::UIView> m_rightChart;
    platform::Weak<platform::UIView> m_scrollerNews;
    platform::Weak<QMBUIBaseNavController> m_pNavController;
    std::optional<std::string> m_firstLoadMenu;
    std::shared_ptr<platform::UIPopoverController> m_popover;
    std::optional<std::string> m_backupTitle;
};
