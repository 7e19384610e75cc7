#pragma once
// The edition's news centre tab (page id 4096 when the tab profile asks for
// it): the information server's tree in four sliding columns — first-level
// menus, second-level menus, article lists and the content pane — filtered
// by the account's information rights, with two menus of its own for the
// news of the held stocks and of the own stocks (Action 79).
//
// Every reply of a menu level asks for the next level of the selected (or
// restored) row by itself, down to the article list, and to the article
// when the content pane is already out. The next reply fills the level its
// flags name. Each request goes out under a fresh requester key, so a reply
// to a request the user has moved past finds no listener.
//
// Files go through the news file cache: a stored copy is shown from there,
// others are fetched by the downloader and stored first. Pages in the
// content pane run no scripts.
#include "comm/QMBCInfoBase.h"
#include "core/QMBCHqDataBuffer.h"
#include "core/StockRecords.h"
#include "news/QMBImforItem.h"
#include "news/QMBManagerZXLoadFiles.h"
#include "news/QMBUIVQPLInfoCards.h"
#include "news/QMBUIVQPLInfoColumnViews.h"
#include "news/QMBUIZXIPadViewController.h"
#include "platform/RequesterKeys.h"
#include "platform/RunLoop.h"
#include "platform/ui/Weak.h"
#include "shell/QMBNSBaseDownLoadFile.h"
#include "shell/ShellPages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class VantleAppDelegate;
class QMBCJyDataParse;
class VQUIWebView;

