#pragma once
// The plain news centre: a menu of information columns on the left, the
// chosen column's list in the centre with a sub-column list beside it, and a
// content pane for the article, link or file chosen. Once shown it walks
// down by itself: the menu, its selected entry's list, that list's first
// entry (a sub-list, or the article itself in two-level mode, where the
// centre list holds articles), and a sub-list's first entry in turn until an
// article or a file entry is reached (`reflushType` 3 → 2 → 1).
//
// Every request is information Action 80 under a fresh builder and a fresh
// requester key, so a late reply to a request the user moved past finds no
// listener. Server text enters the article page HTML-escaped; pages and
// files show with scripts off and no access to other local files; links
// open only http and https addresses. No shell page makes this page; the
// start option "--plain-news" makes it the news tab.
#include "comm/QMBCInfoBase.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/StockRecords.h"
#include "news/QMBImforItem.h"
#include "news/QMBUIInfoCenterView.h"
#include "news/QMBUIInfoLeftView.h"
#include "news/QMBUIInfoRightView.h"
#include "news/QMBUIZXIPadViewController.h"
#include "platform/RequesterKeys.h"
#include "shell/QMBNSBaseDownLoadFile.h"
#include "shell/ShellPages.h"

#include <cstdint>
#include <memory>
#include <string>

class QMBCJyDataParse;

