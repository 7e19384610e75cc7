/*
 * Lets the user pick fixed addresses and ports for the trade (JY), quote (HQ) and information (ZX)
 * connections, and edit the lists the picks come from. Six values are handled by choice number,
 * which ties together a text member, a field, a picker button and a global index into the address
 * or port list. The lists and saved indices live in g_pServerInfo, and g_nOpenSelect decides
 * whether the fixed picks or the servers in use are shown. The saved indices must be loaded before
 * they are turned into texts, and the texts before the fields are filled. Confirming sets ports
 * and addresses first and restarts the connections afterwards. The list editor and its input page
 * write to the same store.
 */
#include "login/QMBServerSettingViewController.h"

#include "comm/QMBCConnectionManager.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "login/ServerAddress.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/VQUIDropPickerView.h"

#include <algorithm>
#include <cstdlib>

using platform::LifetimeWatch;
using platform::NSIndexPath;
using platform::New;
using platform::UIBarButtonItem;
using platform::UIBarButtonItemStyleBordered;
using platform::UIBarStyleBlack;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIButtonTypeRoundedRect;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UILabel;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellAccessoryDisclosureIndicator;
using platform::UITableViewCellAccessoryNone;
using platform::UITableViewCellEditingStyle;
using platform::UITableViewCellEditingStyleDelete;
using platform::UITableViewCellEditingStyleInsert;
using platform::UITableViewCellStyleDefault;
using platform::UITextBorderStyleRoundedRect;
using platform::UITextField;
using platform::UIToolbar;

namespace {

// Seconds by which reconnectAll holds back the ZX connection after restarting the other two.
constexpr double kInfoReconnectDelay = 0.2;
// The alert that closes itself after 3 s.
constexpr std::uint32_t kAutoDismiss = 258;
constexpr char kAddressTitle[] = "服务器地址选择";
constexpr char kPortTitle[] = "端口地址选择";
const char* const kCaptions[] = {"交易地址", "行情地址", "交易端口", "行情端口", "资讯地址", "资讯端口"};

// Decides which of the two shared lists a choice draws on: the three ports use one, the three
// addresses the other. One list entry can therefore be picked by several choices at once.
bool isPort(int nChoice) {
    return nChoice == QMBServerSettingViewController::kJYPort || nChoice == QMBServerSettingViewController::kHQPort ||
           nChoice == QMBServerSettingViewController::kZXPort;
}

// Null comes back for a number outside 0 to 5, and callers dereference without a check, so they
// must stay in that range. The case order has to match kCaptions and the order of the saved
// selection.
std::int32_t* indexOf(int nChoice) {
    switch (nChoice) {
    case 0: return &g_nFixJYAddrIndex;
    case 1: return &g_nFixHQAddrIndex;
    case 2: return &g_nFixJYPortIndex;
    case 3: return &g_nFixHQPortIndex;
    case 4: return &g_nFixZXAddrIndex;
    case 5: return &g_nFixZXPortIndex;
    default: return nullptr;
    }
}

// The caller gets its own copy, empty when there is no store or no list. Changing it has no effect
// until it goes back through SetAddrPortListByPlist.
std::vector<std::string> addressCandidates() {
    return g_pServerInfo ? g_pServerInfo->InitDefaultAddr(false).value_or(std::vector<std::string>()) : std::vector<std::string>();
}
std::vector<std::string> portCandidates() {
    return g_pServerInfo ? g_pServerInfo->InitDefaultPort(false).value_or(std::vector<std::string>()) : std::vector<std::string>();
}

// Takes a configuration text up to its first '&' or '|': "one|two&three" gives "one". Without a
// separator the search returns npos and the whole text is kept; without a configuration the result
// is empty.
std::string configMemberText(QMBCHqDataBuffer QMBCSystermConfig::*member) {
    if (!g_pSystermConfig) return {};
    std::string text(QMBBufferText(g_pSystermConfig.get()->*member));
    return text.substr(0, text.find_first_of("&|"));
}

// A connection that exists but has an empty host counts as none, so the fallback is used for it as
// well.
std::string hostOr(const std::unique_ptr<QMBCHqDataBuffer>& host, const std::string& fallback) {
    if (host && !QMBBufferText(*host).empty()) return std::string(QMBBufferText(*host));
    return fallback;
}

// Reads digits up to the first other character: "80x" gives 80, while "" and "abc" give 0. There
// is no error result, so text typed by the user has to be validated beforehand.
std::int32_t leadingNumber(const std::string& text) {
    return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}


}  // namespace

