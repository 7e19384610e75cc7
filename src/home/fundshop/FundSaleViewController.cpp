/*
 * Lays out the fund page and carries a tap in the menu to the web pane. The left view records
 * which node was tapped and tells the controller, whose showView either hands back a longer row
 * list with the group opened or loads the firm's fund page on the right. The views create their
 * subviews once and afterwards only resize them, so a rotation keeps the loaded page and the
 * selection. The menu rows can be set only after the left view has been built, which viewDidLoad
 * takes care of.
 */
#include "home/fundshop/FundSaleViewController.h"

#include "core/FirmSites.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

using platform::LifetimeWatch;
using platform::NSError;
using platform::NSIndexPath;
using platform::NSURLRequest;
using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UIInterfaceOrientation;
using platform::UILabel;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellAccessoryNone;
using platform::UITableViewCellStyleDefault;
using platform::UITextAlignment;
using platform::UIWebView;
using platform::UIWebViewNavigationType;

namespace {

// These sizes stand in for the page's own area while its view has no usable size. They leave out
// the 49-point title bar: 637 + 49 = 686 points in landscape, 893 + 49 = 942 in portrait.
constexpr double kFundLandscapeW = 1024;
constexpr double kFundLandscapeH = 637;
constexpr double kFundPortraitW = 768;
constexpr double kFundPortraitH = 893;
constexpr double kFundCellW = 320;
constexpr double kFundCellH = 62;
// Added to the row number to tag a sub-row's arrow, so row 0 gets 10000 and can't be mistaken for
// a view with the default tag 0.
constexpr int kArrowTagBase = 10000;
constexpr const char* kFundStartPageKey = "FundShopStartPage";
constexpr const char* kFundBlankPage = "about:blank";

std::shared_ptr<UIImageView> imageView(CGRect frame, const std::string& name) {
    auto view = New<UIImageView>(frame);
    view->setImage(UIImage::imageNamed(name));
    return view;
}

// The platform's colour takes parts from 0 to 1, so byte values are divided by 255.0; 232 becomes
// about 0.91. Integer division would turn nearly all of them into 0.
UIColor rgb(int r, int g, int b) { return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1); }

}  // namespace

// ---- Top view ----

void FundSaleTopView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    layout();
}

void FundSaleTopView::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    // Until the first layout has run, a new frame goes to the base class only; initWithFrame does
    // the building.
    if (bInit) layout();
}

void FundSaleTopView::layout() {
    const CGRect b = bounds();
    const bool wide = b.size.width > b.size.height;
    // The subviews are made on the first pass only. A rotation comes through here again, and
    // without the flag it would stack another image and button on the old ones.
    if (!bInit) {
        bInit = 1;
        backGroundImage = New<UIImageView>(b);
        addSubview(backGroundImage);
        backButton = UIButton::buttonWithType(UIButtonTypeCustom);
        backButton->setImage(UIImage::imageNamed("OC_BackButton.png"), UIControlStateNormal);
        backButton->setImage(UIImage::imageNamed("OC_BackButtonHL.png"), UIControlStateHighlighted);
        backButton->addTarget(this, &FundSaleTopView::OnBackButtonClicked, UIControlEventTouchUpInside);
        addSubview(backButton);
    }
    backGroundImage->setFrame(b);
    backGroundImage->setImage(UIImage::imageNamed(wide ? "OC_HeadBackgrnd_1.png" : "OC_HeadVertBackgrnd_1.png"));
    // Keeps the button 10 points from the right edge at any width: on a 1024-point bar it starts
    // at 949 and, 65 wide, ends at 1014.
    backButton->setFrame(CGRectMake(b.size.width - 75, 10, 65, 31));
}

void FundSaleTopView::OnBackButtonClicked() {
    if (FundSaleTopViewDelegate* d = delegate.get()) d->BackToHomePage(this);
}

// ---- Left view ----

void FundSaleLeftView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    layout();
}

void FundSaleLeftView::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    if (bInit) layout();
}

