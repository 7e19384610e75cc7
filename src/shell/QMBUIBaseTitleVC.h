#pragma once
// The first link of every page: the custom title bar (background, the logo
// button that goes home, one title text), the left and right title-bar
// hooks, the stock the page shows and keyboard closing.
//
// Title geometry: the title view is 44 points high, at x GetLeftDiff (-20
// from system version 8 on, -10 before) and as wide as the page view less
// GetWidthDiff (0 from version 8 on, else 2 * GetLeftDiff).
#include "core/StockRecords.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// A title-bar button that carries the message it posts.
class QMBActionIdView {
public:
    virtual ~QMBActionIdView() = default;
    virtual int actionid() const = 0;
};

// Every direct subview of the view resigns first responder (none: nothing).
void QMBCloseKeyboardIn(platform::UIView* pView);

// The message of the left title-bar button, waiting for its 0.4 s delay; -1 for none.
extern int g_nLeftButtonInfo;

class QMBUIBaseTitleVC : public platform::UIViewController {
public:
    // Tags inside the title view.
    static constexpr int kTitleBackgroundTag = 1;
    static constexpr int kTitleLogoImageTag = 2;
    static constexpr int kTitleLeftButtonTag = 256;
    static constexpr int kTitleLogoButtonTag = 257;
    static constexpr int kTitleLabelTag = 65536;
    static constexpr double kLeftItemDelaySeconds = 0.4;

    QMBUIBaseTitleVC();
    ~QMBUIBaseTitleVC() override;

    void viewDidLoad() override;
    // Shows or hides the bar of the page's navigation controller.
    void NavigationBarHidden(bool bHidden);
    void viewDidAppear(bool animated) override;
    virtual CGRect GetNowButtonRect(int nIndex);
    void viewDidDisappear(bool animated) override;
    void ReSetNavTitleWidth();
    virtual void LayoutTitleView();
    virtual void CreateTitleView();
    // Selects the tab "岚舟人生".
    virtual void HomeChange();

    // Hooks; the base does nothing.
    virtual void returnToCalService(int nIndex) { (void)nIndex; }
    virtual void OnAddSubViews() {}
    virtual void SetScrollViewHeight(double fHeight) { (void)fHeight; }
    virtual void SetTitleImageView() {}
    virtual void ChangeToNineViewController() {}
    virtual void OnReturnBack() {}
    // The title-bar buttons, built only where a subclass overrides these.
    virtual void SetLeftButtonItem(int nType, const std::string& title, platform::Trackable* target,
                                   std::function<void()> action) {
        (void)nType, (void)title, (void)target, (void)action;
    }
    virtual void SetRightButtonItem(int nType, const std::string& title, platform::Trackable* target,
                                    std::function<void()> action) {
        (void)nType, (void)title, (void)target, (void)action;
    }

    StockUserInfo* GetStock() { return &m_pStock; }
    // 1 when the stock changed (and went to the page's quote view), else 0;
    // none resets the left button.
    virtual int SetStock(const StockUserInfo* pStock);

    static int GetLeftDiff();
    static int GetWidthDiff();

    virtual void ViewControlSetTitle();
    virtual void SetTitleView(const StockUserInfo* pStock);
    void SetFirstTitleView(const std::string& text);
    void SetTitleView(const std::string& first, const std::string& second);
    // Shows the first text only.
    virtual void SetTitleView(const std::string& first, const std::string& second, const std::string& thrid);

    virtual void OnRightItem();
    virtual void OnLeftItem();
    void OnLeftItemDelay();
    void SetLeftButtonItem(int nType);
    virtual void doShowInfo();
    void SetRightButtonItem(int nKind);
    virtual void OnQueryStock();
    virtual void OnRootView();
    virtual void OnF10Info();
    // The left button of a market type: its message id and caption (none
    // when there is no button, with message id 0).
    static const char* GetLeftButtonInfo(std::uint16_t nMarketType, int* pMsgId);
    virtual void OnCloseKeybord();

    StockUserInfo m_pStock{};
    std::int32_t m_lLeftbtnWidth = 0;
    std::int32_t m_lNavHeight = 44;
    std::int32_t m_lNavWidth = 340;
    std::int32_t m_lTitleNum = 1;
    std::int32_t m_bTitleHor = 0;
    std::uint8_t m_bHqTitle = 0;
    CGSize m_szLog{0, 0};
    std::shared_ptr<platform::UIView> m_pTitleView;
    std::shared_ptr<platform::UIImageView> m_pTitleImageV;

private:
    platform::Timer m_leftItemTimer;
};