// ---- settings page ----

std::string& QMBServerSettingViewController::value(int nChoice) {
    // The default case stands for kZXPort, but it also catches numbers out of range. A new choice
    // needs its own case here, or it would share the ZXPort text.
    switch (nChoice) {
    case kJYAddr: return JYIp;
    case kHQAddr: return HQIp;
    case kJYPort: return JYPort;
    case kHQPort: return HQPort;
    case kZXAddr: return ZXIp;
    default: return ZXPort;
    }
}

// The controls are built before any data is loaded because SetInterfaceData writes into the
// fields. GetInitData, GetInterfaceData and SetInterfaceData then run in that order, each working
// on what the one before it produced.
void QMBServerSettingViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    // Empty texts are too short to be appended to a list, so in fixed mode the first
    // GetInterfaceData takes its values from the saved indices.
    for (int i = 0; i < kChoiceCount; ++i) value(i).clear();
    DoUsed = g_nOpenSelect != 0;

    auto caption = New<UILabel>(CGRectMake(20, 46, 190, 38));
    caption->setText("固定服务器");
    caption->setBackgroundColor(UIColor::clearColor());
    caption->setTextColor(g_nQMBBlackTitle == 1 ? UIColorRandom::colorByCOLORREF(0xCCCCCC) : UIColorRandom::colorByCOLORREF(0x3D3D3D));
    view()->addSubview(caption);

    Is_used = New<QMBUIBaseSwitch>(CGRectMake(220, 46, 80, 38));
    Is_used->setOnText("ON");
    Is_used->setOffText("OFF");
    Is_used->setTextColor(UIColor::whiteColor());
    Is_used->setDelegate(this);
    Is_used->setOn(DoUsed, false);
    view()->addSubview(Is_used);

    for (int i = 0; i < kChoiceCount; ++i) {
        // Rows are 44 apart and 36 high: row 0 starts at 92 and row 5 at 92 + 5 * 44 = 312, ending
        // at 348, which stays above the toolbar at 372.
        const double y = 92 + i * 44;
        auto label = New<UILabel>(CGRectMake(20, y, 80, 36));
        label->setText(kCaptions[i]);
        label->setBackgroundColor(UIColor::clearColor());
        label->setTextColor(g_nQMBBlackTitle == 1 ? UIColorRandom::colorByCOLORREF(0xCCCCCC) : UIColorRandom::colorByCOLORREF(0x3D3D3D));
        view()->addSubview(label);
        if (i == kZXAddr) m_lblZXAddr = label;
        if (i == kZXPort) m_lblZXPort = label;
        auto text = New<UITextField>(CGRectMake(100, y, 160, 36));
        text->setFont(UIFont::systemFontOfSize(16));
        text->setBorderStyle(UITextBorderStyleRoundedRect);
        view()->addSubview(text);
        // Stored under the choice number, so that one loop index reaches the field, its text and
        // its list index.
        m_fields[static_cast<std::size_t>(i)] = text;
        auto button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
        button->setTitle("▼", UIControlStateNormal);
        button->setFrame(CGRectMake(262, y, 38, 36));
        view()->addSubview(button);
        m_buttons[static_cast<std::size_t>(i)] = button;
    }
    m_buttons[kJYAddr]->addTarget(this, &QMBServerSettingViewController::clickOnjiaoyi, UIControlEventTouchUpInside);
    m_buttons[kHQAddr]->addTarget(this, &QMBServerSettingViewController::clickOnhangqing, UIControlEventTouchUpInside);
    m_buttons[kJYPort]->addTarget(this, &QMBServerSettingViewController::clickOnJYduankou, UIControlEventTouchUpInside);
    m_buttons[kHQPort]->addTarget(this, &QMBServerSettingViewController::clickOnHQduankou, UIControlEventTouchUpInside);
    m_buttons[kZXAddr]->addTarget(this, &QMBServerSettingViewController::clickOnInfo, UIControlEventTouchUpInside);
    m_buttons[kZXPort]->addTarget(this, &QMBServerSettingViewController::clickOnZXduankou, UIControlEventTouchUpInside);

    m_ok = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    m_return = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    m_ok->addTarget(this, &QMBServerSettingViewController::OnOkItem, UIControlEventTouchUpInside);
    m_return->addTarget(this, &QMBServerSettingViewController::doReturn, UIControlEventTouchUpInside);
    m_ok->setHidden(true);
    m_return->setHidden(true);
    m_Modify = UIButton::buttonWithType(UIButtonTypeCustom);
    m_Modify->setFrame(CGRectMake(20, 4, 280, 36));
    m_Modify->setTitle("增减服务器及端口", UIControlStateNormal);
    m_Modify->setBackgroundImage(UIImage::imageNamed("QMBServerSettingModify.png"), UIControlStateNormal);
    m_Modify->setBackgroundImage(UIImage::imageNamed("QMBServerSettingModify1.png"), UIControlStateHighlighted);
    m_Modify->addTarget(this, &QMBServerSettingViewController::addAndDelectIp, UIControlEventTouchUpInside);
    view()->addSubview(m_Modify);

    GetInitData();
    GetInterfaceData();
    SetInterfaceData();
    createToolbar();
    if (auto image = UIImage::imageNamed("QMBServerSettingEx.png"))
        view()->setBackgroundColor(UIColor::colorWithPatternImage(image));
    else
        view()->setBackgroundColor(g_nQMBBlackTitle == 1 ? UIColorRandom::colorByCOLORREF(0x1D1D1D) : UIColorRandom::colorByCOLORREF(0xF5F5F5));
}

