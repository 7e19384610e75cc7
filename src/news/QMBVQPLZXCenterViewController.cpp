/*
 * Walks the news menus from first level to article, one reply at a time, and shows the article in
 * the web pane. getViewLoadInfo flags the levels still awaited; OnCommNotify hands a reply to the
 * topmost flagged one, whose handler fills its array, picks a row and asks for the next level
 * through reloadZXInfo. A request is prepared in a builder under a new requester key, and
 * OnRequestData sends it. The two fixed first-level entries get their second level from a local
 * table. Articles with a file come from the cache or from the downloader, which reports back
 * through its delegate calls.
 */
#include "news/QMBVQPLZXCenterViewController.h"

#include "core/QMBCMacFilePath.h"
#include "comm/ConnectionReports.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/ReplyCells.h"
#include "comm/QMBLoginData.h"
#include "core/QMBStringFunctions.h"
#include "platform/ui/QMBUIAlertView.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBUserStockLists.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "news/QMBZXArticlePage.h"
#include "platform/AtomicFile.h"
#include "platform/ui/UIApplication.h"
#include "shell/PageIds.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellHooks.h"
#include "shell/VQUIWebView.h"
#include "shell/VantleAppDelegate.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using platform::MsgParam;
using platform::NSURLRequest;
using platform::RequesterKey;
using platform::UIEvent;
using platform::UIInterfaceOrientation;
using platform::UIInterfaceOrientationIsPortrait;
using platform::UITouchSet;
using platform::UIView;
using platform::Weak;
using platform::writeFileAtomically;

namespace {

constexpr const char* kZXAlertTitle = "提示";
constexpr const char* kZXAlertButton = "好";
constexpr const char* kOwnStockNoNewsFormat = "资讯:自选股子栏目 %s 暂无资讯信息!";
// Pairs of menu number and title. setSecondMenus puts a prefix before the number, and
// expecialDataCommunity takes it off again before asking the server.
constexpr const char* kZXFixedSecondLevel[][2] = {
    {"10001", "公司公告"}, {"10002", "新闻信息"}, {"10004", "公司研究"}, {"10005", "行业研究"}};

// The menu handlers act on a failed reply only when it has one of these two actions; a failure of
// another kind leaves lists and flags as they are.
bool isMenuReplyAction(const QMBCJyDataParse& reply) { return reply.IsAction("80") || reply.IsAction("79"); }

// Builds a menu entry without a server reply, so that fixed entries can sit in the same arrays and
// be matched by itemSite like the rest.
std::shared_ptr<QMBImforItem> fixedMenuItem(const std::string& id, const std::string& title) {
    auto item = std::make_shared<QMBImforItem>();
    item->m_nIndex.CopyStr(id.c_str());
    item->m_newscontent = title;
    item->m_nIsIndex = 1;
    return item;
}

std::string itemSite(const QMBImforItem& item) { return std::string(QMBBufferText(item.m_nIndex)); }

// Takes out the first occurrence wherever it stands, not only at the start; a text without the
// piece stays unchanged.
void removeFirst(std::string& text, const std::string& piece) {
    if (const std::size_t at = text.find(piece); at != std::string::npos) text.erase(at, piece.size());
}

bool isWebAddress(const std::string& address) {
    const std::size_t colon = address.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = address.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (scheme == "http" || scheme == "https") && address.size() > colon + 3;
}

}  // namespace

// firstMenuInfo starts as an empty item because onFirstMenuReply reads its title even when the
// list is empty and no row could be saved.
QMBVQPLZXCenterViewController::QMBVQPLZXCenterViewController()
    : downloadFile(std::make_shared<QMBNSBaseDownLoadFile>()),
      managerLoadFile(std::make_unique<QMBManagerZXLoadFiles>()),
      firstMenuInfo(std::make_shared<QMBImforItem>()) {
    downloadFile->setDelegate(this);
}

// The downloader is held by a shared pointer and could outlive the page, so its delegate is
// cleared here. The exchange is tested because it may no longer exist.
QMBVQPLZXCenterViewController::~QMBVQPLZXCenterViewController() {
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Remove(this);
    if (downloadFile) {
        downloadFile->setDelegate(nullptr);
        downloadFile->AddAndRemoveComm(false);
    }
}

void QMBVQPLZXCenterViewController::setAppDelegate(VantleAppDelegate* pDelegate) { m_appDelegate = pDelegate; }

VantleAppDelegate* QMBVQPLZXCenterViewController::appDelegate() const { return m_appDelegate.get(); }

// The stored sites count only while shouYeFlag is set: the first and second levels then look up
// their row by site instead of using the remembered row number.
void QMBVQPLZXCenterViewController::getShouYeSelectedSite(const std::string& site1, const std::string& site2,
                                                          const std::string& site3) {
    m_site1 = site1;
    m_site2 = site2;
    m_site3 = site3;
}

// ---- lifecycle ----

