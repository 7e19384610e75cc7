/*
 * Runs a news page of up to four panes: the menu, a centre list, a sub list and the article. Each
 * choice makes a fresh builder and key, sets reflushType and sends; OnCommNotify then reads the
 * reply by reflushType, and for lists by centernum (0 fills the centre list, otherwise the sub
 * list). A list reply usually opens its first entry by itself, so one menu choice runs on down to
 * an article. isTwoIndex says that the centre list holds articles itself, which decides the panes
 * shown and the list that the article buttons step through.
 */
#include "news/QMBUIZXCenterViewController.h"
#include "core/QMBColorFunctions.h"

#include "comm/ConnectionReports.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "news/QMBManagerZXLoadFiles.h"
#include "news/QMBZXArticlePage.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "shell/PageIds.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/QMBUIBaseStyle.h"
#include "shell/ShellHooks.h"

#include <algorithm>
#include <vector>

using platform::MsgParam;
using platform::NSIndexPath;
using platform::NSURLRequest;
using platform::New;
using platform::RequesterKey;
using platform::UIApplication;
using platform::UIButton;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UIInterfaceOrientation;
using platform::UIInterfaceOrientationIsPortrait;
using platform::UIInterfaceOrientationLandscapeLeft;
using platform::UIInterfaceOrientationLandscapeRight;
using platform::UITableView;
using platform::UIView;
using platform::UIWebView;

namespace {

// The platform's flipside background: a dark slate.
constexpr unsigned kFlipsideColour = 0x1F2126;
// The columns leave one point between them: 222 + 1 = 223 starts the centre list, 223 + 330 + 1 =
// 554 the right area. In landscape 1024 - 554 leaves 470 for it; in portrait 768 - 331 leaves 437.
constexpr double kLeftWidth = 222;
constexpr double kListWidth = 330;
constexpr double kCentreX = 223;
constexpr double kSubListX = 554;
constexpr double kPortraitContentX = 331;
constexpr CGRect kLandscapeFull{{0, 0}, {1024, 642}};
constexpr CGRect kPortraitFull{{0, 0}, {768, 898}};
// The status and title bars over the page's view from system 7 on.
constexpr double kBarsHeight = 64;
constexpr int kPageUnderBarsVersion = 7;

// Gives null for a row outside the list, so callers can pass a stale or negative row. The pointer
// is borrowed: it lasts only as long as the array or another owner keeps the item.
const QMBImforItem* plainItemAt(const QMBImforItemArray& items, int row) {
    if (row < 0 || row >= static_cast<int>(items.size())) return nullptr;
    return items[static_cast<std::size_t>(row)].get();
}

// Whatever is not portrait counts as landscape here, while isLandscapeNow accepts only the two
// landscape values of the status bar.
bool isPlainLandscape(UIInterfaceOrientation orientation) { return !UIInterfaceOrientationIsPortrait(orientation); }

// A missing pane is skipped, as viewDidUnload lets some of them go.
void showPane(const std::shared_ptr<UIView>& pane, bool shown) {
    if (pane) pane->setHidden(!shown);
}

void framePane(const std::shared_ptr<UIView>& pane, CGRect frame) {
    if (pane) pane->setFrame(frame);
}

// Moves row one step within count rows; at either end it says so, stays
// (the last row at most) and gives false.
bool zxStepRow(std::int32_t& row, int count, bool up, const char* lastMessage) {
    // With 5 rows, last is 4: a step down from 3 gives 4, and another shows lastMessage and stays
    // at 4. Callers turn an empty list away first, since count 0 would make last -1.
    const int last = count - 1;
    if (up && row <= 0) {
        OrvMsgBox(QMBUIZXCenterViewController::kFirstPageMessage);
        return false;
    }
    if (!up && row >= last) {
        row = last;
        OrvMsgBox(lastMessage);
        return false;
    }
    row += up ? -1 : 1;
    return true;
}

// Marks the row of a list pane and draws the list again.
void zxShowCentreRow(QMBUIInfoCenterView* pane, int row) {
    if (!pane) return;
    pane->m_selectRow = static_cast<std::uint32_t>(row);
    if (pane->centerTableV) pane->centerTableV->reloadData();
}

bool isHttpAddress(std::string_view address) {
    const std::size_t colon = address.find("://");
    if (colon == std::string_view::npos || address.size() <= colon + 3) return false;
    return QMBEqualNoCaseAscii(address.substr(0, colon), "http") ||
           QMBEqualNoCaseAscii(address.substr(0, colon), "https");
}

}  // namespace

// The download object reports back to this page through its delegate, which the destructor clears
// again.
QMBUIZXCenterViewController::QMBUIZXCenterViewController() : downloadFile(std::make_shared<QMBNSBaseDownLoadFile>()) {
    downloadFile->setDelegate(this);
}