void QMBServerSettingViewController::createToolbar() {
    m_toolbar = New<UIToolbar>(CGRectMake(0, 372, 320, 44));
    m_toolbar->setBarStyle(UIBarStyleBlack);
    m_toolbar->setTag(-1);
    auto ok = std::make_shared<UIBarButtonItem>("确定", UIBarButtonItemStyleBordered);
    ok->setTag(1);
    ok->setTarget(this, &QMBServerSettingViewController::OnOkItem);
    m_toolbar->setItems({ok});
    view()->addSubview(m_toolbar);
}

// Loads the saved index of each choice into its global. A selection that is missing or has fewer
// than six entries is replaced by defaults, which are stored at once. An index may still lie
// beyond its list here; GetInterfaceData corrects that when the fixed choice is on.
void QMBServerSettingViewController::GetInitData() {
    auto select = g_pServerInfo ? g_pServerInfo->GetSelectListByPlist() : std::nullopt;
    if (!select || select->size() < 6) {
        // Position 3 is the HQ port, so by default it takes the second entry of the port list,
        // while the JY and ZX ports take the first.
        select = std::vector<std::string>{"0", "0", "0", "1", "0", "0"};
        // No switch state is passed here; WriteData is where g_nOpenSelect goes along as the
        // second argument.
        if (g_pServerInfo) g_pServerInfo->SetSelectListByPlist(select, std::nullopt);
    }
    for (int i = 0; i < kChoiceCount; ++i) *indexOf(i) = leadingNumber((*select)[static_cast<std::size_t>(i)]);
}