void QMBVQPLZXCenterViewController::viewDidLoad() {
    QMBUIZXIPadViewController::viewDidLoad();
    m_bIsInfoComm = 1;
    // Must run before the delegates are set, since the three column views are used right after it
    // without a null check.
    cards.viewshow(view(), interfaceOrientation());
    cards.leftView->leftViewDelegate = this;
    cards.centerView->centerViewDelegate = this;
    cards.centerView2->centerView2Delegate = this;
    // Articles and web addresses share this pane, so neither runs scripts.
    if (VQUIWebView* web = contentWebView()) web->setJavaScriptEnabled(false);
}

// The page joins the exchange before it asks for the top menu, so the reply finds it listening.
// Resetting loadTimes gives each appearance its full number of retries.
void QMBVQPLZXCenterViewController::viewDidAppear(bool animated) {
    QMBUIZXIPadViewController::viewDidAppear(animated);
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Add(this);
    loadTimes = 0;
    reloadFirstMenuData();
}

// Once off the exchange the page gets no more replies from it; nothing needs saving, as
// viewDidAppear loads again from the top menu.
void QMBVQPLZXCenterViewController::viewDidDisappear(bool animated) {
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Remove(this);
    QMBUIZXIPadViewController::viewDidDisappear(animated);
}

// Besides allowing every orientation, this records the one asked about for the cards: isViewHeng
// becomes true when it is not portrait.
bool QMBVQPLZXCenterViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) {
    cards.isViewHeng = !UIInterfaceOrientationIsPortrait(orientation);
    return true;
}

void QMBVQPLZXCenterViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                              double duration) {
    QMBUIZXIPadViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    cards.xzView(orientation);
}

// Left empty so that the base's layout does not run; the cards place themselves in viewshow and
// xzView.
void QMBVQPLZXCenterViewController::LoadLayoutMutilViews(int, int) {}

// ---- drags ----

void QMBVQPLZXCenterViewController::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    cards.touchesBegan(touches, event);
}

void QMBVQPLZXCenterViewController::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    cards.touchesMoved(touches, event);
}

void QMBVQPLZXCenterViewController::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    cards.touchesEnded(touches, event);
}

// ---- requests ----

QMBCInfoBase& QMBVQPLZXCenterViewController::newBuilder() {
    // The new key is taken before the old one goes, so the two never match.
    auto key = std::make_unique<RequesterKey>(this);
    // Replaces the key that OnCommNotify compares with, so a late reply to an earlier request is
    // dropped there.
    m_key = std::move(key);
    // A blank builder carries over no menu id, stock codes or position from the last request. The
    // returned reference is good only until the next call of newBuilder.
    m_pInfoBase = std::make_unique<QMBCInfoBase>();
    return *m_pInfoBase;
}

VQUIWebView* QMBVQPLZXCenterViewController::contentWebView() const {
    return cards.rightView ? cards.rightView->webView() : nullptr;
}

void QMBVQPLZXCenterViewController::clearContent() {
    if (cards.rightView) cards.rightView->loadHTMLString("", "");
}

void QMBVQPLZXCenterViewController::reloadFirstMenuData() {
    firstMenuArray.clear();
    secondMenuArray.clear();
    thirdMenuArray.clear();
    // The container must be shown before getViewLoadInfo runs, because a hidden one leaves its
    // level's flag off.
    if (shouYeFlag && cards.movedCenterView2) cards.movedCenterView2->setHidden(false);
    getViewLoadInfo(true, true, shouYeFlag != 0, false);
    cards.xzView(interfaceOrientation());
    // A null list with index -1 stands for the top menu: no menu id is put into the builder.
    reloadZXInfo(nullptr, -1, false);
}

// Rewrites all four flags, so passing false also cancels a level still awaited. A level is flagged
// only if its container is shown, and it then gets its remembered row back. If the second column
// is hidden, (false, true, true, true) leaves the third level topmost, and the next reply goes to
// onThirdMenuReply.
void QMBVQPLZXCenterViewController::getViewLoadInfo(bool bMenu1, bool bMenu2, bool bMenu3, bool bContent) {
    auto shown = [](const std::shared_ptr<UIView>& container) { return container && !container->isHidden(); };
    isFirstMenu = bMenu1 && shown(cards.movedLeftView);
    if (isFirstMenu) firstMenuSelectedRow = preFirstMenuSelectedRow;
    isSecondMenu = bMenu2 && shown(cards.movedCenterView);
    if (isSecondMenu) secondMenuSelectedRow = preSecondMenuSelectedRow;
    isThirdMenu = bMenu3 && shown(cards.movedCenterView2);
    if (isThirdMenu) thirdMenuSelectedRow = preThirdMenuSelectedRow;
    isLoadContent = bContent && shown(cards.movedRightView);
}

