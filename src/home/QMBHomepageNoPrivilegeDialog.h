#pragma once
// The dialog for a column or product the customer may not use yet: it
// greets the customer by name, explains by the product's rights level what
// to do, and offers the level's action (enabling the product, or the
// ordering centre through the delegate) and the product's description.
//
// The two firm pages it opens (description and enabling) are built by the
// firm's address builder, each value encoded, the token only on the firm's
// site; the product id must be digits, else no page opens. Neither address
// is ever logged.
#include "home/QMBHomepageDialog.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/Weak.h"

#include <any>
#include <memory>
#include <string>

class QMBInfoPrivilegeData;
struct FirmSites;
struct QMBLoginDataRecord;

// The delegate opens the service ordering centre for the record's product.
// A delegate object that is not one of these is simply not asked.
class QMBHomepageNoPrivilegeDialogDelegate : public virtual platform::Trackable {
public:
    virtual void GotoOrderCenter(const std::shared_ptr<QMBInfoPrivilegeData>& record) = 0;
};

class QMBHomepageNoPrivilegeDialog : public QMBHomepageDialog {
public:
    static constexpr const char* kSaying1 =
        "您目前尚不能使用该产品或服务。请到“定制中心-我定制的服务”查看是否已经\r\n"
        "定制了该产品或服务。如果已经定制，请在“产品明细及使用状态”里进行“启用”\r\n"
        "操作，启用后第二天您即可使用该产品或服务。如果您尚未定制，请在定制中心\r\n"
        "该产品或服务的定制页面进行预约定制或联系您开户的营业部定制。";
    static constexpr const char* kSaying2 = "您尚未启用该产品，启用后即可使用。";
    static constexpr const char* kSaying3 = "此产品暂未开通。";
    static constexpr const char* kHello = "，您好！";
    static constexpr const char* kProductButtonTitle = "产品详情";
    static constexpr const char* kConfirmTitle = "确定";
    // Titles of the product dialogs it opens.
    static constexpr const char* kProductInfoTitle = "产品介绍";
    static constexpr const char* kEnablePageTitle = "定制中心";
    static constexpr const char* kMissingRecordLog = "无权限提示框：没有产品权限记录";
    static constexpr const char* kBadProductIdLog = "无权限提示框：产品编号无效";

    QMBHomepageNoPrivilegeDialog();
    ~QMBHomepageNoPrivilegeDialog() override;

    // The labels and buttons of the content; the buttons send onButtonClicked.
    void loadContentView() override;
    // A dialog greeting the user, without a record yet.
    static std::shared_ptr<QMBHomepageNoPrivilegeDialog> initWithUserName(const std::string& userName);
    // The same, then the record set up as setPrivilegeData does.
    static std::shared_ptr<QMBHomepageNoPrivilegeDialog> initWithUserName(const std::string& userName,
                                                                          const std::any& data);
    // The record is taken only as a std::shared_ptr<QMBInfoPrivilegeData>
    // that holds one; anything else leaves the dialog as it was.
    void setPrivilegeData(const std::string& userName, const std::any& data);
    // "启用" shows the short text, "定制中心" the long one, and both show the
    // two buttons; another title changes nothing.
    void ResolveTheButton(const std::string& title);
    void onButtonClicked(platform::UIControl* sender);
    void cancel();

    // The product description and enabling pages of the record; "" when the
    // site is not set or the product id is not digits.
    static std::string ProductDescriptionAddress(const FirmSites& sites, const QMBInfoPrivilegeData& record);
    static std::string EnableAddress(const FirmSites& sites, const QMBInfoPrivilegeData& record,
                                     const QMBLoginDataRecord& login);

    std::shared_ptr<QMBInfoPrivilegeData> pData;
    platform::Weak<platform::Trackable> delegate;
    std::string saying1, saying2, saying3;
    std::shared_ptr<platform::UILabel> username, hello, showmsg;
    std::shared_ptr<platform::UIButton> function, productsaying, btnClose;

private:
    void layoutName(const std::string& userName);
    void setSayings();
    // A product dialog with the page, unless the address is empty.
    static void openProductPage(const std::string& address, const char* title);
};