QMBUIZXCenterViewController::~QMBUIZXCenterViewController() {
    // The page is taken off the connection and off the downloader before its members go, so
    // neither calls back into a page that is being destroyed.
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Remove(this);
    if (downloadFile) {
        downloadFile->setDelegate(nullptr);
        downloadFile->AddAndRemoveComm(false);
    }
    pItemRetain.reset();
}

// ---- layout ----

void QMBUIZXCenterViewController::viewDidLoad() {
    QMBUIZXIPadViewController::viewDidLoad();
    m_bIsInfoComm = 1;
    // The panes are made here, so this comes before bandAction and the table styles, which use the
    // panes without a null check.
    viewshow(interfaceOrientation());
    bandAction();
    QMBUIBaseStyle::SetTableViewStyleReport(leftView->leftTableV.get(), 0);
    QMBUIBaseStyle::SetTableViewStyleReport(centerView->centerTableV.get(), 0);
    QMBUIBaseStyle::SetTableViewStyleReport(centerView1->centerTableV.get(), 0);
}

// Does nothing, as viewshow makes and places the panes.
void QMBUIZXCenterViewController::LoadLayoutMutilViews(int, int) {}

void QMBUIZXCenterViewController::viewshow(UIInterfaceOrientation orientation) {
    const bool landscape = isPlainLandscape(orientation);
    // Known from the start: contents going full screen take its size.
    isViewHeng = landscape ? 1 : 0;
    const double h = landscape ? kLandscapeFull.size.height : kPortraitFull.size.height;
    leftView = New<QMBUIInfoLeftView>(CGRectMake(0, 0, kLeftWidth, h));
    centerView = New<QMBUIInfoCenterView>(CGRectMake(landscape ? kCentreX : 0, 0, kListWidth, h));
    centerView1 = New<QMBUIInfoCenterView>(CGRectMake(landscape ? kSubListX : 0, 0, kListWidth, h));
    // The panes start in the arrangement for a list of lists or for articles alike; xzView and the
    // replies correct it once isTwoIndex is known.
    rightView = New<QMBUIInfoRightView>(landscape ? CGRectMake(kSubListX, 0, 470, h)
                                                  : CGRectMake(kPortraitContentX, 0, 437, h));
    if (landscape) {
        // In landscape the sub list and the article share the 470 wide right area, so the sub list
        // starts hidden under the article pane.
        centerView1->setFrame(CGRectMake(kSubListX, 0, 470, h));
        centerView1->setHidden(true);
    } else {
        // In portrait the sub list takes the left column and the centre list is hidden. The menu
        // is not hidden here, but the 330 wide sub list is added after it and lies over its 222.
        centerView->setHidden(true);
    }
    const UIColor background = UIColorRandom::colorByCOLORREF(kFlipsideColour);
    m_paneHost = New<UIView>(paneArea());
    m_paneHost->setBackgroundColor(background);
    leftView->setBackgroundColor(background);
    centerView->setBackgroundColor(background);
    centerView1->setBackgroundColor(background);
    rightView->setBackgroundColor(background);
    leftView->delegate = this;
    centerView->delegate = this;
    centerView1->delegate = this;
    rightView->delegate = this;
    rightView->setHidden(false);
    // The order of adding is the drawing order: the article pane comes last, so at full size it
    // covers the other panes without their being hidden.
    m_paneHost->addSubview(leftView);
    m_paneHost->addSubview(centerView);
    m_paneHost->addSubview(centerView1);
    m_paneHost->addSubview(rightView);
    view()->addSubview(m_paneHost);
}

// The part of the page below the bars. From system 7 on, a view 706 high gives an area from 64
// down, 642 high; before that the whole height is used. A view lower than the bars gives height 0,
// not a negative one.
CGRect QMBUIZXCenterViewController::paneArea() {
    const CGRect bounds = view()->bounds();
    const double top = UIApplication::systemMajorVersion() >= kPageUnderBarsVersion ? kBarsHeight : 0;
    return CGRectMake(0, top, bounds.size.width, std::max(0.0, bounds.size.height - top));
}

void QMBUIZXCenterViewController::bandAction() {
    // Both buttons call the same method, since fullScreen is a toggle that goes by
    // rightView->sxButton.
    rightView->fdButton->addTarget(this, &QMBUIZXCenterViewController::fullScreen, UIControlEventTouchUpInside);
    rightView->backButton->addTarget(this, &QMBUIZXCenterViewController::fullScreen, UIControlEventTouchUpInside);
}

bool QMBUIZXCenterViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) {
    // The coming orientation is noted before the rotation is animated, so an article that goes
    // full screen meanwhile takes the new size.
    isViewHeng = isPlainLandscape(orientation) ? 1 : 0;
    return true;
}

void QMBUIZXCenterViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                            double duration) {
    xzView(orientation);
    QMBUIZXIPadViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
}

