/*
 * Runs the video page: categories on the left, the chosen category's videos in the centre, and a
 * player card that slides over them. Loading is a chain of requests: the top menu, the categories
 * under its "视频" entry, then one category's videos, each started by the reply before it. The
 * isFirstMenu and isSecondMenu flags say which list a reply fills, and the requester key ties it
 * to the latest request. A tapped video plays from its stored file or is downloaded first. Drags
 * move the centre column or the card, as isCenterViewMove and isCenterView2Move decide.
 */
#include "news/QMBVQPLSPViewController.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBColorFunctions.h"

#include "comm/ConnectionReports.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/ReplyCells.h"
#include "core/QMBStringFunctions.h"
#include "platform/ui/QMBUIAlertView.h"
#include "platform/AtomicFile.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "shell/SystemFunctions.h"

using platform::MsgParam;
using platform::New;
using platform::RequesterKey;
using platform::UIApplication;
using platform::UIColor;
using platform::UIEvent;
using platform::UIImage;
using platform::UIImageView;
using platform::UIInterfaceOrientation;
using platform::UIInterfaceOrientationIsPortrait;
using platform::UITouch;
using platform::UITouchSet;
using platform::UIView;
using platform::writeFileAtomically;

namespace {

constexpr const char* kSPPageAlertTitle = "提示";
constexpr const char* kSPPageAlertButton = "好";
constexpr double kSPLandscapeHeight = 642;
constexpr double kSPPortraitHeight = 898;
constexpr double kSPLeftWidth = 230;
constexpr double kSPLandscapeCentreWidth = 488;
constexpr double kSPLandscapePlayerX = 597;
constexpr double kSPShadowWidth = 30;
constexpr double kSPHiddenShadowX = 170;
constexpr double kSPFollowGap = 32;
// The card settles this far inside the centre column's right edge. It equals the shadow strip's
// width, so the pane itself starts exactly at that edge: with the column at 230 and 488 wide, the
// card lies at 688 and the pane at 718.
constexpr double kSPCardOverlap = 30;
constexpr double kSPLandscapeCardGap = 18;
constexpr double kSPBarsHeight = 64;

// A null type counts as not a video, and letter case does not matter.
bool spIsVideoType(const QMBCHqDataBuffer* type) {
    return type && QMBEqualNoCaseAscii(QMBBufferText(*type), QMBVQPLSPViewController::kVideoType);
}

// Null covers both an index outside the list and an empty slot in it, so callers need one check
// before they use the entry.
const QMBImforItem* spItemAt(const QMBImforItemArray& items, int index) {
    if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
    return items[static_cast<std::size_t>(index)].get();
}

// Only x changes; y and size keep what the layout set, including the offset under a bar.
void spPlaceAt(UIView* view, double x) {
    if (!view) return;
    CGRect frame = view->frame();
    frame.origin.x = x;
    view->setFrame(frame);
}

// There is no null check here, so callers must make sure the columns exist first.
double spRightEdge(const UIView* view) { return view->frame().origin.x + view->frame().size.width; }

// Values 1 and 2 are the portrait orientations; any other value, an unknown 0 included, gets the
// landscape layout.
bool spIsLandscape(int orientation) { return orientation != 1 && orientation != 2; }

}  // namespace

QMBVQPLSPViewController::QMBVQPLSPViewController()
    : downloadFile(std::make_shared<QMBNSBaseDownLoadFile>()),
      managerLoadFile(std::make_unique<QMBManagerZXLoadFiles>()) {
    downloadFile->setDelegate(this);
}

// The page leaves the connection and detaches itself from the downloader, so that neither calls
// back into a page that is being destroyed.
QMBVQPLSPViewController::~QMBVQPLSPViewController() {
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Remove(this);
    if (downloadFile) {
        downloadFile->setDelegate(nullptr);
        downloadFile->AddAndRemoveComm(false);
    }
}

// ---- lifecycle ----