// Asks for what lies under one row: the children of a menu entry, or with bLoadFile the article
// itself. The pane is blanked first so that the former article does not stay beside a new choice.
void QMBVQPLZXCenterViewController::reloadZXInfo(const QMBImforItemArray* items, int index, bool bLoadFile) {
    clearContent();
    // The key changes even when nothing is sent below, so a reply still under way for the former
    // choice is ignored.
    QMBCInfoBase& builder = newBuilder();
    const QMBImforItem* item = nullptr;
    if (items || index != -1) {
        // A null list with a real index, or a row outside the list, ends here with a log entry and
        // no request.
        item = QMBImforItemAt(items, index);
        if (!item) {
            QMBCMacFilePath::WriteLog("news centre: no item to ask for");
            return;
        }
        // Under a fixed entry the second-level rows need a stock list as well, so
        // expecialDataCommunity prepares the request. It replaces the builder, which leaves the
        // reference above dangling, hence the return in both cases. Articles are told apart by the
        // address of their array and take the ordinary path.
        if (isFixedFirstMenu() && items != &thirdMenuArray) {
            if (expecialDataCommunity(items, index)) OnSendDataState();
            return;
        }
        builder.m_sMenuID = item->m_nIndex;
    }
    if (bLoadFile && item) {
        // A row with this title sends nothing, and the pane stays blank.
        if (item->m_newscontent == kStockReportTitle) return;
        builder.m_nHaveCur = index;
        builder.m_nStartPos = 1;
        if (item->NeedDownloadFile()) {
            // A copy keeps the fields usable even if the array is refilled while reloadZXFile
            // runs.
            const QMBImforItem chosen = *item;
            reloadZXFile(items, index, chosen);
            return;
        }
    }
    OnSendDataState();
}

void QMBVQPLZXCenterViewController::resolvedWhenReloadFailed(const QMBImforItemArray* items, int index,
                                                             bool bLoadFile, const std::string& errorMessage) {
    // One counter serves every level and goes back to 0 on a new selection or appearance. With a
    // limit of 2, the first and second failures ask again and the third shows the message. The
    // flags are not touched, so the repeated reply reaches the same handler.
    ++loadTimes;
    if (loadTimes > kRetryLimit) {
        OnRecvDataState();
        warningMessage(errorMessage);
        return;
    }
    reloadZXInfo(items, index, bLoadFile);
}

std::uint32_t QMBVQPLZXCenterViewController::OnRequestData(MsgParam, CommNotifyInfo*) {
    if (!m_pInfoBase || !m_cBeSending) return 0;
    // Cleared before sending, so one prepared request goes out once however often this is called.
    m_cBeSending = 0;
    // A ready-made request text goes before the builder. It is dropped after the attempt, even
    // when there is no exchange to take it.
    if (m_strRequest.IsValid() && m_strRequest.GetLength() > 0) {
        if (QMBCExchangeComm* comm = g_pExchangeCommZX.get())
            comm->SendData(m_strRequest.data(), m_strRequest.GetLength());
        m_strRequest = QMBCHqDataBuffer();
        return 0;
    }
    QMBCHqDataBuffer text;
    if (m_pInfoBase->GetMenu(nullptr, &text, GetRequesterKey(), true) > 0) return 0;
    // Not taken: the page waits no more, and the trader is told.
    StopProcessBar();
    connectionReports().RequestsNotSent(true);
    return 0;
}

std::uint32_t QMBVQPLZXCenterViewController::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    // A reply with another key belongs to another requester or to a request this page has moved
    // past.
    if (!reply || !m_key || !reply->IsIphoneKey(GetRequesterKey())) return 0;
    // The order matters. After a first-level reply the second, third and article flags can be set
    // together, and the next reply has to fill the highest of them.
    if (isFirstMenu) {
        onFirstMenuReply(*reply);
    } else if (isSecondMenu) {
        onSecondMenuReply(*reply);
    } else if (isThirdMenu) {
        onThirdMenuReply(*reply);
    } else if (isLoadContent && reply->GetErrorNo() >= 0) {
        // An article that fails is left to the overlay's time-out.
        GetWebData(*reply);
        OnRecvDataState();
    }
    return 0;
}