// Fits the panes to the host's current size and to isTwoIndex. Unlike viewshow it makes nothing,
// so it can run at each rotation and each appearance; before the panes exist it returns at once.
void QMBUIZXCenterViewController::xzView(UIInterfaceOrientation orientation) {
    if (!rightView || !m_paneHost) return;
    m_paneHost->setFrame(paneArea());
    const double w = m_paneHost->bounds().size.width;
    const double h = m_paneHost->bounds().size.height;
    const bool twoLevel = isTwoIndex != 0;
    if (isPlainLandscape(orientation)) {
        isViewHeng = 1;
        // sxButton is 1 while the article is full screen. Then only that pane is resized; the
        // lists beneath keep their old frames until fullScreen or a later call places them.
        if (rightView->sxButton) {
            rightView->setFrame(kLandscapeFull);
            return;
        }
        framePane(leftView, CGRectMake(0, 0, kLeftWidth, h));
        showPane(leftView, true);
        framePane(centerView, CGRectMake(kCentreX, 0, kListWidth, h));
        showPane(centerView, true);
        framePane(centerView1, CGRectMake(kSubListX, 0, w - kSubListX, h));
        // Both panes have the same frame, so exactly one is shown: the article when the centre
        // list holds articles, otherwise the sub list.
        showPane(centerView1, !twoLevel);
        framePane(rightView, CGRectMake(kSubListX, 0, w - kSubListX, h));
        showPane(rightView, twoLevel);
        return;
    }
    isViewHeng = 0;
    if (rightView->sxButton) {
        rightView->setFrame(kPortraitFull);
        return;
    }
    framePane(leftView, CGRectMake(0, 0, kLeftWidth, h));
    // Portrait has room for one list beside the article. The menu gives way, and the left column
    // shows the list that holds the articles: the centre list in two-level mode, otherwise the sub
    // list.
    showPane(leftView, false);
    framePane(centerView, CGRectMake(0, 0, kListWidth, h));
    showPane(centerView, twoLevel);
    framePane(centerView1, CGRectMake(0, 0, kListWidth, h));
    showPane(centerView1, !twoLevel);
    framePane(rightView, CGRectMake(kPortraitContentX, 0, w - kPortraitContentX, h));
    showPane(rightView, true);
}

// Toggles the article between its column and the full page. sxButton holds the state and is
// changed last in both directions, together with the picture on the button.
void QMBUIZXCenterViewController::fullScreen() {
    if (!rightView) return;
    const bool landscape = isPlainLandscape(interfaceOrientation());
    if (rightView->sxButton) {
        rightView->backButton->setHidden(true);
        if (landscape) {
            framePane(leftView, CGRectMake(0, 0, kLeftWidth, kLandscapeFull.size.height));
            framePane(centerView, CGRectMake(kCentreX, 0, kListWidth, kLandscapeFull.size.height));
            framePane(centerView1, CGRectMake(kSubListX, 0, 470, kLandscapeFull.size.height));
            rightView->setFrame(CGRectMake(kSubListX, 0, 470, kLandscapeFull.size.height));
            showPane(leftView, true);
            showPane(centerView, true);
            // Coming back in landscape, the shared right area goes to the article and not to the
            // sub list, so the text just read stays in view.
            showPane(centerView1, false);
            showPane(rightView, true);
        } else {
            framePane(leftView, CGRectMake(0, 0, kLeftWidth, kPortraitFull.size.height));
            framePane(centerView, CGRectMake(0, 0, kListWidth, kPortraitFull.size.height));
            rightView->setFrame(CGRectMake(kPortraitContentX, 0, 437, kPortraitFull.size.height));
            showPane(centerView, true);
        }
        rightView->fdButton->setImage(UIImage::imageNamed(QMBUIInfoRightView::kFullScreenImage), UIControlStateNormal);
        rightView->sxButton = 0;
        return;
    }
    rightView->backButton->setHidden(false);
    rightView->setFrame(landscape ? kLandscapeFull : kPortraitFull);
    rightView->fdButton->setImage(UIImage::imageNamed(QMBUIInfoRightView::kRestoreImage), UIControlStateNormal);
    rightView->sxButton = 1;
}

// Always goes to full screen, where fullScreen toggles. It takes the size from isViewHeng, which
// shouldAutorotateToInterfaceOrientation may already have set for the coming orientation.
void QMBUIZXCenterViewController::contentFullScreen() {
    rightView->setHidden(false);
    rightView->fdButton->setImage(UIImage::imageNamed(QMBUIInfoRightView::kRestoreImage), UIControlStateNormal);
    rightView->setFrame(isViewHeng ? kLandscapeFull : kPortraitFull);
    rightView->sxButton = 1;
    rightView->backButton->setHidden(false);
    // The wish for full screen is used up here, so the next article opens in its column unless
    // lastIndexVClicked is set again.
    lastIndexVClicked = 0;
}

void QMBUIZXCenterViewController::showTwoLevelPanes() {
    showPane(centerView, true);
    showPane(rightView, true);
    showPane(centerView1, false);
}