void QMBVQPLSPViewController::viewDidLoad() {
    QMBUIZXIPadViewController::viewDidLoad();
    m_bIsInfoComm = 1;
    viewshow(interfaceOrientation());
}

// In its own tab the page's bar is hidden and the columns start at the top;
// shown through the More list it lies under that list's bar (from system 7
// on the view reaches under a bar).
double QMBVQPLSPViewController::columnsTop() const { return IsOSOver7() && NavigationBarShown() ? kSPBarsHeight : 0; }

void QMBVQPLSPViewController::viewWillAppear(bool animated) {
    QMBUIZXIPadViewController::viewWillAppear(animated);
    // viewshow makes the three columns together, so this one check covers them all.
    if (!movedLeftView) return;
    const double top = columnsTop();
    for (UIView* column : {movedLeftView.get(), movedCenterView.get(), movedRightView.get()}) {
        CGRect frame = column->frame();
        frame.origin.y = top;
        column->setFrame(frame);
    }
}

void QMBVQPLSPViewController::viewDidAppear(bool animated) {
    QMBUIZXIPadViewController::viewDidAppear(animated);
    // The page joins the connection before it asks for anything, so it is already listening when
    // the reply arrives. Each appearance also starts a fresh count of retries.
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Add(this);
    loadTimes = 0;
    reloadFirstMenuData();
}

void QMBVQPLSPViewController::viewDidDisappear(bool animated) {
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Remove(this);
    QMBUIZXIPadViewController::viewDidDisappear(animated);
}

bool QMBVQPLSPViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) {
    isViewHeng = !UIInterfaceOrientationIsPortrait(orientation);
    // The pane lays itself out again for the orientation.
    if (m_rightView) m_rightView->setFrame(m_rightView->frame());
    return true;
}

void QMBVQPLSPViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                       double duration) {
    QMBUIZXIPadViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    xzView(orientation);
}

// Does nothing here: viewshow and xzView place this page's columns.
void QMBVQPLSPViewController::LoadLayoutMutilViews(int, int) {}

// Stores the rows to preselect and returns nothing. getViewLoadInfo takes them over at the next
// load, and the reply handlers check them against the lists that arrive. The third argument is
// ignored.
void QMBVQPLSPViewController::getShouYeSelectedRow(int row1, int row2, int) {
    preFirstMenuSelectedRow = row1;
    preSecondMenuSelectedRow = row2;
}

// ---- layout ----

void QMBVQPLSPViewController::viewshow(int orientation) {
    UIView* host = view();
    if (!host || movedLeftView) return;
    isViewHeng = spIsLandscape(orientation);
    pBakView = New<UIImageView>(CGRectZero);
    host->addSubview(pBakView);

    movedLeftView = New<UIView>(CGRectZero);
    movedCenterView = New<UIView>(CGRectZero);
    movedRightView = New<UIView>(CGRectZero);
    m_leftView = New<QMBUIVQPLSPLeftView>(CGRectZero);
    m_centerView = New<QMBUIVQPLSPCenterView>(CGRectZero);
    m_rightView = New<QMBUIVQPLSPRightView>(CGRectZero);
    pRightViewShadow = New<UIImageView>(CGRectMake(0, 0, kSPShadowWidth, kSPPortraitHeight));
    pRightViewShadow->setImage(UIImage::imageNamed("资讯阴影.png"));

    m_leftView->setMainViewContrl(this);
    m_leftView->leftViewDelegate = this;
    m_centerView->setMainViewContrl(this);
    m_centerView->centerViewDelegate = this;
    m_centerView->captionPane = m_rightView.get();
    m_rightView->mainViewContrl = this;
    m_rightView->setBackgroundColor(UIColorRandom::colorByCOLORREF(0xF5F5F5));

    movedLeftView->addSubview(m_leftView);
    movedCenterView->addSubview(m_centerView);
    movedRightView->addSubview(pRightViewShadow);
    movedRightView->addSubview(m_rightView);
    // The order of adding is the stacking order: the background lies lowest and the player card on
    // top, which lets it cover the centre column.
    for (const auto& container : {movedLeftView, movedCenterView, movedRightView}) {
        container->setBackgroundColor(UIColor::clearColor());
        host->addSubview(container);
    }
    // Hidden before the layout runs, so adjustViewPosWhenSwitchScreen returns early and the
    // columns stay where xzView puts them.
    movedRightView->setHidden(true);
    xzView(orientation);
}