void QMBVQPLZXCenterViewController::onFirstMenuReply(const QMBCJyDataParse& reply) {
    if (reply.GetErrorNo() < 0) {
        if (!isMenuReplyAction(reply)) return;
        firstMenuArray.clear();
        secondMenuArray.clear();
        thirdMenuArray.clear();
        cards.leftView->setMyarray(&firstMenuArray, 0);
        cards.centerView->setMyarray(&secondMenuArray, 0);
        cards.centerView2->setMyarray(&thirdMenuArray, 0);
        // The top menu has no parent, so the retry passes a null list and -1; the lower levels
        // pass their parent's list and row.
        resolvedWhenReloadFailed(nullptr, -1, false, replycells::shownText(reply, "ErrorMessage"));
        return;
    }
    QMBImforItem::GetDataArray(firstMenuArray, reply, m_pInfoBase.get(), QMBImforListVariant::EditionNewsCentre());
    // The fixed entries go in before the rights filter, so they too disappear when none of their
    // child sites may be read. The list can therefore be empty even though two entries were just
    // added.
    firstMenuArray.insert(firstMenuArray.begin(), {fixedMenuItem(kHeldMenuSite, kHeldMenuTitle),
                                                   fixedMenuItem(kOwnMenuSite, kOwnMenuTitle)});
    GetFirstMenuPrivilegeItems();
    // The row is chosen after filtering, since rows count only the entries left. If the first
    // fixed entry is filtered out, the second one is row 0.
    int row = firstMenuSelectedRow;
    if (shouYeFlag) {
        row = getSelectRow(firstMenuArray, m_site1);
        preFirstMenuSelectedRow = row;
    }
    // A remembered row may lie beyond a list that has become shorter: row 5 of 4 entries turns
    // into 0.
    if (row < 0 || row >= static_cast<int>(firstMenuArray.size())) row = 0;
    firstMenuSelectedRow = row;
    // Must come before the isFixedFirstMenu test below, which looks at the saved entry and not at
    // the selected row.
    SaveFirstMenuInfo(row);
    ResetTitleByName(&firstMenuInfo->m_newscontent);
    cards.leftView->setMyarray(&firstMenuArray, row);
    OnRecvDataState();
    getViewLoadInfo(false, true, true, true);
    if (firstMenuArray.empty()) {
        secondMenuArray.clear();
        thirdMenuArray.clear();
        cards.centerView->setMyarray(&secondMenuArray, 0);
        cards.centerView2->setMyarray(&thirdMenuArray, 0);
        return;
    }
    if (isFixedFirstMenu()) {
        setSecondMenus(row);
        return;
    }
    reloadZXInfo(&firstMenuArray, row, false);
}

void QMBVQPLZXCenterViewController::onSecondMenuReply(const QMBCJyDataParse& reply) {
    if (reply.GetErrorNo() < 0) {
        if (!isMenuReplyAction(reply)) return;
        secondMenuArray.clear();
        thirdMenuArray.clear();
        cards.centerView->setMyarray(&secondMenuArray, 0);
        cards.centerView2->setMyarray(&thirdMenuArray, 0);
        resolvedWhenReloadFailed(&firstMenuArray, firstMenuSelectedRow, false, kNoNewsMessage);
        return;
    }
    QMBImforItem::GetDataArray(secondMenuArray, reply, m_pInfoBase.get(), QMBImforListVariant::EditionNewsCentre());
    GetSecondMenuPrivilegeItems();
    int row = secondMenuSelectedRow;
    if (shouYeFlag) {
        row = getSelectRow(secondMenuArray, m_site2);
        preSecondMenuSelectedRow = row;
        // The jump by site ends at the second level; later replies go by the remembered rows
        // again.
        shouYeFlag = 0;
    }
    if (row < 0 || row >= static_cast<int>(secondMenuArray.size())) row = 0;
    secondMenuSelectedRow = row;
    cards.centerView->setMyarray(&secondMenuArray, row);
    OnRecvDataState();
    getViewLoadInfo(false, false, true, true);
    // With the third column hidden the walk stops at this level.
    if (cards.movedCenterView2->isHidden()) return;
    if (secondMenuArray.empty()) {
        thirdMenuArray.clear();
        cards.centerView2->setMyarray(&thirdMenuArray, 0);
        return;
    }
    reloadZXInfo(&secondMenuArray, row, false);
}

void QMBVQPLZXCenterViewController::onThirdMenuReply(const QMBCJyDataParse& reply) {
    if (reply.GetErrorNo() < 0) {
        if (!isMenuReplyAction(reply)) return;
        std::string message = kNoNewsMessage;
        // Only a failed "79" under this fixed entry gets a message of its own. With "公司公告" chosen
        // it reads "资讯:自选股子栏目 公司公告 暂无资讯信息!"; with an empty second level the server's text is used
        // instead.
        if (reply.IsAction("79") && CompareMenuSite(kOwnMenuSite)) {
            isUserStock = 0;
            if (const QMBImforItem* second = QMBImforItemAt(&secondMenuArray, secondMenuSelectedRow)) {
                message = QMBFormatText(kOwnStockNoNewsFormat, second->m_newscontent.c_str());
            } else if (secondMenuArray.empty()) {
                message = "资讯:" + replycells::shownText(reply, "ErrorMessage");
            }
        }
        thirdMenuArray.clear();
        cards.centerView2->setMyarray(&thirdMenuArray, 0);
        // The article list is asked for through its parent, so the retry names the second-level
        // row.
        resolvedWhenReloadFailed(&secondMenuArray, secondMenuSelectedRow, false, message);
        return;
    }
    if (reply.IsAction("79") && CompareMenuSite(kOwnMenuSite)) isUserStock = 1;
    QMBImforItem::GetDataArray(thirdMenuArray, reply, m_pInfoBase.get(), QMBImforListVariant::EditionNewsCentre());
    int row = thirdMenuSelectedRow;
    if (row < 0 || row >= static_cast<int>(thirdMenuArray.size())) row = 0;
    thirdMenuSelectedRow = row;
    cards.centerView2->setMyarray(&thirdMenuArray, row);
    OnRecvDataState();
    getViewLoadInfo(false, false, false, true);
    if (cards.movedRightView->isHidden() || thirdMenuArray.empty()) return;
    // The article at the chosen row opens without a tap, and bLoadFile lets it take the file path
    // if it has a file.
    reloadZXInfo(&thirdMenuArray, row, true);
}