// Asks the status bar rather than the controller's own orientation; onSubListReply uses it to
// learn whether the sub list and the article share one place.
bool QMBUIZXCenterViewController::isLandscapeNow() const {
    const UIInterfaceOrientation bar = UIApplication::sharedApplication().statusBarOrientation();
    return bar == UIInterfaceOrientationLandscapeLeft || bar == UIInterfaceOrientationLandscapeRight;
}

// ---- appearance ----

void QMBUIZXCenterViewController::viewDidAppear(bool animated) {
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Add(this);
    // No builder means that nothing was ever asked, so the first appearance fetches the menu.
    // Later ones fit the panes to a rotation that happened meanwhile, and ask again only if the
    // menu is still empty and nothing is loading.
    if (!m_pInfoBase) {
        requestMenu();
    } else {
        xzView(UIApplication::sharedApplication().statusBarOrientation());
        if (leftView && !IsLoadingData() && firstArray.empty()) requestMenu();
    }
    QMBUIZXIPadViewController::viewDidAppear(animated);
}

void QMBUIZXCenterViewController::viewDidDisappear(bool animated) {
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Remove(this);
    QMBUIZXIPadViewController::viewDidDisappear(animated);
}

void QMBUIZXCenterViewController::viewDidUnload() {
    for (const std::shared_ptr<UIView>& pane : {std::shared_ptr<UIView>(leftView), std::shared_ptr<UIView>(centerView),
                                                std::shared_ptr<UIView>(rightView)})
        if (pane) pane->removeFromSuperview();
    // With rightView gone, xzView, fullScreen and contentWebView have their null checks to fall
    // back on.
    leftView.reset();
    centerView.reset();
    rightView.reset();
}

// ---- requests ----

QMBCInfoBase& QMBUIZXCenterViewController::newBuilder() {
    // The new key is taken before the old one goes, so the two never match.
    auto key = std::make_unique<RequesterKey>(this);
    m_key = std::move(key);
    m_pInfoBase = std::make_unique<QMBCInfoBase>();
    return *m_pInfoBase;
}

void QMBUIZXCenterViewController::requestMenu() {
    newBuilder();
    reflushType = kReflushMenu;
    wSelectRow = 0;
    OnSendDataState();
}

// The item's m_nIndex becomes the menu id to ask for. Where the reply goes is not set here: the
// caller's centernum decides between the centre list and the sub list.
void QMBUIZXCenterViewController::requestList(const QMBImforItem& item) {
    QMBCInfoBase& builder = newBuilder();
    builder.m_sMenuID = item.m_nIndex;
    reflushType = kReflushList;
    OnSendDataState();
}

// Asks for the article at the row and hands over the whole list with it, the row as m_nHaveCur. A
// row outside the list asks for nothing and leaves the current builder and key in place.
void QMBUIZXCenterViewController::requestArticle(const QMBImforItemArray& items, int row) {
    const QMBImforItem* item = plainItemAt(items, row);
    if (!item) return;
    QMBCInfoBase& builder = newBuilder();
    std::vector<const QMBImforItem*> list;
    for (const auto& entry : items) list.push_back(entry.get());
    builder.SetInfoTitleList(&list);
    builder.m_nHaveCur = row;
    builder.m_nStartPos = 1;
    builder.m_sMenuID = item->m_nIndex;
    reflushType = kReflushContent;
    OnSendDataState();
}

void QMBUIZXCenterViewController::requestFile(const QMBCHqDataBuffer& name, const QMBCHqDataBuffer& type) {
    // The downloader joins the connection before it asks; BQNSBaseDownLoadFileEnd takes it off
    // again.
    downloadFile->AddAndRemoveComm(true);
    downloadFile->RequestFile(&name, &type);
}

std::uint32_t QMBUIZXCenterViewController::OnRequestData(MsgParam, CommNotifyInfo*) {
    // m_cBeSending lets one call through and is cleared before sending, so further calls send
    // nothing until it is set again. Without a builder there is nothing to send.
    if (!m_pInfoBase || !m_cBeSending) return 0;
    m_cBeSending = 0;
    QMBCHqDataBuffer text;
    // A result above 0 means that the request was taken.
    if (m_pInfoBase->GetMenu(nullptr, &text, GetRequesterKey(), true) > 0) return 0;
    // Not taken: the page waits no more, and the trader is told.
    StopProcessBar();
    connectionReports().RequestsNotSent(true);
    return 0;
}

// ---- replies ----

bool QMBUIZXCenterViewController::isOwnReply(const QMBCJyDataParse& reply) const {
    return m_key && reply.IsIphoneKey(GetRequesterKey());
}

// Reads the reply with the help of the builder that asked for it, so it has to run before the next
// request, which replaces m_pInfoBase.
int QMBUIZXCenterViewController::GetDataArray(QMBImforItemArray& items, const QMBCJyDataParse& reply) {
    OnRecvDataState();
    QMBImforItem::GetDataArray(items, reply, m_pInfoBase.get());
    return 0;
}