// Landscape puts the centre column from 230 to 718 and the card at 597. In portrait, with a view
// 768 wide, the column runs from 230 to 768 and the card starts at 738, so only its shadow strip
// falls inside the view. A card that is shown is then moved again by
// adjustViewPosWhenSwitchScreen.
void QMBVQPLSPViewController::xzView(int orientation) {
    if (!movedLeftView) return;
    isViewHeng = spIsLandscape(orientation);
    const double w = view()->bounds().size.width;
    const double h = isViewHeng ? kSPLandscapeHeight : kSPPortraitHeight;
    const double top = columnsTop();
    movedLeftView->setFrame(CGRectMake(0, top, kSPLeftWidth, h));
    m_leftView->setFrame(CGRectMake(0, 0, kSPLeftWidth, h));
    movedCenterView->setFrame(
        CGRectMake(kSPLeftWidth, top, isViewHeng ? kSPLandscapeCentreWidth : w - kSPLeftWidth, h));
    const double centreWidth = movedCenterView->frame().size.width;
    m_centerView->setFrame(CGRectMake(0, 0, centreWidth, h));
    // The card holds the shadow strip and the pane beside it: a view shows
    // nothing outside its container, so the card is that much wider.
    movedRightView->setFrame(
        CGRectMake(isViewHeng ? kSPLandscapePlayerX : w - kSPShadowWidth, top, centreWidth + kSPShadowWidth, h));
    m_rightView->setFrame(CGRectMake(kSPShadowWidth, 0, centreWidth, h));
    if (isViewHeng) {
        pBakView->setImage(UIImage::imageNamed("背景_大.png"));
        pBakView->setFrame(CGRectMake(0, 0, 1024, 768));
    } else {
        pBakView->setImage(UIImage::imageNamed("背景_大竖.png"));
        pBakView->setFrame(CGRectMake(0, 0, 768, 1024));
    }
    pRightViewShadow->setHidden(movedRightView->frame().origin.x == kSPHiddenShadowX);
    adjustViewPosWhenSwitchScreen();
}

void QMBVQPLSPViewController::adjustViewPosWhenSwitchScreen() {
    if (!movedRightView || movedRightView->isHidden()) return;
    renewAdjustPosition(movedCenterView.get(), kCentreLowest);
    // In landscape this is 488 + 18 = 506, the same place TEView gives the card after a drag to
    // the left.
    renewAdjustPosition(movedRightView.get(), isViewHeng ? movedCenterView->frame().size.width + kSPLandscapeCardGap
                                                         : kPortraitPlayerX);
}

bool QMBVQPLSPViewController::isShown(const std::shared_ptr<UIView>& container) const {
    return container && !container->isHidden();
}

// ---- requests ----

QMBCInfoBase& QMBVQPLSPViewController::newBuilder(const QMBCHqDataBuffer* menuId) {
    // The new key is taken before the old one goes, so the two never match.
    auto key = std::make_unique<RequesterKey>(this);
    // Replacing the key is what retires the earlier request: OnCommNotify accepts only replies
    // under the current key, so a late answer to the old one is dropped.
    m_key = std::move(key);
    m_pInfoBase = std::make_unique<QMBCInfoBase>();
    // Without a menu id the request is for the top menu. reloadFirstMenuData later reads the id,
    // empty or not, to tell which of the two requests it is repeating.
    if (menuId) m_pInfoBase->m_sMenuID = *menuId;
    return *m_pInfoBase;
}