// ---- rights and the fixed menus ----

bool QMBVQPLZXCenterViewController::IsFirstMenuPrivilege(const std::string& site) const {
    // An entry is readable as soon as one of its child sites is. A site without a child list, or
    // with an empty one, counts as not readable.
    const auto children = QMBJumpToZXZhongXin::GetZXSubSiteArrayBySite(site);
    if (!children) return false;
    for (const std::string& child : *children)
        if (QMBJumpToZXZhongXin::IsCanReadZXBySite(child)) return true;
    return false;
}

void QMBVQPLZXCenterViewController::GetFirstMenuPrivilegeItems() {
    std::erase_if(firstMenuArray, [this](const std::shared_ptr<QMBImforItem>& item) {
        const std::string site = itemSite(*item);
        // The entry with site "0" stays whatever the rights say, and GetSecondMenuPrivilegeItems
        // leaves its children unfiltered as well.
        return site != "0" && !IsFirstMenuPrivilege(site);
    });
}

void QMBVQPLZXCenterViewController::GetSecondMenuPrivilegeItems() {
    if (CompareMenuSite("0")) return;
    std::erase_if(secondMenuArray, [](const std::shared_ptr<QMBImforItem>& item) {
        return !QMBJumpToZXZhongXin::IsCanReadZXBySite(itemSite(*item));
    });
}

bool QMBVQPLZXCenterViewController::CompareMenuSite(const std::string& site) const {
    // Compares with the entry saved by SaveFirstMenuInfo, so a new selection has to be saved
    // before this is asked.
    return firstMenuInfo && itemSite(*firstMenuInfo) == site;
}

bool QMBVQPLZXCenterViewController::isFixedFirstMenu() const {
    return CompareMenuSite(kHeldMenuSite) || CompareMenuSite(kOwnMenuSite);
}

void QMBVQPLZXCenterViewController::SaveFirstMenuInfo(int row) {
    const QMBImforItem* item = QMBImforItemAt(&firstMenuArray, row);
    if (!item) {
        QMBCMacFilePath::WriteLog("news centre: no first-level menu at that row");
        return;
    }
    // Sharing the item keeps it alive when firstMenuArray is cleared for a reload. A bad row
    // returns above and leaves the former entry in force.
    firstMenuInfo = firstMenuArray[static_cast<std::size_t>(row)];
}

// An empty or unknown site gives row 0, so the caller cannot tell a miss from a match in the first
// row.
int QMBVQPLZXCenterViewController::getSelectRow(const QMBImforItemArray& items, const std::string& site) {
    if (site.empty()) return 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (itemSite(*items[i]) == site) return static_cast<int>(i);
    return 0;
}

void QMBVQPLZXCenterViewController::setSecondMenus(int nFirstRow) {
    const std::string prefix = CompareMenuSite(kHeldMenuSite) ? kHeldPrefix : kOwnPrefix;
    secondMenuArray.clear();
    for (const auto& [number, title] : kZXFixedSecondLevel)
        secondMenuArray.push_back(fixedMenuItem(prefix + number, title));
    // Rights are checked with the prefix still on the site; it comes off only when the request is
    // built.
    GetSecondMenuPrivilegeItems();
    int row = secondMenuSelectedRow;
    if (shouYeFlag) {
        row = getSelectRow(secondMenuArray, m_site2);
        shouYeFlag = 0;
    }
    if (row < 0 || row >= static_cast<int>(secondMenuArray.size())) row = 0;
    secondMenuSelectedRow = row;
    cards.centerView->setMyarray(&secondMenuArray, row);
    getViewLoadInfo(false, false, true, true);
    preFirstMenuSelectedRow = firstMenuSelectedRow = nFirstRow;
    preSecondMenuSelectedRow = row;
    // The remembered article row belonged to another list, so the new one starts at its first
    // article.
    thirdMenuSelectedRow = preThirdMenuSelectedRow = 0;
    if (cards.movedCenterView2->isHidden()) return;
    if (!QMBImforItemAt(&secondMenuArray, row)) {
        QMBCMacFilePath::WriteLog("news centre: no fixed second-level menu to ask for");
        return;
    }
    // This path does not go through reloadZXInfo, so it blanks the pane itself. A false result
    // below means no request is ready, and nothing is sent.
    clearContent();
    if (expecialDataCommunity(&secondMenuArray, row)) OnSendDataState();
}

// Letters, digits, spaces and commas pass, so "600000,000001," is accepted, while "600000;000001"
// and an empty text are not.
bool QMBVQPLZXCenterViewController::checkIsStock(const std::string& text) {
    const bool valid = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == ',' || std::isalnum(static_cast<unsigned char>(c));
    });
    if (!valid) QMBCMacFilePath::WriteLog("news centre: the code list is not a list of codes");
    return valid;
}

