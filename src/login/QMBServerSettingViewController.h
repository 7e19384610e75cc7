#pragma once
// The server settings: which trade, quote and information server the client
// talks to. With the fixed-choice switch on, each of the three addresses and
// ports is picked from the candidate lists of "ipDkData.plist" (or typed),
// stored by "确定" and applied to all three connections at once; with it off
// the fields show the current targets as hints and "确定" takes the next
// server of the server list. A second page edits the candidate lists; a small
// input page adds one address or port.
//
// Addresses and ports are checked before they are used or stored: an invalid
// host or a port outside 1-65535 is refused with a message, and an entry the
// list already holds is not added again.
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseSwitch.h"
#include "shell/VQUIBaseDroplistView.h"
#include "platform/ui/UITableView.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class UIButton;
class UILabel;
class UITextField;
class UIToolbar;
}  // namespace platform

inline constexpr char kServerReconnecting[] = "正在重连服务器⋯⋯";
inline constexpr char kServerReconnectingDefault[] = "正在重连默认服务器⋯⋯";
inline constexpr char kServerInvalidAddress[] = "服务器地址无效，请重新输入";
inline constexpr char kServerInvalidPort[] = "端口地址无效，请输入1到65535之间的数字";

class QMBServerSettingViewController : public QMBUIBaseIPadViewController,
                                       public QMBUIBaseSwitchDelegate,
                                       public VQDroplistSelect {
public:
    // The six choices by drop-down list id.
    enum Choice { kJYAddr = 0, kHQAddr, kJYPort, kHQPort, kZXAddr, kZXPort, kChoiceCount };

    void viewDidLoad() override;
    void createToolbar();
    void GetInitData();
    void GetInterfaceData();
    void SetInterfaceData();
    void WriteData();
    void OpenPicker(int nChoice);
    void clickOnjiaoyi() { OpenPicker(kJYAddr); }
    void clickOnhangqing() { OpenPicker(kHQAddr); }
    void clickOnJYduankou() { OpenPicker(kJYPort); }
    void clickOnHQduankou() { OpenPicker(kHQPort); }
    void clickOnInfo() { OpenPicker(kZXAddr); }
    void clickOnZXduankou() { OpenPicker(kZXPort); }
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    void UIBaseSwitchChange(QMBUIBaseSwitch* sender) override;
    void addAndDelectIp();
    // False, with a message, when a typed address or port is not valid:
    // nothing is stored or applied then.
    bool doOk();
    void OnOkItem() { doOk(); }
    void doResume();
    void DelayConnectInfo();
    void doReturn() {}

    // The field of a choice.
    platform::UITextField* field(int nChoice) const { return m_fields[static_cast<std::size_t>(nChoice)].get(); }
    // The value a choice works with.
    std::string& value(int nChoice);
    std::shared_ptr<VQUIBaseDroplistView> m_pPicker;

    std::shared_ptr<QMBUIBaseSwitch> Is_used;
    std::array<std::shared_ptr<platform::UITextField>, kChoiceCount> m_fields;
    std::array<std::shared_ptr<platform::UIButton>, kChoiceCount> m_buttons;
    std::shared_ptr<platform::UIButton> m_ok, m_return, m_Modify;
    std::shared_ptr<platform::UILabel> m_lblZXAddr, m_lblZXPort;
    std::shared_ptr<platform::UIToolbar> m_toolbar;
    bool DoUsed = false;
    std::string HQIp, JYIp, ZXIp, HQPort, JYPort, ZXPort;

private:
    bool checkedValues();
    void reconnectAll();
    platform::Timer m_infoTimer;
};

class QMBAddAndDelectServerIp : public QMBUIBaseIPadViewController,
                                public platform::UITableViewDataSource,
                                public platform::UITableViewDelegate {
public:
    void viewDidLoad() override;
    int numberOfSectionsInTableView(platform::UITableView*) override { return 2; }
    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    std::optional<std::string> titleForHeaderInSection(platform::UITableView*, int section) override;
    bool canEditRowAtIndexPath(platform::UITableView*, platform::NSIndexPath) override { return true; }
    void commitEditingStyle(platform::UITableView* tableView, platform::UITableViewCellEditingStyle style,
                            platform::NSIndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    platform::UITableViewCellEditingStyle editingStyleForRowAtIndexPath(platform::UITableView* tableView,
                                                                        platform::NSIndexPath indexPath) override;
    // Adds a checked address (tag 0) or port (tag 1), also one the list
    // holds already; false, with a message, when it is refused.
    bool AddIptoArray(const std::string& text, int tag);
    void OnCancel();
    std::vector<std::string> addresses() const;
    std::vector<std::string> ports() const;

    std::shared_ptr<platform::UITableView> ipTable;
    // The input page opened last (kept for tests).
    std::weak_ptr<platform::UIViewController> m_lastInput;
};

class QMBSubAddServerIP : public QMBUIBaseIPadViewController {
public:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void GetText();
    void OnCancel();
    void setNavControl(const std::shared_ptr<QMBAddAndDelectServerIp>& editor) { navcontrol = editor; }

    std::shared_ptr<platform::UITextField> iptext;
    std::shared_ptr<platform::UILabel> ipLable;
    int IPtag = 0;
    std::shared_ptr<QMBAddAndDelectServerIp> navcontrol;
};