// Starts the loading chain again. When a builder is left over and IsLoadingData holds, that same
// request is sent once more under its existing key; otherwise a new top menu request begins.
void QMBVQPLSPViewController::reloadFirstMenuData() {
    firstMenuArray.clear();
    secondMenuArray.clear();
    if (shouYeFlag) {
        shouYeFlag = 0;
        if (movedRightView) movedRightView->setHidden(false);
    }
    getViewLoadInfo(true, true, shouYeFlag != 0);
    if (m_pInfoBase) {
        xzView(UIApplication::sharedApplication().statusBarOrientation());
        if (!m_leftView || IsLoadingData()) {
            // Only the top menu's request is looked through for "视频";
            // a category request sent again fills the categories.
            isLoadSP = QMBBufferText(m_pInfoBase->m_sMenuID).empty();
            OnSendDataState();
            return;
        }
        m_pInfoBase.reset();
    }
    newBuilder(nullptr);
    isLoadSP = true;
    OnSendDataState();
}

// A flag is set only if its list is wanted and its column is shown, and only then does the
// remembered row become the selected one. OnCommNotify later picks the reply handler by these
// flags.
void QMBVQPLSPViewController::getViewLoadInfo(bool bMenu1, bool bMenu2, bool bContent) {
    isFirstMenu = bMenu1 && isShown(movedLeftView);
    if (isFirstMenu) firstMenuSelectedRow = preFirstMenuSelectedRow;
    isSecondMenu = bMenu2 && isShown(movedCenterView);
    if (isSecondMenu) secondMenuSelectedRow = preSecondMenuSelectedRow;
    isLoadContent = bContent && isShown(movedRightView);
}

// Each failure adds one and restarts the whole chain; with a limit of n, failure n + 1 shows the
// message instead. A success in between does not clear the count, only viewDidAppear does.
void QMBVQPLSPViewController::resolvedWhenReloadFailed(const std::string& message) {
    ++loadTimes;
    if (loadTimes > kRetryLimit) {
        OnRecvDataState();
        warningMessage(message);
        return;
    }
    reloadFirstMenuData();
}

// Gives the position of the first entry with the video title, or -1 when there is none; empty
// slots are skipped.
int QMBVQPLSPViewController::LoadSP(const QMBImforItemArray& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->m_newscontent == kVideoMenuTitle) return static_cast<int>(i);
    return -1;
}

void QMBVQPLSPViewController::warningMessage(const std::string& text) {
    OnRecvDataState();
    QMBUIAlertView::create(kSPPageAlertTitle, text, nullptr, std::string(kSPPageAlertButton))->show();
}

std::uint32_t QMBVQPLSPViewController::OnRequestData(MsgParam, CommNotifyInfo*) {
    // The sending mark is cleared before the request goes out, so a second notification without a
    // new request sends nothing.
    if (!m_pInfoBase || !m_cBeSending) return 0;
    m_cBeSending = 0;
    QMBCHqDataBuffer text;
    if (m_pInfoBase->GetMenu(nullptr, &text, GetRequesterKey(), true) > 0) return 0;
    // Not taken: the page waits no more, and the trader is told.
    StopProcessBar();
    connectionReports().RequestsNotSent(true);
    return 0;
}

std::uint32_t QMBVQPLSPViewController::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    if (!reply || !m_key || !reply->IsIphoneKey(GetRequesterKey())) return 0;
    // Both flags can be set at once after a reload, so the order of the tests matters: the first
    // menu's reply comes first, and its handler clears isFirstMenu before it asks for the videos.
    if (isFirstMenu) {
        onFirstMenuReply(*reply);
    } else if (isSecondMenu) {
        onSecondMenuReply(*reply);
    }
    return 0;
}