std::uint32_t QMBUIZXCenterViewController::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    if (!reply) return 0;
    // The reply is read by what was asked last. A new request changes reflushType, so an older
    // reply may reach the wrong handler, where isOwnReply stops it before its rows are used.
    if (reflushType >= kReflushMenu) {
        onMenuReply(*reply);
    } else if (reflushType == kReflushList) {
        if (centernum == 0)
            onCentreListReply(*reply);
        else
            onSubListReply(*reply);
    } else if (reflushType == kReflushContent) {
        onContentReply(*reply);
    }
    return 0;
}

void QMBUIZXCenterViewController::onMenuReply(const QMBCJyDataParse& reply) {
    if (!isOwnReply(reply)) return;
    OnRecvDataState();
    if (reply.GetErrorNo() < 0) {
        LockInterface(true);
        return;
    }
    GetDataArray(firstArray, reply);
    leftView->setMyarray(&firstArray);
    // A negative row becomes 0 and a row chosen earlier is kept. If the new menu is too short for
    // that row, plainItemAt gives null and nothing opens.
    fSelectRow = std::max(fSelectRow, 0);
    if (const QMBImforItem* item = plainItemAt(firstArray, fSelectRow)) {
        // The selected menu entry opens by itself.
        leftView->m_selectRow = static_cast<std::uint32_t>(fSelectRow);
        requestList(*item);
    }
    LockInterface(true);
}

void QMBUIZXCenterViewController::onCentreListReply(const QMBCJyDataParse& reply) {
    // The title comes from the menu entry and not from the reply, so it is set even when the reply
    // is turned away below.
    if (const QMBImforItem* menu = plainItemAt(firstArray, fSelectRow)) {
        centerView->navBarLabel->setFont(UIFont::systemFontOfSize(kCenterTitleFontSize));
        centerView->navBarLabel->setTextColor(UIColorRandom::colorByCOLORREF(kCenterTitleColour));
        centerView->navBarLabel->setText(menu->m_newscontent);
    }
    if (!isOwnReply(reply)) return;
    OnRecvDataState();
    if (reply.GetErrorNo() < 0) {
        LockInterface(true);
        return;
    }
    GetDataArray(secondArray, reply);
    centerView->setMyarray(&secondArray);
    sSelectRow = 0;
    if (secondArray.empty()) {
        LockInterface(true);
        return;
    }
    const QMBImforItem& first = *secondArray.front();
    // The first entry speaks for the whole list. If it is itself an index, there are three levels
    // and its list is fetched for the sub list; if not, the entries are articles and the first one
    // is opened.
    if (first.m_nIsIndex != 0) {
        isTwoIndex = 0;
        requestList(first);
    } else {
        isTwoIndex = 1;
        requestArticle(secondArray, 0);
    }
    // From now on list replies belong to the sub list, and content replies are shown instead of
    // only uncovering the pane. A new menu choice sets it back to 0.
    centernum = 1;
    wSelectRow = 0;
    LockInterface(true);
}

void QMBUIZXCenterViewController::onSubListReply(const QMBCJyDataParse& reply) {
    if (!isOwnReply(reply)) return;
    OnRecvDataState();
    if (reply.GetErrorNo() < 0) {
        LockInterface(true);
        return;
    }
    GetDataArray(centerArray, reply);
    centerView1->setMyarray(&centerArray);
    // Only landscape puts the two panes in the same place; in portrait the article keeps its own
    // column beside the sub list.
    if (isLandscapeNow()) rightView->setHidden(true);
    centerView1->setHidden(false);
    cSelectRow = 0;
    if (centerArray.empty()) {
        LockInterface(true);
        return;
    }
    const QMBImforItem& first = *centerArray.front();
    // The type is set before the download test, so it already stands at content when the method
    // leaves there.
    if (first.m_nIsIndex == 0) reflushType = kReflushContent;
    // A first entry that is a file is not fetched by itself; it waits until the reader taps it or
    // steps to it.
    if (first.NeedDownloadFile()) {
        LockInterface(true);
        return;
    }
    if (first.m_nIsIndex == 0)
        requestArticle(centerArray, 0);
    else
        requestList(first);
    wSelectRow = 0;
    LockInterface(true);
}

void QMBUIZXCenterViewController::onContentReply(const QMBCJyDataParse& reply) {
    // While a centre list is still awaited, a content reply only uncovers the article pane; its
    // text is not used.
    if (centernum == 0) {
        rightView->setHidden(false);
        LockInterface(true);
        return;
    }
    if (!isOwnReply(reply)) return;
    OnRecvDataState();
    if (isTwoIndex) {
        // The row gives the article its title, so it has to belong to the list that the article
        // came from: the centre list in two-level mode, otherwise the sub list.
        GetWebData(&webStr, reply, contentWebView(), sSelectRow, secondArray);
        showTwoLevelPanes();
    } else {
        GetWebData(&webStr, reply, contentWebView(), cSelectRow, centerArray);
    }
    // lastIndexVClicked was set when the entry was opened and is honoured only now, with the text
    // in place.
    if (lastIndexVClicked)
        contentFullScreen();
    else
        OnRecvDataState();
    LockInterface(true);
}