// Each code costs its length plus a comma. With a limit of 20, two six-character codes take 14 and
// a third would make 21, so the list ends after two. It stops at the first code that does not fit
// and keeps the trailing comma.
std::string QMBVQPLZXCenterViewController::OwnStockCodeList(const StockUserInfoList& stocks) {
    std::string codes;
    for (const auto& stock : stocks) {
        if (!stock) continue;
        const std::string code(QMBCodeText(stock->m_ciStockCode));
        // A cut code would ask for another stock's news.
        if (codes.size() + code.size() + 1 > kCodeListLimit) break;
        codes += code + ",";
    }
    return codes;
}

// Prepares a request for a row under a fixed entry and returns true when it is ready; the caller
// then has to start the sending. The builder and key are replaced for any valid row, even if the
// result is false.
bool QMBVQPLZXCenterViewController::expecialDataCommunity(const QMBImforItemArray* items, int row) {
    const QMBImforItem* item = QMBImforItemAt(items, row);
    if (!item) return false;
    QMBCInfoBase& builder = newBuilder();
    builder.m_bIsChiCangInfo = 1;
    // Takes two values here, not yes and no: 2 for the row with this title and 1 for the others.
    builder.m_bUsetMenuSite = item->m_newscontent == kIndustryTitle ? 2 : 1;
    std::string menu = itemSite(*item);
    if (CompareMenuSite(kHeldMenuSite)) {
        removeFirst(menu, kHeldPrefix);
        builder.m_sMenuID.CopyStr(menu.c_str());
        // The length is bounded by the array's size, so a list that fills it without a terminating
        // zero is not read past its end.
        const std::string held(loginData.heldStocks, strnlen(loginData.heldStocks, sizeof(loginData.heldStocks)));
        if (checkIsStock(held)) builder.m_sStockCode.CopyStr(held.c_str());
        return true;
    }
    if (CompareMenuSite(kOwnMenuSite)) {
        QMBCMsgWnd::GetUserStock(0, 0);
        removeFirst(menu, kOwnPrefix);
        builder.m_sMenuID.CopyStr(menu.c_str());
        if (g_ayUserStock.empty()) {
            warningMessage(kNoOwnStockMessage);
            // The user has been told that the list is empty, and false keeps the callers from
            // sending.
            return false;
        }
        const std::string codes = OwnStockCodeList(g_ayUserStock);
        if (checkIsStock(codes)) builder.m_sStockCode.CopyStr(codes.c_str());
        return true;
    }
    return false;
}

// ---- selections ----

void QMBVQPLZXCenterViewController::DealLeftSelectRow(QMBUIVQPLInfoLeftView* view, int row) {
    if (view != cards.leftView.get()) return;
    firstMenuSelectedRow = row;
    // A new choice gets the full number of retries, whatever failed before it.
    loadTimes = 0;
    if (!QMBImforItemAt(&firstMenuArray, row)) {
        QMBCMacFilePath::WriteLog("news centre: no first-level menu at that row");
        return;
    }
    SaveFirstMenuInfo(row);
    ResetTitleByName(&firstMenuInfo->m_newscontent);
    // The rows of the lower columns belonged to the former entry, so both columns get -1 in place
    // of a row.
    cards.centerView->setM_preSelectRow(-1);
    cards.centerView2->setM_preSelectRow(-1);
    if (isFixedFirstMenu()) {
        // Zeroed before the call, because setSecondMenus starts from secondMenuSelectedRow.
        secondMenuSelectedRow = preSecondMenuSelectedRow = 0;
        setSecondMenus(row);
        return;
    }
    // Only the second level is awaited now; onSecondMenuReply flags the third level and the
    // article when it arrives.
    getViewLoadInfo(false, true, false, false);
    preFirstMenuSelectedRow = row;
    secondMenuSelectedRow = thirdMenuSelectedRow = 0;
    // The remembered rows must go to 0 too, since getViewLoadInfo copies them back later. An old
    // article row of 7 would open the eighth article of the new list.
    preSecondMenuSelectedRow = preThirdMenuSelectedRow = 0;
    reloadZXInfo(&firstMenuArray, row, false);
}

void QMBVQPLZXCenterViewController::DealCenterViewSelectRow(QMBUIVQPLInfoCenterView* view, int row) {
    if (view != cards.centerView.get()) return;
    cards.slideForSecondLevelRow();
    secondMenuSelectedRow = row;
    loadTimes = 0;
    cards.centerView2->setM_preSelectRow(-1);
    if (!QMBImforItemAt(&secondMenuArray, row)) {
        QMBCMacFilePath::WriteLog("news centre: no second-level menu at that row");
        return;
    }
    getViewLoadInfo(false, false, true, false);
    preSecondMenuSelectedRow = row;
    secondMenuSelectedRow = row;
    thirdMenuSelectedRow = preThirdMenuSelectedRow = 0;
    reloadZXInfo(&secondMenuArray, row, false);
}