void QMBVQPLSPViewController::onFirstMenuReply(const QMBCJyDataParse& reply) {
    if (reply.GetErrorNo() < 0) {
        // Only a failed Action 80 reply leads to a retry; an error for another action ends here.
        if (reply.IsAction("80")) resolvedWhenReloadFailed(replycells::shownText(reply, "ErrorMessage"));
        return;
    }
    OnRecvDataState();
    QMBImforItem::GetDataArray(firstMenuArray, reply, m_pInfoBase.get());
    // Two replies pass through here in turn. The first, with isLoadSP set, is the top menu and
    // only supplies the id of its "视频" entry. isFirstMenu stays set, so the categories come back
    // to this method too, and with isLoadSP now clear they go on to the left column.
    if (isLoadSP) {
        isLoadSP = false;
        const int found = LoadSP(firstMenuArray);
        if (found < 0) {
            QMBCMacFilePath::WriteLog("video: the top menu has no entry \"视频\"");
            return;
        }
        const QMBCHqDataBuffer menu = firstMenuArray[static_cast<std::size_t>(found)]->m_nIndex;
        newBuilder(&menu);
        OnSendDataState();
        return;
    }
    if (firstMenuArray.empty()) {
        QMBCMacFilePath::WriteLog("video: no categories");
        if (m_leftView) m_leftView->setMyarray(&firstMenuArray, 0);
        return;
    }
    // A remembered row may come from a longer list: row 5 with 3 categories falls back to 0.
    if (firstMenuSelectedRow < 0 || firstMenuSelectedRow >= static_cast<int>(firstMenuArray.size()))
        firstMenuSelectedRow = 0;
    if (m_leftView) m_leftView->setMyarray(&firstMenuArray, firstMenuSelectedRow);
    // This clears isFirstMenu, so the reply to the request below goes to onSecondMenuReply,
    // provided the centre column is shown.
    getViewLoadInfo(false, true, true);
    const QMBCHqDataBuffer menu = firstMenuArray[static_cast<std::size_t>(firstMenuSelectedRow)]->m_nIndex;
    newBuilder(&menu);
    OnSendDataState();
}

void QMBVQPLSPViewController::onSecondMenuReply(const QMBCJyDataParse& reply) {
    if (reply.GetErrorNo() < 0) {
        // Unlike the category list, a failed video list is only reported and not asked for again.
        if (reply.IsAction("80")) warningMessage(kSecondMenuFailed);
        return;
    }
    QMBImforItem::GetDataArray(secondMenuArray, reply, m_pInfoBase.get());
    OnRecvDataState();
    if (secondMenuArray.empty()) {
        QMBCMacFilePath::WriteLog("video: no videos in the category");
        // No videos of another category stay listed.
        if (m_centerView) m_centerView->setMyarray(&secondMenuArray, 0);
        return;
    }
    if (secondMenuSelectedRow < 0 || secondMenuSelectedRow >= static_cast<int>(secondMenuArray.size()))
        secondMenuSelectedRow = 0;
    if (m_centerView) m_centerView->setMyarray(&secondMenuArray, secondMenuSelectedRow);
    getViewLoadInfo(false, false, true);
    // The selected entry is only checked here for the log; downloading and playing are started by
    // DealCenterViewSelectRow.
    const QMBImforItem* selected = spItemAt(secondMenuArray, secondMenuSelectedRow);
    if (isShown(movedRightView) && selected && !selected->NeedDownloadFile())
        QMBCMacFilePath::WriteLog("video: the selected video names no file");
}

// ---- the columns ----

void QMBVQPLSPViewController::DealLeftSelectRow(QMBUIVQPLSPLeftView* view, int row) {
    if (view != m_leftView.get()) return;
    firstMenuSelectedRow = row;
    const QMBImforItem* item = spItemAt(firstMenuArray, row);
    if (!item) {
        QMBCMacFilePath::WriteLog("video: no category at that row");
        return;
    }
    if (m_centerView) m_centerView->setM_preSelectRow(-1);
    const QMBCHqDataBuffer menu = item->m_nIndex;
    newBuilder(&menu);
    // The flags are set directly, so the reply goes to onSecondMenuReply whether or not the centre
    // column is shown.
    isFirstMenu = false;
    isSecondMenu = true;
    isLoadContent = false;
    OnSendDataState();
    // The category is remembered so that a later reload returns to it. The video row belonged to
    // the old category, so it goes back to 0 and the new list opens at its first video.
    preFirstMenuSelectedRow = row;
    secondMenuSelectedRow = preSecondMenuSelectedRow = 0;
}