int QMBUIZXCenterViewController::GetWebData(QMBCHqDataBuffer*, const QMBCJyDataParse& reply, UIWebView* webView,
                                            int row, const QMBImforItemArray& items) {
    // Each article starts from a fresh page; the buffer handed in stays as it is.
    OnRecvDataState();
    // On an error the reader gets a message and the page on show stays as it was.
    if (reply.GetErrorNo() < 0) {
        OrvMsgBox(kNoInfoMessage);
        return 0;
    }
    if (!webView) return 0;
    const std::string text = zxarticle::ReplyGridText(reply);
    const QMBImforItem* selected = plainItemAt(items, row);
    // The heading is the selected entry's text; with no such row the page maker gets null and the
    // controller's title beside it. If it gives no page, nothing is loaded.
    const auto page =
        zxarticle::PlainArticlePageHTML(text, selected ? &selected->m_newscontent : nullptr, title());
    if (!page) return 0;
    webView->loadHTMLString(*page, "");
    return 0;
}

// ---- the panes' choices ----

void QMBUIZXCenterViewController::DealLeftSelectRow(UITableView* tableView, NSIndexPath indexPath) {
    // Choices from a table other than the menu's are ignored.
    if (!leftView || tableView != leftView->leftTableV.get()) return;
    fSelectRow = indexPath.row;
    const QMBImforItem* item = plainItemAt(firstArray, fSelectRow);
    if (!item) return;
    requestList(*item);
    // A new menu entry fills the centre list again, so its reply has to go to onCentreListReply.
    centernum = 0;
}

void QMBUIZXCenterViewController::DealCenterSelectRow(UITableView* tableView, NSIndexPath indexPath) {
    const int row = indexPath.row;
    if (centerView && tableView == centerView->centerTableV.get()) {
        const QMBImforItem* item = plainItemAt(secondArray, row);
        if (!item) return;
        // The row is stored only after the entry is found, so a bad row leaves the old selection.
        // GetWebData and the article buttons go by it later.
        sSelectRow = row;
        if (isTwoIndex) {
            if (item->NeedDownloadFile()) {
                reflushType = kReflushContent;
                return;
            }
            requestArticle(secondArray, row);
            return;
        }
        // Whatever its kind, the entry's list fills the sub-column pane.
        requestList(*item);
        return;
    }
    if (!centerView1 || tableView != centerView1->centerTableV.get()) return;
    // The same rule for the sub list: cSelectRow moves only to a row that exists.
    if (!plainItemAt(centerArray, row)) return;
    cSelectRow = row;
    // A tapped sub-column entry opens as one stepped to.
    openSteppedEntry(centerArray, row, true, false);
}

void QMBUIZXCenterViewController::DealCenterViewButton(QMBUIInfoCenterView* pane, UIButton* button) {
    if (!pane || !button) return;
    // The buttons are told apart by their address, and one that is neither the pane's up nor its
    // down button is ignored.
    const bool up = button == pane->upButton.get();
    if (!up && button != pane->downButton.get()) return;
    // The centre list's buttons move through the menu, and the sub list's through the centre list:
    // each pane steps the level above it, whose entry fills it.
    if (pane == centerView.get())
        stepCentreMenu(up);
    else if (pane == centerView1.get())
        stepSubListSource(up);
}

void QMBUIZXCenterViewController::stepCentreMenu(bool up) {
    if (!up) {
        if (m_pInfoBase && m_pInfoBase->HaveNextPage()) {
            // Left open: the next page is only counted, nothing is asked.
            m_pInfoBase->NextPage();
            return;
        }
        fSelectRow = std::max(static_cast<int>(firstArray.size()) - 1, 0);
        OrvMsgBox(kLastPageMessage);
        return;
    }
    if (fSelectRow <= 0) {
        fSelectRow = 0;
        OrvMsgBox(kFirstPageMessage);
        return;
    }
    --fSelectRow;
    // Set as in DealLeftSelectRow, so that the reply fills the centre list: a step up from menu
    // row 3 marks row 2 and asks for its list.
    centernum = 0;
    const QMBImforItem* item = plainItemAt(firstArray, fSelectRow);
    if (!item) return;
    leftView->m_selectRow = static_cast<std::uint32_t>(fSelectRow);
    if (leftView->leftTableV) leftView->leftTableV->reloadData();
    if (item->NeedDownloadFile()) {
        reflushType = kReflushList;
        return;
    }
    requestList(*item);
}