void FundSaleLeftView::layout() {
    // The table is made here with this view as both data source and delegate, so it asks this
    // object for its rows and reports taps to it. Later passes only move the existing table, which
    // keeps its rows.
    const CGRect b = bounds();
    if (!bInit) {
        bInit = 1;
        backGroundImage = imageView(b, "OC_LeftBackgrnd.png");
        addSubview(backGroundImage);
        leftTableView = New<UITableView>(CGRectZero);
        leftTableView->setSeparatorColor(rgb(232, 199, 145));
        leftTableView->setBackgroundColor(UIColor::clearColor());
        leftTableView->setDataSource(this);
        leftTableView->setDelegate(this);
        addSubview(leftTableView);
    }
    backGroundImage->setFrame(b);
    // The table stops 2 points short of the right edge, so a strip of the background image stays
    // visible there: 199 of the 201 points are rows.
    leftTableView->setFrame(CGRectMake(0, 0, b.size.width - 2, b.size.height));
}

// Replaces the row list and redraws at once. The list is a copy, but its pointers lead to the
// menu's own nodes. The selection is left alone, so the caller must have it set before this call
// for the highlight to come out right. The table must exist already.
void FundSaleLeftView::setMyArray(const std::vector<std::shared_ptr<FundSaleInfo>>& rows) {
    leftTableArray = rows;
    leftTableView->reloadData();
}

int FundSaleLeftView::numberOfRowsInSection(UITableView*, int) { return static_cast<int>(leftTableArray.size()); }

double FundSaleLeftView::heightForRowAtIndexPath(UITableView*, NSIndexPath) { return kRowHeight; }

void FundSaleLeftView::setCellBackGroundColor(UITableViewCell* cell, const std::string& front,
                                              const std::string& back) {
    if (!cell) return;
    cell->setBackgroundView(imageView(CGRectMake(0, 0, kFundCellW, kFundCellH), front));
    cell->setSelectedBackgroundView(imageView(CGRectMake(0, 0, kFundCellW, kFundCellH), back));
}

std::shared_ptr<UITableViewCell> FundSaleLeftView::cellForRowAtIndexPath(UITableView* tableView,
                                                                         NSIndexPath indexPath) {
    // Top rows and sub-rows share one reuse identifier, so a cell may come back dressed as the
    // other kind. Each branch below therefore sets or clears the image, the accessory, the
    // alignment, the font and the colours itself.
    std::shared_ptr<UITableViewCell> cell = tableView->dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "Cell");
    const int row = indexPath.row;
    // A row beyond the list gets an empty cell instead of an access past the end of the array.
    if (row < 0 || row >= static_cast<int>(leftTableArray.size())) {
        setCellBackGroundColor(cell.get(), "OC_LeftMenuNullBackgrnd.png", "OC_LeftMenuNullBackgrnd");
        cell->textLabel()->setText("");
        return cell;
    }
    const FundSaleInfo& node = *leftTableArray[static_cast<std::size_t>(row)];
    UILabel* label = cell->textLabel();
    label->setText(node.strCategoryTitle);
    label->setNumberOfLines(1);
    label->setBackgroundColor(UIColor::clearColor());
    if (node.bIsSub) {
        label->setTextAlignment(UITextAlignment::Center);
        label->setFont(UIFont::systemFontOfSize(14));
        cell->imageView()->setImage(nullptr);
        // A reused cell keeps its arrow only if the arrow's tag fits the row: the arrow made for
        // row 3 has tag 10003, so the same cell used for row 5 gets a new one with 10005. The
        // arrow is disabled and serves as a picture only.
        if (!cell->accessoryView() || cell->accessoryView()->tag() != row + kArrowTagBase) {
            auto arrow = UIButton::buttonWithType(UIButtonTypeCustom);
            arrow->setFrame(CGRectMake(2, 2, 9, 13));
            arrow->setImage(UIImage::imageNamed("OC_ArrowIcon.png"), UIControlStateNormal);
            arrow->setEnabled(false);
            arrow->setTag(row + kArrowTagBase);
            cell->setAccessoryView(arrow);
        }
        // Comparing the item number alone is enough, because the menu lists the sub-nodes of at
        // most one group at a time, and a tap on a top row resets m_selSubIndex to -1, which no
        // item number equals.
        const bool selected = static_cast<std::int32_t>(node.item()) == m_selSubIndex;
        cell->setBackgroundView(imageView(CGRectMake(0, 0, kFundCellW, kFundCellH),
                                          selected ? "OC_LeftSubMenuBackHL.png" : "OC_LeftMenuNullBackgrnd.png"));
        label->setTextColor(selected ? rgb(189, 48, 18) : rgb(95, 59, 35));
    } else {
        label->setTextAlignment(UITextAlignment::Left);
        label->setFont(UIFont::systemFontOfSize(16));
        cell->setAccessoryView(nullptr);
        cell->setAccessoryType(UITableViewCellAccessoryNone);
        // A sub-node has the same group number as its parent, so the top row stays highlighted
        // while one of its sub-rows is selected.
        const bool selected = static_cast<std::int32_t>(node.group()) == m_selMainIndex;
        cell->setBackgroundView(imageView(CGRectMake(0, 0, kFundCellW, kFundCellH),
                                          selected ? "OC_LeftMenuBackgrndHL.png" : "OC_LeftMenuBackgrnd.png"));
        label->setTextColor(selected ? rgb(21, 12, 5) : rgb(254, 255, 255));
        cell->imageView()->setImage(UIImage::imageNamed(selected ? node.strHLIconName : node.strIconName));
    }
    cell->setSelectedBackgroundView(imageView(CGRectMake(0, 0, kFundCellW, kFundCellH), "OC_LeftBackgrnd.png"));
    return cell;
}