void QMBVQPLSPViewController::DealCenterViewSelectRow(QMBUIVQPLSPCenterView* view, int row) {
    if (view != m_centerView.get()) return;
    // The column moves first because the card's landscape place is measured from its right edge;
    // measured with the column still at 230, the card would go to 688.
    renewAdjustPosition(movedCenterView.get(), kCentreLowest);
    // With this flag off and isCenterView2Move on, the next drag moves the card instead of the
    // column.
    isCenterViewMove = false;
    movedRightView->setHidden(false);
    renewAdjustPosition(movedRightView.get(), isViewHeng ? spRightEdge(movedCenterView.get()) - kSPCardOverlap
                                                         : kPortraitPlayerX);
    isCenterView2Move = true;
    secondMenuSelectedRow = row;
    const QMBImforItem* item = spItemAt(secondMenuArray, row);
    if (!item) {
        QMBCMacFilePath::WriteLog("video: no video at that row");
        return;
    }
    if (item->NeedDownloadFile()) {
        // Clearing out old files comes before the lookup, so a file removed here is downloaded
        // again rather than handed to the player.
        managerLoadFile->removeFilesWhenOverTime();
        if (managerLoadFile->isExistLocalFile(&secondMenuArray, row, kVideoFormat)) {
            // The cache is shared with the news centre: a stored report of
            // the same name is no film.
            if (!spIsVideoType(&item->m_nsFileType)) {
                warningMessage(kNotVideoMessage);
            } else {
                m_rightView->playMovieContent(managerLoadFile->tmpFileName);
            }
        } else {
            // Shared ownership keeps the entry alive until its bytes arrive, even if the list is
            // rebuilt during the download.
            m_downloadItem = secondMenuArray[static_cast<std::size_t>(row)];
            // Paired with AddAndRemoveComm(false) in BQNSBaseDownLoadFileEnd and in the
            // destructor.
            downloadFile->AddAndRemoveComm(true);
            downloadFile->RequestFile(&item->m_nsFileName, &item->m_nsFileType);
        }
    } else {
        QMBCMacFilePath::WriteLog("video: the video names no file");
    }
    // Reached only for a valid entry, since a bad row returned above; the next load selects this
    // row again.
    preSecondMenuSelectedRow = row;
}

// ---- the downloader ----

void QMBVQPLSPViewController::BQNSBaseDownLoadFileBegin(QMBNSBaseDownLoadFile*) { StarProcessBar(0); }

void QMBVQPLSPViewController::BQNSBaseDownLoadFileContent(QMBNSBaseDownLoadFile*, QMBCHqDataBuffer* content,
                                                          QMBCHqDataBuffer* fileType) {
    OnLoadFileInSPView(content, fileType);
}

void QMBVQPLSPViewController::BQNSBaseDownLoadFileEnd(QMBNSBaseDownLoadFile*) {
    downloadFile->AddAndRemoveComm(false);
    StopProcessBar();
}

void QMBVQPLSPViewController::BQNSBaseDownLoadFileFailed(QMBNSBaseDownLoadFile*, const std::string& why) {
    // The server may give no reason, and the player pane's general message then keeps the alert
    // from being blank.
    warningMessage(why.empty() ? std::string(QMBUIVQPLSPRightView::kLoadFailedMessage) : why);
}