void QMBUIZXCenterViewController::stepSubListSource(bool up) {
    if (secondArray.empty()) return;
    if (!zxStepRow(sSelectRow, static_cast<int>(secondArray.size()), up, kLastPageMessage)) return;
    zxShowCentreRow(centerView.get(), sSelectRow);
    // The reply belongs to the sub list, and a full-screen wish left from an earlier entry is
    // dropped, as a list is coming and not an article.
    centernum = 1;
    lastIndexVClicked = 0;
    requestList(*secondArray[static_cast<std::size_t>(sSelectRow)]);
}

void QMBUIZXCenterViewController::DealRightViewButton(QMBUIInfoRightView* pane, UIButton* button) {
    if (!pane || pane != rightView.get() || !button) return;
    const bool up = button == pane->upButton.get();
    if (!up && button != pane->downButton.get()) return;
    // In two-level mode the articles are the centre list's, whatever the
    // sub-column list last held.
    const bool subList = centernum == 1 && !isTwoIndex;
    const QMBImforItemArray& items = subList ? centerArray : secondArray;
    // A reference, so the step is written back to the member: with cSelectRow 2 of 5, down makes
    // it 3 and opens centerArray[3]. The other list's row stays untouched.
    std::int32_t& row = subList ? cSelectRow : sSelectRow;
    if (items.empty()) return;
    if (!zxStepRow(row, static_cast<int>(items.size()), up, kLastContentMessage)) return;
    zxShowCentreRow(subList ? centerView1.get() : centerView.get(), row);
    openSteppedEntry(items, row, subList, up);
}

// Opens an entry by its kind, tested in this order: web address, stock choice, file, and plain
// text for the rest. stepSubList and stepUp only decide whether the result goes full screen.
void QMBUIZXCenterViewController::openSteppedEntry(const QMBImforItemArray& items, int row, bool stepSubList,
                                                   bool stepUp) {
    const QMBImforItem* item = plainItemAt(items, row);
    if (!item) return;
    if (item->IsOpenURL()) {
        lastIndexVClicked = 1;
        // Set before ShowURL, which opens nothing under another type; lastIndexVClicked likewise
        // makes it go full screen.
        reflushType = kReflushContent;
        rightView->setSizeToFont(true);
        clearContent();
        ShowURL(&item->m_nsFileName, contentWebView());
    } else if (item->IsShowStock()) {
        // The page shares ownership of the entry, because the stock is chosen later and the list
        // may have been filled again by then. SetSearchStock takes the file name from it.
        pItemRetain = items[static_cast<std::size_t>(row)];
        clearContent();
        OpenSearchStock();
    } else if (item->NeedDownloadFile()) {
        rightView->setSizeToFont(true);
        reflushType = kReflushContent;
        // Full screen for files of the sub list and for steps up; a step down in the centre list
        // leaves the file in its column.
        if (stepSubList || stepUp) lastIndexVClicked = 1;
        clearContent();
        requestFile(item->m_nsFileName, item->m_nsFileType);
    } else {
        rightView->setSizeToFont(false);
        requestArticle(items, row);
        if (stepSubList) lastIndexVClicked = 1;
    }
}

// ---- content ----

UIWebView* QMBUIZXCenterViewController::contentWebView() const {
    return rightView ? rightView->tvContent.get() : nullptr;
}

void QMBUIZXCenterViewController::clearContent() {
    // Loading an empty page takes the old article away while the new one is on its way.
    if (UIWebView* web = contentWebView()) web->loadHTMLString("", "");
}

void QMBUIZXCenterViewController::ShowURL(const QMBCHqDataBuffer* address, UIWebView* webView) {
    const std::string_view text = address ? QMBBufferText(*address) : std::string_view();
    // A null address counts as an empty one. The type test keeps out a page when something other
    // than content was asked last.
    if (text.empty() || !webView || reflushType != kReflushContent) return;
    if (centernum == 0) {
        rightView->setHidden(false);
        return;
    }
    if (!isHttpAddress(text)) {
        QMBCMacFilePath::WriteLog("plain news centre: only web addresses open here");
        return;
    }
    webView->loadRequest(NSURLRequest::requestWithURL(std::string(text)));
    // The panes are put in order first, as contentFullScreen then lays the article over them.
    if (isTwoIndex) showTwoLevelPanes();
    if (lastIndexVClicked) contentFullScreen();
}

void QMBUIZXCenterViewController::OpenSearchStock() {
    std::shared_ptr<UIViewController> query = MakeNamedShellPage(pagename::kStockQuery);
    // Without a registered query page nothing opens, but pItemRetain stays set.
    if (!query) return;
    // The cancel button is switched off only if the page made is a QMBStockQueryPage; another kind
    // of page is shown as it is.
    if (auto* search = dynamic_cast<QMBStockQueryPage*>(query.get())) search->setNeedCancelButton(false);
    PopViewController(query, rightView ? rightView->frame() : CGRectZero, 1);
}

