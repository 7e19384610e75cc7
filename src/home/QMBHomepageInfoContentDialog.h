#pragma once
// The home page's viewer dialog: a web view under a close button, showing
// one of four things.
//   news item   SetMenuID, then show: asks the information server for the
//               item (Action 80 with the item id as the column, one row) and
//               lays the reply's text into the dialog's article page.
//   news file   loadPDFInfo: asks for the item list (Action 80), then has the
//               downloader fetch the first row's file (Action 20106).
//   statement   loadDZZD: asks for the month's e-statement (Action 25001)
//               and shows the PDF the reply carries, under a strip that
//               names the month's statement and holds the close button. A
//               refused month closes the viewer at once and leaves only the
//               message.
//   page        LoadURLRequest: a web address, or a file of the local page
//               folder; no request.
// Everything goes over the information connection. Texts of the server and
// the title enter the article page HTML-escaped, and that page runs without
// scripts and reads no local file but its style sheet and logo. A PDF is
// written owner-only to the log folder and removed when the dialog goes, and
// shows without the PDF viewer's own bar (no cache file's name, nothing under
// the close button, no copy saved elsewhere); any other downloaded file shows
// as plain text. A download reply reaches the
// downloader once (it hears its own replies itself).
#include "comm/QMBCInfoBase.h"
#include "core/QMBCHqDataBuffer.h"
#include "home/QMBHomepageDialog.h"
#include "news/QMBImforItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWebView.h"
#include "shell/QMBNSBaseDownLoadFile.h"

#include <cstdint>
#include <memory>
#include <string>

class QMBHomepageInfoContentDialog : public QMBHomepageDialog, public QMBNSBaseDownLoadFileDelegate {
public:
    // The content: a web view filling it and the close button at its top right.
    static constexpr double kContentWidth = 720;
    static constexpr double kContentHeight = 560;
    static constexpr const char* kNoStatementMessage = "抱歉,你没有该月的电子账单!";
    static constexpr const char* kWarningTitle = "提示";
    static constexpr const char* kWarningButton = "好";
    static constexpr const char* kNoInfoMessage = "没有信息获取！";
    // The file a PDF is shown from, in the log folder.
    static constexpr const char* kTempFileName = "[InfoTmp]TempFile.pdf";
    // What a PDF's address asks of the viewer: no bar of its own.
    static constexpr const char* kPdfViewerOptions = "#toolbar=0";
    // The name of the statement of a month ("YYYYMM"): "2026年10月电子账单".
    static std::string StatementTitle(const std::string& month);

    QMBHomepageInfoContentDialog();
    ~QMBHomepageInfoContentDialog() override;
    void loadContentView() override;

    // A new request builder whose column is the item id; the title heads the page.
    void SetMenuID(const QMBCHqDataBuffer& menuID, const std::string& title);
    // News-file mode for the column, then show; nothing without a column.
    void loadPDFInfo(const QMBCHqDataBuffer* menuID);
    // E-statement mode for the month ("YYYYMM") of the last trade login's
    // account and branch, then show; nothing when flag is false.
    void loadDZZD(const std::string& month, bool flag);
    // Registers on the information connection and asks for what the mode needs.
    void show() override;
    // Shows the address, no request. With the type "file" (any letter case)
    // the text is a path that must lie in the local page folder once
    // resolved; otherwise it is a web address (http or https). Anything else
    // is not loaded.
    void LoadURLRequest(const std::string& text, const std::string& type);
    // The close button: leaves the dispatchers, lets the downloader go and fades out.
    void cancel();
    // Stops the overlay and shows the message in the alert "提示" with "好".
    void warningMessage(const std::string& message);

    void OnSendDataState() override;
    // The loading overlay covers the page below the close button, so the
    // dialog can be closed while it waits.
    void InitProgressView(CGRect rect) override;
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    // The article page of a reply into the web view.
    void GetWebData(const QMBCJyDataParse& reply, platform::UIWebView* webView);
    // The items of a list reply (an error reply: one item with its message).
    void GetDataArray(QMBImforItemArray& list, const QMBCJyDataParse& reply);
    // Starts on item index: a new builder at that item, and its file when it names one.
    void reloadZXInfo(const QMBImforItemArray& list, int index, bool loadFile);
    void reloadZXFile(const QMBImforItemArray& list, int index, const QMBImforItem* item);
    // A PDF ("p", any case) from the log folder, anything else as plain text.
    void OnLoadFileInWebView(platform::UIWebView* webView, const QMBCHqDataBuffer& data, const std::string& type);
    // The log folder, ending in "/".
    static QMBCHqDataBuffer GetTemporaryDirectory();

    void BQNSBaseDownLoadFileBegin(QMBNSBaseDownLoadFile* pDown) override;
    void BQNSBaseDownLoadFileContent(QMBNSBaseDownLoadFile* pDown, QMBCHqDataBuffer* content,
                                     QMBCHqDataBuffer* fileType) override;
    void BQNSBaseDownLoadFileEnd(QMBNSBaseDownLoadFile* pDown) override;
    // The viewer has nothing to show: it goes, and the server's reason (or
    // kNoInfoMessage) is said where the customer sees it.
    void BQNSBaseDownLoadFileFailed(QMBNSBaseDownLoadFile* pDown, const std::string& why) override;

    QMBCInfoBase* m_pInfoBase() const { return m_infoBase.get(); }
    const std::string& title() const { return m_title; }
    bool isLoadDZZD() const { return m_isLoadDZZD; }
    bool isLoadPDF() const { return m_isLoadPDF; }
    const QMBCHqDataBuffer& strSendData() const { return m_strSendData; }
    const QMBCHqDataBuffer& fileContent() const { return m_strFileContent; }
    const QMBCHqDataBuffer& fileType() const { return m_strType; }
    QMBNSBaseDownLoadFile* downloadFile() const { return m_downloadFile.get(); }
    platform::UIWebView* webInfoView() const { return m_webInfoView.get(); }
    platform::UIButton* btnClose() const { return m_btnClose.get(); }
    // The strip above a statement that names it; none in the other modes.
    platform::UILabel* titleStrip() const { return m_titleStrip.get(); }

    // What the dialog last put into its web view.
    enum class Shown { Nothing, Empty, Page, Pdf, Text, Address };
    Shown shownKind() const { return m_shownKind; }
    // The HTML page, the plain text, or the address loaded.
    const std::string& shownPage() const { return m_shownPage; }
    // How many times a file came to be shown.
    int filesShown() const { return m_filesShown; }
    // The full path of the PDF file shown.
    static std::string TempFilePath();

protected:
    void didDismissDialog() override;

private:
    void leaveDispatchers();
    void joinInformationDispatcher();
    void removeTempFile();
    void noteShown(Shown kind, std::string content);
    // The statement's name in a strip across the top, beside the close
    // button, and the web view below it.
    void showTitleStrip(const std::string& title);

    std::unique_ptr<QMBCInfoBase> m_infoBase;
    std::string m_title;
    QMBCHqDataBuffer m_strSendData;
    bool m_isLoadDZZD = false;
    QMBCHqDataBuffer m_strFileContent;
    QMBCHqDataBuffer m_strType;
    bool m_isLoadPDF = false;
    std::shared_ptr<QMBNSBaseDownLoadFile> m_downloadFile;
    std::shared_ptr<platform::UIWebView> m_webInfoView;
    std::shared_ptr<platform::UIButton> m_btnClose;
    std::shared_ptr<platform::UILabel> m_titleStrip;
    Shown m_shownKind = Shown::Nothing;
    std::string m_shownPage;
    int m_filesShown = 0;
    bool m_wroteTempFile = false;
};
