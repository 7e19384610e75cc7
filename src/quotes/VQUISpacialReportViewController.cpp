/*
 * Shows the combined rankings as three rows of three windows, fed by one hidden-or-shown host view
 * that makes the requests. InitReport copies the report, loads the view if needed and can request
 * data; incoming blocks go to every window, and each keeps its own kind. A selected stock becomes
 * the page's stock and may clear the other windows' selections. A timer requests data again
 * shortly after the page appears and is stopped when it disappears.
 */
#include "quotes/VQUISpacialReportViewController.h"

#include "comm/QMBCConnectionManager.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBCOrvGeometry.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBCReportBase.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationBar.h"
#include "shell/PageIds.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/ShellHooks.h"

using platform::New;

namespace {

constexpr int kCloseButtonTag = 4;
constexpr int kDefaultMinutes = 5;

}  // namespace

VQUISpacialReportViewController::VQUISpacialReportViewController() { m_nPageInfo = kPartCenter; }

VQUISpacialReportViewController::~VQUISpacialReportViewController() {
    // The timer's callback holds a bare this, so it must not outlive the page.
    m_pDelayRequestTimer.invalidate();
}

void VQUISpacialReportViewController::loadView() {
    m_host = New<QMBUIReportListView>(CGRectMake(0, 0, 1024, 768));
    setView(m_host);
}

QMBUIReportListView* VQUISpacialReportViewController::host() const { return m_host.get(); }

void VQUISpacialReportViewController::ensureMsgWnd() {
    // Gives the host its message window at the current bounds; both viewDidLoad and InitReport
    // need it in place before they go on.
    if (m_host) m_host->NewDispObject(QMBCOrvRectFromCG(m_host->bounds()), false);
}


void VQUISpacialReportViewController::viewDidLoad() {
    m_nPageInfo |= kPartCenter;
    ensureMsgWnd();
    // loadView has already created m_host by now, so it is used without a check.
    m_host->setDelegate(this);
    QMBUIBaseHQViewController::viewDidLoad();
    m_nHaveRightButton = 1;
    LayoutTitleView();
}

void VQUISpacialReportViewController::viewDidAppear(bool animated) {
    QMBUIBaseHQViewController::viewDidAppear(animated);
    OpenAndCloseTimer(false, 0, 0, kAppearDelay);
}

void VQUISpacialReportViewController::viewDidDisappear(bool animated) {
    // Stopped before the base class runs, so no delayed request starts for a page that is going
    // away.
    OpenAndCloseTimer(false, 1, 0, 0);
    QMBUIBaseHQViewController::viewDidDisappear(animated);
}

// ---- Layout ----

void VQUISpacialReportViewController::createWindows() {
    aySpacialView.clear();
    // The strips are added before the windows and so lie behind them, which lets the clear window
    // titles show on top.
    for (auto& strip : imgViewTitle) {
        if (strip) strip->removeFromSuperview();
        strip = New<platform::UIImageView>(CGRectZero);
        view()->addSubview(strip);
    }
    const int minutes = g_pDefStyle && g_pDefStyle->m_pParam ? g_pDefStyle->m_pParam->GetSpacialMinute() : kDefaultMinutes;
    // The table's order becomes the order of aySpacialView. The layout reads it as row times three
    // plus column, and the windows derive their frame picture from the same table, so the two have
    // to stay in step.
    for (std::uint16_t kind : g_aySortType) {
        auto window = New<VQHQGridTableSpe>(CGRectZero);
        window->delegate = this;
        window->SetPageInfo(kind, minutes);
        window->setBackgroundColor(platform::UIColor::clearColor());
        aySpacialView.push_back(window);
        view()->addSubview(window);
    }
}

void VQUISpacialReportViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    QMBUIBaseHQViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    const bool existed = aySpacialView.size() == kWindowCount;
    if (!existed) createWindows();
    platform::UIView* centre = m_pCenterView();
    const CGRect frame = centre ? centre->frame() : view()->bounds();
    // Each cell is a third of the centre area. With a frame of 900 by 600 at 0,40, window 5 (r =
    // 1, c = 2) is placed at x = 600, y = 240 and measures 300 by 200.
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width / 3, h = frame.size.height / 3;
    const bool portrait = isPortrait();
    const std::shared_ptr<platform::UIImage> stripImage =
        platform::UIImage::imageNamed(portrait ? "Spacial标题背景竖.png" : "Spacial标题背景.png");
    for (int r = 0; r < 3; ++r) {
        const double top = y + r * h;
        imgViewTitle[static_cast<std::size_t>(r)]->setFrame(CGRectMake(x, top, frame.size.width, kStripHeight));
        imgViewTitle[static_cast<std::size_t>(r)]->setImage(stripImage);
        for (int c = 0; c < 3; ++c) {
            VQHQGridTableSpe* window = aySpacialView[static_cast<std::size_t>(3 * r + c)].get();
            window->setFrame(CGRectMake(x + c * w, top, w, h));
            // Called after setFrame and again on each layout pass, as a turn changes both the size
            // and the pictures.
            window->SetFillImageStyle(portrait);
            if (existed) window->setNeedsDisplayAll();
        }
    }
    // The message window covers the whole view, not just the centre area.
    if (QMBCMsgWnd* wnd = GetMsgWnd()) wnd->SetRect(QMBCOrvRectFromCG(view()->bounds()));
}

