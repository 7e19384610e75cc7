/*
 * Declares the page controller, the views it is made of and the delegates that join them. Taps
 * travel upwards through weak delegate links, from the bar or the menu to the controller and from
 * there to the host; the controller answers by calling the views directly. The views create their
 * parts in initWithFrame, so it must run before their other methods are used. The controller does
 * the same for its views in initViewControl, and bInitViewControl records that this is done.
 */
#pragma once
// The fund shop: a fixed two-level menu of fund topics on the left, a title
// bar with a back button on top and, on the right, a web pane with the
// firm's fund pages. Nothing in the shell opens it; its delegate closes it
// (QuitFundSale) when the back button is pressed.
#include "home/fundshop/FundSaleData.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWebView.h"
#include "platform/ui/Weak.h"
#include "shell/QMBBaseTimerView.h"
#include "shell/QMBUIBaseIPadViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The delegate classes below name these views in their signatures before the views are defined.
class FundSaleTopView;
class FundSaleLeftView;

// Answers the fund shop's back button.
class FundSaleViewControllerDelegate : public virtual platform::Trackable {
public:
    // The page doesn't close itself; with this default the back button has no effect.
    virtual void QuitFundSale() {}
};

class FundSaleTopViewDelegate : public virtual platform::Trackable {
public:
    virtual void BackToHomePage(FundSaleTopView* topView) { (void)topView; }
};

class FundSaleLeftViewDelegate : public virtual platform::Trackable {
public:
    // Called after the menu has stored the new selection and before its own redraw, so the
    // receiver may replace the rows or even destroy the menu.
    virtual void DealLeftSelectRow(FundSaleLeftView* leftView, platform::NSIndexPath indexPath) {
        (void)leftView;
        (void)indexPath;
    }
};

// The title bar. It reports the back button through its delegate and decides nothing itself.
class FundSaleTopView : public platform::UIView {
public:
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    void OnBackButtonClicked();

    std::shared_ptr<platform::UIImageView> backGroundImage;
    std::shared_ptr<platform::UIButton> backButton;
    // Weak, so the bar neither keeps the page alive nor calls it once it is gone.
    platform::Weak<FundSaleTopViewDelegate> delegate;
    std::uint8_t bInit = 0;

private:
    void layout();
};

// The menu. It draws the flat row list it was given and knows nothing of opening groups: that is
// done by the controller, which sends a new list.
class FundSaleLeftView : public platform::UIView,
                         public platform::UITableViewDataSource,
                         public platform::UITableViewDelegate {
public:
    static constexpr double kRowHeight = 47;

    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    // Needs the table from initWithFrame, which it reloads at once.
    void setMyArray(const std::vector<std::shared_ptr<FundSaleInfo>>& rows);
    // cell, normal background and selected background image names.
    void setCellBackGroundColor(platform::UITableViewCell* cell, const std::string& front, const std::string& back);

    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;

    std::uint8_t bInit = 0;
    std::shared_ptr<platform::UITableView> leftTableView;
    // The table's row number is the position in this list, so any change to the list needs a
    // reload to keep the two in step.
    std::vector<std::shared_ptr<FundSaleInfo>> leftTableArray;
    platform::Weak<FundSaleLeftViewDelegate> delegate;
    std::shared_ptr<platform::UIImageView> backGroundImage;
    std::int32_t m_selectedRow = -1;
    // The group number of the last valid tap, or -1 before the first. For a sub-row it is the
    // parent's: 0x102 gives 1.
    std::int32_t m_selMainIndex = -1;
    // The item number within that group, or -1 when a top row is selected. It means something only
    // together with m_selMainIndex, since items count from 1 in each group.
    std::int32_t m_selSubIndex = -1;

private:
    void layout();
};

// The web pane. As the web view's delegate it turns the start and the end of a load into the base
// class's loading animation.
class FundSaleContentView : public QMBBaseTimerView, public platform::UIWebViewDelegate {
public:
    ~FundSaleContentView() override;
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    // Stops a running load and loads the address.
    void showURLView(const std::string& address);

    bool shouldStartLoadWithRequest(platform::UIWebView* webView, const platform::NSURLRequest& request,
                                    platform::UIWebViewNavigationType navigationType) override;
    void webViewDidStartLoad(platform::UIWebView* webView) override;
    void webViewDidFinishLoad(platform::UIWebView* webView) override;
    void didFailLoadWithError(platform::UIWebView* webView, const platform::NSError& error) override;

    std::uint8_t bInit = 0;
    std::shared_ptr<platform::UIWebView> fundWebView;
    std::shared_ptr<platform::UIImageView> backGroundImage;

private:
    void layout();
};

// Holds the web pane and keeps it as large as itself.
class FundSaleRightView : public platform::UIView {
public:
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;

    std::uint8_t bInit = 0;
    std::shared_ptr<FundSaleContentView> contentSubview;
};

// The page. It owns the menu data and the views, and is the delegate of the title bar and the
// menu.
class FundSaleViewController : public QMBUIBaseIPadViewController,
                               public FundSaleTopViewDelegate,
                               public FundSaleLeftViewDelegate {
public:
    static constexpr const char* kFundPagePath = "/vqzq/jjzl/index.jsp";
    static constexpr double kTopHeight = 49;
    static constexpr double kLeftWidth = 201;
    // One point more than kLeftWidth, which leaves a line of the page's background between the
    // menu and the pane.
    static constexpr double kRightX = 202;

    FundSaleViewController();
    ~FundSaleViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void initViewControl();
    void adjustView(platform::UIInterfaceOrientation orientation);
    void DealLeftSelectRow(FundSaleLeftView* leftView, platform::NSIndexPath indexPath) override;
    // Takes a node's index, group << 8 | item. The menu data must have been built, which
    // viewDidLoad does.
    void showView(std::uint32_t nIndex);
    void switchPage(std::uint32_t nIndex) { showView(nIndex); }
    void BackToHomePage(FundSaleTopView* topView) override;
    bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) override;
    void willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                   double duration) override;

    // The firm's fund page: its web site address and the path.
    static std::string FundPageAddress();
    // The page the web pane shows at first.
    static std::string StartPageAddress();

    std::shared_ptr<FundSaleTopView> topView;
    std::shared_ptr<FundSaleLeftView> leftView;
    std::shared_ptr<FundSaleRightView> rightView;
    std::shared_ptr<FundSaleData> m_fundData;
    std::shared_ptr<platform::UIImageView> backGroundImage;
    // Set once the views are being made; layoutViews is called only when it is set, because it
    // uses the views without checking them.
    std::uint8_t bInitViewControl = 0;
    platform::Weak<FundSaleViewControllerDelegate> delegate;

private:
    // The width and height of the page's area below its title bar.
    CGSize AreaFor(bool landscape) const;
    void layoutViews(bool landscape);
    // Loads nothing and leaves the pane as it is when the firm has no web site set.
    void showFundPage();
};