void QMBVQPLZXCenterViewController::DealCenterView2SelectRow(QMBUIVQPLInfoCenterView2* view, int row) {
    if (view != cards.centerView2.get()) return;
    cards.slideForArticleRow();
    thirdMenuSelectedRow = row;
    loadTimes = 0;
    const QMBImforItem* item = QMBImforItemAt(&thirdMenuArray, row);
    if (!item) {
        QMBCMacFilePath::WriteLog("news centre: no article at that row");
        return;
    }
    getViewLoadInfo(false, false, false, true);
    preThirdMenuSelectedRow = row;
    // Three ways to open an article: a web address goes straight to the pane, a per-stock item
    // first asks for the stock, and the rest go through reloadZXInfo.
    if (item->IsOpenURL()) {
        StarProcessBar(0);
        ShowURL(std::string(QMBBufferText(item->m_nsFileName)), contentWebView());
        // No reply or download callback follows a page loaded by address, so a timer stops the
        // progress bar.
        stopAnimationAfter(item->m_newscontent == kSpyReportTitle ? kSpyReportSeconds : kURLSeconds);
    } else if (item->IsShowStock()) {
        // Kept until a stock is picked and SetSearchStock uses it; the shared pointer holds the
        // item even if the list is refilled meanwhile.
        pItemRetain = thirdMenuArray[static_cast<std::size_t>(row)];
        OpenSearchStock();
    } else {
        reloadZXInfo(&thirdMenuArray, row, true);
    }
}

void QMBVQPLZXCenterViewController::stopAnimationAfter(double seconds) {
    // The timer may fire after the page is gone; the weak reference then gives null and nothing is
    // called.
    Weak<QMBVQPLZXCenterViewController> self(this);
    m_animationTimer.start(seconds, false, [self] {
        if (auto* page = self.get()) page->StopProcessBar();
    });
}

// ---- files and pages ----

void QMBVQPLZXCenterViewController::reloadZXFile(const QMBImforItemArray* items, int index,
                                                 const QMBImforItem& item) {
    // Articles that open by themselves after a third-level reply also come this way, so address
    // and per-stock items are sorted out here as well as in DealCenterView2SelectRow.
    if (item.IsOpenURL()) {
        ShowURL(std::string(QMBBufferText(item.m_nsFileName)), contentWebView());
        return;
    }
    if (item.IsShowStock()) {
        if (QMBImforItemAt(items, index)) pItemRetain = (*items)[static_cast<std::size_t>(index)];
        OpenSearchStock();
        return;
    }
    // Runs before the lookup, so an expired copy is fetched again instead of shown.
    managerLoadFile->removeFilesWhenOverTime();
    // A successful lookup leaves the path in tmpFileName, which is read just below.
    if (managerLoadFile->isExistLocalFile(items, index)) {
        StarProcessBar(0);
        if (cards.rightView) {
            const std::string url = zxarticle::FileURL(managerLoadFile->tmpFileName);
            cards.rightView->loadRequest(NSURLRequest::requestWithURL(url));
        }
        stopAnimationAfter(kStoredFileSeconds);
        return;
    }
    // Set before the request, since OnLoadFileInWebView stores the bytes under this item and drops
    // them when it is null.
    m_downloadItem = QMBImforItemAt(items, index) ? (*items)[static_cast<std::size_t>(index)] : nullptr;
    downloadFile->AddAndRemoveComm(true);
    downloadFile->RequestFile(&item.m_nsFileName, &item.m_nsFileType);
}

void QMBVQPLZXCenterViewController::ShowURL(const std::string& address, VQUIWebView* webView) {
    // Tested before the pane is touched, so a refused address leaves the current page standing.
    if (address.empty() || !webView || !isWebAddress(address)) {
        warningMessage(kBadURLMessage);
        return;
    }
    // Through the pane that holds the web view: it keeps to the last page asked for.
    cards.rightView->stopLoading();
    cards.rightView->loadHTMLString("", "");
    cards.rightView->loadRequest(NSURLRequest::requestWithURL(address));
}