void QMBVQPLSPViewController::OnLoadFileInSPView(const QMBCHqDataBuffer* fileData, const QMBCHqDataBuffer* type) {
    if (!spIsVideoType(type)) {
        warningMessage(kNotVideoMessage);
        return;
    }
    // The bytes belong to the video that asked for them, whichever is
    // chosen now; they play only while it is still the chosen one.
    const std::shared_ptr<QMBImforItem> owner = m_downloadItem;
    // Without the entry that asked, there is no name to store the bytes under, so they are
    // dropped.
    if (!owner) return;
    // getLocalFileName takes a list and a row. The entry is wrapped as row 0 of its own list
    // because its row in secondMenuArray may have changed since the request.
    const QMBImforItemArray asked{owner};
    const auto path = managerLoadFile->getLocalFileName(&asked, 0, kVideoFormat);
    const std::string_view bytes = QMBManagerZXLoadFiles::ReceivedBytes(fileData);
    // Writing atomically keeps a half-written file from appearing under the final name, where a
    // later lookup could find it and play it as a complete film.
    if (!path || !writeFileAtomically(*path, bytes)) {
        QMBCMacFilePath::WriteLog("video: the downloaded video could not be stored");
        warningMessage(QMBUIVQPLSPRightView::kLoadFailedMessage);
        return;
    }
    const QMBImforItem* chosen = spItemAt(secondMenuArray, secondMenuSelectedRow);
    // The entries are compared as objects, not by row, so a different video that now sits at the
    // same row does not match. A video no longer chosen stays stored but is not started.
    if (chosen == owner.get() && m_rightView) m_rightView->playMovieContent(*path);
}

// ---- card drags ----

CGPoint QMBVQPLSPViewController::pointOf(const UITouchSet& touches) {
    UITouch* touch = touches.anyObject();
    // Without a touch the point is 0, 0, which isMoveToLeft reads as a move to the left whenever
    // the drag began at a positive x.
    return touch ? touch->locationInView(view()) : CGPointMake(0, 0);
}

void QMBVQPLSPViewController::touchesBegan(const UITouchSet& touches, UIEvent*) {
    // isBegin and isEnd admit one drag at a time: a further touch that begins meanwhile is ignored
    // until touchesEnded or HandleEndMove sets isBegin again.
    if (!isBegin) return;
    touchBeginPoint = touchCurPoint = firstTouchBeginPoint = pointOf(touches);
    m_firstMove = true;
    isBegin = false;
    isEnd = true;
}

void QMBVQPLSPViewController::touchesMoved(const UITouchSet& touches, UIEvent*) {
    if (!isEnd) return;
    const CGPoint point = pointOf(touches);
    // Purely vertical movement shifts nothing and leaves m_firstMove set for the first sideways
    // step.
    if (point.x != touchCurPoint.x) TMView(point);
    touchCurPoint = point;
}

void QMBVQPLSPViewController::touchesEnded(const UITouchSet& touches, UIEvent*) {
    if (!isEnd) return;
    touchEndPoint = pointOf(touches);
    TEView(touchEndPoint);
    isBegin = true;
    isEnd = false;
}

// Ends a drag without calling TEView, so the columns stay where they are and a touchesEnded that
// follows does nothing.
void QMBVQPLSPViewController::HandleEndMove() {
    if (!isEnd) return;
    isBegin = true;
    isEnd = false;
}

// Compares with the start of the drag, not with the last step: from 300 out to 200 and back to 310
// counts as right. So does a touch that ends at its starting x.
bool QMBVQPLSPViewController::isMoveToLeft(CGPoint point) const { return point.x - touchBeginPoint.x < 0; }

// Only the left side is limited: 5 above its lowest x, a view given a dx of -8 stops at the
// lowest. Nothing here limits a move to the right.
void QMBVQPLSPViewController::resolveMove(UIView* view, double dx) {
    if (!view) return;
    const double lowest = view == movedCenterView.get() ? kCentreLowest : kPlayerLowest;
    const double x = view->frame().origin.x + dx;
    spPlaceAt(view, x < lowest ? lowest : x);
}

