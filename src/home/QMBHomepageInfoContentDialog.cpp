/*
 * Fetches an article, a news file or a monthly statement over the information connection and shows
 * it in one web view. An entry stores what to ask for and sets a flag for its kind; show() joins
 * the dispatcher and OnSendDataState brings up the connection. OnRequestData then sends the
 * request, and OnCommNotify routes the reply by its action and the flags. Files end in
 * OnLoadFileInWebView, articles in GetWebData. LoadURLRequest stands apart: it shows a given
 * address without any request.
 */
#include "home/QMBHomepageInfoContentDialog.h"

#include "comm/ConnectionReports.h"
#include "comm/CommGlobals.h"
#include "comm/InfoRequestRecords.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/QMBLoginData.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "home/InfoContentDialogPage.h"
#include "home/QMBUIHomePageLeftView.h"
#include "home/VQUIWebHomeView.h"
#include "news/QMBZXArticlePage.h"
#include "platform/AtomicFile.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIAlertView.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

using platform::MsgParam;
using platform::NSURLRequest;
using platform::New;
using platform::UIAlertView;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UILabel;
using platform::UITextAlignment;
using platform::UIView;
using platform::UIViewAutoresizingFlexibleHeight;
using platform::UIViewAutoresizingFlexibleWidth;
using platform::UIWebView;
using platform::writeFileAtomically;

namespace {

constexpr const char* kCloseImage = "QMBButtonClose.png";
// Also the height of the title strip and of the band that the loading overlay leaves free, so the
// button stays within reach.
constexpr double kCloseSize = 36;
constexpr double kTitleFontSize = 16;
constexpr const char* kStatementName = "电子账单";
constexpr int kDarkGrey = 22;
// The actions by which OnCommNotify tells the statement, the news list and the downloader's
// replies apart.
constexpr const char* kStatementAction = "25001";
constexpr const char* kNewsAction = "80";
constexpr const char* kDownloadAction = "20106";
// File types are compared without regard to case; one other than this is shown as plain text.
constexpr const char* kPdfType = "p";
constexpr const char* kFileType = "file";
// The statement's month: "YYYYMM".
constexpr std::size_t kMonthDigits = 6;

UIColor dialogDark() { return UIColor::colorWithRed(kDarkGrey / 255.0, kDarkGrey / 255.0, kDarkGrey / 255.0, 1); }

// The characters go through unsigned char because tolower is undefined for negative values, which
// the bytes of Chinese text may have as plain char.
bool sameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string bufferString(const QMBCHqDataBuffer& b) { return std::string(QMBBufferText(b)); }

// The path resolved, when it lies inside the page folder.
std::optional<std::string> pageFolderFile(const std::string& path) {
    // File calls end a path at a zero byte, so a text with one inside would name another file than
    // the one compared here.
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    std::error_code error;
    // Resolves ".." and symbolic links, and also accepts a path whose last parts do not exist.
    const std::filesystem::path folder =
        std::filesystem::weakly_canonical(std::string(QMBBufferText(VQUIWebHomeView::GetLocalHomeHtmlPath())), error);
    if (error || folder.empty()) return std::nullopt;
    const std::filesystem::path file = std::filesystem::weakly_canonical(path, error);
    if (error) return std::nullopt;
    // The slash keeps out neighbours with the same beginning: for a folder "/data/html",
    // "/data/html2/a" is refused, and so is "/data/html/../a", which resolves to "/data/a".
    const std::string inside = folder.string() + "/";
    if (file.string().compare(0, inside.size(), inside) != 0) return std::nullopt;
    return file.string();
}

}  // namespace

// The downloader exists for the dialog's whole life and reports to it through the
// BQNSBaseDownLoadFile calls below.
QMBHomepageInfoContentDialog::QMBHomepageInfoContentDialog() : m_downloadFile(std::make_shared<QMBNSBaseDownLoadFile>()) {
    m_downloadFile->setDelegate(this);
}

