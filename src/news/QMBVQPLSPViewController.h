#pragma once
// The video page of the tab bar (page id 0x400000): the video categories
// that the information server lists under its top-menu entry "视频" in a
// left column, the videos of the chosen category in a card over the page,
// and a player card with the chosen video's caption and the movie player.
//
// Every appearance walks down from the top menu: the top menu, the entry
// "视频", its children as categories, the videos of the selected category.
// The next reply fills the level the flags name; after the video list no
// flag is set, so a later reply is taken only once a category is chosen.
// Each request goes out under a fresh requester key, so a reply to a request
// the user has moved past finds no listener.
//
// A chosen video plays from the news file cache when it is stored there;
// otherwise the downloader fetches it, it is stored in the cache as ".mp4"
// and played from there. Stored and looked-up copies have one name.
#include "comm/QMBCInfoBase.h"
#include "core/QMBCHqDataBuffer.h"
#include "news/QMBImforItem.h"
#include "news/QMBManagerZXLoadFiles.h"
#include "news/QMBUIVQPLInfoRightView.h"
#include "news/QMBUIVQPLSPColumnViews.h"
#include "news/QMBUIVQPLSPRightView.h"
#include "news/QMBUIZXIPadViewController.h"
#include "platform/RequesterKeys.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIView.h"
#include "shell/QMBNSBaseDownLoadFile.h"

#include <cstdint>
#include <memory>
#include <string>

class QMBCJyDataParse;

