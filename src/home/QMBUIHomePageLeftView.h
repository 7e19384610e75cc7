#pragma once
// The home page's left panel: the customer's information (name, level,
// services, points, last login address and time), risk preference (risk
// level and horizon, with links to suitable products and a new risk test)
// and account manager, the chat badge and two notice buttons; a column in
// landscape, a strip in portrait. The badge counts the chat engine's waiting
// system messages; a tap on it, while any wait, opens the pop-up with the
// first of them.
//
// Each time the home page is shown it asks the information server for the
// customer's rights and profile (Action 25000, the account and branch of the
// last trade login), fills the display texts (g_dataDictionary) and gives
// the rights text, cell 8 of the reply's row 1, to the rights map; then,
// while stock trading is logged in (and not for the services only), it asks
// the trade server for the held stocks (Action 117) and keeps their codes in
// the login record (heldStocks, each followed by ",", whole codes only
// within 255 bytes), and tells the controller it may go on. Without a trade
// login the controller is told right after the rights reply. 4.0 s after a
// rights reply with a trade login the chat timers restart.
//
// An error reply to either request is written to the debug log and retried
// once (the rights request is sent again; a failed held-stock query lets
// the controller go on without held stocks); a second failure in a row
// gives up and still tells the controller, and every good reply resets the
// count. Rights refused twice say the server's message (or the home pages'
// default word) once and go on as after a rights reply: the held stocks are
// still asked for, so the news windows fill on the rights already known.
// A held-stock reply without its code column alerts and goes on without
// held stocks. A failed reply changes neither the rights map nor heldStocks.
#include "chat/QMBUIIMShowTips.h"
#include "comm/InfoRequestRecords.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "shell/QMBHomePageView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QMBCJyDataParse;
struct QMBLoginDataRecord;

// The title bar of a section: its background image and title.
class LeftWindowBar : public platform::UIView {
public:
    void setFrame(CGRect frame) override;

    std::shared_ptr<platform::UIImage> barBgImage;
    std::string title;
    std::shared_ptr<platform::UILabel> titleLabel;
    std::shared_ptr<platform::UIImageView> imageView;
};

// The left panel's display texts, shared by every left panel.
extern std::unique_ptr<std::map<std::string, std::string>> g_dataDictionary;

class QMBUIHomePageLeftView : public QMBHomePageView {
public:
    // Button tags.
    static constexpr int kTagPresent = 0, kTagAdvise = 1000, kTagRiskLevel = 1001, kTagHorizon = 1002,
                         kTagProducts = 1003, kTagRetest = 1004, kTagSecurity = 2000, kTagChat = 3000;
    static constexpr double kChatRestartSeconds = 4.0;

    static constexpr const char* kRightsAction = "25000";
    static constexpr const char* kHeldStockAction = "117";
    static constexpr const char* kHeldStockFailed = "获取用户股票代码失败!";
    static constexpr const char* kRightsNotLoaded = "###### 资讯权限加载失败, 直接退出!! ######";
    // Cell of the rights reply's row 1 that holds the rights text.
    static constexpr std::size_t kRightsCell = 8;

    QMBUIHomePageLeftView() = default;

    void InitData() override;
    using QMBHomePageView::setFrame;
    // Subviews made once (and the chat engine when none exists), laid out
    // for the orientation, then the texts.
    void setFrame(CGRect frame) override;
    void reloadLeftViewData();
    void buttonClicked(platform::UIButton* button);
    static std::shared_ptr<platform::UILabel> createLabelWith(const std::string& text);
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;
    // Restarts the chat engine's timers.
    void OnRequestIMInfo();
    // The risk and horizon texts of cells 11 and 10.
    static std::string RiskText(const std::string& cell);
    static std::string HorizonText(const std::string& cell);
    // The chat pop-up with the first waiting system message (tag 3000).
    void ShowChatPopup();
    // The information connection, the rights request, then listening.
    void viewDidAppear(bool animated) override;

    // The requests: rights (information connection) and held stocks (trade).
    void OnRequestPrivelege();
    void OnRequestChiCang();
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    // Tells the delegate that the rights and held stocks are in.
    void OnReturnHomePage();
    // The cells of row 1 as UTF-8 texts: 0 when the reply has fewer than two
    // rows; 1, nothing added, when row 1 has 12 cells or fewer; else 1.
    static int GetPrivelegeDataArray(std::vector<std::string>& array, const QMBCJyDataParse* pParse);
    // The retry control after an error reply.
    void resolvedWhenReloadFailed(const std::string& message, const QMBCJyDataParse& parse);

    // A zeroed record with the login's account, account type, branch and
    // held stocks copied in; nothing for none.
    static void getLoginData(QMBLoginDataRecord* pRecord);

    std::shared_ptr<platform::UIImageView> bg;
    std::shared_ptr<platform::UIView> myInfoView, myPreferenceView, myManagerView;
    std::shared_ptr<LeftWindowBar> myInfoBar, myPreferenceBar, myManagerBar;
    std::shared_ptr<platform::UIButton> changePresentBtn;
    std::shared_ptr<platform::UILabel> usernameLabel, myRankLabel, myServiceLabel, myPointsLabel, myLastNetAddr,
        myLastLoginTime;
    std::vector<std::shared_ptr<platform::UILabel>> myInfoCaptions;
    std::shared_ptr<platform::UIButton> leftArrowBtn, rightArrowBtn, leftBtn, rightBtn;
    std::shared_ptr<platform::UIImageView> managerImageView;
    std::shared_ptr<platform::UILabel> managerNameLabel, managerPhoneNumberLabel;
    std::shared_ptr<platform::UIButton> adviseBtn, securityBtn;
    std::shared_ptr<QMBUIIMShowTips> myIMMsgView;
    std::shared_ptr<platform::UIButton> showIMMsg;
    std::shared_ptr<platform::UIImageView> splitterHP, splitterLeftSP, splitterRightLongSP, splitterRightShortSP,
        splitterMiddleSP;
    JYUserPrivilegeData m_privilegeData{};
    std::int32_t loadTimes = 0;
    std::int32_t requestStock = 0;

private:
    void buildViews();
    void layoutViews();
    platform::Timer m_chatTimer;
    void dealPrivilegeReply(const QMBCJyDataParse& parse);
    // What follows the rights answer, or their refusal: the held stocks and
    // the chat timer with a stock trade login, else the controller at once.
    void afterRights();
    void dealHeldStockReply(const QMBCJyDataParse& parse);
};