// The dispatchers and the downloader were given this object, so it is withdrawn from them before
// it goes. Removing the file again covers a dialog that was never dismissed.
QMBHomepageInfoContentDialog::~QMBHomepageInfoContentDialog() {
    leaveDispatchers();
    if (m_downloadFile) m_downloadFile->AddAndRemoveComm(false);
    removeTempFile();
}

void QMBHomepageInfoContentDialog::loadContentView() {
    auto content = New<UIView>(CGRectMake(0, 0, kContentWidth, kContentHeight));
    content->setBackgroundColor(dialogDark());
    // Fills the whole content until showTitleStrip moves it down.
    m_webInfoView = New<UIWebView>(content->bounds());
    m_webInfoView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The article page is the server's text: it shows without scripts.
    m_webInfoView->setJavaScriptEnabled(false);
    content->addSubview(m_webInfoView);
    m_btnClose = UIButton::buttonWithType(UIButtonTypeCustom);
    m_btnClose->setFrame(CGRectMake(kContentWidth - kCloseSize, 0, kCloseSize, kCloseSize));
    if (auto image = UIImage::imageNamed(kCloseImage)) m_btnClose->setImage(image, UIControlStateNormal);
    m_btnClose->addTarget(this, &QMBHomepageInfoContentDialog::cancel, UIControlEventTouchUpInside);
    content->addSubview(m_btnClose);
    setContentView(content);
}

// ---- the four entries ----

void QMBHomepageInfoContentDialog::SetMenuID(const QMBCHqDataBuffer& menuID, const std::string& title) {
    // Only prepares the article request; it goes out after show(). The title is kept for
    // GetWebData, which passes it on to slice the reply's text.
    m_infoBase = std::make_unique<QMBCInfoBase>();
    m_infoBase->m_sMenuID.Copy(&menuID);
    m_title = title;
}

// For a news item that is a file: the flag makes the list reply start a download instead of being
// shown as an article. The id is stored before show(), which sets the request in motion. A null id
// does nothing.
void QMBHomepageInfoContentDialog::loadPDFInfo(const QMBCHqDataBuffer* menuID) {
    if (!menuID) return;
    m_isLoadPDF = true;
    m_infoBase = std::make_unique<QMBCInfoBase>();
    m_infoBase->m_sMenuID.Copy(menuID);
    show();
}

void QMBHomepageInfoContentDialog::loadDZZD(const std::string& month, bool flag) {
    if (!flag) return;
    m_isLoadDZZD = true;
    QMBLoginDataRecord login{};
    QMBUIHomePageLeftView::getLoginData(&login);
    GetDZDZDData data{};
    // The reply comes back with this key, by which OnCommNotify knows it as its own.
    data.m_nKey = GetRequesterKey();
    // One byte less than the field is copied, so the zero from data{} still ends the text. Both
    // login fields must be at least that long.
    std::memcpy(data.m_account, login.loginAccount, sizeof data.m_account - 1);
    std::memcpy(data.m_cellIndex, login.branchCode, sizeof data.m_cellIndex - 1);
    // At most six characters, and never the field's last byte: "202703" goes in whole, a longer
    // text is cut.
    month.copy(data.m_beginDate, std::min(month.size(), std::min(kMonthDigits, sizeof data.m_beginDate - 1)));
    m_strSendData.Empty();
    // The message is built now and sent later by OnRequestData; a failed build leaves it empty,
    // and an empty one is not sent.
    if (QMBExchangeDealRequest::GetDZDZDMsg(&data, &m_strSendData) <= 0) m_strSendData.Empty();
    showTitleStrip(StatementTitle(month));
    show();
}

// "202703" gives "2027年3月电子账单": the conversion to a number drops the month's leading zero. A text
// that is not six digits gives the bare name.
std::string QMBHomepageInfoContentDialog::StatementTitle(const std::string& month) {
    const bool digits = month.size() == kMonthDigits &&
                        std::all_of(month.begin(), month.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) return kStatementName;
    const int monthNumber = std::stoi(month.substr(4, 2));
    return month.substr(0, 4) + "年" + std::to_string(monthNumber) + "月" + kStatementName;
}

