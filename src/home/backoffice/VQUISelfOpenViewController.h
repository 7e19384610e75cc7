#pragma once
// The account-opening back office for an operator: a left menu of back-office
// functions and, in the centre, one page at a time. Each page sends one
// operation through the SOAP client and shows the answer document, one
// element per line. While no operator is logged in every menu choice shows
// the login page; the other pages use the operator record of the login.
// While a page's call is under way the controller's loading overlay covers
// the page; its answer, its failure (the client's own time-out among them)
// or a new page ends it. A reply that holds no answer is said.
#include "comm/VQDealInfoXML.h"
#include "home/backoffice/VQUISOAPRequest.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// 1 after a successful login answer; 0 at start, after a failed login
// answer and from a logout on.
extern std::int32_t g_nOperatorLogin;
// The operator record: the first row of the successful login answer.
extern VQXmlDictionaryPtr g_dicOperatorInfo;
// Both back to their start (tests; a new process).
void ResetOperatorState();

class VQUISelfOpenViewController;

class VQUISelfOpenBaseView : public QMBUIBaseView, public VQUISOAPRequestDelegate {
public:
    static constexpr int kTipsOnFailure = 2;
    static constexpr int kTipsAlways = 1;
    static constexpr const char* kNoOperator = "获取用户信息错误";
    // A reply that came but holds no answer (not XML, no reply element); a
    // failed connection is said by the client itself.
    static constexpr const char* kUnreadableAnswer = "后台应答无法读取，请稍后再试。";

    void initWithFrame(CGRect frame) override;

    // The page's button.
    virtual void OnSend() {}
    // Takes the answer of the page's current request only.
    void didDealReceiveData(VQUISOAPRequest* request, const std::string& soapXML) override;
    // The host's overlay shows from the send of the current request until
    // its answer or its failure (the client's time-out among them); a reply
    // without an answer says kUnreadableAnswer.
    void willReceiveData(VQUISOAPRequest* request) override;
    void didFailWithError(VQUISOAPRequest* request) override;

    // One element per line: every "><" becomes ">\r\n<".
    static std::string AnswerLines(const std::string& answer);
    // A field of the operator record as text ("" when missing).
    static std::string OperatorField(const char* name);

    std::unique_ptr<VQUISOAPRequest> soapRequest;
    std::shared_ptr<platform::UIButton> loginBtn;
    std::shared_ptr<platform::UITextView> funcAnsView;
    // The controller whose overlay shows while a call is under way.
    platform::Weak<VQUISelfOpenViewController> host;

protected:
    // The answer was taken and shown; subclasses act on the check.
    virtual void OnAnswer(VQUISOAPRequest* request, const std::string& answer);
    void EndWaiting(VQUISOAPRequest* request);
    std::shared_ptr<platform::UIButton> AddButton(CGRect frame, const char* title, void (VQUISelfOpenBaseView::*action)());
    std::shared_ptr<platform::UITextField> AddField(CGRect frame, const char* placeholder, const std::string& text);
    void EndEditing();
    void ClearAnswer();
    // Sends the operation with its document; the page keeps only this request.
    void Send(const char* operation, const std::string& document);
};

class VQUISelfOpenOperatorLogin : public VQUISelfOpenBaseView {
public:
    void initWithFrame(CGRect frame) override;
    void OnSend() override;  // "登陆"
    void OnLogout();         // "登出"

    std::shared_ptr<platform::UITextField> tfLoginAccount;
    std::shared_ptr<platform::UITextField> tfLoginPasssword;
    std::shared_ptr<platform::UIButton> logoutBtn;

protected:
    void OnAnswer(VQUISOAPRequest* request, const std::string& answer) override;

private:
    bool ReadFields();
    bool m_lastWasLogout = false;
};

class VQUISelfOpenQueryOrderInfo : public VQUISelfOpenBaseView {
public:
    void initWithFrame(CGRect frame) override;
    void OnSend() override;
};

class VQUISelfOpenQueryOperatorMenuList : public VQUISelfOpenBaseView {
public:
    void initWithFrame(CGRect frame) override;
    void OnSend() override;
};

class VQUISelfOpenQueryOperatorOrgList : public VQUISelfOpenBaseView {
public:
    void initWithFrame(CGRect frame) override;
    void OnSend() override;

    std::shared_ptr<platform::UITextField> tfORGType;
    std::shared_ptr<platform::UITextField> tfRightFlag;
};

class VQUISelfOpenQuerySchedule : public VQUISelfOpenBaseView {
public:
    void initWithFrame(CGRect frame) override;
    void OnSend() override;
};

class VQUISelfOpenRegistSummaryInfo : public VQUISelfOpenBaseView {
public:
    void initWithFrame(CGRect frame) override;
    void OnSend() override;
};

// A page without content; no menu id shows it.
class VQUISelfOpenUpdateBasicInfoView : public VQUISelfOpenBaseView {};

class VQUISelfOpenViewController : public QMBUIBaseIPadViewController, public VQUISOAPRequestDelegate {
public:
    // The page type under which the left-menu profile holds the menu.
    static constexpr std::uint32_t kPageType = 0x400020;
    static constexpr int kLeftWidth = 155;
    static constexpr int kLoginPage = 1002;

    VQUISelfOpenViewController();
    ~VQUISelfOpenViewController() override;

    void viewDidLoad() override;
    void LoadLeftViewData(std::uint32_t nPageType) override;
    using QMBUIBaseIPadViewController::OnMenu;
    void OnMenu(int nMenuID, QMBTMenuViewData* pItem) override;
    void LoadLayoutMutilViews(int nPageInfo, int nMode) override;

    void willReceiveData(VQUISOAPRequest* request) override;
    void didFailWithError(VQUISOAPRequest* request) override;
    void didDealReceiveData(VQUISOAPRequest* request, const std::string& soapXML) override;

    // The page class of a menu id; none for another id.
    static std::shared_ptr<VQUISelfOpenBaseView> MakePage(int menuID);
    // Shows the page of the menu id (the login page while no operator is
    // logged in) in the centre area.
    void ShowMenuPage(int menuID);

    std::unique_ptr<VQUISOAPRequest> soapRequest;
    int preSelectMenuID = 0;
    std::shared_ptr<VQUISelfOpenBaseView> subFuncView;
};