class QMBVQPLZXCenterViewController : public QMBUIZXIPadViewController,
                                      public QMBSearchStockPage,
                                      public QMBUIVQPLInfoLeftViewDealEvent,
                                      public QMBUIVQPLInfoCenterViewDealEvent,
                                      public QMBUIVQPLInfoCenterView2DealEvent,
                                      public QMBNSBaseDownLoadFileDelegate {
public:
    static constexpr const char* kHeldMenuSite = "chicang1000";
    static constexpr const char* kOwnMenuSite = "zixuan1000";
    static constexpr const char* kHeldMenuTitle = "持仓股资讯";
    static constexpr const char* kOwnMenuTitle = "自选股资讯";
    static constexpr const char* kHeldPrefix = "chicang";
    static constexpr const char* kOwnPrefix = "zixuan";
    static constexpr const char* kIndustryTitle = "行业研究";
    static constexpr const char* kStockReportTitle = "个股透视";
    static constexpr const char* kSpyReportTitle = "金融谍报";
    static constexpr const char* kNoNewsMessage = "资讯:无资讯信息!";
    static constexpr const char* kNoOwnStockMessage = "请添加我的用户自选股!";
    static constexpr const char* kBadURLMessage = "显示网页出错!";
    static constexpr const char* kSaveFailedMessage = "资讯文件保存失败!";
    // A file the server did not give and gave no reason for.
    static constexpr const char* kDownloadFailedMessage = "资讯文件下载失败!";
    static constexpr int kRetryLimit = 2;
    static constexpr double kURLSeconds = 10;
    static constexpr double kSpyReportSeconds = 40;
    static constexpr double kStoredFileSeconds = 1.0;
    // The own-stock code list: whole codes of seven characters ("600000,").
    static constexpr std::size_t kCodeListLimit = 255;

    QMBVQPLZXCenterViewController();
    ~QMBVQPLZXCenterViewController() override;

    void setAppDelegate(VantleAppDelegate* pDelegate);
    VantleAppDelegate* appDelegate() const;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) override;
    unsigned supportedInterfaceOrientations() override { return platform::UIInterfaceOrientationMaskAll; }
    void willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                   double duration) override;
    // The page's layout is the cards'; the base's panels stay out.
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;

    // Opened from the home page: the flag asks the menus, when they arrive,
    // to select the first- and second-level sites kept here (the third is
    // always empty).
    void setShouYeFlag(std::uint8_t flag) { shouYeFlag = flag; }
    void getShouYeSelectedSite(const std::string& site1, const std::string& site2, const std::string& site3);

    // ---- the columns' selections and drags ----
    void DealLeftSelectRow(QMBUIVQPLInfoLeftView* view, int row) override;
    void DealCenterViewSelectRow(QMBUIVQPLInfoCenterView* view, int row) override;
    void DealCenterView2SelectRow(QMBUIVQPLInfoCenterView2* view, int row) override;
    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void HandleEndMove() { cards.HandleEndMove(); }

    // ---- communication ----
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // The key the request in flight was sent under; 0 before the first.
    std::int32_t GetRequesterKey() const { return m_key ? m_key->value() : 0; }

    // ---- the downloader ----
    void BQNSBaseDownLoadFileBegin(QMBNSBaseDownLoadFile* pDown) override;
    void BQNSBaseDownLoadFileContent(QMBNSBaseDownLoadFile* pDown, QMBCHqDataBuffer* content,
                                     QMBCHqDataBuffer* fileType) override;
    void BQNSBaseDownLoadFileEnd(QMBNSBaseDownLoadFile* pDown) override;
    // The server's reason, or kDownloadFailedMessage.
    void BQNSBaseDownLoadFileFailed(QMBNSBaseDownLoadFile* pDown, const std::string& why) override;

    // The stock chosen in the stock search: the per-stock file of the
    // retained list item (Shanghai and Shenzhen securities only, no index).
    void SetSearchStock(const StockUserInfo* pStock) override;
    void OpenSearchStock();
    static QMBCHqDataBuffer GetTemporaryDirectory() { return QMBManagerZXLoadFiles::GetTemporaryDirectory(); }

    // ---- the levels ----
    // Empties the lists and asks for the first level; the home page's jump
    // also wants the article list.
    void reloadFirstMenuData();
    void getViewLoadInfo(bool bMenu1, bool bMenu2, bool bMenu3, bool bContent);
    // The request for items[index] (no list and -1: the first level), or,
    // with bLoadFile, for the article or its file.
    void reloadZXInfo(const QMBImforItemArray* items, int index, bool bLoadFile);
    void resolvedWhenReloadFailed(const QMBImforItemArray* items, int index, bool bLoadFile,
                                  const std::string& errorMessage);
    // The fixed second level under a fixed first-level menu.
    void setSecondMenus(int nFirstRow);
    // Prepares the Action 79 request for items[row]; whether it may go out.
    bool expecialDataCommunity(const QMBImforItemArray* items, int row);
    static bool checkIsStock(const std::string& text);
    // Whole codes of the stocks, each followed by ",", within kCodeListLimit.
    static std::string OwnStockCodeList(const StockUserInfoList& stocks);
    void GetFirstMenuPrivilegeItems();
    void GetSecondMenuPrivilegeItems();
    bool IsFirstMenuPrivilege(const std::string& site) const;
    bool CompareMenuSite(const std::string& site) const;
    void SaveFirstMenuInfo(int row);
    static int getSelectRow(const QMBImforItemArray& items, const std::string& site);

    // ---- content ----
    void reloadZXFile(const QMBImforItemArray* items, int index, const QMBImforItem& item);
    // Only http and https addresses open; others alert kBadURLMessage.
    void ShowURL(const std::string& address, VQUIWebView* webView);
    void OnLoadFileInWebView(VQUIWebView* webView, const QMBCHqDataBuffer* fileData, const QMBCHqDataBuffer* type);
    void GetWebData(const QMBCJyDataParse& reply);
    void warningMessage(const std::string& text);

    // The cards and the columns in them.
    QMBUIVQPLInfoCards cards;
    QMBImforItemArray firstMenuArray;
    QMBImforItemArray secondMenuArray;
    QMBImforItemArray thirdMenuArray;
    bool isFirstMenu = false;
    bool isSecondMenu = false;
    bool isThirdMenu = false;
    bool isLoadContent = false;
    std::int32_t loadTimes = 0;
    std::int32_t firstMenuSelectedRow = 0;
    std::int32_t secondMenuSelectedRow = 0;
    std::int32_t thirdMenuSelectedRow = 0;
    std::int32_t preFirstMenuSelectedRow = 0;
    std::int32_t preSecondMenuSelectedRow = 0;
    std::int32_t preThirdMenuSelectedRow = 0;
    std::unique_ptr<QMBCInfoBase> m_pInfoBase;
    std::shared_ptr<QMBNSBaseDownLoadFile> downloadFile;
    std::shared_ptr<QMBImforItem> pItemRetain;
    std::unique_ptr<QMBManagerZXLoadFiles> managerLoadFile;
    std::uint8_t shouYeFlag = 0;
    std::string m_site1;
    std::string m_site2;
    std::string m_site3;
    std::uint8_t isUserStock = 0;
    std::shared_ptr<QMBImforItem> firstMenuInfo;
    // A ready request text sent instead of the builder's, then dropped.
    QMBCHqDataBuffer m_strRequest;

private:
    // A new builder under a new requester key; the old key goes.
    QMBCInfoBase& newBuilder();
    void stopAnimationAfter(double seconds);
    void clearContent();
    void onFirstMenuReply(const QMBCJyDataParse& reply);
    void onSecondMenuReply(const QMBCJyDataParse& reply);
    void onThirdMenuReply(const QMBCJyDataParse& reply);
    bool isFixedFirstMenu() const;
    VQUIWebView* contentWebView() const;

    platform::Weak<VantleAppDelegate> m_appDelegate;
    std::unique_ptr<platform::RequesterKey> m_key;
    platform::Timer m_animationTimer;
    // The list item whose file the downloader fetches now.
    std::shared_ptr<QMBImforItem> m_downloadItem;
};