void QMBHomepageInfoContentDialog::showTitleStrip(const std::string& title) {
    UIView* content = contentView();
    if (!content || !m_webInfoView) return;
    if (!m_titleStrip) {
        // As much room is left free on the left as the button takes on the right, so the title
        // stays centred.
        m_titleStrip = New<UILabel>(CGRectMake(kCloseSize, 0, kContentWidth - 2 * kCloseSize, kCloseSize));
        m_titleStrip->setBackgroundColor(UIColor::clearColor());
        m_titleStrip->setTextColor(UIColor::whiteColor());
        m_titleStrip->setFont(UIFont::boldSystemFontOfSize(kTitleFontSize));
        m_titleStrip->setTextAlignment(UITextAlignment::Center);
        content->addSubview(m_titleStrip);
    }
    m_titleStrip->setText(title);
    // The page starts below the strip; without this the two would overlap.
    m_webInfoView->setFrame(CGRectMake(0, kCloseSize, kContentWidth, kContentHeight - kCloseSize));
}

void QMBHomepageInfoContentDialog::show() {
    // A second call while the dialog is up must not send the request again.
    if (showing()) return;
    // Called for its effect: the web view and the button used next have to exist.
    contentView();
    m_webInfoView->setBackgroundColor(dialogDark());
    setBackgroundColor(UIColor::clearColor());
    if (UIView* content = m_btnClose->superview()) {
        content->sendSubviewToBack(m_webInfoView.get());
        content->bringSubviewToFront(m_btnClose.get());
    }
    QMBHomepageDialog::show();
    // A dialog that did not come up sends nothing and joins no dispatcher.
    if (!showing()) return;
    setRequestZX(1);
    // Joined before the connection is started, so that its first notice finds a listener.
    joinInformationDispatcher();
    OnSendDataState();
}

void QMBHomepageInfoContentDialog::LoadURLRequest(const std::string& text, const std::string& type) {
    contentView();
    m_webInfoView->setBackgroundColor(UIColor::whiteColor());
    if (UIView* content = m_btnClose->superview()) content->bringSubviewToFront(m_btnClose.get());
    // Calls the base's show, not the one above, so no request is sent and no dispatcher joined.
    // The dialog is up before the address is judged: a refused one leaves a log line and an empty
    // viewer.
    QMBHomepageDialog::show();
    // The firm's pages and the local pages are pages of our own: they may run.
    m_webInfoView->setJavaScriptEnabled(true);
    if (sameNoCase(type, kFileType)) {
        // The resolved path is loaded, not the text given.
        const std::optional<std::string> file = pageFolderFile(text);
        if (!file) {
            QMBCMacFilePath::WriteLog("viewer: a file outside the page folder is not shown");
            return;
        }
        m_webInfoView->loadRequest(NSURLRequest::requestWithURL(zxarticle::FileURL(*file)));
        noteShown(Shown::Address, zxarticle::FileURL(*file));
        return;
    }
    // Besides passing isWebAddress the text must begin with "http" in lower case.
    if (!UIWebView::isWebAddress(text) || text.rfind("http", 0) != 0) {
        QMBCMacFilePath::WriteLog("viewer: not a web address");
        return;
    }
    m_webInfoView->loadRequest(NSURLRequest::requestWithURL(text));
    noteShown(Shown::Address, text);
}

// ---- closing ----

void QMBHomepageInfoContentDialog::leaveDispatchers() {
    // Both are left, whichever was joined; either pointer may be null while there is no such
    // connection.
    if (g_pExchangeCommZX) g_pExchangeCommZX->Remove(this);
    if (g_pExchangeComm) g_pExchangeComm->Remove(this);
}

void QMBHomepageInfoContentDialog::joinInformationDispatcher() {
    if (g_pExchangeCommZX) g_pExchangeCommZX->Add(this);
}

void QMBHomepageInfoContentDialog::cancel() {
    // Leaves before the fade, so that a late reply does not reach a closing dialog. The temporary
    // file goes only in didDismissDialog, once the viewer is off the screen.
    leaveDispatchers();
    m_downloadFile->AddAndRemoveComm(false);
    dismissAnimated(true);
}