// The new frame is set at once inside the animation block, and callers rely on this when they read
// the column's right edge straight afterwards.
void QMBVQPLSPViewController::renewAdjustPosition(UIView* view, double x) {
    if (!view) return;
    UIView::beginAnimations("Curl");
    UIView::setAnimationDuration(0.3);
    spPlaceAt(view, x);
    UIView::commitAnimations();
}

void QMBVQPLSPViewController::separateViews() {
    // Once the column is dragged this far right, the card is put away. Clearing its flag also
    // makes TMView skip the card branch in the same step.
    if (movedCenterView->frame().origin.x >= (isViewHeng ? kLandscapeSeparation : kPortraitSeparation)) {
        movedCenterView->setHidden(false);
        movedRightView->setHidden(true);
        isCenterView2Move = false;
    }
    m_centerView->setM_preSelectRow(-1);
    // This also runs when the card was hidden before, so a film does not go on playing out of
    // sight.
    if (movedRightView->isHidden()) m_rightView->moviePause();
}

void QMBVQPLSPViewController::TMView(CGPoint point) {
    if (!movedCenterView) return;
    // The first step counts as 0, so the columns do not jump by the distance covered before the
    // drag was noticed: from a start at 300, a first move to 312 shifts nothing and the next, to
    // 320, shifts by 8.
    const double dx = m_firstMove ? 0 : point.x - touchCurPoint.x;
    m_firstMove = false;
    if (isCenterViewMove) {
        resolveMove(movedCenterView.get(), dx);
        pRightViewShadow->setHidden(false);
        // While the card is not dragged itself it follows the column, 32 inside its right edge;
        // for a column at 230 and 488 wide that is 686.
        if (isShown(movedRightView) && !isCenterView2Move)
            spPlaceAt(movedRightView.get(), spRightEdge(movedCenterView.get()) - kSPFollowGap);
        separateViews();
    }
    if (isCenterView2Move) {
        pRightViewShadow->setHidden(false);
        resolveMove(movedRightView.get(), dx);
        // Beyond this limit the card takes the column along by the same dx. A card settled 30
        // inside the edge is already 2 past the limit of 32, so a drag to the right moves both
        // from its first shift.
        if (movedRightView->frame().origin.x > spRightEdge(movedCenterView.get()) - kSPFollowGap)
            resolveMove(movedCenterView.get(), dx);
    }
}

void QMBVQPLSPViewController::TEView(CGPoint point) {
    if (!movedCenterView) return;
    const bool left = isMoveToLeft(point);
    if (isCenterViewMove) {
        // With the card shown, the column goes to its lowest place or home by the drag's
        // direction, and setting the card flag lets the second half choose the final state.
        // Without a card the column returns home and the method ends at the check below.
        if (isShown(movedRightView)) {
            isCenterView2Move = true;
            renewAdjustPosition(movedCenterView.get(), left ? kCentreLowest : kCentreHome);
        } else {
            renewAdjustPosition(movedCenterView.get(), kCentreHome);
            isCenterView2Move = false;
        }
    }
    if (!isCenterView2Move) return;
    pRightViewShadow->setHidden(false);
    if (!left) {
        // After a drag to the right, a column at home takes the next drag itself. One anywhere
        // else is put at its lowest place, and the next drag stays with the card.
        if (movedCenterView->frame().origin.x != kCentreHome) {
            spPlaceAt(movedCenterView.get(), kCentreLowest);
            isCenterViewMove = false;
        } else {
            isCenterViewMove = true;
            isCenterView2Move = false;
        }
        // Measured after the column has been placed, so the card settles against its final edge.
        renewAdjustPosition(movedRightView.get(), spRightEdge(movedCenterView.get()) - kSPCardOverlap);
        return;
    }
    // After a drag to the left the column rests at its lowest place with the card drawn over it,
    // and the next drag belongs to the card.
    spPlaceAt(movedCenterView.get(), kCentreLowest);
    isCenterViewMove = false;
    renewAdjustPosition(movedRightView.get(),
                        isViewHeng ? movedCenterView->frame().size.width + kSPLandscapeCardGap : kPortraitPlayerX);
}
