#pragma once
// A framed view around one web view whose page asks the application for
// work through the bridge: the page queues messages and signals by
// navigating to "jsocprotocol://jsochasmessage"; the view fetches the queue
// (JSOCFetchQueueMsg), runs the requests one at a time through a 0.5 s
// one-shot pump (extended-XML and information-list requests on the
// information connection, a stock page, the user-stock list, alerts) and
// answers by running the request's callback in the page. After every load
// of one of its own pages it sets the bridge up (GetJSOCInitFlag,
// SetJSOCCommProtocol). A small browser bar is laid out hidden.
//
// Only the view's own pages reach the application: the bridge, the set-up
// and the answers act only while the main frame shows a file of the page
// folder (the folder of localHomePage). Pages cannot navigate away from
// there; loads the program asks for go ahead.
//
// Requests go out under keys of a block the view holds: the first is the
// view's own, each bridge request takes the next of the others, and a reply
// belongs to a bridge request when both its key and its "Reqno" are those
// the request went out with. A message whose head has no "|" (no callback)
// is refused when it arrives. Cancelling the loading overlay (or its own
// cancel after 50 seconds) drops the request waiting for its reply, and the
// pump goes on. Nothing of a request or a reply is logged.
#include "comm/CCommMsg.h"
#include "core/QMBCHqDataBuffer.h"
#include "home/webbridge/VQWebViewCommData.h"
#include "platform/RequesterKeys.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWebView.h"
#include "shell/QMBBaseTimerView.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMBCJyDataParse;

class VQUIWebInnerView : public QMBBaseTimerView,
                         public CCommMsg,
                         public platform::UIWebViewDelegate,
                         public platform::UITextFieldDelegate {
public:
    // A path as a "file:" address, every byte but the unreserved ones and "/" escaped.
    static std::string FileAddress(const std::string& path);
    // How many requester keys the view holds.
    static constexpr int kRequesterKeyCount = 32;
    static constexpr double kPumpSeconds = 0.5;
    // Times a request goes again after replies that answer it with another
    // action; then it is dropped with "获取Web数据失败!".
    static constexpr int kMaxResends = 3;
    // Page functions of TP_CallPageFunction.
    static constexpr int kPageStock = 1000;
    static constexpr int kPageUserStockAdd = 1001;
    static constexpr int kPageUserStockDel = 1002;

    VQUIWebInnerView();
    ~VQUIWebInnerView() override;

    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    void drawRect(CGRect rect) override;

    virtual void LoadViews();
    virtual void LayoutViews();
    void LayoutFrameImage();
    void OnButtonClicked(platform::UIButton* sender);
    // A text starting with "/" or "\" loads as a file, any other as a URL.
    void LoadURLString(const std::string& text);
    void LoadAndSetInputURL(const std::string& text);
    void OnHomePage();
    void OnPrevPage();
    void OnNextPage();
    void OnStopPage();
    void OnLoadPage();
    bool textFieldShouldReturn(platform::UITextField* textField) override;
    void OnDealCancel() override;
    static void OnDisableDragScrol(platform::UIWebView* webView);

    // Hooks for the web home view; empty here.
    virtual void OnLoadCryptJSFile() {}
    virtual void OnFirstLoadPage() {}
    virtual void OnLoadCryptTopicJSFile() {}
    // A function the base does not know: the base hands it to OnDealUnknownRequestData.
    virtual void OnDealOtherRequestData(const std::shared_ptr<VQWebViewCommData>& request);
    void OnDealUnknownRequestData(const std::shared_ptr<VQWebViewCommData>& request);

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void OnSendDataState() override;
    std::uint32_t OnRequestData(platform::MsgParam wParam, CommNotifyInfo* lParam) override;
    void OnRecvDataState() override;
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo* lParam) override;

    // The action 1555 page of a contact.
    void OnRequestURL(const std::string& contactID);
    void OpenWebHTMLString(const QMBCJyDataParse& reply, platform::UIWebView* webView);
    // The information-list row texts of a reply; the row count.
    static int getDataArray(std::vector<std::string>& rows, const QMBCJyDataParse& reply);

    // The bridge.
    bool shouldStartLoadWithRequest(platform::UIWebView* webView, const platform::NSURLRequest& request,
                                    platform::UIWebViewNavigationType navigationType) override;
    void webViewDidStartLoad(platform::UIWebView* webView) override;
    void webViewDidFinishLoad(platform::UIWebView* webView) override;
    void didFailLoadWithError(platform::UIWebView* webView, const platform::NSError& error) override;
    void OnDealMessageQueueFromWebView(platform::UIWebView* webView);
    void AddRequestCommData(const std::string& normalised);
    void BeginRequestTimer();
    void OnDealRequestURL();
    // Whether the pump goes on.
    bool OnDealCallPageFunction(int nID, const std::string& title, const std::optional<std::string>& params);
    // Whether the reply was a bridge reply.
    bool OnDealRequestWebData(const QMBCJyDataParse& reply);
    // Runs the request's callback with the data in the page.
    void AnswerPage(const VQWebViewCommData& request, const std::string& data);

    // The page the home button loads; its folder is the view's page folder.
    void setLocalHomePage(const std::string& path);
    const std::optional<std::string>& localHomePage() const { return m_localHomePage; }
    // Whether the main frame shows a file of the page folder.
    bool ShowsOwnPage() const;
    // Whether the address is a file of the page folder (a "file:" URL or a path).
    bool IsOwnPageAddress(const std::string& address) const;

    std::int32_t GetRequesterKey() const { return m_keys.value(); }
    const std::deque<std::shared_ptr<VQWebViewCommData>>* requestList() const { return m_ayRequestList.get(); }
    bool pumpScheduled() const { return m_pumpTimer.isValid(); }

    std::shared_ptr<platform::UIView> navControlView;
    std::shared_ptr<platform::UIButton> homeButtom;
    std::shared_ptr<platform::UIButton> prevButton;
    std::shared_ptr<platform::UIButton> stopButton;
    std::shared_ptr<platform::UIButton> loadButton;
    std::shared_ptr<platform::UIButton> nextButton;
    std::shared_ptr<platform::UIButton> closeButton;
    std::shared_ptr<platform::UITextField> inputURL;
    std::shared_ptr<platform::UIWebView> innerWebView;
    QMBCHqDataBuffer m_strSending;
    std::uint8_t m_cBeSending = 0;

protected:
    // Sends the text (request lines without Reqno) for the queued request:
    // the next Reqno line and the information header under the next bridge
    // key; the request waits for its reply.
    void SendBridgeRequest(const std::shared_ptr<VQWebViewCommData>& request, const std::string& text);
    void RemoveRequest(const std::shared_ptr<VQWebViewCommData>& request);
    void Alert(const std::string& text);

private:
    // The next key of the block for a bridge request (never the view's own).
    std::int32_t NextBridgeKey();
    bool IsBridgeKey(std::int32_t key) const;
    void JoinDispatcher();
    void LeaveDispatcher();
    void SendPageXml(const std::shared_ptr<VQWebViewCommData>& request);
    void HandleBridgeURL(const std::string& address);

    platform::RequesterKey m_keys{this, kRequesterKeyCount};
    int m_nextKeySlot = 0;
    platform::Timer m_pumpTimer;
    std::optional<std::string> m_localHomePage;
    std::string m_pageFolder;  // canonical, ending in "/"; empty: no own pages
    std::unique_ptr<std::deque<std::shared_ptr<VQWebViewCommData>>> m_ayRequestList;
    // The address the program itself asked the web view to load.
    std::string m_programLoad;
};