void QMBUIZXCenterViewController::SetSearchStock(const StockUserInfo* pStock) {
    // Needs the entry kept by openSteppedEntry, which holds the first part of the file name.
    if (!pStock || !pItemRetain) return;
    const std::uint16_t market = pStock->m_ciStockCode.m_cCodeType;
    // The top four bits must be 1; then the lowest four (kind) and bits 8 to 11 (exchange) decide.
    // 0x1101 has kind 1 and passes, 0x1100 has kind 0 with exchange 1 and is refused, and 0x1000
    // passes because its exchange is 0.
    if ((market & 0xF000) != 0x1000) return;
    const unsigned kind = market & 0x000F;
    const unsigned exchange = (market >> 8) & 0xF;
    if ((kind == 0 || kind == 0xE) && exchange != 0) return;
    lastIndexVClicked = 1;
    reflushType = kReflushContent;
    rightView->setSizeToFont(true);
    clearContent();
    // An entry with the file name "abc/" and a stock with the code "600000" give "abc/600000.pdf".
    // The type "p" is the one that OnLoadFileInWebView shows as a PDF.
    const std::string name = std::string(QMBBufferText(pItemRetain->m_nsFileName)) +
                             std::string(QMBCodeText(pStock->m_ciStockCode)) + ".pdf";
    requestFile(QMBCHqDataBuffer(name.c_str()), QMBCHqDataBuffer("p"));
}

QMBCHqDataBuffer QMBUIZXCenterViewController::GetTemporaryDirectory() {
    return QMBManagerZXLoadFiles::GetTemporaryDirectory();
}

void QMBUIZXCenterViewController::BQNSBaseDownLoadFileBegin(QMBNSBaseDownLoadFile*) { StarProcessBar(0); }

// Undoes what requestFile and the begin call started: the progress display and the downloader's
// place on the connection.
void QMBUIZXCenterViewController::BQNSBaseDownLoadFileEnd(QMBNSBaseDownLoadFile*) {
    StopProcessBar();
    downloadFile->AddAndRemoveComm(false);
}

void QMBUIZXCenterViewController::BQNSBaseDownLoadFileFailed(QMBNSBaseDownLoadFile*, const std::string& why) {
    StopProcessBar();
    // The downloader's own reason is shown if it gives one, otherwise the general message.
    OrvMsgBox(why.empty() ? kNoInfoMessage : why.c_str());
}

void QMBUIZXCenterViewController::BQNSBaseDownLoadFileContent(QMBNSBaseDownLoadFile*, QMBCHqDataBuffer* content,
                                                              QMBCHqDataBuffer* fileType) {
    // A file that arrives after the reader has gone on to another menu entry is dropped: by then
    // centernum is 0 or reflushType stands at a list.
    if (reflushType != kReflushContent || centernum != 1) return;
    OnLoadFileInWebView(contentWebView(), content, fileType);
    if (isTwoIndex) showTwoLevelPanes();
    if (lastIndexVClicked) contentFullScreen();
}

void QMBUIZXCenterViewController::OnLoadFileInWebView(UIWebView* webView, const QMBCHqDataBuffer* fileData,
                                                      const QMBCHqDataBuffer* type) {
    if (!webView) return;
    // Cleared first, so a file that cannot be written leaves an empty page and not the article
    // before it.
    webView->loadHTMLString("", "");
    const std::string_view bytes = QMBManagerZXLoadFiles::ReceivedBytes(fileData);
    const bool pdf = type && QMBEqualNoCaseAscii(QMBBufferText(*type), "p");
    if (pdf) {
        // The web view opens a PDF from disk by its file address. The name is fixed, so each PDF
        // is written to the same path.
        const std::string path = std::string(QMBBufferText(GetTemporaryDirectory())) +
                                 QMBManagerZXLoadFiles::kCachePrefix + kPdfFileName;
        if (!QMBCMacFilePath::OpenWriteFileData(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                                path.c_str())) {
            QMBCMacFilePath::WriteLog("plain news centre: the PDF file could not be written");
            return;
        }
        webView->loadRequest(NSURLRequest::requestWithURL(zxarticle::FileURL(path)));
        return;
    }
    QMBCHqDataBuffer text;
    ChangeGBKToUTF8_File(bytes.data(), static_cast<int>(bytes.size()), &text);
    std::string page(QMBBufferText(text));
    // If the conversion from GBK gives nothing, the bytes go through AllocMultChar instead. They
    // are copied into a string first, because a view does not promise the closing zero that
    // c_str() gives.
    if (page.empty()) page = NSStringEx::AllocMultChar(std::string(bytes).c_str());
    webView->loadHTMLString(page, "");
}

// Has to run before the news tab is made. It sets the maker for that tab, replacing one set
// earlier, and each call of the maker gives a new controller, whatever the page item says.
void InstallPlainNewsTab() {
    GetShellHooks().makeTabPage[pageid::kNews] = [](const QMBPageInfoItem&) -> ShellPage {
        return std::make_shared<QMBUIZXCenterViewController>();
    };
}
