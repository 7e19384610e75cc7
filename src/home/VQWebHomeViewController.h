#pragma once
// The web home page (page ids 0x400006 and 0x400010; its tab needs a stock
// or margin trade login). Each time its view loads it refreshes the local
// page archive and makes sure the chat engine exists. Each time it shows it
// asks for the customer's rights and profile (25000); with a stock trade
// login then for the held stocks (117) and, 4 s later, restarts the chat
// engine. It keeps the profile, rebuilds the rights map, builds the customer
// data text and loads the home page, whose bridge then gets the data and
// the held stocks. The chat engine's waiting-message count goes to the page.
//
// Retries: an error reply counts a failure; after the first the rights are
// asked again, or for the held stocks the home page loads without them;
// after the second the count goes back to 0 and the home page loads; a
// second refused rights request says the server's message once, the page
// then shows no customer data and the held stocks are still asked for. A
// good reply resets the count, and every end state loads the home page.
#include "home/VQLoginAccountInfo.h"
#include "home/VQUIWebHomeView.h"
#include "home/VQWebRequestHandle.h"
#include "platform/NotificationCenter.h"
#include "platform/RequesterKeys.h"
#include "platform/RunLoop.h"
#include "shell/QMBUIBaseIPadViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBCJyDataParse;

class VQWebHomeViewController : public QMBUIBaseIPadViewController, public VQWebRequestHandleDelegate {
public:
    static constexpr double kChatRestartSeconds = 4.0;
    static constexpr const char* kHeldStockFailed = "获取用户股票代码失败!";

    VQWebHomeViewController();
    ~VQWebHomeViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;
    // The handle's parsed replies (the page listens on no connection itself).
    using QMBUIBaseIPadViewController::OnCommNotify;
    void OnCommNotify(const QMBCJyDataParse& reply) override;
    void reloadLeftViewData();
    void OnReturnHomePage();
    void OnRequestIMInfo();
    void onIMRecvNewMsg(const platform::Notification& notification);
    void resolvedWhenReloadFailed(const std::string& message, const QMBCJyDataParse& reply);
    // Rows first .. first + count - 1 of GRID0, every cell as UTF-8 text.
    static bool GetDataArray(std::vector<std::string>* array, const QMBCJyDataParse* reply, int first, int count);
    // The customer data text of the profile and the trade login.
    static std::string CustomerDataText(const VQLoginAccountInfo& info);

    std::uint8_t loadTimes = 0;
    std::shared_ptr<VQWebRequestHandle> webRequestHandle;
    std::unique_ptr<VQLoginAccountInfo> loginInfo;
    std::shared_ptr<VQUIWebHomeView> webHomeView;

private:
    void dealRightsReply(const QMBCJyDataParse& reply);
    void dealHeldStockReply(const QMBCJyDataParse& reply);
    // What follows the rights answer: the held stocks with a stock trade
    // login, else the page.
    void afterRights();

    platform::RequesterKey m_key{this};
    platform::Timer m_chatTimer;
};