void QMBHomepageInfoContentDialog::didDismissDialog() {
    QMBHomepageDialog::didDismissDialog();
    // The statement is the customer's: it does not outlive the dialog.
    removeTempFile();
}

void QMBHomepageInfoContentDialog::warningMessage(const std::string& message) {
    StopProcessBar();
    UIAlertView::create(kWarningTitle, message, nullptr, std::string(kWarningButton))->show();
}

// ---- requests ----

void QMBHomepageInfoContentDialog::OnSendDataState() {
    StarProcessBar(1);
    // Marks the menu request as still to be sent. A statement has its own prepared message, so the
    // mark stays off.
    m_cBeSending = m_isLoadDZZD ? 0 : 1;
    QMBCConnectionManager::InitExchangeCommZX(nullptr, 0, false);
    // The dispatcher may only now exist.
    if (showing()) joinInformationDispatcher();
}

void QMBHomepageInfoContentDialog::InitProgressView(CGRect) {
    const CGSize size = bounds().size;
    // The rect passed in is ignored; the overlay covers the dialog below the top band.
    QMBHomepageDialog::InitProgressView(CGRectMake(0, kCloseSize, size.width, size.height - kCloseSize));
}

std::uint32_t QMBHomepageInfoContentDialog::OnRequestData(MsgParam, CommNotifyInfo*) {
    if (m_isLoadDZZD) {
        // Not logged: the text carries the account and the login token.
        if (g_pExchangeCommZX && !m_strSendData.IsEmpty())
            g_pExchangeCommZX->SendData(m_strSendData.data(), m_strSendData.size());
        // Emptied so that a further call does not send the statement request again.
        m_strSendData.Empty();
        return 0;
    }
    if (!m_infoBase) m_infoBase = std::make_unique<QMBCInfoBase>();
    if (m_cBeSending) {
        // Cleared before the request is made: however often this is called, one showing asks for
        // the menu once.
        m_cBeSending = 0;
        QMBCHqDataBuffer request;
        if (m_infoBase->GetMenu(nullptr, &request, GetRequesterKey(), true) <= 0) {
            // Not taken: the dialog waits no more, and the trader is told.
            StopProcessBar();
            connectionReports().RequestsNotSent(true);
        }
    }
    return 0;
}

// ---- replies ----

std::uint32_t QMBHomepageInfoContentDialog::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    if (!reply) return 0;
    // The downloader hears its own replies on the dispatcher: one delivery.
    if (reply->IsAction(kDownloadAction)) return 1;
    // Replies to other requesters pass here too; 0 leaves them alone.
    if (!reply->IsIphoneKey(GetRequesterKey())) return 0;
    if (reply->GetErrorNo() < 0) {
        StopProcessBar();
        // Other failed requests merely stop the overlay and leave the viewer open.
        if (reply->IsAction(kStatementAction) && m_isLoadDZZD) {
            m_isLoadDZZD = false;
            // Alerts lie under the dialogs' mask: the empty viewer goes at
            // once, so the message is what the customer sees.
            auto keep = shared_from_this();
            // keep holds the dialog through this block: the dismissal may release the last other
            // reference, and warningMessage is still to run on it.
            leaveDispatchers();
            dismissAnimated(false);
            warningMessage(kNoStatementMessage);
        }
        return 0;
    }
    if (reply->IsAction(kStatementAction) && m_isLoadDZZD) {
        // Cleared so that the statement is taken from one reply only.
        m_isLoadDZZD = false;
        // For a statement this field carries the bytes of a PDF file, not rows.
        const QMBCHqDataBuffer& grid = reply->m_strGridData;
        if (grid.data() && grid.GetLengthMem() > 0) {
            m_strFileContent.Copy(&grid);
            m_strType.CopyStr(kPdfType);
            OnLoadFileInWebView(m_webInfoView.get(), m_strFileContent, kPdfType);
        }
    } else if (reply->IsAction(kNewsAction) && m_isLoadPDF) {
        m_isLoadPDF = false;
        QMBImforItemArray list;
        GetDataArray(list, *reply);
        // Only the first item is opened. GetDataArray has already stopped the overlay, so an empty
        // list leaves none running; a download starts it anew.
        if (!list.empty()) reloadZXInfo(list, 0, true);
        // The download's end stops the overlay.
        return 1;
    } else {
        // What remains is the article asked for through SetMenuID.
        GetWebData(*reply, m_webInfoView.get());
    }
    StopProcessBar();
    return 1;
}