// With the fixed choice off, the values come from the connections in use and the indices stay
// untouched. With it on, texts and indices are reconciled: a text already held moves its index,
// and after that the index supplies the text.
void QMBServerSettingViewController::GetInterfaceData() {
    if (g_nOpenSelect == 0) {
        const std::string def = configMemberText(&QMBCSystermConfig::m_strDefURLSTR);
        JYIp = hostOr(g_curJYConnect, def);
        HQIp = hostOr(g_curHQConnect, def);
        ZXIp = hostOr(g_curZXConnect, configMemberText(&QMBCSystermConfig::m_strDefZXURL));
        HQPort = std::to_string(g_nHQPort);
        JYPort = std::to_string(g_nJYPort);
        ZXPort = std::to_string(g_nZXPort);
        return;
    }
    std::vector<std::string> addrs = addressCandidates();
    std::vector<std::string> ports = portCandidates();
    for (int i = 0; i < kChoiceCount; ++i) {
        const auto& list = isPort(i) ? ports : addrs;
        std::int32_t& index = *indexOf(i);
        // An index can outlive its entry, for instance after deletions in the list editor, and
        // then falls back to the first one. For an empty list 0 is still out of range, which is
        // why the size is checked again when the text is read.
        if (index < 0 || index >= static_cast<std::int32_t>(list.size())) index = 0;
    }
    bool appended = false;
    // The order settles where new texts land in the lists. If HQ and JY both hold an address
    // missing from a list of two, HQ appends it as entry 2 and JY then finds it there, so it is
    // added once.
    const int order[] = {kHQAddr, kJYAddr, kHQPort, kJYPort, kZXAddr, kZXPort};
    for (int choice : order) {
        auto& list = isPort(choice) ? ports : addrs;
        const std::string& text = value(choice);
        const auto it = std::find(list.begin(), list.end(), text);
        // The first match wins. In a list A, B, A the text A moves an index of 2 to 0, which
        // leaves the value itself unchanged.
        if (it != list.end()) {
            *indexOf(choice) = static_cast<std::int32_t>(it - list.begin());
        } else if (text.size() > 1 && (isPort(choice) ? IsValidServerPort(text) : IsValidServerHost(text))) {
            // Reached only by a valid text longer than one character. Any other unknown text
            // leaves the index alone and is overwritten below by the entry the index points to.
            list.push_back(text);
            *indexOf(choice) = static_cast<std::int32_t>(list.size() - 1);
            appended = true;
        }
    }
    for (int i = 0; i < kChoiceCount; ++i) {
        const auto& list = isPort(i) ? ports : addrs;
        // Reading the text back through the index makes the two agree; with an empty list the text
        // becomes empty.
        const auto index = static_cast<std::size_t>(*indexOf(i));
        value(i) = index < list.size() ? list[index] : std::string();
    }
    // The store is written only when an entry was added, so a plain refresh leaves it alone.
    if (appended && g_pServerInfo) g_pServerInfo->SetAddrPortListByPlist(addrs, ports);
}

// Fixed values go in as editable text. With the switch off, the servers in use appear as
// placeholders over empty fields, and doOk does not read the fields in that state.
void QMBServerSettingViewController::SetInterfaceData() {
    for (int i = 0; i < kChoiceCount; ++i) {
        UITextField* text = field(i);
        if (!text) continue;
        if (g_nOpenSelect != 0) {
            text->setText(value(i));
            text->setPlaceholder("");
        } else {
            text->setText("");
            text->setPlaceholder(value(i));
        }
    }
}

// Saves positions in the lists, not the texts, in the choice order GetInitData reads them back,
// together with the state of the switch.
void QMBServerSettingViewController::WriteData() {
    std::vector<std::string> select;
    for (int i = 0; i < kChoiceCount; ++i) select.push_back(std::to_string(*indexOf(i)));
    if (g_pServerInfo) g_pServerInfo->SetSelectListByPlist(select, std::vector<std::string>{std::to_string(g_nOpenSelect)});
}