class QMBUIZXCenterViewController : public QMBUIZXIPadViewController,
                                    public QMBSearchStockPage,
                                    public QMBUIInfoLeftViewDealEvent,
                                    public QMBUIInfoCenterViewDealEvent,
                                    public QMBUIInfoRightViewDealEvent,
                                    public QMBNSBaseDownLoadFileDelegate {
public:
    static constexpr std::int32_t kReflushMenu = 3;
    static constexpr std::int32_t kReflushList = 2;
    static constexpr std::int32_t kReflushContent = 1;
    static constexpr const char* kFirstPageMessage = "已经是第一页";
    static constexpr const char* kLastPageMessage = "已经是最后一页";
    static constexpr const char* kLastContentMessage = "已经是最后一页！";
    static constexpr const char* kNoInfoMessage = "没有信息获取！";
    static constexpr const char* kPdfFileName = "Tmp.pdf";
    static constexpr double kCenterTitleFontSize = 18;
    static constexpr unsigned kCenterTitleColour = 0x595757;

    QMBUIZXCenterViewController();
    ~QMBUIZXCenterViewController() override;

    // Closes the content pane's full screen, or opens it.
    void fullScreen();
    // Makes the four panes for the orientation and adds them to the page.
    void viewshow(platform::UIInterfaceOrientation orientation);
    // The content pane's full-screen and back buttons both call fullScreen.
    void bandAction();
    void viewDidLoad() override;
    // Lays the panes out for the orientation.
    void xzView(platform::UIInterfaceOrientation orientation);
    void willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                   double duration) override;
    bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) override;
    unsigned supportedInterfaceOrientations() override { return platform::UIInterfaceOrientationMaskAll; }
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Drops the menu, centre and content panes.
    void viewDidUnload();
    // The page's layout is its panes'; the base's panels stay out.
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;

    // ---- the panes ----
    void DealLeftSelectRow(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    void DealCenterSelectRow(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    void DealCenterViewButton(QMBUIInfoCenterView* view, platform::UIButton* button) override;
    void DealRightViewButton(QMBUIInfoRightView* view, platform::UIButton* button) override;

    // ---- replies ----
    // The list reply's entries into the array (emptied first); the overlay stops. Always 0.
    int GetDataArray(QMBImforItemArray& items, const QMBCJyDataParse& reply);
    // The article reply rendered into the web view from the list's entry at
    // the row. Always 0.
    int GetWebData(QMBCHqDataBuffer* text, const QMBCJyDataParse& reply, platform::UIWebView* webView, int row,
                   const QMBImforItemArray& items);
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // The key the request in flight was sent under; 0 before the first.
    std::int32_t GetRequesterKey() const { return m_key ? m_key->value() : 0; }

    // ---- files ----
    void BQNSBaseDownLoadFileBegin(QMBNSBaseDownLoadFile* pDown) override;
    void BQNSBaseDownLoadFileEnd(QMBNSBaseDownLoadFile* pDown) override;
    // The server's reason, or the page's "没有信息获取！".
    void BQNSBaseDownLoadFileFailed(QMBNSBaseDownLoadFile* pDown, const std::string& why) override;
    void BQNSBaseDownLoadFileContent(QMBNSBaseDownLoadFile* pDown, QMBCHqDataBuffer* content,
                                     QMBCHqDataBuffer* fileType) override;
    // The news download folder ("Log/" of the data folder).
    static QMBCHqDataBuffer GetTemporaryDirectory();
    // Keeps nothing: files are shown, not saved.
    static QMBCHqDataBuffer* SaveFile(const QMBCHqDataBuffer* content, const QMBCHqDataBuffer* type) {
        (void)content, (void)type;
        return nullptr;
    }
    // A PDF ("p", either case) is written whole to "[InfoTmp]Tmp.pdf" in the
    // download folder and shown from there; any other file is text (GBK, or
    // taken as it is) shown as a page.
    void OnLoadFileInWebView(platform::UIWebView* webView, const QMBCHqDataBuffer* fileData,
                             const QMBCHqDataBuffer* type);
    void OpenSearchStock();
    // Shows an http or https address; anything else is dropped.
    void ShowURL(const QMBCHqDataBuffer* address, platform::UIWebView* webView);
    // The searched stock's report for the retained stock-news entry:
    // Shanghai and Shenzhen codes only, an index only of exchange nibble 0.
    void SetSearchStock(const StockUserInfo* pStock) override;

    std::shared_ptr<QMBUIInfoLeftView> leftView;
    std::shared_ptr<QMBUIInfoCenterView> centerView;
    std::shared_ptr<QMBUIInfoCenterView> centerView1;
    std::shared_ptr<QMBUIInfoRightView> rightView;
    QMBImforItemArray firstArray;
    QMBImforItemArray secondArray;
    QMBImforItemArray centerArray;
    std::unique_ptr<QMBCInfoBase> m_pInfoBase;
    QMBCHqDataBuffer webStr;
    std::int32_t reflushType = 0;
    std::int32_t centernum = 0;
    std::int32_t fSelectRow = 0;
    std::int32_t sSelectRow = 0;
    std::int32_t cSelectRow = 0;
    std::int32_t wSelectRow = 0;
    std::uint8_t lastIndexVClicked = 0;
    std::uint8_t isViewHeng = 0;
    std::uint8_t isTwoIndex = 0;
    std::shared_ptr<QMBNSBaseDownLoadFile> downloadFile;
    std::shared_ptr<QMBImforItem> pItemRetain;
    std::uint8_t bAddToolBar = 0;

private:
    // A fresh builder under a fresh requester key.
    QMBCInfoBase& newBuilder();
    void requestMenu();
    void requestList(const QMBImforItem& item);
    void requestArticle(const QMBImforItemArray& items, int row);
    void requestFile(const QMBCHqDataBuffer& name, const QMBCHqDataBuffer& type);
    bool isOwnReply(const QMBCJyDataParse& reply) const;
    void onMenuReply(const QMBCJyDataParse& reply);
    void onCentreListReply(const QMBCJyDataParse& reply);
    void onSubListReply(const QMBCJyDataParse& reply);
    void onContentReply(const QMBCJyDataParse& reply);
    // The centre and content panes shown, the sub-column pane hidden.
    void showTwoLevelPanes();
    // The content pane over the whole page.
    void contentFullScreen();
    void clearContent();
    platform::UIWebView* contentWebView() const;
    // Opens the entry of a list the content pane's buttons stepped to; a
    // tapped sub-column entry opens the same way (a sub-list step down).
    void openSteppedEntry(const QMBImforItemArray& items, int row, bool stepSubList, bool stepUp);
    void stepCentreMenu(bool up);
    void stepSubListSource(bool up);
    bool isLandscapeNow() const;
    // The page's area under the title bar, where the panes lie: on systems
    // from 7 on the page's view reaches under the bar.
    CGRect paneArea();

    std::unique_ptr<platform::RequesterKey> m_key;
    std::shared_ptr<platform::UIView> m_paneHost;
};

// Makes the news tab (page id 4096) this page whatever its tab profile entry
// asks: the client's start option "--plain-news".
void InstallPlainNewsTab();