void QMBHomepageInfoContentDialog::GetWebData(const QMBCJyDataParse& reply, UIWebView* webView) {
    StopProcessBar();
    // OnCommNotify has already sorted out errors; this test serves a direct call.
    if (reply.GetErrorNo() < 0) {
        OrvMsgBox(kNoInfoMessage);
        return;
    }
    const std::string text = zxarticle::ReplyGridText(reply);
    // The text is first cut by the title, then wrapped into an HTML page.
    const std::string page = infodialog::NewsPageHTML(infodialog::SliceNewsText(text, m_title));
    if (webView) {
        // Turned off again because LoadURLRequest may have turned scripts on in the same view.
        webView->setJavaScriptEnabled(false);
        webView->loadHTMLString(page, infodialog::NewsPageBaseURL());
    }
    noteShown(Shown::Page, page);
}

void QMBHomepageInfoContentDialog::GetDataArray(QMBImforItemArray& list, const QMBCJyDataParse& reply) {
    StopProcessBar();
    // The parser is handed this record, so one is made if no entry has set it.
    if (!m_infoBase) m_infoBase = std::make_unique<QMBCInfoBase>();
    QMBImforListVariant variant;
    variant.m_bShortRows = true;
    variant.m_bMaxCountOnlyWhenSet = true;
    QMBImforItem::GetDataArray(list, reply, m_infoBase.get(), variant);
}

void QMBHomepageInfoContentDialog::reloadZXInfo(const QMBImforItemArray& list, int index, bool) {
    // The record is replaced before the index is checked, so a bad index leaves a fresh one, not
    // that of the former item.
    m_infoBase = std::make_unique<QMBCInfoBase>();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() || !list[static_cast<std::size_t>(index)]) {
        QMBCMacFilePath::WriteLog("viewer: the list has no item " + std::to_string(index));
        return;
    }
    // The list owns the item; the pointer is good only while the caller keeps the list.
    const QMBImforItem* item = list[static_cast<std::size_t>(index)].get();
    m_infoBase->m_sMenuID.Copy(&item->m_nIndex);
    m_infoBase->m_nHaveCur = index;
    m_infoBase->m_nStartPos = 1;
    if (item->NeedDownloadFile()) reloadZXFile(list, index, item);
}

void QMBHomepageInfoContentDialog::reloadZXFile(const QMBImforItemArray&, int, const QMBImforItem* item) {
    if (!item) return;
    // The downloader joins the dispatcher before it asks, or its reply would find no listener. The
    // matching call with false is made at the end, on failure, on closing and in the destructor.
    m_downloadFile->AddAndRemoveComm(true);
    m_downloadFile->RequestFile(&item->m_nsFileName, &item->m_nsFileType);
}

// ---- files ----

QMBCHqDataBuffer QMBHomepageInfoContentDialog::GetTemporaryDirectory() {
    return QMBCMacFilePath::GetFileName(DIR_LOG, PATH_DATA | PATH_FOLDER_ONLY, 0);
}

std::string QMBHomepageInfoContentDialog::TempFilePath() {
    // The name is appended without a separator, so the folder text has to bring its own.
    return bufferString(GetTemporaryDirectory()) + kTempFileName;
}