// Does nothing while the fixed choice is off, or when the list is empty and there would be nothing
// to pick.
void QMBServerSettingViewController::OpenPicker(int nChoice) {
    if (g_nOpenSelect == 0) return;
    const std::vector<std::string> list = isPort(nChoice) ? portCandidates() : addressCandidates();
    UITextField* text = field(nChoice);
    if (list.empty() || !text) return;
    const CGRect f = text->frame();
    // The picker hangs directly below the field and is 15 wider on both sides: for the first row,
    // x 100, y 92 and width 160 become x 85, y 128 and width 190.
    auto picker = New<VQUIDropPickerView>(
        CGRectMake(f.origin.x - 15, f.origin.y + f.size.height, f.size.width + 30, 300));
    picker->setDelegate(this);
    const std::string title = isPort(nChoice) ? kPortTitle : kAddressTitle;
    picker->setTitle(&title);
    picker->setHiddenTitle(true);
    // The choice number travels as the list id and comes back in OnComboxSel, which is how one
    // delegate method serves all six fields.
    picker->SetCombox(static_cast<std::uint32_t>(nChoice), list, *indexOf(nChoice));
    picker->showInView(view(), 0, CGRectZero, 0);
    m_pPicker = picker;
}

// Index, text and field change together, since GetInterfaceData would otherwise move the index
// back to match the old text. The new index is saved by WriteData later on. The id is checked
// first because indexOf has no slot for numbers beyond the six choices.
void QMBServerSettingViewController::OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) {
    if (nListID >= kChoiceCount) return;
    const int choice = static_cast<int>(nListID);
    *indexOf(choice) = nSel;
    value(choice) = nsText;
    if (UITextField* text = field(choice)) text->setText(nsText);
}

void QMBServerSettingViewController::UIBaseSwitchChange(QMBUIBaseSwitch* sender) {
    if (!sender) return;
    DoUsed = sender->isOn();
    // Must be set before the two calls below, as both branch on it. When switched on, the values
    // still hold the servers shown in the off state, so those are looked up in the lists, or
    // appended and stored if valid, and become the starting picks.
    g_nOpenSelect = DoUsed ? 1 : 0;
    GetInterfaceData();
    SetInterfaceData();
}

void QMBServerSettingViewController::addAndDelectIp() {
    if (!g_navigationController) return;
    g_navigationController->pushViewController(std::make_shared<QMBAddAndDelectServerIp>(), false);
}

// Works in two passes so that a bad entry leaves all six values as they were. The first invalid
// field ends the check with one message; a missing field is judged by its stored value.
bool QMBServerSettingViewController::checkedValues() {
    for (int i = 0; i < kChoiceCount; ++i) {
        const std::string text = field(i) ? field(i)->text() : value(i);
        if (isPort(i) ? !IsValidServerPort(text) : !IsValidServerHost(text)) {
            OrvMsgBox(isPort(i) ? kServerInvalidPort : kServerInvalidAddress);
            return false;
        }
    }
    for (int i = 0; i < kChoiceCount; ++i) value(i) = field(i) ? field(i)->text() : value(i);
    return true;
}

// The ports are read from the globals here, so callers set ports and addresses beforehand. The ZX
// connection follows a little later through the timer.
void QMBServerSettingViewController::reconnectAll() {
    if (const auto& chat = GetShellHooks().chatTradeLoginOut) chat(1);
    QMBCConnectionManager::InitComm(nullptr, g_nHQPort, true);
    QMBCConnectionManager::InitExchangeComm(nullptr, g_nJYPort, true);
    // The timer can fire after the page has gone; the watch keeps the callback from touching a
    // destroyed object.
    const LifetimeWatch life = lifeToken();
    m_infoTimer.start(kInfoReconnectDelay, false, [this, life] {
        if (life.alive()) DelayConnectInfo();
    });
}