void FundSaleLeftView::didSelectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
    m_selectedRow = indexPath.row;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(leftTableArray.size())) return;
    const FundSaleInfo& node = *leftTableArray[static_cast<std::size_t>(indexPath.row)];
    // The selection is stored before the delegate is told, because the delegate may call
    // setMyArray, which redraws the rows from these fields. Tapping 0x803 stores group 8 and item
    // 3; tapping 0x800 stores 8 and -1.
    m_selMainIndex = static_cast<std::int32_t>(node.group());
    m_selSubIndex = node.bIsSub ? static_cast<std::int32_t>(node.item()) : -1;
    // Worked out before the delegate runs, since that call can replace leftTableArray, from which
    // node was taken.
    const bool redraw = node.bIsSub || (node.group() != 2 && node.group() != 4);
    // The delegate may destroy this view while handling the tap. The watch tells whether it still
    // exists, and nothing of it or its table may be touched after the call if it doesn't.
    const LifetimeWatch watch = lifeToken();
    if (FundSaleLeftViewDelegate* d = delegate.get()) d->DealLeftSelectRow(this, indexPath);
    if (!watch.alive()) return;
    if (redraw) tableView->reloadData();
}

// ---- Content pane ----

FundSaleContentView::~FundSaleContentView() {
    // Cuts the callbacks first, so that a load still under way can't report to a pane that is
    // being destroyed.
    if (fundWebView) fundWebView->setDelegate(nullptr);
}

void FundSaleContentView::initWithFrame(CGRect frame) {
    QMBBaseTimerView::initWithFrame(frame);
    layout();
    // The load has to follow layout, which creates the web view. Without a usable start address in
    // the settings this loads the blank page.
    fundWebView->loadRequest(NSURLRequest::requestWithURL(FundSaleViewController::StartPageAddress()));
}

void FundSaleContentView::setFrame(CGRect frame) {
    QMBBaseTimerView::setFrame(frame);
    if (bInit) layout();
}

void FundSaleContentView::layout() {
    const CGRect b = bounds();
    // The background follows the pane's own shape, not the device's orientation. With the fallback
    // sizes the pane is 822 x 637 in landscape, which counts as wide, and 566 x 893 in portrait,
    // which doesn't.
    const bool wide = b.size.width > b.size.height;
    if (!bInit) {
        bInit = 1;
        backGroundImage = New<UIImageView>(CGRectZero);
        addSubview(backGroundImage);
        fundWebView = New<UIWebView>(CGRectZero);
        fundWebView->setBackgroundColor(UIColor::clearColor());
        fundWebView->setDelegate(this);
        addSubview(fundWebView);
    }
    backGroundImage->setFrame(CGRectMake(10, 10, b.size.width - 20, b.size.height - 20));
    backGroundImage->setImage(UIImage::imageNamed(wide ? "OC_WebBackgrnd.png" : "OC_WebVertBackgrnd.png"));
    // The web view is inset by 13 points and the background by 10, so 3 points of the background
    // frame the page on each side.
    fundWebView->setFrame(CGRectMake(13, 13, b.size.width - 26, b.size.height - 26));
}