void QMBHomepageInfoContentDialog::OnLoadFileInWebView(UIWebView* webView, const QMBCHqDataBuffer& data,
                                                       const std::string& type) {
    if (!webView) return;
    // Blanks the view first, so that a file that cannot be written leaves an empty viewer, not the
    // former content.
    webView->loadHTMLString(std::string(), std::string());
    noteShown(Shown::Empty, std::string());
    ++m_filesShown;
    // Null data or a negative length becomes an empty view.
    const std::string_view bytes(data.data() ? data.data() : "", static_cast<std::size_t>(std::max(0, data.GetLengthMem())));
    if (sameNoCase(type, kPdfType)) {
        const std::string path = TempFilePath();
        std::error_code error;
        // The error is not looked at: without the folder the write below fails and is logged.
        std::filesystem::create_directories(bufferString(GetTemporaryDirectory()), error);
        // Owner-only from its first byte.
        if (!writeFileAtomically(path, bytes)) {
            QMBCMacFilePath::WriteLog("viewer: the file could not be written");
            return;
        }
        // Set only after a successful write, so removeTempFile does not touch a file this dialog
        // did not write.
        m_wroteTempFile = true;
        webView->setPdfViewerEnabled(true);
        // The viewer options are part of the address only; noteShown gets the plain path.
        webView->loadRequest(NSURLRequest::requestWithURL(zxarticle::FileURL(path) + kPdfViewerOptions));
        noteShown(Shown::Pdf, path);
        return;
    }
    // Any other file is text, never a page.
    QMBCHqDataBuffer text;
    std::string shown;
    // The text is taken as GBK; if it does not convert, its bytes are shown as they are.
    if (ChangeGBKToUTF8_File(bytes.data(), static_cast<int>(bytes.size()), &text)) shown = bufferString(text);
    else shown.assign(bytes);
    webView->setJavaScriptEnabled(false);
    webView->loadData(shown, "text/plain", "utf-8", std::string());
    noteShown(Shown::Text, shown);
}

void QMBHomepageInfoContentDialog::removeTempFile() {
    // The flag makes repeated calls harmless, as when both the dismissal and the destructor come
    // here.
    if (!m_wroteTempFile) return;
    m_wroteTempFile = false;
    // The form with an error code does not throw, which matters because the destructor calls this.
    std::error_code error;
    std::filesystem::remove(TempFilePath(), error);
}

// Records what the web view was last given. The content depends on the kind: an address, a page's
// HTML, a file path or plain text.
void QMBHomepageInfoContentDialog::noteShown(Shown kind, std::string content) {
    m_shownKind = kind;
    m_shownPage = std::move(content);
}

// ---- the downloader ----

void QMBHomepageInfoContentDialog::BQNSBaseDownLoadFileBegin(QMBNSBaseDownLoadFile*) { StarProcessBar(1); }

void QMBHomepageInfoContentDialog::BQNSBaseDownLoadFileContent(QMBNSBaseDownLoadFile*, QMBCHqDataBuffer* content,
                                                               QMBCHqDataBuffer* fileType) {
    if (!content) return;
    // Without a type the text is empty, which matches no PDF, so the content is shown as plain
    // text.
    OnLoadFileInWebView(m_webInfoView.get(), *content, fileType ? bufferString(*fileType) : std::string());
}

void QMBHomepageInfoContentDialog::BQNSBaseDownLoadFileEnd(QMBNSBaseDownLoadFile*) {
    // Undoes the join made in reloadZXFile; the overlay stopped next is the one the download's
    // begin started.
    m_downloadFile->AddAndRemoveComm(false);
    StopProcessBar();
}

void QMBHomepageInfoContentDialog::BQNSBaseDownLoadFileFailed(QMBNSBaseDownLoadFile*, const std::string& why) {
    // Alerts lie under the dialogs' mask: the empty viewer goes first.
    auto keep = shared_from_this();
    // Same order as for a missing statement: keep holds the dialog, both dispatchers and the
    // downloader are left, and the message comes last. An empty reason is replaced by the general
    // text.
    leaveDispatchers();
    m_downloadFile->AddAndRemoveComm(false);
    dismissAnimated(false);
    warningMessage(why.empty() ? std::string(kNoInfoMessage) : why);
}