// Returns false only when the fixed choice is on and a field is invalid, and in that case nothing
// is stored or reconnected. Otherwise the new ports and addresses are in place before reconnectAll
// uses them.
bool QMBServerSettingViewController::doOk() {
    if (g_nOpenSelect != 0 && !checkedValues()) return false;
    WriteData();
    if (g_nOpenSelect != 0) {
        // These texts have just passed checkedValues, which is what makes the lenient number
        // parsing acceptable here.
        g_nHQPort = leadingNumber(HQPort);
        g_nJYPort = leadingNumber(JYPort);
        g_nZXPort = leadingNumber(ZXPort);
        QMBCConnectionManager::SetJYAddress(JYIp.c_str(), -1, true);
        QMBCConnectionManager::SetHQAddress(HQIp.c_str(), -1, true);
        QMBCConnectionManager::SetZXAddress(ZXIp.c_str(), -1, true);
    } else {
        if (g_pSystermConfig) {
            g_nHQPort = g_pSystermConfig->m_nHQServerPort;
            g_nJYPort = g_pSystermConfig->m_nJYServerPort;
            g_nZXPort = g_pSystermConfig->m_nZXServerPort;
        }
        // Without fixed picks all three connections share one host: the one GetConnectServer
        // delivers or, if that is empty, the first part of the configured default. The ports come
        // from the configuration, and stay as they are when there is none.
        QMBCHqDataBuffer server;
        QMBServerListDeal::GetConnectServer(0, &server);
        std::string host(QMBBufferText(server));
        if (host.empty()) host = configMemberText(&QMBCSystermConfig::m_strDefURLSTR);
        QMBCConnectionManager::SetJYAddress(host.c_str(), -1, true);
        QMBCConnectionManager::SetHQAddress(host.c_str(), -1, true);
        QMBCConnectionManager::SetZXAddress(host.c_str(), -1, true);
    }
    reconnectAll();
    GetInterfaceData();
    SetInterfaceData();
    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_ALL);
    AfxOrvMsgBoxEx(std::string(kServerReconnecting), 1, kAutoDismiss);
    return true;
}

// Unlike doOk, this takes the ports from the configuration in both switch states and uses the
// address values as they stand. Text typed into the fields is neither read nor checked.
void QMBServerSettingViewController::doResume() {
    WriteData();
    if (g_pSystermConfig) {
        g_nHQPort = g_pSystermConfig->m_nHQServerPort;
        g_nJYPort = g_pSystermConfig->m_nJYServerPort;
        g_nZXPort = g_pSystermConfig->m_nZXServerPort;
    }
    QMBCConnectionManager::SetJYAddress(JYIp.c_str(), -1, true);
    QMBCConnectionManager::SetHQAddress(HQIp.c_str(), -1, true);
    QMBCConnectionManager::SetZXAddress(ZXIp.c_str(), -1, true);
    reconnectAll();
    GetInterfaceData();
    SetInterfaceData();
    // When the configuration says no registration is needed, resetting the trade state and showing
    // a notice is enough. In the other case, which includes having no configuration, SystermLogin
    // is started.
    if (g_pSystermConfig && g_pSystermConfig->m_bDonotNeedRegist) {
        QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_ALL);
        AfxOrvMsgBoxEx(std::string(kServerReconnectingDefault), 1, kAutoDismiss);
    } else {
        QMBUIBaseMessage::SystermLogin(nullptr, false, 3.0f);
    }
}

// Run by the timer of reconnectAll. The port is read at this moment, so a change made during the
// delay still counts.
void QMBServerSettingViewController::DelayConnectInfo() {
    QMBCConnectionManager::InitExchangeCommZX(nullptr, g_nZXPort, true);
}

// ---- list editor ----

std::vector<std::string> QMBAddAndDelectServerIp::addresses() const { return addressCandidates(); }
// The editor keeps no lists of its own. The table callbacks read the store again whenever they
// run, so a reload after a change is enough to bring the rows up to date.
std::vector<std::string> QMBAddAndDelectServerIp::ports() const { return portCandidates(); }

void QMBAddAndDelectServerIp::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    setTitle("增减服务器及端口");
    ipTable = New<UITableView>(view()->bounds());
    ipTable->setDelegate(this);
    ipTable->setDataSource(this);
    // Editing mode brings up the delete and insert marks. A table being edited normally ignores
    // taps on its rows, so selection has to be allowed explicitly for the add row to open the
    // input page.
    ipTable->setEditing(true, false);
    ipTable->setAllowsSelectionDuringEditing(true);
    view()->addSubview(ipTable);
    auto close = std::make_shared<UIBarButtonItem>("关闭", UIBarButtonItemStyleBordered);
    close->setTag(4);
    close->setTarget(this, &std::remove_pointer_t<decltype(this)>::OnCancel);
    navigationItem()->setRightBarButtonItem(close);
}