void FundSaleContentView::showURLView(const std::string& address) {
    if (fundWebView->isLoading()) fundWebView->stopLoading();
    fundWebView->loadRequest(NSURLRequest::requestWithURL(address));
}

// Lets each request of the web view go ahead, links followed inside a page included.
bool FundSaleContentView::shouldStartLoadWithRequest(UIWebView*, const NSURLRequest&, UIWebViewNavigationType) {
    return true;
}

void FundSaleContentView::webViewDidStartLoad(UIWebView*) { beginLoadingAnimation(); }

void FundSaleContentView::webViewDidFinishLoad(UIWebView*) { endLoadingAnimation(); }

// A failed load must end the animation too; otherwise it would go on running over a page that will
// not come.
void FundSaleContentView::didFailLoadWithError(UIWebView*, const NSError&) { endLoadingAnimation(); }

// ---- Right view ----

void FundSaleRightView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    bInit = 1;
    // The pane is given the bounds, not the frame: its coordinates are relative to this view,
    // which itself sits at x = 202 on the page.
    contentSubview = New<FundSaleContentView>(bounds());
    contentSubview->setHidden(false);
    addSubview(contentSubview);
}

void FundSaleRightView::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    // The check covers a frame that is set before initWithFrame has made the pane.
    if (contentSubview) contentSubview->setFrame(bounds());
}

// ---- Page ----

FundSaleViewController::FundSaleViewController() = default;

FundSaleViewController::~FundSaleViewController() {
    // The views are shared and may outlive the page, so their links back to it are cleared here.
    // Either is null if the page's view was never loaded.
    if (topView) topView->delegate = nullptr;
    if (leftView) leftView->delegate = nullptr;
}

std::string FundSaleViewController::FundPageAddress() {
    const FirmSites sites = FirmSites::Current();
    // Without a web site the result is empty, which showFundPage takes as nothing to load.
    // Otherwise the two parts are joined as they are, and the path brings its own leading slash.
    if (sites.webSite.empty()) return {};
    return sites.webSite + kFundPagePath;
}

// A web address of the settings; anything but http or https shows nothing.
std::string FundSaleViewController::StartPageAddress() {
    if (!g_pSystermConfig) return kFundBlankPage;
    const QMBCHqDataBuffer value = g_pSystermConfig->GetSysCFGInfo(FirmSites::kSection, kFundStartPageKey, "");
    const std::string address(QMBBufferText(value));
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return kFundBlankPage;
    return address;
}

void FundSaleViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    // The views come first, because setMyArray below needs the left view and its table. Passing -1
    // opens no group, so the menu starts with the ten top rows.
    initViewControl();
    if (!m_fundData) m_fundData = std::make_shared<FundSaleData>();
    m_fundData->InitFundDataArray();
    m_fundData->loadLeftTableArray(-1);
    leftView->setMyArray(m_fundData->leftTableArray);
}

CGSize FundSaleViewController::AreaFor(bool landscape) const {
    // The page's own area below the title bar: under a tab bar that is the
    // screen less 131 points, over the whole screen the rest of it, so no
    // band stays empty at the bottom.
    const CGSize page = viewIfLoaded() ? viewIfLoaded()->bounds().size : CGSizeZero;
    // The page's real size wins whenever it leaves room under the title bar: a page of 1024 x 686
    // gives 1024 x 637. The landscape argument matters only for the fallback below.
    if (page.width > 0 && page.height > kTopHeight) return CGSizeMake(page.width, page.height - kTopHeight);
    return landscape ? CGSizeMake(kFundLandscapeW, kFundLandscapeH) : CGSizeMake(kFundPortraitW, kFundPortraitH);
}

void FundSaleViewController::viewWillAppear(bool animated) {
    QMBUIBaseIPadViewController::viewWillAppear(animated);
    // The page's size may have changed since viewDidLoad placed the views, so they are fitted
    // again each time the page is about to appear.
    if (bInitViewControl) layoutViews(UIInterfaceOrientationIsLandscape(interfaceOrientation()));
}