void VQUISpacialReportViewController::willAnimateRotationToInterfaceOrientation(
    platform::UIInterfaceOrientation orientation, double duration) {
    // Stored before the base call, so a layout run from there already uses the new orientation. It
    // also stays in force for later layouts, and interfaceOrientation() is asked only while no
    // turn has been seen.
    m_turnedTo = orientation;
    QMBUIBaseHQViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
}

bool VQUISpacialReportViewController::isPortrait() const {
    const platform::UIInterfaceOrientation o = m_turnedTo ? *m_turnedTo : interfaceOrientation();
    return platform::UIInterfaceOrientationIsPortrait(static_cast<int>(o));
}

// ---- Report ----

void VQUISpacialReportViewController::InitReport(const QMBReportInfo* pInfo, int bReq) {
    QMBCMacFilePath::WriteLog("VQUISpacialReportViewController InitReport");
    if (!pInfo) return;
    // Allocated once and then overwritten, so the pointer given to the host stays valid from one
    // report to the next.
    if (!m_riReportInfo) m_riReportInfo = std::make_unique<QMBReportInfo>();
    m_riReportInfo->CopyData(pInfo);
    // Called for its effect: it loads the view if that has not happened yet, which creates m_host
    // and the windows' surroundings. Without it m_host could be null below.
    view();
    ensureMsgWnd();
    // Cells of a new report should not be marked as changed against the old one; the rows on
    // screen stay until a block replaces them.
    for (const auto& window : aySpacialView) window->ForgetBackupRows();
    m_host->setReportInfo(m_riReportInfo.get());
    if (bReq) m_host->RequestData(nullptr);
    LayoutTitleView();
}

void VQUISpacialReportViewController::HandleReportData(const char* pBlock, std::int32_t nLen, int winIndex) {
    // No routing by winIndex is needed, since a window drops blocks of other kinds. A null block
    // empties them all.
    for (const auto& window : aySpacialView) window->HandleReportData(pBlock, nLen, winIndex);
}

void VQUISpacialReportViewController::SetStockDelegate(VQHQGridTableSpe* pWindow, const StockUserInfo* pStock,
                                                       bool bCancelOther) {
    SetStock(pStock);
    // False while a window announces its first block, so that this does not touch the other
    // selections.
    if (!bCancelOther) return;
    for (const auto& window : aySpacialView)
        if (window.get() != pWindow) window->UndoSelectedRow();
}

// ---- Request timer ----

void VQUISpacialReportViewController::OpenAndCloseTimer(bool bSkip, int nType, int, double seconds) {
    // bSkip leaves a running timer as it is. Otherwise the old timer is stopped first, so at most
    // one is pending; nType 0 then starts a new one and any other value only stops. Delays below
    // kMinTimerSeconds are raised to it.
    if (bSkip) return;
    m_pDelayRequestTimer.invalidate();
    if (nType != 0) return;
    m_pDelayRequestTimer.start(std::max(seconds, kMinTimerSeconds), false, [this] { OnDealTimer(); });
}

void VQUISpacialReportViewController::OnDealTimer() {
    m_pDelayRequestTimer.invalidate();
    // While m_cLoading is set the request is put off by another kAppearDelay, and this repeats
    // until the flag is clear.
    if (m_cLoading) {
        OpenAndCloseTimer(false, 0, 0, kAppearDelay);
        return;
    }
    if (m_host) m_host->RequestData(nullptr);
}

void VQUISpacialReportViewController::SetRightButtonItem(int nType, const std::string&, platform::Trackable*,
                                                         std::function<void()>) {
    // Removes the old button even for kind -1, which therefore leaves the right side empty. The
    // given title, target and action are not used; the button runs OnReturnBack.
    navigationItem()->setRightBarButtonItem(nullptr);
    if (nType == -1) return;
    auto button = QMBUINavgationbarView::initWithTitle(QMBUINavgationbarView::kCloseTitle, kCloseButtonTag, nullptr,
                                                       [this] { OnReturnBack(); }, false);
    navigationItem()->setRightBarButtonItem(New<platform::UIBarButtonItem>(button));
}

void InstallSpacialReportPage() {
    // Each call of the factory makes a new page, so no state carries over from an earlier one.
    GetShellHooks().makePage[pagename::kSpacialReport] = [] {
        return std::make_shared<VQUISpacialReportViewController>();
    };
}