void QMBVQPLZXCenterViewController::OnLoadFileInWebView(VQUIWebView* webView, const QMBCHqDataBuffer* fileData,
                                                        const QMBCHqDataBuffer* type) {
    if (!webView) return;
    // The file is stored under the item that asked for it; the pane shows it
    // only while that item is still the chosen article.
    const std::shared_ptr<QMBImforItem> owner = m_downloadItem;
    if (!owner) return;
    // Compared by object, not by row number, so the same row in another list does not count as the
    // chosen article.
    const bool chosen = thirdMenuSelectedRow >= 0 && thirdMenuSelectedRow < static_cast<int>(thirdMenuArray.size()) &&
                        thirdMenuArray[static_cast<std::size_t>(thirdMenuSelectedRow)] == owner;
    // Through the pane that holds the web view: it keeps to the last page asked for.
    if (chosen) {
        cards.rightView->stopLoading();
        cards.rightView->loadHTMLString("", "");
    }
    // Stored under the name the lookup uses (a video as ".mp4"); a per-stock
    // report is asked for as "p" under an item of its own type.
    const bool pdf = type && QMBEqualNoCaseAscii(QMBBufferText(*type), "p");
    // A list of one lets the name lookup work with index 0 even when the item has left
    // thirdMenuArray.
    const QMBImforItemArray asked{owner};
    const auto path = pdf ? managerLoadFile->getLocalFileName(&asked, 0, ".pdf")
                          : managerLoadFile->getLocalFileName(&asked, 0);
    if (!path) return;
    const std::string_view bytes = QMBManagerZXLoadFiles::ReceivedBytes(fileData);
    // The pane loads the stored copy and not the received bytes, so a failed write shows no
    // article. The user is told only if that article is still chosen; otherwise it is just logged.
    if (!writeFileAtomically(*path, bytes)) {
        QMBCMacFilePath::WriteLog("news centre: the downloaded file could not be stored");
        if (chosen) warningMessage(kSaveFailedMessage);
        return;
    }
    if (chosen) cards.rightView->loadRequest(NSURLRequest::requestWithURL(zxarticle::FileURL(*path)));
}

void QMBVQPLZXCenterViewController::GetWebData(const QMBCJyDataParse& reply) {
    // Comes first so that the wait ends even if no page can be built below.
    OnRecvDataState();
    VQUIWebView* webView = contentWebView();
    if (!webView) return;
    const std::string text = zxarticle::ReplyGridText(reply);
    cards.rightView->stopLoading();
    const QMBImforItem* selected = QMBImforItemAt(&thirdMenuArray, thirdMenuSelectedRow);
    const std::string pageTitle = title();
    const auto page = zxarticle::ArticlePageHTML(text, selected ? &selected->m_newscontent : nullptr, pageTitle);
    if (!page) return;
    cards.rightView->loadHTMLString(*page, zxarticle::ArticleBaseURL());
}

void QMBVQPLZXCenterViewController::BQNSBaseDownLoadFileBegin(QMBNSBaseDownLoadFile*) { StarProcessBar(0); }

void QMBVQPLZXCenterViewController::BQNSBaseDownLoadFileContent(QMBNSBaseDownLoadFile*, QMBCHqDataBuffer* content,
                                                                QMBCHqDataBuffer* fileType) {
    OnLoadFileInWebView(contentWebView(), content, fileType);
}

void QMBVQPLZXCenterViewController::BQNSBaseDownLoadFileEnd(QMBNSBaseDownLoadFile*) {
    // Undoes the AddAndRemoveComm(true) made before the request, so the downloader is registered
    // only around a download.
    downloadFile->AddAndRemoveComm(false);
    StopProcessBar();
}

void QMBVQPLZXCenterViewController::BQNSBaseDownLoadFileFailed(QMBNSBaseDownLoadFile*, const std::string& why) {
    warningMessage(why.empty() ? std::string(kDownloadFailedMessage) : why);
}

void QMBVQPLZXCenterViewController::OpenSearchStock() {
    std::shared_ptr<UIViewController> query = MakeNamedShellPage(pagename::kStockQuery);
    if (!query) return;
    // The setting applies only if the page made under that name is of this type; another page is
    // shown as it is.
    if (auto* search = dynamic_cast<QMBStockQueryPage*>(query.get())) search->setNeedCancelButton(false);
    PopViewController(query, cards.movedRightView ? cards.movedRightView->frame() : CGRectZero, 1);
}

void QMBVQPLZXCenterViewController::SetSearchStock(const StockUserInfo* pStock) {
    // Without an item kept by a per-stock article there is no report to ask for, and the pick is
    // ignored.
    if (!pItemRetain || !pStock) return;
    const std::uint16_t market = pStock->m_ciStockCode.m_cCodeType;
    // Only this market family is served, and its index markets are left out; other picks are
    // dropped without a message.
    if (MarketFamily(market) != 0x1000 || IsShSzIndexMarket(market)) return;
    getViewLoadInfo(false, false, false, true);
    clearContent();
    // The report's name is the item's file name, the stock code and ".pdf": "ab" with code 600000
    // gives "ab600000.pdf".
    const std::string name = std::string(QMBBufferText(pItemRetain->m_nsFileName)) +
                             std::string(QMBCodeText(pStock->m_ciStockCode)) + ".pdf";
    const QMBCHqDataBuffer file(name.c_str());
    // OnLoadFileInWebView recognises this type and stores the file as ".pdf", whatever type the
    // item itself has.
    const QMBCHqDataBuffer type("p");
    // The report is stored under the article the stock was picked for, so it is shown only while
    // that article is still chosen.
    m_downloadItem = pItemRetain;
    downloadFile->AddAndRemoveComm(true);
    downloadFile->RequestFile(&file, &type);
}

void QMBVQPLZXCenterViewController::warningMessage(const std::string& text) {
    // Ends the wait before the alert appears, so the callers need not do it themselves.
    OnRecvDataState();
    QMBUIAlertView::create(kZXAlertTitle, text, nullptr, std::string(kZXAlertButton))->show();
}