// One row more than there are entries: with 3 entries there are 4 rows, 0 to 2 for the entries and
// row 3 for adding. The other callbacks rely on the add row being last.
int QMBAddAndDelectServerIp::numberOfRowsInSection(UITableView*, int section) {
    return static_cast<int>((section == 0 ? addresses() : ports()).size()) + 1;
}

std::optional<std::string> QMBAddAndDelectServerIp::titleForHeaderInSection(UITableView*, int section) {
    return std::string(section == 0 ? "服务器地址" : "端口地址");
}

std::shared_ptr<UITableViewCell> QMBAddAndDelectServerIp::cellForRowAtIndexPath(UITableView* tableView,
                                                                                NSIndexPath indexPath) {
    // A reused cell may have been an add row before, so both branches set text, colour and
    // accessory; leaving one out would let the old look show through.
    auto cell = tableView->dequeueReusableCellWithIdentifier("cellforIP");
    if (!cell) cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "cellforIP");
    const auto list = indexPath.section == 0 ? addresses() : ports();
    if (indexPath.row < static_cast<int>(list.size())) {
        // The number shown counts from 0 and equals the index the settings page saves for this
        // entry.
        cell->textLabel()->setText((indexPath.section == 0 ? "服务器" : "端口") + std::to_string(indexPath.row) +
                                   ":  " + list[static_cast<std::size_t>(indexPath.row)]);
        cell->textLabel()->setTextColor(UIColor::blackColor());
        cell->setAccessoryType(UITableViewCellAccessoryNone);
    } else {
        cell->textLabel()->setText(indexPath.section == 0 ? "添加服务器地址" : "添加端口地址");
        cell->textLabel()->setTextColor(UIColor::lightGrayColor());
        cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
    }
    return cell;
}

UITableViewCellEditingStyle QMBAddAndDelectServerIp::editingStyleForRowAtIndexPath(UITableView* tableView,
                                                                                   NSIndexPath indexPath) {
    // With 3 entries the count is 4, so rows 0 to 2 can be deleted and row 3 gets the insert mark.
    return indexPath.row + 1 < numberOfRowsInSection(tableView, indexPath.section) ? UITableViewCellEditingStyleDelete
                                                                                   : UITableViewCellEditingStyleInsert;
}

// Handles deletion alone; adding starts from a tap on the last row. Both lists are fetched because
// the store takes them together, and the one not edited goes back unchanged.
void QMBAddAndDelectServerIp::commitEditingStyle(UITableView*, UITableViewCellEditingStyle style, NSIndexPath indexPath) {
    if (style != UITableViewCellEditingStyleDelete || !g_pServerInfo) return;
    auto addrs = addresses();
    auto ports = this->ports();
    auto& list = indexPath.section == 0 ? addrs : ports;
    // Also rejects the add row, whose number equals the size of the list.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(list.size())) return;
    list.erase(list.begin() + indexPath.row);
    g_pServerInfo->SetAddrPortListByPlist(addrs, ports);
    if (ipTable) ipTable->reloadData();
}

// Taps on ordinary entries are ignored; the last row of a section opens the input page for that
// section's kind.
void QMBAddAndDelectServerIp::didSelectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
    if (indexPath.row + 1 != numberOfRowsInSection(tableView, indexPath.section)) return;
    auto input = std::make_shared<QMBSubAddServerIP>();
    input->IPtag = indexPath.section == 0 ? 0 : 1;
    // The input page hands its text back through this reference. shared_from_this requires the
    // editor to be owned by a shared_ptr, which addAndDelectIp provides by creating it with
    // make_shared.
    input->setNavControl(std::static_pointer_cast<QMBAddAndDelectServerIp>(shared_from_this()));
    m_lastInput = input;
    auto navigation = std::make_shared<QMBUIBaseNavController>(input);
    QMBUIBaseMessage::IPadPushViewController(this, navigation, 1);
}

