#pragma once
// The home page's left panel, so far as far as the rights and the held
// stocks go: each time the home page is shown it asks the information
// server for the customer's rights (Action 25000, the account and branch of
// the last trade login) and gives the rights text, cell 8 of the reply's
// row 1, to the rights map; then, while stock trading is logged in (and not
// for the services only), it asks the trade server for the held stocks
// (Action 117) and keeps their codes in the login record (heldStocks, each
// followed by ",", whole codes only within 255 bytes), and tells the
// controller it may go on. Without a trade login the controller is told
// right after the rights reply.
//
// An error reply to either request is written to the debug log and retried
// once (the rights request is sent again; a failed held-stock query lets
// the controller go on without held stocks); the count runs over the
// panel's life, so every second failure gives up. A failed reply changes
// neither the rights map nor heldStocks.
#include "comm/InfoRequestRecords.h"
#include "home/QMBHomePageView.h"

#include <cstdint>
#include <string>
#include <vector>

class QMBCJyDataParse;
struct QMBLoginDataRecord;

class QMBUIHomePageLeftView : public QMBHomePageView {
public:
    static constexpr const char* kRightsAction = "25000";
    static constexpr const char* kHeldStockAction = "117";
    static constexpr const char* kHeldStockFailed = "获取用户股票代码失败!";
    static constexpr const char* kRightsNotLoaded = "###### 资讯权限加载失败, 直接退出!! ######";
    // Cell of the rights reply's row 1 that holds the rights text.
    static constexpr std::size_t kRightsCell = 8;

    QMBUIHomePageLeftView() = default;

    void InitData() override;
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

    JYUserPrivilegeData m_privilegeData{};
    std::int32_t loadTimes = 0;
    std::int32_t requestStock = 0;

private:
    void dealPrivilegeReply(const QMBCJyDataParse& parse);
    void dealHeldStockReply(const QMBCJyDataParse& parse);
};
