/*
 * Builds the trade login form and connects it to the login exchange, which reads and changes the
 * form through the overrides here. A tap on a drop label goes through touchesEnded and OpenPicker
 * to a wheel, and OnComboxSel writes the choice both into the label and into the exchange's kind
 * and branch codes. While a field is edited, two timers trim the account and keep the masked and
 * the plain password field equal. The OK button first settles the fields, then lets the exchange
 * check and queue the login. buildForm must run before setDefaultLabels and showRememberedUser,
 * which use the controls without a null check.
 */
#include "login/QMBVQPLLoginPage.h"

#include "comm/TradeRequestRecords.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIView.h"

#include <algorithm>
#include <cctype>

namespace {

// The account is trimmed less often than the password twins are matched, so an over-long account
// can stand for up to half a second.
constexpr double kLimitAccountSeconds = 0.5;
constexpr double kTwinSeconds = 0.1;
constexpr double kPickerHeight = 200;
// The SMS button is this much narrower than the password field: a field 200 wide gives a button 95
// wide.
constexpr double kSmsNarrower = 105;

constexpr char kDefaultKind[] = "资金帐号";
// Must stay exactly this text: CompleteFundAccount pads an account for this kind code and leaves
// it as typed for others.
constexpr char kDefaultKindCode[] = "ZJACCOUNT";
constexpr char kChooseBranch[] = "选择营业部";
constexpr char kAccountPlaceholder[] = "账号";
constexpr char kPasswordPlaceholder[] = "密码";
constexpr char kCheckPlaceholder[] = "输入右侧验证码";
constexpr char kSmsPlaceholder[] = "输入短信验证码";
constexpr char kCheckTip[] = "请输入图片中的4个数字";
constexpr char kSmsButtonTitle[] = "获取短信口令";

platform::UIColor loginPageWhite() { return platform::UIColor::whiteColor(); }

std::shared_ptr<platform::UILabel> makeLoginPageLabel(platform::UIView* parent, CGRect frame, const std::string& text,
                                             double fontSize, const platform::UIColor& colour) {
    auto label = platform::New<platform::UILabel>(frame);
    label->setText(text);
    label->setFont(platform::UIFont::systemFontOfSize(fontSize));
    label->setTextColor(colour);
    label->setBackgroundColor(platform::UIColor::clearColor());
    parent->addSubview(label);
    return label;
}

// A text label that acts as a drop-down field: a light box with its text.
std::shared_ptr<platform::UILabel> makeDropLabel(platform::UIView* parent, CGRect frame, const std::string& text,
                                                 double fontSize) {
    // The label has no tap handling of its own; touchesEnded compares the touch with its frame.
    auto label = makeLoginPageLabel(parent, frame, text, fontSize, platform::UIColor::blackColor());
    label->setTextAlignment(platform::UITextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(10);
    label->setBackgroundColor(platform::UIColor::colorWithWhite(0.96, 1));
    label->layer().setCornerRadius(4);
    label->layer().setBorderWidth(1);
    label->layer().setBorderColor(platform::UIColor::colorWithWhite(0.6, 1));
    return label;
}

std::shared_ptr<platform::UITextField> makeField(platform::UIView* parent, CGRect frame, const char* placeholder,
                                                 platform::UITextFieldDelegate* delegate) {
    auto field = platform::New<platform::UITextField>(frame);
    field->setPlaceholder(placeholder);
    field->setBorderStyle(platform::UITextBorderStyleRoundedRect);
    field->setFont(platform::UIFont::systemFontOfSize(16));
    // The number pad is the starting choice; a field that needs letters sets another keyboard
    // after this call.
    field->setKeyboardType(platform::UIKeyboardTypeNumberPad);
    field->setAutocapitalizationType(platform::UITextAutocapitalizationTypeNone);
    field->setAutocorrectionType(platform::UITextAutocorrectionTypeNo);
    // The form's fields share one delegate, so the textField callbacks tell them apart by pointer.
    field->setDelegate(delegate);
    parent->addSubview(field);
    return field;
}

std::shared_ptr<platform::UIButton> makeImageButton(platform::UIView* parent, CGRect frame, const char* image,
                                                    const char* title) {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    button->setFrame(frame);
    // When the picture cannot be loaded the button still works, showing its title on a clear
    // background.
    if (auto picture = platform::UIImage::imageNamed(image)) {
        button->setBackgroundImage(picture, platform::UIControlStateNormal);
        button->setBackgroundImage(picture, platform::UIControlStateHighlighted);
    }
    // The pictures carry no text of their own.
    button->setTitle(title, platform::UIControlStateNormal);
    button->setTitleColor(loginPageWhite(), platform::UIControlStateNormal);
    button->setBackgroundColor(platform::UIColor::clearColor());
    parent->addSubview(button);
    return button;
}

// Counts characters by skipping UTF-8 continuation bytes, those of the form 10xxxxxx. "营1" is four
// bytes and gives 2.
std::size_t utf8Length(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first n characters of UTF-8 text.
std::string utf8Prefix(const std::string& text, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Cuts in front of the lead byte of character n + 1, so no character is split. With n
            // = 12 and 13 digits, i is 12 here and the first 12 digits are returned.
            if (chars == n) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts keep bytes above 0x7F from reaching tolower as negative values, which is undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// The order of LoginType matters: row 0 is the simple mode and row 1 the SMS mode, and both
// pickerRows and OnComboxSel rely on these positions.
QMBVQPLLoginPage::QMBVQPLLoginPage(QMBVQPLLoginExchange::Screen screen, std::int32_t loginType)
    : LoginType{kModeSimple, kModeSms},
      m_exchange(std::make_unique<QMBVQPLLoginExchange>(*this, screen, loginType)) {}

// The timer callbacks, the picker's delegate and the exchange's form reference all point to this
// page. They are ended here in the destructor body, while the controls still exist, so that none
// of them reaches a half-destroyed page.
QMBVQPLLoginPage::~QMBVQPLLoginPage() {
    stopEditingTimers();
    if (m_picker) m_picker->removeFromSuperview();
    m_exchange.reset();
}

// ---- Building the form ----

void QMBVQPLLoginPage::buildForm(platform::UIView* parent, const FormLayout& l) {
    m_nsAccountList = makeDropLabel(parent, l.kind, kDefaultKind, l.labelFont);
    m_nsYybList = makeDropLabel(parent, l.branch, kChooseBranch, l.labelFont);

    m_nsAccount = makeField(parent, l.account, kAccountPlaceholder, this);
    m_nsAccount->setAdjustsFontSizeToFitWidth(true);
    m_nsAccount->setClearButtonMode(platform::UITextFieldViewModeWhileEditing);
    m_nsAccount->setClearsOnBeginEditing(false);

    m_nsPassed = makeField(parent, l.password, kPasswordPlaceholder, this);
    m_nsPassed->setSecureTextEntry(true);
    m_nsPassed->setKeyboardType(platform::UIKeyboardTypeDefault);
    // The plain twin lies in the same place as the masked password field, and just one of the two
    // is visible at a time. It starts hidden, which matches the password switch being set on
    // below.
    replacePasswordTextField = makeField(parent, l.password, kPasswordPlaceholder, this);
    replacePasswordTextField->setHidden(true);

    m_AccountSwitch = platform::New<platform::UISwitch>(l.accountSwitch);
    m_AccountSwitch->setOn(true);
    parent->addSubview(m_AccountSwitch);
    m_ActSwitchLabel = makeLoginPageLabel(parent, l.accountSwitchLabel, "记住帐号", 18, loginPageWhite());
    m_PassedSwitch = platform::New<platform::UISwitch>(l.passSwitch);
    m_PassedSwitch->setOn(true);
    parent->addSubview(m_PassedSwitch);
    m_YybSwitchLabel = makeLoginPageLabel(parent, l.passSwitchLabel, "保护密码", 18, loginPageWhite());

    // The form starts in simple mode, so the check-code label and its tip are visible from the
    // start and the SMS button is created hidden.
    m_LoginTpList = makeDropLabel(parent, l.mode, kModeSimple, l.labelFont);
    m_nsChkPwd = makeField(parent, l.checkField, kCheckPlaceholder, this);
    m_lbChkPwd = makeLoginPageLabel(parent, l.checkLabel, "", 20, loginPageWhite());
    m_lbChkPwd->setTextAlignment(platform::UITextAlignment::Center);
    if (auto back = platform::UIImage::imageNamed("验证码背景.png"))
        m_lbChkPwd->setBackgroundColor(platform::UIColor::colorWithPatternImage(back));
    m_lbChkPwdTips = makeLoginPageLabel(parent, l.checkTip, kCheckTip, 20, platform::UIColor::colorWithWhite(173 / 255.0, 1));
    m_lbChkPwdTips->setAdjustsFontSizeToFitWidth(true);
    m_lbChkPwdTips->setMinimumFontSize(10);

    m_OK = makeImageButton(parent, l.ok, "登录_点击状态.png", "登录");
    m_Cancel = makeImageButton(parent, l.cancel, "取消_点击状态.png", "取消");
}

void QMBVQPLLoginPage::GreateDongTaiKouLing(platform::UIView* smsParent, double dx, double dy) {
    // A second call does nothing, and the password field must exist because the button's place is
    // taken from it.
    if (btnMsgNO || !m_nsPassed || !smsParent) return;
    // The button may sit in another view than the password field, so the field's rectangle is
    // converted to the coordinates of smsParent first. dx and dy are then offsets from the field's
    // bottom right corner.
    const CGRect pwd = m_nsPassed->convertRectToView(m_nsPassed->bounds(), smsParent);
    btnMsgNO = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    btnMsgNO->setFrame(CGRectMake(pwd.origin.x + pwd.size.width + dx, pwd.origin.y + pwd.size.height + dy,
                                  pwd.size.width - kSmsNarrower, pwd.size.height));
    btnMsgNO->setTitle(kSmsButtonTitle, platform::UIControlStateNormal);
    btnMsgNO->titleLabel()->setFont(platform::UIFont::systemFontOfSize(12));
    btnMsgNO->setTitleColor(platform::UIColor::blackColor(), platform::UIControlStateNormal);
    if (auto picture = platform::UIImage::imageNamed("提示窗口_按钮.png")) {
        btnMsgNO->setBackgroundImage(picture, platform::UIControlStateNormal);
        btnMsgNO->setBackgroundImage(picture, platform::UIControlStateHighlighted);
    }
    btnMsgNO->setBackgroundColor(platform::UIColor::clearColor());
    btnMsgNO->addTarget(this, &QMBVQPLLoginPage::OnButtonClicked, platform::UIControlEventTouchUpInside);
    // Stays hidden until OnComboxSel switches to the SMS mode.
    btnMsgNO->setHidden(true);
    smsParent->addSubview(btnMsgNO);
}

void QMBVQPLLoginPage::setDefaultLabels() {
    m_nsAccountList->setText(kDefaultKind);
    m_exchange->m_AccountIndex = kDefaultKindCode;
    m_nsYybList->setText(kChooseBranch);
    // Label and codes are reset together. With an empty index the branch wheel opens on the first
    // named branch, and with an empty code no branch prefix is left over for the account.
    m_exchange->m_YybIndex.clear();
    m_exchange->m_YybCode.clear();
}

// Puts the last account of the manager's list into the account field. The result says whether the
// manager had an account, whatever happens to the labels; with fillLabels false the labels and the
// exchange's codes are left alone.
bool QMBVQPLLoginPage::showRememberedUser(QMBVQPLManageAccount& manager, bool fillLabels) {
    manager.LoadHandleAccountList();
    const bool hasAccount = !manager.m_ayAccountList.empty();
    if (hasAccount) m_nsAccount->setText(std::string(QMBBufferText(manager.m_ayAccountList.back())));
    if (!fillLabels) return hasAccount;
    manager.LoadYybInfo();
    const QMBYybInfo& r = manager.strReadYybInfo;
    if (r.IsEmpty()) {
        m_nsAccountList->setText(r.m_nsAccountName());
        m_exchange->m_AccountIndex = r.m_AccountIndex();
        m_nsYybList->setText(r.m_nsYybName());
        m_exchange->m_YybIndex = r.m_YybIndex();
        m_exchange->m_YybCode = r.m_YybCode();
    } else {
        setDefaultLabels();
    }
    return hasAccount;
}

// Clears what an earlier use left in the exchange and stops the timers before the two global lists
// are loaded. The result reports the branch list alone, so a caller can tell whether it has to be
// requested; the result for the account kinds is not passed on.
bool QMBVQPLLoginPage::resetAndLoadLists() {
    m_exchange->m_strSending.Empty();
    m_exchange->m_logData = {};
    pickerFlag = 0;
    m_exchange->m_AccountIndex.clear();
    m_exchange->m_YybIndex.clear();
    m_exchange->m_YybCode.clear();
    stopEditingTimers();
    QMBVQPLManageAccount::SaveAndLoadAllAccountType(&g_AccountTypeArray, false);
    return QMBVQPLManageAccount::SaveAndLoadAllYYBListInfo(&g_YYBListArray, false) != 0;
}

void QMBVQPLLoginPage::srandNumber() {
    if (!m_lbChkPwd) return;
    m_lbChkPwd->setText(QMBServerListDeal::GetLoginRandData(-1));
    m_lbChkPwd->setTextAlignment(platform::UITextAlignment::Center);
    m_lbChkPwd->setFont(platform::UIFont::systemFontOfSize(20));
    m_lbChkPwd->setTextColor(loginPageWhite());
}

// ---- The form as the exchange sees it ----

std::string QMBVQPLLoginPage::AccountKindLabel() const { return m_nsAccountList ? m_nsAccountList->text() : ""; }
// Like the other getters here, gives an empty text while its control does not exist, so the
// exchange need not know whether the form has been built.
std::string QMBVQPLLoginPage::BranchLabel() const { return m_nsYybList ? m_nsYybList->text() : ""; }
std::string QMBVQPLLoginPage::AccountText() const { return m_nsAccount ? m_nsAccount->text() : ""; }

std::string QMBVQPLLoginPage::PasswordText() const {
    if (!m_nsPassed) return {};
    // Reads the visible field of the pair, since the hidden one can lag behind by one timer step
    // of 0.1 s.
    const bool twinShown = replacePasswordTextField && !replacePasswordTextField->isHidden();
    return twinShown ? replacePasswordTextField->text() : m_nsPassed->text();
}

std::string QMBVQPLLoginPage::CheckCodeText() const { return m_nsChkPwd ? m_nsChkPwd->text() : ""; }
std::string QMBVQPLLoginPage::ShownCheckCode() const { return m_lbChkPwd ? m_lbChkPwd->text() : ""; }
std::string QMBVQPLLoginPage::LoginModeLabel() const { return m_LoginTpList ? m_LoginTpList->text() : ""; }
bool QMBVQPLLoginPage::IsRememberAccountOn() const { return m_AccountSwitch && m_AccountSwitch->isOn(); }

void QMBVQPLLoginPage::RenewCheckCode() {
    // What was typed belongs to the old code and could not match the new one, so both change
    // together.
    if (m_nsChkPwd) m_nsChkPwd->setText("");
    srandNumber();
}

void QMBVQPLLoginPage::SetCheckCodeLabel(const std::string& text) {
    if (m_lbChkPwd) m_lbChkPwd->setText(text);
}

void QMBVQPLLoginPage::SetBranchLabel(const std::string& text) {
    // Changes the text alone; the exchange's m_YybIndex and m_YybCode keep their values.
    if (m_nsYybList) m_nsYybList->setText(text);
}

void QMBVQPLLoginPage::ShowProgress(bool show) {
    if (show) {
        StarProcessBar(1);
    } else {
        StopProcessBar();
    }
}

// Disabling the kind and branch labels does more than grey them out: touchesEnded skips a disabled
// label, so their wheels cannot be opened while the form is locked.
void QMBVQPLLoginPage::LockInterface(bool bUnlock) {
    for (platform::UILabel* label : {m_nsAccountList.get(), m_nsYybList.get(), m_ActSwitchLabel.get(),
                                     m_YybSwitchLabel.get()})
        if (label) label->setEnabled(bUnlock);
    // The casts give the list one common pointer type. A control not yet created stays null
    // through the cast and is skipped in the loop.
    for (platform::UIControl* control :
         {static_cast<platform::UIControl*>(m_nsAccount.get()), static_cast<platform::UIControl*>(m_nsPassed.get()),
          static_cast<platform::UIControl*>(replacePasswordTextField.get()),
          static_cast<platform::UIControl*>(m_nsChkPwd.get()), static_cast<platform::UIControl*>(m_OK.get()),
          static_cast<platform::UIControl*>(m_Cancel.get()), static_cast<platform::UIControl*>(m_AccountSwitch.get()),
          static_cast<platform::UIControl*>(m_PassedSwitch.get())})
        if (control) control->setEnabled(bUnlock);
}

void QMBVQPLLoginPage::OnDealCancel() {
    // After a cancel, a branch list that still arrives must not open a wheel the user no longer
    // expects.
    m_openBranchPickerWithList = false;
    m_exchange->OnDealCancel();
}

// ---- Pickers ----

std::vector<std::string> QMBVQPLLoginPage::pickerRows(int which, int* preselected) const {
    std::vector<std::string> rows;
    *preselected = -1;
    if (which == kPickerAccountKind) {
        for (std::size_t i = 0; i < g_AccountTypeArray.size(); ++i) {
            const AccountTypeRow* row = AccountTypeRowAt(g_AccountTypeArray, i);
            // A missing row still adds a blank entry, so that wheel positions equal array
            // positions; OnComboxSel uses the selected number directly as an index.
            rows.emplace_back(row ? RecordFieldText(row->m_name) : std::string_view());
            // The code is compared without regard to letter case. When nothing matches, the
            // preselection stays -1.
            if (row && equalsNoCase(RecordFieldText(row->m_code), m_exchange->m_AccountIndex))
                *preselected = static_cast<int>(i);
        }
    } else if (which == kPickerBranch) {
        // The dialog shows its filtered copy and the launch screen the global list. OnComboxSel
        // has to choose the same list, or a selected position would mean another branch.
        const QMBYYBList* list = m_exchange->m_screen == QMBVQPLLoginExchange::Screen::Dialog
                                     ? &m_exchange->DialogYYBList()
                                     : &g_YYBListArray;
        // The list's blank first row is no branch: the wheel never rests on
        // it, or "确定" untouched would empty the label. No branch chosen (or
        // one the list lacks): the first branch.
        int firstBranch = -1;
        for (std::size_t i = 0; list && i < list->size(); ++i) {
            const YYBListRow* row = YYBRowAt(*list, i);
            rows.emplace_back(row ? RecordFieldText(row->m_yybName) : std::string_view());
            if (!row || rows.back().empty()) continue;
            if (firstBranch < 0) firstBranch = static_cast<int>(i);
            if (!m_exchange->m_YybIndex.empty() && RecordFieldText(row->m_yybIndex) == m_exchange->m_YybIndex)
                *preselected = static_cast<int>(i);
        }
        // For the rows "", A, B with no branch chosen, firstBranch is 1 and the wheel opens on A;
        // with B's index stored it opens on B, row 2. A list with no named row leaves -1.
        if (*preselected < 0) *preselected = firstBranch;
    } else if (which == kPickerLoginMode) {
        rows = LoginType;
        *preselected = LoginModeLabel() == kModeSms ? 1 : 0;
    }
    return rows;
}

// Opens the wheel under the label of the given kind. With no rows nothing is shown; for the branch
// kind, a successfully queued list request sets the flag that lets OnBranchListLoaded call this
// method again.
void QMBVQPLLoginPage::OpenPicker(int which) {
    platform::UILabel* label = which == kPickerAccountKind ? m_nsAccountList.get()
                               : which == kPickerBranch    ? m_nsYybList.get()
                                                           : m_LoginTpList.get();
    platform::UIView* host = pickerHost();
    if (!label || !host) return;
    makeKeyboardRoom();
    int preselected = -1;
    std::vector<std::string> rows = pickerRows(which, &preselected);
    // Giving up the keyboard can end the editing of the account field, which runs completeAccount
    // with the kind and branch chosen so far.
    for (platform::UITextField* field : {m_nsAccount.get(), m_nsPassed.get(), replacePasswordTextField.get()})
        if (field) field->resignFirstResponder();
    if (rows.empty()) {
        // The list never came (its request was lost, say): ask again.
        if (which == kPickerBranch && m_exchange->OnLoadYYB()) m_openBranchPickerWithList = true;
        return;
    }
    pickerFlag = which;
    // Removing the former wheel keeps at most one of them on the page.
    if (m_picker) m_picker->removeFromSuperview();
    // Label and host can be different branches of the view tree, hence the conversion. A label at
    // (60, 100) of size 120 x 30 gives a wheel at (55, 130), 130 wide and 200 high.
    const CGRect f = label->convertRectToView(label->bounds(), host);
    m_picker = platform::New<VQUIDropPickerView>(
        CGRectMake(f.origin.x - 5, f.origin.y + f.size.height, f.size.width + 10, kPickerHeight));
    m_picker->setDelegate(this);
    const std::string noTitle;
    m_picker->setTitle(&noTitle);
    m_picker->setHiddenTitle(true);
    // The kind is handed over as the list id and comes back as nListID in OnComboxSel, which uses
    // it to tell which label to fill.
    m_picker->SetCombox(static_cast<std::uint32_t>(which), rows, preselected);
    m_picker->showInView(host, pickerShowType(), CGRectZero, 0);
}

void QMBVQPLLoginPage::OnBranchListLoaded() {
    if (!m_openBranchPickerWithList) return;
    // Cleared before OpenPicker, because that call may set it again when the list still has no
    // rows; clearing it afterwards would lose the new request's mark.
    m_openBranchPickerWithList = false;
    OpenPicker(kPickerBranch);
}

void QMBVQPLLoginPage::touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) {
    (void)event;
    if (pickersBlocked()) return;
    const platform::UITouch* touch = touches.anyObject();
    if (!touch) return;
    for (auto [label, which] : {std::pair{m_nsAccountList.get(), kPickerAccountKind},
                                std::pair{m_nsYybList.get(), kPickerBranch},
                                std::pair{m_LoginTpList.get(), kPickerLoginMode}}) {
        // Labels that are disabled, hidden or not in a view take no taps, so the mode or lock
        // state of the form also decides which wheels can open.
        if (!label || !label->isEnabled() || label->isHidden() || !label->superview()) continue;
        // A frame is given in the coordinates of the label's superview, so the touch has to be
        // read in that view as well.
        const CGPoint p = touch->locationInView(label->superview());
        if (CGRectContainsPoint(label->frame(), p)) {
            OpenPicker(which);
            return;
        }
    }
}

// Stores the choice from the wheel. The text passed in is ignored and the row is looked up again
// by position, which gives the codes as well as the name.
void QMBVQPLLoginPage::OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) {
    (void)nsText;
    const auto nId = static_cast<int>(nListID);
    // A negative position means no row, and it has to be refused before the cast to an unsigned
    // index.
    if (nSel < 0) return;
    const auto sel = static_cast<std::size_t>(nSel);
    if (nId == kPickerAccountKind) {
        if (sel >= g_AccountTypeArray.size()) return;
        const AccountTypeRow* row = AccountTypeRowAt(g_AccountTypeArray, sel);
        if (!row) return;
        m_nsAccountList->setText(std::string(RecordFieldText(row->m_name)));
        m_exchange->m_AccountIndex = RecordFieldText(row->m_code);
    } else if (nId == kPickerBranch) {
        const QMBYYBList* list = m_exchange->m_screen == QMBVQPLLoginExchange::Screen::Dialog
                                     ? &m_exchange->DialogYYBList()
                                     : &g_YYBListArray;
        // The list can be replaced by a branch list reply while the wheel is open, so the position
        // is checked against its present size.
        if (!list || sel >= list->size()) return;
        const YYBListRow* row = YYBRowAt(*list, sel);
        if (!row) return;
        m_nsYybList->setText(std::string(RecordFieldText(row->m_yybName)));
        // Label, index and code must change together: the index marks the branch when the wheel
        // opens again, and the code is the prefix completeAccount puts before a fund account.
        m_exchange->m_YybIndex = RecordFieldText(row->m_yybIndex);
        m_exchange->m_YybCode = RecordFieldText(row->m_yybCode);
    } else if (nId == kPickerLoginMode) {
        if (sel >= LoginType.size()) return;
        m_LoginTpList->setText(LoginType[sel]);
        // The same field takes the picture code in simple mode and the SMS password otherwise, so
        // an entry made for one mode is dropped when the other is chosen.
        m_nsChkPwd->setText("");
        const bool simple = sel == 0;
        m_nsChkPwd->setPlaceholder(simple ? kCheckPlaceholder : kSmsPlaceholder);
        m_lbChkPwd->setHidden(!simple);
        m_lbChkPwdTips->setHidden(!simple);
        if (simple) {
            // Coming back to simple mode draws a new code instead of showing the one that was
            // hidden.
            srandNumber();
        }
        if (btnMsgNO) btnMsgNO->setHidden(simple);
    }
}

// ---- Fields ----

bool QMBVQPLLoginPage::startsEditingTimers(platform::UITextField* field) const {
    return field == m_nsAccount.get() || field == m_nsPassed.get() || field == replacePasswordTextField.get() ||
           field == m_nsChkPwd.get();
}

// Editing is always allowed. For the account, password and check-code fields this is also where
// the timers begin, so trimming and twin matching run from the first keystroke.
bool QMBVQPLLoginPage::textFieldShouldBeginEditing(platform::UITextField* textField) {
    if (!startsEditingTimers(textField)) return true;
    makeKeyboardRoom();
    // Done after makeKeyboardRoom, so that the twin follows the password field if that call moved
    // it.
    if (replacePasswordTextField && m_nsPassed) replacePasswordTextField->setFrame(m_nsPassed->frame());
    startEditingTimers();
    return true;
}

void QMBVQPLLoginPage::textFieldDidEndEditing(platform::UITextField* textField) {
    if (textField == m_nsAccount.get()) completeAccount();
}

// Pads a fund account with the branch code and zeros. Code "0101" and typed "12345" make 9
// characters, so three zeros go between them: "010100012345". Returns false, after telling the
// user, when code and account exceed 12 characters together; the typed text then stays.
bool QMBVQPLLoginPage::completeAccount() {
    if (!m_nsAccount) return true;
    const QMBFundAccountCompletion done =
        QMBVQPLLoginExchange::CompleteFundAccount(m_exchange->m_AccountIndex, m_exchange->m_YybCode, m_nsAccount->text());
    // Kept for the OK button: when completion runs through textFieldDidEndEditing its result is
    // lost, and OnButtonClicked reads this flag instead.
    m_accountTooLong = done.tooLong;
    if (done.tooLong) {
        OrvMsgBox(kFundAccountTooLongMessage);
        return false;
    }
    if (done.text != m_nsAccount->text()) m_nsAccount->setText(done.text);
    return true;
}

void QMBVQPLLoginPage::limitaccount() {
    if (!m_nsAccount) return;
    m_LimitAccount = m_nsAccount->text();
    // Anything after the twelfth character is dropped, so of 13 digits the last one goes.
    // m_LimitAccount keeps the text as it was before the cut.
    if (utf8Length(m_LimitAccount) > kFundAccountLength) m_nsAccount->setText(utf8Prefix(m_LimitAccount, kFundAccountLength));
}

// Copies the visible password field into the hidden one; visibility alone decides the direction.
void QMBVQPLLoginPage::tongbumima() {
    if (!m_nsPassed || !replacePasswordTextField) return;
    const bool twinShown = !replacePasswordTextField->isHidden();
    platform::UITextField* shown = twinShown ? replacePasswordTextField.get() : m_nsPassed.get();
    platform::UITextField* hidden = twinShown ? m_nsPassed.get() : replacePasswordTextField.get();
    // The comparison saves rewriting the hidden field at every timer step when nothing was typed.
    if (shown->text() != hidden->text()) hidden->setText(shown->text());
}

void QMBVQPLLoginPage::OnSwitchChange() {
    if (!m_PassedSwitch || !m_nsPassed || !replacePasswordTextField) return;
    // Must come before the visibility changes below. tongbumima takes the visible field as the
    // source, so after the change it would copy the older text over what was just typed.
    tongbumima();
    const bool protect = m_PassedSwitch->isOn();
    replacePasswordTextField->setFrame(m_nsPassed->frame());
    m_nsPassed->setHidden(!protect);
    replacePasswordTextField->setHidden(protect);
    platform::UITextField* hidden = protect ? replacePasswordTextField.get() : m_nsPassed.get();
    platform::UITextField* shown = protect ? m_nsPassed.get() : replacePasswordTextField.get();
    shown->setText(hidden->text());
}

// Both callbacks hold this page. The end of editing does not stop the timers; commonTail,
// resetAndLoadLists and the destructor do.
void QMBVQPLLoginPage::startEditingTimers() {
    m_LimitAccountTimer.start(kLimitAccountSeconds, true, [this] { limitaccount(); });
    m_TongBuMiMa.start(kTwinSeconds, true, [this] { tongbumima(); });
}

void QMBVQPLLoginPage::stopEditingTimers() {
    m_LimitAccountTimer.invalidate();
    m_TongBuMiMa.invalidate();
}

// Entries may be null before the form is built, so callers test each pointer.
std::vector<platform::UITextField*> QMBVQPLLoginPage::formFields() const {
    return {m_nsAccount.get(), m_nsPassed.get(), replacePasswordTextField.get(), m_nsChkPwd.get()};
}

// ---- Buttons ----

void QMBVQPLLoginPage::commonTail() {
    if (m_nsChkPwd) m_nsChkPwd->setText("");
    srandNumber();
    stopEditingTimers();
}

void QMBVQPLLoginPage::OnButtonClicked(platform::UIButton* sender) {
    // A null sender would compare equal to a button that was not created, such as btnMsgNO before
    // GreateDongTaiKouLing.
    if (!sender) return;
    if (sender == m_OK.get()) {
        // The twin and the limit see the last keystrokes before the form is read.
        tongbumima();
        limitaccount();
        // Read before the keyboard goes, because afterwards the field no longer counts as being
        // edited.
        const bool editingAccount = m_nsAccount && m_nsAccount->isEditing();
        for (platform::UITextField* field : formFields())
            if (field && field != m_nsAccount.get()) field->resignFirstResponder();
        // Completion runs when the account field gives up the keyboard, or
        // here; an account it cannot complete is not sent.
        if (editingAccount) m_nsAccount->resignFirstResponder();
        // Completion runs once on either path, so a too long account brings up one alert and not
        // two. If the field was being edited, its end-of-editing callback has already run and left
        // the result in m_accountTooLong.
        const bool accountOk = editingAccount ? !m_accountTooLong : completeAccount();
        if (!accountOk) return;
        // When the exchange refuses the form, the tail is skipped and the editing timers go on, so
        // the user can correct the entry.
        if (m_exchange->OnOK()) commonTail();
        return;
    }
    if (sender == btnMsgNO.get()) {
        tongbumima();
        // If the account was being edited, this completes it through textFieldDidEndEditing before
        // the exchange reads it for the SMS request.
        for (platform::UITextField* field : formFields())
            if (field) field->resignFirstResponder();
        m_exchange->OnSmsButton();
        return;
    }
    if (sender == m_Cancel.get()) {
        // Both password fields are emptied, the hidden one too, so switching between them cannot
        // bring the old password back.
        for (platform::UITextField* field : formFields())
            if (field) field->setText("");
        m_exchange->OnLoadYYB();
        commonTail();
    }
}