class QMBVQPLSPViewController : public QMBUIZXIPadViewController,
                                public QMBUIVQPLInfoDragHost,
                                public QMBUIVQPLSPLeftViewDealEvent,
                                public QMBUIVQPLSPCenterViewDealEvent,
                                public QMBNSBaseDownLoadFileDelegate {
public:
    static constexpr const char* kVideoMenuTitle = "视频";
    static constexpr const char* kVideoType = "v";
    static constexpr const char* kVideoFormat = ".mp4";
    static constexpr const char* kSecondMenuFailed = "视频:菜单加载失败!";
    static constexpr const char* kNotVideoMessage = "此文件非视频文件类型,不能加载播放!";
    static constexpr int kRetryLimit = 2;
    static constexpr double kCentreLowest = 48;
    static constexpr double kPlayerLowest = 18;
    static constexpr double kCentreHome = 230;
    static constexpr double kPortraitPlayerX = 200;
    static constexpr double kLandscapeSeparation = 532;
    static constexpr double kPortraitSeparation = 560.8333333333334;

    QMBVQPLSPViewController();
    ~QMBVQPLSPViewController() override;

    // ---- lifecycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) override;
    unsigned supportedInterfaceOrientations() override { return platform::UIInterfaceOrientationMaskAll; }
    void willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                   double duration) override;
    // The page's layout is its cards'; the base's panels stay out.
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    // Stores the two rows as the previous category and video rows.
    void getShouYeSelectedRow(int row1, int row2, int row3);

    QMBUIVQPLSPRightView* rightView() const { return m_rightView.get(); }
    QMBUIVQPLSPLeftView* leftView() const { return m_leftView.get(); }
    QMBUIVQPLSPCenterView* centerView() const { return m_centerView.get(); }

    // ---- layout ----
    void viewshow(int orientation);
    void xzView(int orientation);
    // Where the columns start: below a shown navigation bar.
    double columnsTop() const;
    void adjustViewPosWhenSwitchScreen();

    // ---- the columns ----
    void DealLeftSelectRow(QMBUIVQPLSPLeftView* view, int row) override;
    void DealCenterViewSelectRow(QMBUIVQPLSPCenterView* view, int row) override;

    // ---- card drags ----
    void touchesBegan(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesMoved(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    void HandleEndMove() override;
    bool isMoveToLeft(CGPoint point) const;
    void TMView(CGPoint point);
    void TEView(CGPoint point);
    // Moves the container by dx, not left of its bound.
    void resolveMove(platform::UIView* view, double dx);
    // Slides the container to x in 0.3 s.
    static void renewAdjustPosition(platform::UIView* view, double x);
    void separateViews();

    // ---- communication ----
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // The key the request in flight was sent under; 0 before the first.
    std::int32_t GetRequesterKey() const { return m_key ? m_key->value() : 0; }

    // ---- loading ----
    void reloadFirstMenuData();
    void getViewLoadInfo(bool bMenu1, bool bMenu2, bool bContent);
    void resolvedWhenReloadFailed(const std::string& message);
    // The first item titled exactly "视频"; -1 when none.
    static int LoadSP(const QMBImforItemArray& items);
    void warningMessage(const std::string& text);

    // ---- the downloader ----
    void BQNSBaseDownLoadFileBegin(QMBNSBaseDownLoadFile* pDown) override;
    void BQNSBaseDownLoadFileContent(QMBNSBaseDownLoadFile* pDown, QMBCHqDataBuffer* content,
                                     QMBCHqDataBuffer* fileType) override;
    void BQNSBaseDownLoadFileEnd(QMBNSBaseDownLoadFile* pDown) override;
    // The server's reason, or the player's failure word.
    void BQNSBaseDownLoadFileFailed(QMBNSBaseDownLoadFile* pDown, const std::string& why) override;
    void OnLoadFileInSPView(const QMBCHqDataBuffer* fileData, const QMBCHqDataBuffer* type);

    static QMBCHqDataBuffer GetTemporaryDirectory() { return QMBManagerZXLoadFiles::GetTemporaryDirectory(); }

    std::shared_ptr<platform::UIView> movedLeftView;
    std::shared_ptr<platform::UIView> movedCenterView;
    std::shared_ptr<platform::UIView> movedRightView;
    bool isViewHeng = true;
    bool isCenterViewMove = true;
    bool isCenterView2Move = false;
    bool isBegin = true;
    bool isEnd = false;
    CGPoint touchBeginPoint{0, 0};
    CGPoint touchEndPoint{0, 0};
    CGPoint touchCurPoint{0, 0};
    CGPoint firstTouchBeginPoint{0, 0};
    bool isFirstMenu = false;
    bool isSecondMenu = false;
    bool isLoadContent = false;
    std::int32_t loadTimes = 0;
    std::int32_t firstMenuSelectedRow = 0;
    std::int32_t secondMenuSelectedRow = 0;
    std::int32_t preFirstMenuSelectedRow = 0;
    std::int32_t preSecondMenuSelectedRow = 0;
    QMBImforItemArray firstMenuArray;
    QMBImforItemArray secondMenuArray;
    std::unique_ptr<QMBCInfoBase> m_pInfoBase;
    std::shared_ptr<QMBNSBaseDownLoadFile> downloadFile;
    std::shared_ptr<platform::UIImageView> pRightViewShadow;
    std::shared_ptr<platform::UIImageView> pBakView;
    std::uint8_t shouYeFlag = 0;
    std::unique_ptr<QMBManagerZXLoadFiles> managerLoadFile;
    bool isLoadSP = true;

private:
    // A new builder under a new requester key for the menu id (empty: the
    // top menu); the old key goes.
    QMBCInfoBase& newBuilder(const QMBCHqDataBuffer* menuId);
    void onFirstMenuReply(const QMBCJyDataParse& reply);
    void onSecondMenuReply(const QMBCJyDataParse& reply);
    CGPoint pointOf(const platform::UITouchSet& touches);
    bool isShown(const std::shared_ptr<platform::UIView>& container) const;

    std::shared_ptr<QMBUIVQPLSPLeftView> m_leftView;
    std::shared_ptr<QMBUIVQPLSPCenterView> m_centerView;
    std::shared_ptr<QMBUIVQPLSPRightView> m_rightView;
    std::unique_ptr<platform::RequesterKey> m_key;
    // The video the downloader fetches now: its bytes are stored under it.
    std::shared_ptr<QMBImforItem> m_downloadItem;
    bool m_firstMove = false;
};
