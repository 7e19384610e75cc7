/*
 * Draws and runs one framed window whose content depends on position: 0 and 1 show two switchable
 * button panels, 2 and 3 a news table. Setting the frame does the layout: views are made on the
 * first pass and reused on later ones. For a list, OnSendDataState prepares the builder and a
 * requester key, OnRequestData hands the request over once, and OnCommNotify accepts the reply
 * bearing that key and refills ayInfoData and tableData, which stay parallel row by row. Menu
 * titles, tapped items and dialogs go out through the delegate and are dropped when none is set.
 */
#include "home/QMBUIHomePageCenterWindowView.h"

#include "comm/ConnectionReports.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"
#include "platform/ui/OrvMsgBox.h"
#include "news/QMBInfoPrivilegeData.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UITableViewCell.h"

#include <cstring>
#include <utility>

using platform::MsgParam;
using platform::NSIndexPath;
using platform::UIButton;
using platform::UIColor;
using platform::UIImage;
using platform::UIImageView;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UIView;

namespace {

constexpr double kSegmentWidth = 100, kSegmentHeight = 30;
// Segments are 30 high, so under a title they end at y 70 and at the top at y 38, both inside the
// fallback bar heights of 76 and 46.
constexpr CGPoint kSegmentsUnderTitle{6, 40}, kSegmentsAtTop{6, 8};
constexpr CGPoint kLogoOrigin{12, 10};
constexpr CGRect kTitleFrame{{40, 10}, {90, 17}};
constexpr double kJumpFromRight = 52, kJumpY = 12;
// The table starts 9 from the left and is 20 narrower than the window, which leaves 11 free on the
// right.
constexpr double kTableX = 9, kTableWidthLess = 20, kTableBottom = 9;
constexpr CGRect kReportPanel{{12, 83}, {306, 119}};
// The height taken off is the 50 above the panel plus 10 below it: in a window 300 high the panel
// is 240 high and ends at 290.
constexpr double kProductPanelX = 12, kProductPanelY = 50, kProductPanelWidth = 306, kProductPanelHeightLess = 60;
constexpr const char* kWindowFont = "STHeitiSC-Medium";
// The frame's sizes when its pictures are missing, so that the content
// still starts below the segments.
constexpr double kMissingEdge = 6, kMissingTallBar = 76, kMissingShortBar = 46;

struct CentreMenuRow {
    std::int32_t position;
    int segment;
    const char* menu;
};
// Keyed by position and segment index, so the rows must keep the order of the segment titles
// handed to createWindowAt. Positions 0 and 1 have no rows and therefore never request a list.
constexpr CentreMenuRow kCentreMenus[] = {
    {2, 0, "chicang10001"}, {2, 1, "chicang10002"}, {2, 2, "chicang10004"},
    {2, 3, "chicang10005"}, {3, 0, "10"},           {3, 1, "11"},
};
// The held-stock column that asks for industry research ("Direction=3").
constexpr int kIndustrySegment = 3;
// Written to m_bUsetMenuSite for position 2 only: segments 0 to 2 get the first value, segment 3
// the second.
constexpr std::int32_t kHeldStockVariant = 1, kIndustryVariant = 2;

struct CentreJumpRow {
    std::int32_t position;
    const char* titles[4];
};
// Each row has one slot per segment index. A null slot means that the window has no jump title
// there, and JumpTitle turns it into "".
constexpr CentreJumpRow kCentreJumps[] = {
    {0, {"投资晨报", "策略周报", nullptr, nullptr}},
    {1, {"汀盈1号", "汀衡1号", nullptr, nullptr}},
    {2, {"公司公告", "新闻信息", "公司研究", "行业研究"}},
    {3, {"财讯精选", "热点聚焦", nullptr, nullptr}},
};

struct CentreImageTag {
    int tag;
    const char* title;
};
// These tags must match the ones buildReportPanels and buildProductPanels give to addImage. A
// picture whose tag has no row here would still get a button, but a tap on it would do nothing.
constexpr CentreImageTag kCentreImageTags[] = {
    {1000, "投资晨报"}, {1001, "策略周报"}, {1003, "汀盈1号"}, {1004, "汀盈2号"},
    {1006, "汀衡1号"},  {1007, "汀衡2号"},  {1008, "汀衡3号"}, {1009, "基金周报"},
};

// Falls back to the system font of the same size when the named font is not installed, so callers
// can use the result without a check.
platform::UIFont windowFont(double size) {
    return platform::UIFont::fontWithName(kWindowFont, size).value_or(platform::UIFont::systemFontOfSize(size));
}

UIColor itemGrey() { return UIColor::colorWithRed(0.78, 0.78, 0.78, 1); }
UIColor panelGrey() { return UIColor::colorWithRed(0.157, 0.157, 0.157, 1); }

// Yields the given fallback when the view or its picture is absent. With the default fallback the
// result is 0 by 0, so a missing picture inside a panel takes no room.
CGSize naturalSize(const std::shared_ptr<UIImageView>& view, CGSize missing = CGSizeMake(0, 0)) {
    return view && view->image() ? view->image()->size() : missing;
}

// An image view of the named picture, added to the parent once.
std::shared_ptr<UIImageView> frameImage(UIView& parent, const std::string& name) {
    // The view starts with an empty frame, so the caller has to place it. Each call adds another
    // view, which is why callers run it only on the first layout or while building a panel.
    auto view = platform::New<UIImageView>(CGRectZero);
    view->setImage(UIImage::imageNamed(name));
    parent.addSubview(view);
    return view;
}

// Explicit ranges keep the answer independent of the locale. They also hold for char values below
// zero, so the bytes of UTF-8 Chinese text are refused.
bool isCodeChar(char c) {
    return c == ' ' || c == ',' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// ---- making ----

std::shared_ptr<QMBUIHomePageCenterWindowView> QMBUIHomePageCenterWindowView::createWindowAt(
    std::int32_t position, const std::string& logo, const std::string& title, const std::vector<std::string>& segments,
    CGRect frame) {
    // The fields are filled before initWithFrame because the layout reads position, logo, title
    // and segments. The logo and title views are made on the first layout only, so setting those
    // fields afterwards would not show them.
    auto window = std::make_shared<QMBUIHomePageCenterWindowView>();
    window->loadTimes = 0;
    window->position = position;
    // An empty logo name gives no image, and drawZXWindow then makes no logo view.
    window->windowLogo = logo.empty() ? nullptr : UIImage::imageNamed(logo);
    window->windowTitle = title;
    window->segmentedControlData = segments;
    window->tableData.reserve(7);
    window->initData();
    window->showErrorFlag = false;
    window->initWithFrame(frame);
    return window;
}

void QMBUIHomePageCenterWindowView::InitData() {
    QMBHomePageView::InitData();
    // Made now rather than on the first ready call, so that the first list
    // request is not lost.
    if (!m_pInfoBase) m_pInfoBase = std::make_unique<QMBCInfoBase>();
}

// The range check protects the four-slot title array, and it also catches the -1 that
// onJumpBtnClicked passes for a window without segments. Position 1 with segment 1 gives "汀衡1号";
// position 1 with segment 2 meets a null slot and gives "".
std::string QMBUIHomePageCenterWindowView::JumpTitle(std::int32_t position, int segment) {
    if (segment < 0 || segment > 3) return {};
    for (const CentreJumpRow& row : kCentreJumps)
        if (row.position == position) return row.titles[segment] ? row.titles[segment] : "";
    return {};
}

std::string QMBUIHomePageCenterWindowView::ImageButtonTitle(int tag) {
    for (const CentreImageTag& row : kCentreImageTags)
        if (row.tag == tag) return row.title;
    return {};
}

// An empty result is what stops a request: loadMenuID then empties the builder's menu, and
// OnSendDataState returns on an empty one.
std::string QMBUIHomePageCenterWindowView::MenuOfSegment(std::int32_t position, int segment) {
    for (const CentreMenuRow& row : kCentreMenus)
        if (row.position == position && row.segment == segment) return row.menu;
    return {};
}

// A null or empty text makes valid false before the loop, so the pointer is not read further.
// "600000,000001" passes, while "600000;000001" fails at the semicolon.
bool QMBUIHomePageCenterWindowView::checkIsStock(const char* szCodes) {
    bool valid = szCodes && *szCodes;
    for (const char* c = szCodes; valid && *c; ++c) valid = isCodeChar(*c);
    if (!valid) QMBCMacFilePath::WriteLog("持仓股票代码为空或者无效");
    return valid;
}

// ---- layout ----

void QMBUIHomePageCenterWindowView::setFrame(CGRect frame) {
    // The frame has to come first, because the content step reads the header bar's picture to find
    // where the table starts.
    drawZXWindow(frame.size);
    drawZXWindowContent(frame.size);
    QMBHomePageView::setFrame(frame);
}

void QMBUIHomePageCenterWindowView::drawZXWindow(CGSize size) {
    const double w = size.width, h = size.height;
    // The corner view serves as the mark of the first layout. Later calls, one for each new size,
    // skip the making and only place the pictures again, so no duplicates pile up.
    const bool firstLayout = !leftTopCornerView;
    // Positions 0 and 2 use picture set 1 with the tall bar, which has room for segments under the
    // title. Positions 1 and 3 use set 2 with the short bar.
    const std::string n = position == 0 || position == 2 ? "1" : "2";
    if (firstLayout) {
        leftTopCornerView = frameImage(*this, "QMBHomepageCenterLeftTopCorner" + n + ".png");
        rightTopCornerView = frameImage(*this, "QMBHomepageCenterRightTopCorner" + n + ".png");
        leftBottomConrerView = frameImage(*this, "QMBHomepageCenterLeftBottomCorner.png");
        rightBottomCornerView = frameImage(*this, "QMBHomepageCenterRightBottomCorner.png");
        leftLineView = frameImage(*this, "QMBHomepageCenterLeftLineBG.png");
        rightLineView = frameImage(*this, "QMBHomepageCenterRightLineBG.png");
        bottomLineView = frameImage(*this, "QMBHomepageCenterBottomLineBG.png");
        headerBarView = frameImage(*this, "QMBHomepageCenterWindowBarBG" + n + ".png");
    }
    const double barHeight = n == "1" ? kMissingTallBar : kMissingShortBar;
    const CGSize corner = CGSizeMake(kMissingEdge, barHeight), edge = CGSizeMake(kMissingEdge, kMissingEdge);
    const CGSize lt = naturalSize(leftTopCornerView, corner), rt = naturalSize(rightTopCornerView, corner),
                 lb = naturalSize(leftBottomConrerView, edge), rb = naturalSize(rightBottomCornerView, edge),
                 ll = naturalSize(leftLineView, edge), rl = naturalSize(rightLineView, edge),
                 bl = naturalSize(bottomLineView, edge), bar = naturalSize(headerBarView, CGSizeMake(0, barHeight));
    leftTopCornerView->setFrame({{0, 0}, lt});
    rightTopCornerView->setFrame({{w - rt.width, 0}, rt});
    leftBottomConrerView->setFrame({{0, h - lb.height}, lb});
    rightBottomCornerView->setFrame({{w - rb.width, h - rb.height}, rb});
    leftLineView->setFrame({{0, rt.height}, {ll.width, h - lt.height - lb.height}});
    // The side line fills what the corners leave. With fallback sizes in a window 300 high with
    // the tall bar, it starts at y 76 and is 300 - 76 - 6 = 218 high.
    rightLineView->setFrame({{w - rl.width, rt.height}, {rl.width, h - rt.height - rb.height}});
    // The bottom line runs between the two lower corners: a window 330 wide with corners 6 wide
    // leaves it 318.
    bottomLineView->setFrame({{lb.width, h - lb.height}, {w - lb.width - rb.width, bl.height}});
    headerBarView->setFrame({{rt.width, 0}, {w - lt.width - rt.width, bar.height}});

    // Without segment titles no control is made, so code that uses segmentedControl has to allow
    // for null.
    if (!segmentedControl && !segmentedControlData.empty()) {
        segmentedControl = platform::New<platform::UISegmentedControl>(CGRectZero, segmentedControlData);
        segmentedControl->setSelectedSegmentIndex(0);
        segmentedControl->setSegmentedControlStyle(platform::UISegmentedControlStyleBar);
        segmentedControl->setTintColor(UIColor::darkGrayColor());
        segmentedControl->addTarget(this, &QMBUIHomePageCenterWindowView::segmentedControlChanged,
                                    platform::UIControlEventValueChanged);
        const CGPoint at = position == 0 || position == 2 ? kSegmentsUnderTitle : kSegmentsAtTop;
        const auto count = static_cast<double>(segmentedControlData.size());
        // The width grows with the number of titles, so four segments take 400. The frame is set
        // only here and does not follow later size changes.
        segmentedControl->setFrame({at, {kSegmentWidth * count, kSegmentHeight}});
        addSubview(segmentedControl);
        changeSegmentFont();
    }
    if (firstLayout) {
        if (windowLogo) {
            logoView = platform::New<UIImageView>(CGRect{kLogoOrigin, windowLogo->size()});
            logoView->setImage(windowLogo);
            addSubview(logoView);
        }
        if (!windowTitle.empty()) {
            titleLabel = platform::New<platform::UILabel>(kTitleFrame);
            titleLabel->setText(windowTitle);
            titleLabel->setTextColor(UIColor::whiteColor());
            titleLabel->setBackgroundColor(UIColor::clearColor());
            addSubview(titleLabel);
        }
    }
    if (!jumpBtn) {
        jumpBtn = UIButton::buttonWithType(platform::UIButtonTypeCustom);
        jumpBtn->setImage(UIImage::imageNamed("QMBHomepageCenterJumpBtn.png"), platform::UIControlStateNormal);
        jumpBtn->addTarget(this, &QMBUIHomePageCenterWindowView::onJumpBtnClicked, platform::UIControlEventTouchUpInside);
        addSubview(jumpBtn);
    }
    const CGSize jump = jumpBtn->currentImage() ? jumpBtn->currentImage()->size() : CGSizeMake(40, 20);
    // The button is placed from the right edge on every layout, so it follows the width. With the
    // fallback size of 40 by 20 it ends 12 before the edge.
    jumpBtn->setFrame({{w - kJumpFromRight, kJumpY}, jump});
}

void QMBUIHomePageCenterWindowView::drawZXWindowContent(CGSize size) {
    const double w = size.width, h = size.height;
    setBackgroundColor(panelGrey());
    if (position == 2 || position == 3) {
        const double barHeight =
            naturalSize(headerBarView, CGSizeMake(0, position == 2 ? kMissingTallBar : kMissingShortBar)).height;
        if (!cntTable) {
            cntTable = platform::New<UITableView>(CGRectZero);
            cntTable->setBackgroundColor(panelGrey());
            cntTable->setSeparatorColor(panelGrey());
            cntTable->setRowHeight(kRowHeight);
            cntTable->setDataSource(this);
            cntTable->setDelegate(this);
            addSubview(cntTable);
        }
        // The table takes the height under the bar less a margin of 9. In a window 300 high with
        // the fallback short bar that is 300 - 46 - 9 = 245, or not quite ten rows of 25.
        cntTable->setFrame({{kTableX, barHeight}, {w - kTableWidthLess, h - barHeight - kTableBottom}});
    } else if (position == 0) {
        if (!rightTopView1) buildReportPanels();
        // Both panels share one frame and lie on top of each other; showPanel decides which one is
        // seen.
        rightTopView1->setFrame(kReportPanel);
        rightTopView2->setFrame(kReportPanel);
    } else if (position == 1) {
        if (!rightBottomView1) buildProductPanels();
        const CGRect panel{{kProductPanelX, kProductPanelY}, {kProductPanelWidth, h - kProductPanelHeightLess}};
        rightBottomView1->setFrame(panel);
        rightBottomView2->setFrame(panel);
    }
}

// The origin is in the panel's own coordinates. A tag other than 0 lays a button of the same frame
// over the picture, added after it so that it lies on top; tag 0 marks plain decoration such as
// arrows and splitters.
void QMBUIHomePageCenterWindowView::addImage(UIView& panel, const char* name, CGPoint origin, int tag) {
    auto image = frameImage(panel, name);
    image->setFrame({origin, naturalSize(image)});
    if (tag) panel.addSubview(createImgButtonWith(image->frame(), tag));
}

void QMBUIHomePageCenterWindowView::buildReportPanels() {
    rightTopView1 = platform::New<UIView>(CGRectZero);
    rightTopView2 = platform::New<UIView>(CGRectZero);
    for (const auto& panel : {rightTopView1, rightTopView2}) {
        panel->setBackgroundColor(UIColor::clearColor());
        addSubview(panel);
    }
    UIView& first = *rightTopView1;
    addImage(first, "QMBHomepageCenterDialyView.png", {5, 20}, 1000);
    addImage(first, "QMBHomepageCenterRedArrow.png", {115, 26}, 0);
    addImage(first, "QMBHomepageCenterRedArrow.png", {115, 52}, 0);
    first.addSubview(createButtonWith({{125, 18}, {52, 18}}, "投资晨报"));
    first.addSubview(createButtonWith({{125, 44}, {52, 18}}, "收盘综述"));

    UIView& second = *rightTopView2;
    addImage(second, "朔禾策略.png", {5, 20}, 1001);
    addImage(second, "QMBHomepageCenterRedArrow.png", {115, 26}, 0);
    addImage(second, "QMBHomepageCenterRedArrow.png", {115, 52}, 0);
    addImage(second, "QMBHomepageCenterRedArrow.png", {115, 80}, 0);
    second.addSubview(createButtonWith({{125, 18}, {52, 18}}, "策略周报"));
    second.addSubview(createButtonWith({{125, 44}, {78, 18}}, "临时策略报告"));
    second.addSubview(createButtonWith({{125, 73}, {78, 18}}, "宏观专题报告"));
    // Hides the second panel from the start, in step with the segment control, which is created
    // with segment 0 selected.
    showPanel(0);
}

void QMBUIHomePageCenterWindowView::buildProductPanels() {
    rightBottomView1 = platform::New<UIView>(CGRectZero);
    rightBottomView2 = platform::New<UIView>(CGRectZero);
    for (const auto& panel : {rightBottomView1, rightBottomView2}) {
        panel->setBackgroundColor(UIColor::clearColor());
        addSubview(panel);
    }
    UIView& first = *rightBottomView1;
    addImage(first, "QMBHomepageCentershotlinePointout.png", {17, 20}, 1003);
    first.addSubview(createButtonWith({{90, 40}, {60, 17}}, "汀盈1号"));
    addImage(first, "QMBHomepageCenteGoodSelect.png", {17, 123}, 1004);
    first.addSubview(createButtonWith({{90, 144}, {60, 17}}, "汀盈2号"));
    addImage(first, "QMBHomepageCenterRightBottomSplitter.png", {10, 104}, 0);

    UIView& second = *rightBottomView2;
    addImage(second, "汀衡1号.png", {17, 25}, 1006);
    second.addSubview(createButtonWith({{78, 40}, {65, 17}}, "汀衡1号"));
    addImage(second, "汀衡2号.png", {173, 25}, 1007);
    second.addSubview(createButtonWith({{238, 40}, {65, 17}}, "汀衡2号"));
    addImage(second, "汀衡3号.png", {17, 128}, 1008);
    second.addSubview(createButtonWith({{78, 144}, {65, 17}}, "汀衡3号"));
    addImage(second, "基金周报.png", {173, 128}, 1009);
    second.addSubview(createButtonWith({{238, 144}, {52, 17}}, "基金周报"));
    addImage(second, "QMBHomepageCenterRightBottomSplitter.png", {10, 104}, 0);
    showPanel(0);
}

// Returns without change when the panels have not been built, as in the list windows, or when the
// segment is neither 0 nor 1, so one panel always stays visible once built.
void QMBUIHomePageCenterWindowView::showPanel(int segment) {
    UIView* first = position == 0 ? rightTopView1.get() : rightBottomView1.get();
    UIView* second = position == 0 ? rightTopView2.get() : rightBottomView2.get();
    if (!first || !second || (segment != 0 && segment != 1)) return;
    first->setHidden(segment != 0);
    second->setHidden(segment != 1);
}

void QMBUIHomePageCenterWindowView::changeSegmentFont() {
    if (!segmentedControl) return;
    const int selected = segmentedControl->selectedSegmentIndex();
    segmentedControl->setTitleFont(windowFont(14));
    // The countdown walks the segments from the last one.
    flag_seg = segmentedControl->numberOfSegments() - 1;
    // flag_seg and segment go down together, so comparing flag_seg with the selection picks the
    // colour for the segment being set. With four segments flag_seg runs from 3 to 0 and is left
    // at -1 afterwards.
    for (int segment = flag_seg; segment >= 0; --segment) {
        segmentedControl->setTitleColor(
            flag_seg == selected ? UIColor::colorWithRed(0.988, 0.733, 0.42, 1) : UIColor::whiteColor(), segment);
        --flag_seg;
    }
}

// The caption is also the command: onItemClicked passes the button's current title to DealMenu.
// Changing the text here therefore changes which menu title is asked for.
std::shared_ptr<UIButton> QMBUIHomePageCenterWindowView::createButtonWith(CGRect frame, const std::string& title) {
    auto button = UIButton::buttonWithType(platform::UIButtonTypeCustom);
    button->setFrame(frame);
    button->setTitle(title, platform::UIControlStateNormal);
    button->titleLabel()->setFont(windowFont(13));
    button->setTitleColor(itemGrey(), platform::UIControlStateNormal);
    button->setContentHorizontalAlignment(platform::UIControlContentHorizontalAlignmentCenter);
    button->addTarget(this, &QMBUIHomePageCenterWindowView::onItemClicked, platform::UIControlEventTouchUpInside);
    return button;
}

// The button has no title or picture of its own and only catches taps over the image below. Its
// tag is the sole link to a menu title, looked up in onItemImageClicked.
std::shared_ptr<UIButton> QMBUIHomePageCenterWindowView::createImgButtonWith(CGRect frame, int tag) {
    auto button = UIButton::buttonWithType(platform::UIButtonTypeCustom);
    button->setFrame(frame);
    button->setTag(tag);
    button->addTarget(this, &QMBUIHomePageCenterWindowView::onItemImageClicked, platform::UIControlEventTouchUpInside);
    return button;
}

// ---- touches ----

void QMBUIHomePageCenterWindowView::segmentedControlChanged() {
    if (!segmentedControl) return;
    changeSegmentFont();
    const int segment = segmentedControl->selectedSegmentIndex();
    if (position == 2 || position == 3) {
        // A reply to the earlier segment must not fill this one's list.
        m_requestKey.reset();
        // Must run before the menu is read below, since the builder still holds the menu of the
        // segment left behind.
        loadMenuID();
        const std::string title = segmentedControl->titleForSegmentAtIndex(segment);
        QMBUIHomePageControllerDelegate* d = delegate.get();
        const std::string site = m_pInfoBase ? std::string(QMBBufferText(m_pInfoBase->m_sMenuID)) : std::string();
        // There are four outcomes: no menu gives a dialog with the segment title, an allowed menu
        // starts a request, a refused one with a privilege record shows that record, and a refused
        // one without a record falls back to the title dialog.
        if (site.empty()) {
            if (d) d->PopDialogTitle(title);
        } else if (QMBJumpToZXZhongXin::IsCanReadZXBySite(site)) {
            viewDidAppear(false);
            OnSendDataState();
        } else if (const auto record = QMBJumpToZXZhongXin::GetPrivilegeBySite(site)) {
            if (d) d->PopDialog(record);
        } else if (d) {
            d->PopDialogTitle(title);
        }
        // Done for each outcome, so the rows of the previous segment do not stay under the new
        // one, even when a dialog replaces the request. Both arrays are cleared together because a
        // tap looks up in ayInfoData the row drawn from tableData.
        ayInfoData.clear();
        tableData.clear();
        if (cntTable) cntTable->reloadData();
        return;
    }
    showPanel(segment);
}

void QMBUIHomePageCenterWindowView::onJumpBtnClicked() {
    // -1 stands for a window without segments; JumpTitle answers it with "", and that empty title
    // is still passed on to DealMenu.
    const int segment = segmentedControl ? segmentedControl->selectedSegmentIndex() : -1;
    if (QMBUIHomePageControllerDelegate* d = delegate.get()) d->DealMenu(JumpTitle(position, segment));
}

void QMBUIHomePageCenterWindowView::onItemClicked(UIButton* sender) {
    if (!sender) return;
    if (QMBUIHomePageControllerDelegate* d = delegate.get()) d->DealMenu(sender->currentTitle());
}

void QMBUIHomePageCenterWindowView::onItemImageClicked(UIButton* sender) {
    if (!sender) return;
    const std::string title = ImageButtonTitle(sender->tag());
    if (title.empty()) return;
    if (QMBUIHomePageControllerDelegate* d = delegate.get()) d->DealMenu(title);
}

void QMBUIHomePageCenterWindowView::PopDialog(const std::shared_ptr<QMBInfoPrivilegeData>& record) {
    if (QMBUIHomePageControllerDelegate* d = delegate.get()) d->PopDialog(record);
}

void QMBUIHomePageCenterWindowView::touchesEnded(const platform::UITouchSet&, platform::UIEvent*) {
    if (QMBUIHomePageControllerDelegate* d = delegate.get()) d->hideTopMenu();
}

// ---- requests ----

void QMBUIHomePageCenterWindowView::loadMenuID() {
    showErrorFlag = true;
    if (!m_pInfoBase) return;
    const int segment = segmentedControl ? segmentedControl->selectedSegmentIndex() : -1;
    const std::string menu = MenuOfSegment(position, segment);
    if (position == 2 && !menu.empty()) {
        m_pInfoBase->m_bIsChiCangInfo = 1;
        m_pInfoBase->m_bUsetMenuSite = segment == kIndustrySegment ? kIndustryVariant : kHeldStockVariant;
        const std::string codes(RecordFieldText(loginData.heldStocks));
        // Codes that fail the check empty the field instead of leaving it, so codes from an
        // earlier call cannot go out with this request.
        if (checkIsStock(codes.c_str()))
            m_pInfoBase->m_sStockCode.CopyStr(codes.c_str());
        else
            m_pInfoBase->m_sStockCode.Empty();
    }
    if (menu.empty())
        m_pInfoBase->m_sMenuID.Empty();
    else
        m_pInfoBase->m_sMenuID.CopyStr(menu.c_str());
}

void QMBUIHomePageCenterWindowView::OnSendDataState() {
    if (position != 2 && position != 3) return;
    // Loaded afresh on each send, because the previous send left the menu without its prefix in
    // the builder and the rights check would otherwise see the short form.
    loadMenuID();
    if (!m_pInfoBase) return;
    const std::string site(QMBBufferText(m_pInfoBase->m_sMenuID));
    if (site.empty() || !QMBJumpToZXZhongXin::IsCanReadZXBySite(site)) return;
    std::string sent = site;
    // Rights are checked on the full name, then the prefix is cut for sending: "chicang10001" goes
    // out as "10001", while "10" stays as it is.
    if (sent.rfind(kHeldStockPrefix, 0) == 0) sent.erase(0, std::strlen(kHeldStockPrefix));
    m_pInfoBase->m_sMenuID.CopyStr(sent.c_str());
    // A new key for each send replaces the old one, so only a reply to the latest request passes
    // the test in OnCommNotify. It has to be set before the base call, since OnRequestData does
    // nothing without a key.
    m_requestKey = std::make_unique<platform::RequesterKey>(this);
    QMBHomePageView::OnSendDataState();
}

std::uint32_t QMBUIHomePageCenterWindowView::OnRequestData(MsgParam, CommNotifyInfo*) {
    if (!m_pInfoBase) m_pInfoBase = std::make_unique<QMBCInfoBase>();
    // The flag is cleared before the request is built, so a further ready call sends nothing until
    // a new send state sets it again. Without a key no reply could be matched, so nothing is sent
    // then either.
    if (!m_cBeSending || !m_requestKey) return 0;
    m_cBeSending = 0;
    QMBCHqDataBuffer request;
    if (m_pInfoBase->GetMenu(nullptr, &request, m_requestKey->value(), true) > 0) return 0;
    // Not taken: the window waits no more, and the trader is told.
    OnRecvDataState();
    connectionReports().RequestsNotSent(true);
    return 0;
}

std::uint32_t QMBUIHomePageCenterWindowView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    // A notification that carries no reply, or one with another key, is left alone with 0. The
    // waiting state is not touched, because this window's own reply may still be on its way.
    if (!reply || !m_requestKey || !reply->IsIphoneKey(m_requestKey->value())) return 0;
    OnRecvDataState();
    if (reply->GetErrorNo() < 0) {
        // The list stays as it was; the window says nothing.
        showErrorFlag = false;
        return 0;
    }
    // The items are read first and the row texts copied from them in the same order, so row n of
    // the table is item n when a row is tapped.
    getDataArray(ayInfoData, *reply);
    tableData.clear();
    for (const auto& item : ayInfoData) tableData.push_back(item->m_newscontent);
    if (cntTable) cntTable->reloadData();
    return 1;
}

void QMBUIHomePageCenterWindowView::getDataArray(QMBImforItemArray& items, const QMBCJyDataParse& reply) {
    OnRecvDataState();
    QMBImforListVariant variant;
    variant.m_bShortRows = true;
    variant.m_bNoFlagIsArticle = true;
    QMBImforItem::GetDataArray(items, reply, m_pInfoBase.get(), variant);
}

bool QMBUIHomePageCenterWindowView::resolvedWhenReloadFailed(const std::string& message) {
    ++loadTimes;
    if (loadTimes >= 2) {
        OrvMsgBox(message.c_str());
        loadTimes = 0;
        return true;
    }
    QMBCMacFilePath::WriteLog("资讯列表加载失败，重新请求");
    // The retry takes the normal send path, so the menu, the rights and the key are all set anew.
    // False is returned even if the rights check lets no request go out.
    OnSendDataState();
    return false;
}

// ---- table ----

int QMBUIHomePageCenterWindowView::numberOfRowsInSection(UITableView*, int) {
    return static_cast<int>(tableData.size());
}

double QMBUIHomePageCenterWindowView::heightForRowAtIndexPath(UITableView*, NSIndexPath) { return kRowHeight; }

std::shared_ptr<UITableViewCell> QMBUIHomePageCenterWindowView::cellForRowAtIndexPath(UITableView* tableView,
                                                                                     NSIndexPath indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellReuse);
    // Font and colours are the same for every row, so they are set once when a cell is made. The
    // text is set on each use, because a reused cell still holds that of another row.
    if (!cell) {
        cell = UITableViewCell::cellWithStyle(platform::UITableViewCellStyleDefault, kCellReuse);
        cell->textLabel()->setFont(windowFont(13));
        cell->textLabel()->setTextColor(itemGrey());
        cell->setBackgroundColor(panelGrey());
        cell->setSelectionStyle(platform::UITableViewCellSelectionStyleBlue);
    }
    // A negative row becomes a very large unsigned value, so the single comparison below covers
    // both ends of the range and yields an empty text.
    const auto row = static_cast<std::size_t>(indexPath.row);
    cell->textLabel()->setText(row < tableData.size() ? tableData[row] : std::string());
    return cell;
}

void QMBUIHomePageCenterWindowView::didSelectRowAtIndexPath(UITableView*, NSIndexPath indexPath) {
    showErrorFlag = true;
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The check is against ayInfoData, not the drawn texts, since the item itself is handed on.
    // The delegate receives a raw pointer while the array keeps its ownership, and the next reply
    // or segment change may release the item.
    if (indexPath.row < 0 || row >= ayInfoData.size() || !ayInfoData[row]) return;
    if (QMBUIHomePageControllerDelegate* d = delegate.get()) d->OpenInfoWebView(ayInfoData[row].get());
}