void FundSaleViewController::initViewControl() {
    // Runs once; a second pass would put another set of views over the first. The background is
    // added first so that it lies behind the bar, the menu and the pane.
    if (bInitViewControl) return;
    bInitViewControl = 1;
    const bool landscape = UIInterfaceOrientationIsLandscape(interfaceOrientation());
    const CGSize area = AreaFor(landscape);
    backGroundImage = imageView(CGRectMake(0, 0, area.width, area.height + kTopHeight),
                                landscape ? "OC_Backgrnd_1.png" : "OC_VertBackgrnd_1.png");
    view()->addSubview(backGroundImage);
    topView = New<FundSaleTopView>(CGRectMake(0, 0, area.width, kTopHeight));
    topView->delegate = this;
    view()->addSubview(topView);
    leftView = New<FundSaleLeftView>(CGRectMake(0, kTopHeight, kLeftWidth, area.height));
    leftView->delegate = this;
    view()->addSubview(leftView);
    rightView = New<FundSaleRightView>(CGRectMake(kRightX, kTopHeight, area.width - kRightX, area.height));
    view()->addSubview(rightView);
}

void FundSaleViewController::layoutViews(bool landscape) {
    // Each setFrame below also makes the view fit its own subviews, so this one pass resizes the
    // whole page. The views must exist already.
    const CGSize area = AreaFor(landscape);
    backGroundImage->setFrame(CGRectMake(0, 0, area.width, area.height + kTopHeight));
    topView->setFrame(CGRectMake(0, 0, area.width, kTopHeight));
    leftView->setFrame(CGRectMake(0, kTopHeight, kLeftWidth, area.height));
    rightView->setFrame(CGRectMake(kRightX, kTopHeight, area.width - kRightX, area.height));
}

void FundSaleViewController::adjustView(UIInterfaceOrientation orientation) {
    // A rotation before the views are built is ignored; initViewControl reads the orientation
    // itself when it runs.
    if (!bInitViewControl) return;
    layoutViews(UIInterfaceOrientationIsLandscape(orientation));
}

bool FundSaleViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) { return true; }

void FundSaleViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                       double duration) {
    QMBUIBaseIPadViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    adjustView(orientation);
}

void FundSaleViewController::DealLeftSelectRow(FundSaleLeftView* pLeft, NSIndexPath indexPath) {
    // Only the page's own menu is obeyed. The row is checked against the menu's present list,
    // because the node is looked up there by position.
    if (pLeft != leftView.get()) return;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(pLeft->leftTableArray.size())) return;
    showView(pLeft->leftTableArray[static_cast<std::size_t>(indexPath.row)]->nCategoryIndex);
}

void FundSaleViewController::showFundPage() {
    const std::string address = FundPageAddress();
    if (address.empty()) return;
    rightView->setHidden(false);
    rightView->contentSubview->setHidden(false);
    rightView->contentSubview->showURLView(address);
}

void FundSaleViewController::showView(std::uint32_t nIndex) {
    // A low byte other than 0 means a sub-node. Of these only 0x101 shows a page; 0x102, for
    // example, changes nothing on the right.
    if ((nIndex & 0xFF) != 0) {
        if (nIndex == 0x101) showFundPage();
        return;
    }
    const std::uint32_t group = nIndex >> 8;
    for (const auto& top : m_fundData->fundDataArray) {
        // Only a group with sub-nodes opens. 0x100 gives 10 + 2 = 12 rows, and a second tap leaves
        // it open. 0x300 has none, so it falls through to the fund page, and the group open at
        // that moment stays open.
        if (top->group() != group || top->subCategoryArray.empty()) continue;
        m_fundData->loadLeftTableArray(nIndex);
        leftView->setMyArray(m_fundData->leftTableArray);
        return;
    }
    if (nIndex == 0x300) showFundPage();
}

void FundSaleViewController::BackToHomePage(FundSaleTopView*) {
    // A host that is gone or was never set leaves the page as it is. The call comes last, and no
    // member is used after it.
    if (FundSaleViewControllerDelegate* d = delegate.get()) d->QuitFundSale();
}