// Returns true once the text is stored, and false without a store, with either list missing, or
// for invalid text, which also brings up a message. A missing list is tested directly because
// addresses() and ports() would turn it into an empty one, and that would then be written to the
// store.
bool QMBAddAndDelectServerIp::AddIptoArray(const std::string& text, int tag) {
    if (!g_pServerInfo) return false;
    auto addrs = g_pServerInfo->InitDefaultAddr(false);
    auto ports = g_pServerInfo->InitDefaultPort(false);
    if (!addrs || !ports) return false;
    if (tag == 0 ? !IsValidServerHost(text) : !IsValidServerPort(text)) {
        OrvMsgBox(tag == 0 ? kServerInvalidAddress : kServerInvalidPort);
        return false;
    }
    // A repeated entry is kept: it stands twice, each row deleted on its own.
    (tag == 0 ? *addrs : *ports).push_back(text);
    g_pServerInfo->SetAddrPortListByPlist(addrs, ports);
    if (ipTable) ipTable->reloadData();
    return true;
}

void QMBAddAndDelectServerIp::OnCancel() {
    if (g_navigationController) g_navigationController->popViewControllerAnimated(false);
}

// ---- input page ----

void QMBSubAddServerIP::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    const UIColor colour = g_nQMBBlackTitle == 1 ? UIColorRandom::colorByCOLORREF(0xCCCCCC) : UIColorRandom::colorByCOLORREF(0x3D3D3D);
    ipLable = New<UILabel>(CGRectMake(20, 30, 280, 30));
    ipLable->setTextColor(colour);
    ipLable->setBackgroundColor(UIColor::clearColor());
    view()->addSubview(ipLable);
    iptext = New<UITextField>(CGRectMake(20, 70, 280, 40));
    iptext->setTextColor(colour);
    iptext->setFont(UIFont::systemFontOfSize(24));
    iptext->setBorderStyle(UITextBorderStyleRoundedRect);
    view()->addSubview(iptext);
    auto add = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    add->setTitle("添加", UIControlStateNormal);
    add->setFrame(CGRectMake(20, 126, 280, 40));
    add->addTarget(this, &QMBSubAddServerIP::GetText, UIControlEventTouchUpInside);
    view()->addSubview(add);
    // IPtag is read while the view loads, so it has to be set before the page is shown, as
    // didSelectRowAtIndexPath does.
    ipLable->setText(IPtag == 1 ? "添加端口地址:" : "添加服务器地址:");
    setTitle(IPtag == 1 ? "添加端口" : "添加服务器");
    auto close = std::make_shared<UIBarButtonItem>("关闭", UIBarButtonItemStyleBordered);
    close->setTag(4);
    close->setTarget(this, &std::remove_pointer_t<decltype(this)>::OnCancel);
    navigationItem()->setRightBarButtonItem(close);
}

// Runs on each appearance, so the field starts blank and ready for typing even if the page is
// shown again.
void QMBSubAddServerIP::viewDidAppear(bool animated) {
    QMBUIBaseIPadViewController::viewDidAppear(animated);
    if (!iptext) return;
    iptext->setText("");
    iptext->becomeFirstResponder();
}

// An empty text or a single space is dropped without a message. Other text is passed on untrimmed
// and judged by AddIptoArray. The page closes in every case, so after a rejected entry the user
// has to open it again.
void QMBSubAddServerIP::GetText() {
    const std::string text = iptext ? iptext->text() : std::string();
    if (navcontrol && !text.empty() && text != " ") navcontrol->AddIptoArray(text, IPtag);
    QMBUIBaseMessage::IPadPopViewController(nullptr, 0);
}

void QMBSubAddServerIP::OnCancel() { QMBUIBaseMessage::IPadPopViewController(nullptr, 0); }
