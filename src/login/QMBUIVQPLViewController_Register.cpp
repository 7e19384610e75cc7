// The launch screen's three-step registration of a service account.
#include "comm/DealRequestRecords.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeRequestRecords.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBStringFunctions.h"
#include "login/QMBUIVQPLViewController.h"
#include "platform/graphics/UIImage.h"

#include <algorithm>
#include <cstring>

namespace {

// The client's fixed registration account of step 1.
constexpr char kRegistrationAccount[] = "8001";
constexpr CGSize kStepSize{322, 300};
constexpr CGSize kStep1Size{322, 175};
constexpr CGSize kHelpSize{322, 290};
// Holds step 1 with the help box open below it: 175 + 5 + 290 = 470. A taller help box needs a
// larger value here.
constexpr double kPanelHeight = 480;
constexpr double kStepGap = 5;
constexpr double kFieldX = 25;
constexpr double kFirstFieldY = 80;
constexpr double kFieldStep = 34;
// Leaves the same margin on both sides of a step: 25 + 272 + 25 = 322. Rows are 34 apart and 26
// high, so 8 points lie between fields.
constexpr double kVQPLViewControllerRegisterFieldWidth = 272;
constexpr double kFieldHeight = 26;
constexpr int kPhoneLength = 11;
constexpr int kServicePasswordLength = 6;

constexpr char kHelpText[] =
    "体验朔禾证券岚舟人生1键汇通服务账户\n"
    "\t1.需要输入手机号码, 如报“获取验证码失败”, 请重新获取验证码;\n"
    "\t2.用户接收到验证码以后, 在注册界面填写服务账户名(字母和数字)、服务密码、验证码等信息;\n"
    "\t3.服务账户资料界面完成其它信息录入;\n"
    "\t4.若报\"用户注册失败\", 表示您的注册已失效, 需要重新注册。\n"
    "\n"
    "如有疑问, 请拨打朔禾证券客户服务热线: 95388 或 400-880-5388";

platform::UIColor white() { return platform::UIColor::whiteColor(); }

// Each box starts hidden; showStep, returnRegView and the replies decide which is seen. Without
// its picture a box gets a light grey ground, so that the fields stay readable.
std::shared_ptr<platform::UIImageView> stepView(platform::UIView* parent, const char* image, CGRect frame) {
    auto view = platform::New<platform::UIImageView>(frame);
    if (auto picture = platform::UIImage::imageNamed(image)) view->setImage(picture);
    else view->setBackgroundColor(platform::UIColor::colorWithWhite(0.92, 1));
    // Image views take no touches by default; without this the fields and buttons in the box would
    // be dead.
    view->setUserInteractionEnabled(true);
    view->setHidden(true);
    parent->addSubview(view);
    return view;
}

// Places a field by its row, counted from 0: row 4 gets y 80 + 4 * 34 = 216. A field that is not
// editable is disabled and gets no delegate; the replies fill it in.
std::shared_ptr<platform::UITextField> regField(platform::UIView* step, int row, const char* placeholder,
                                                platform::UITextFieldDelegate* delegate, bool editable = true) {
    auto field = platform::New<platform::UITextField>(
        CGRectMake(kFieldX, kFirstFieldY + row * kFieldStep, kVQPLViewControllerRegisterFieldWidth, kFieldHeight));
    field->setPlaceholder(placeholder);
    field->setBorderStyle(platform::UITextBorderStyleRoundedRect);
    field->setTextAlignment(platform::UITextAlignment::Left);
    field->setFont(platform::UIFont::systemFontOfSize(15));
    field->setAutocapitalizationType(platform::UITextAutocapitalizationTypeNone);
    field->setAutocorrectionType(platform::UITextAutocorrectionTypeNo);
    if (editable) {
        field->setClearButtonMode(platform::UITextFieldViewModeWhileEditing);
        field->setDelegate(delegate);
    } else {
        field->setEnabled(false);
    }
    step->addSubview(field);
    return field;
}

void stepTitle(platform::UIView* step, const char* text) {
    // Begins where the back button ends, at 10 + 60 = 70, and leaves 322 - 70 - 182 = 70 on the
    // right, which centres the title in the box.
    auto label = platform::New<platform::UILabel>(CGRectMake(70, 12, 182, 28));
    label->setText(text);
    label->setFont(platform::UIFont::boldSystemFontOfSize(17));
    label->setTextAlignment(platform::UITextAlignment::Center);
    label->setBackgroundColor(platform::UIColor::clearColor());
    step->addSubview(label);
}

// The tag tells the shared handler which button was pressed, so it has to be one of the kReg
// constants that handler knows. A null image makes a plain text button with a blue title.
template <class Page>
std::shared_ptr<platform::UIButton> regButton(platform::UIView* step, CGRect frame, int tag, const char* image,
                                              const char* title, Page* page, void (Page::*action)(platform::UIButton*)) {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    button->setFrame(frame);
    button->setTag(tag);
    button->setBackgroundColor(platform::UIColor::clearColor());
    if (image) {
        if (auto picture = platform::UIImage::imageNamed(image)) {
            button->setBackgroundImage(picture, platform::UIControlStateNormal);
            button->setBackgroundImage(picture, platform::UIControlStateHighlighted);
        }
        button->setTitleColor(white(), platform::UIControlStateNormal);
    } else {
        button->setTitleColor(platform::UIColor::colorWithRed(0.1, 0.3, 0.7, 1), platform::UIControlStateNormal);
    }
    button->setTitle(title, platform::UIControlStateNormal);
    button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(14));
    button->addTarget(page, action, platform::UIControlEventTouchUpInside);
    step->addSubview(button);
    return button;
}

// Counts characters instead of bytes in UTF-8 text by skipping continuation bytes, whose top two
// bits are 10. The text "手机1" has 7 bytes and counts as 3, so the length messages of isTelphone
// fit what the user sees.
std::size_t characters(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// Builds the three steps and the help box once, all hidden; from then on moving between steps only
// shows and hides them. It needs the finished login form, whose panel, container and cancel button
// it measures. Buttons that navigate go to returnRegView, those that send a request to btnSendMsg.
void QMBUIVQPLViewController::initRegisterUserInfoControl() {
    // The registration button in the form's button row.
    m_RegisterButton = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    CGSize image{100, 32};
    if (auto normal = platform::UIImage::imageNamed("服务账户注册_未选状态.png")) {
        image = normal->size();
        m_RegisterButton->setBackgroundImage(normal, platform::UIControlStateNormal);
    }
    if (auto pressed = platform::UIImage::imageNamed("服务账户注册_点击状态.png"))
        m_RegisterButton->setBackgroundImage(pressed, platform::UIControlStateHighlighted);
    const double panelWidth = m_imgBackground3->frame().size.width;
    // Placed from the panel's right edge: at the fallback sizes x is 640 - 2 * 100 - 40 = 400, to
    // the right of the quotes-only button, which ends at 370.
    m_RegisterButton->setFrame(CGRectMake(panelWidth - 2 * image.width - 40, m_Cancel->frame().origin.y + 2,
                                          image.width, image.height));
    m_RegisterButton->setTitle("服务账户注册", platform::UIControlStateNormal);
    m_RegisterButton->titleLabel()->setFont(platform::UIFont::systemFontOfSize(14));
    m_RegisterButton->setTitleColor(white(), platform::UIControlStateNormal);
    m_RegisterButton->setBackgroundColor(platform::UIColor::clearColor());
    m_RegisterButton->addAction([this](platform::UIControl*, platform::UIEvent*) { registerUserInfo(); },
                                platform::UIControlEventTouchUpInside);
    m_imgBackground3->addSubview(m_RegisterButton);

    const double width = m_centerImgBackground->frame().size.width;
    manageRegView = platform::New<platform::UIView>(CGRectMake(0, kRegPanelLandscapeY, width, kPanelHeight));
    manageRegView->setBackgroundColor(platform::UIColor::clearColor());
    manageRegView->setHidden(true);
    m_centerImgBackground->addSubview(manageRegView);
    // Centres the boxes; the three steps and the help box are all 322 wide and share this x, for
    // example (640 - 322) / 2 = 159.
    const double x = (width - kStepSize.width) / 2;

    registerView = stepView(manageRegView.get(), "注册框.png", CGRectMake(x, 0, kStep1Size.width, kStep1Size.height));
    stepTitle(registerView.get(), "服务账户注册");
    telInputTextField = regField(registerView.get(), 0, "手机号:用于接收验证码", this);
    telInputTextField->setBorderStyle(platform::UITextBorderStyleNone);
    telInputTextField->setBackgroundColor(white());
    telInputTextField->setKeyboardType(platform::UIKeyboardTypeNumberPad);
    regButton(registerView.get(), CGRectMake(10, 12, 60, 25), kRegClose, "注册_返回按钮_点击状态.png", "返回", this,
              &QMBUIVQPLViewController::returnRegView);
    regButton(registerView.get(), CGRectMake(62, 125, 70, 30), kRegHelp, nullptr, "帮助", this,
              &QMBUIVQPLViewController::returnRegView);
    regButton(registerView.get(), CGRectMake(146, 125, 110, 30), kRegSendPhone, "注册_验证按钮_点击状态.png",
              "获取验证码", this, &QMBUIVQPLViewController::btnSendMsg);

    // Sits under the short first step, at y 175 + 5 = 180. Steps 2 and 3 are 300 high and would
    // run into it, which is why showStep closes it when it leaves step 1.
    helpView = stepView(manageRegView.get(), "注册框_帮助框.png",
                        CGRectMake(x, kStep1Size.height + kStepGap, kHelpSize.width, kHelpSize.height));
    auto help = platform::New<platform::UITextView>(CGRectMake(10, 10, kHelpSize.width - 20, kHelpSize.height - 20));
    help->setEditable(false);
    help->setText(kHelpText);
    help->setFont(platform::UIFont::systemFontOfSize(18));
    help->setTextColor(platform::UIColor::blackColor());
    help->setTextAlignment(platform::UITextAlignment::Left);
    help->setBackgroundColor(platform::UIColor::clearColor());
    helpView->addSubview(help);

    registerView2 = stepView(manageRegView.get(), "注册框_资料填写.png", CGRectMake(x, 0, kStepSize.width, kStepSize.height));
    stepTitle(registerView2.get(), "服务账户注册");
    regServerAccountTextField = regField(registerView2.get(), 0, "服务账户名", this);
    // Read-only: the reply to step 1 writes the number here, and step 2 sends it from here, so the
    // user cannot swap the phone after asking for the code.
    regUserTelTextField = regField(registerView2.get(), 1, "手机号码", this, false);
    regServerSecretTextField = regField(registerView2.get(), 2, "服务密码", this);
    regServerSecretTextField->setSecureTextEntry(true);
    regServerSecretTextField->setKeyboardType(platform::UIKeyboardTypeNumberPad);
    regServerSecretAgainTextField = regField(registerView2.get(), 3, "再次输入服务密码", this);
    regServerSecretAgainTextField->setSecureTextEntry(true);
    regServerSecretAgainTextField->setKeyboardType(platform::UIKeyboardTypeNumberPad);
    regCheckNumTextField = regField(registerView2.get(), 4, "验证码", this);
    regButton(registerView2.get(), CGRectMake(10, 12, 60, 28), kRegBack2, "注册_返回按钮_点击状态.png", "返回", this,
              &QMBUIVQPLViewController::returnRegView);
    // Hangs the button under the last row: 216 + 26 + 18 = 260, and with its height of 32 it ends
    // at 292 in a box of 300. A sixth row would not fit without a taller box.
    const double below2 = regCheckNumTextField->frame().origin.y + kFieldHeight + 18;
    regButton(registerView2.get(), CGRectMake(128, below2, 66, 32), kRegNext, "注册_下一步_点击状态.png", "下一步", this,
              &QMBUIVQPLViewController::btnSendMsg);

    registerView3 = stepView(manageRegView.get(), "注册框_资料填写1.png", CGRectMake(x, 0, kStepSize.width, kStepSize.height));
    stepTitle(registerView3.get(), "服务账户资料");
    // Read-only as well: it is filled with the account name from step 2 when that step is
    // answered, and the last request reads the name from here.
    regServerAccountTextField2 = regField(registerView3.get(), 0, "服务账户名", this, false);
    regUserNameTextField = regField(registerView3.get(), 1, "客户姓名", this);
    regUserEmailTextField = regField(registerView3.get(), 2, "客户邮箱", this);
    regPromptQuestionTextField = regField(registerView3.get(), 3, "提示问题", this);
    regPromptAnswerTextField = regField(registerView3.get(), 4, "提示答案", this);
    regButton(registerView3.get(), CGRectMake(10, 12, 60, 28), kRegBack3, "注册_返回按钮_点击状态.png", "返回", this,
              &QMBUIVQPLViewController::returnRegView);
    const double below3 = regPromptAnswerTextField->frame().origin.y + kFieldHeight + 18;
    regButton(registerView3.get(), CGRectMake(128, below3, 66, 32), kRegFinish, "注册_完成_点击状态.png", "完成", this,
              &QMBUIVQPLViewController::btnSendMsg);
}

// Opening the panel clears these fields and closing it takes the focus from them. A new
// registration field has to be added here, or it keeps its old text at the next opening.
std::vector<platform::UITextField*> QMBUIVQPLViewController::registrationFields() const {
    return {telInputTextField.get(),          regServerAccountTextField.get(),  regUserTelTextField.get(),
            regServerSecretTextField.get(),   regServerSecretAgainTextField.get(), regCheckNumTextField.get(),
            regServerAccountTextField2.get(), regUserNameTextField.get(),       regUserEmailTextField.get(),
            regPromptQuestionTextField.get(), regPromptAnswerTextField.get()};
}

// At most one step is visible; a number outside 1 to 3 hides them all. The help box is closed on
// leaving step 1, but going to step 1 leaves it as it is.
void QMBUIVQPLViewController::showStep(int step) {
    registerView->setHidden(step != 1);
    registerView2->setHidden(step != 2);
    registerView3->setHidden(step != 3);
    if (step != 1) helpView->setHidden(true);
}

void QMBUIVQPLViewController::registerUserInfo() {
    // While this is set, pickersBlocked answers true, AdjustPosition moves the panel on a rotation
    // and CloseRegistrationPanel has something to close.
    isShowRegView = true;
    LockInterface(false);
    if (m_picker) m_picker->removeFromSuperview();
    m_centerImgBackground->bringSubviewToFront(manageRegView.get());
    CGRect f = manageRegView->frame();
    // Chosen anew at each opening, because AdjustPosition does not move the panel while it is
    // closed.
    f.origin.y = view()->bounds().size.width > view()->bounds().size.height ? kRegPanelLandscapeY : kRegPanelPortraitY;
    manageRegView->setFrame(f);
    manageRegView->setHidden(false);
    showStep(1);
    // Needed besides showStep(1), which does not touch the help box: it may still be open from the
    // last time.
    helpView->setHidden(true);
    // Closing leaves the texts in place, so an earlier attempt, passwords included, is cleared
    // here.
    for (platform::UITextField* field : registrationFields())
        if (field) field->setText("");
    m_sentStep = 0;
}

void QMBUIVQPLViewController::CloseRegistrationPanel() {
    // Without this test a call with the panel already closed would unlock a login form that is
    // locked for another reason.
    if (!isShowRegView) return;
    isShowRegView = false;
    LockInterface(true);
    for (platform::UITextField* field : registrationFields())
        if (field) field->resignFirstResponder();
    manageRegView->setHidden(true);
}

// Handles the buttons that only move around in the panel; nothing is sent from here, and an
// unknown tag does nothing.
void QMBUIVQPLViewController::returnRegView(platform::UIButton* sender) {
    if (!sender) return;
    switch (sender->tag()) {
    case kRegClose:
        CloseRegistrationPanel();
        break;
    case kRegHelp:
        if (helpView->isHidden()) {
            helpView->setHidden(false);
            manageRegView->bringSubviewToFront(helpView.get());
        } else {
            helpView->setHidden(true);
        }
        break;
    // What was typed stays in the fields. The way forward from step 1 is a new request for a code,
    // since step 2 is shown again by its reply.
    case kRegBack2:
        for (platform::UITextField* field : {regServerAccountTextField.get(), regServerSecretTextField.get(),
                                             regServerSecretAgainTextField.get(), regCheckNumTextField.get()})
            field->resignFirstResponder();
        showStep(1);
        break;
    case kRegBack3:
        for (platform::UITextField* field : {regUserNameTextField.get(), regUserEmailTextField.get(),
                                             regPromptQuestionTextField.get(), regPromptAnswerTextField.get()})
            field->resignFirstResponder();
        showStep(2);
        break;
    default: break;
    }
}

// The number n sets both the required length and the wording of the messages. The tests run in the
// order empty, length, digits and stop at the first failure, so the user gets one message at a
// time. The length is tested for the step 1 phone and the two password fields; another field only
// has to be filled with digits.
bool QMBUIVQPLViewController::isTelphone(platform::UITextField* field, int n) {
    const std::string text = field ? field->text() : std::string();
    const bool password = field == regServerSecretTextField.get() || field == regServerSecretAgainTextField.get();
    if (text.empty()) {
        OrvMsgBox(n == kServicePasswordLength ? "服务密码不能为空,请重新输入!"
                  : n == kPhoneLength         ? "手机号码不能为空,请重新输入!"
                                              : "指定输入框不能为空,请重新输入!");
        return false;
    }
    const auto length = characters(text);
    if (field == telInputTextField.get() && length != static_cast<std::size_t>(n)) {
        OrvMsgBox("手机号码只能为11位,请重新输入!");
        return false;
    }
    if (password && length != static_cast<std::size_t>(n)) {
        OrvMsgBox("服务密码只能为6位,请重新输入!");
        return false;
    }
    // Reached with the right length: "12345a" passes as 6 characters and is stopped here.
    if (!QMBOnlyDigits(text)) {
        OrvMsgBox(n == kServicePasswordLength ? "服务密码只能为数字,请重新输入!"
                  : n == kPhoneLength         ? "手机号码只能为数字,请重新输入!"
                                              : "输入框只能输入数字,请重新输入!");
        return false;
    }
    return true;
}

// True means the data may be sent, the opposite of what the name suggests. For step 3 only the
// customer name is required; mail address, question and answer may stay empty. Flags other than 1
// are checked as step 2.
bool QMBUIVQPLViewController::isInfoEmpty(int flag) {
    if (flag == 1) {
        if (regUserNameTextField->text().empty()) {
            OrvMsgBox("客户姓名不能为空,请重新输入!");
            return false;
        }
        return true;
    }
    if (regServerAccountTextField->text().empty()) {
        OrvMsgBox("服务账户名不能为空,请重新输入!");
        return false;
    }
    if (!isTelphone(regServerSecretTextField.get(), kServicePasswordLength)) return false;
    if (!isTelphone(regServerSecretAgainTextField.get(), kServicePasswordLength)) return false;
    // Compared once both entries have passed on their own, so a short or empty repeat gets its own
    // message instead of the mismatch one.
    if (regServerSecretTextField->text() != regServerSecretAgainTextField->text()) {
        OrvMsgBox("两次输入密码不同,请重新输入!");
        return false;
    }
    if (regCheckNumTextField->text().empty()) {
        OrvMsgBox("验证码不能为空,请重新输入!");
        return false;
    }
    return true;
}

// Takes the result of a request builder and passes it to the exchange. If queueing fails, no
// progress is shown and callers leave m_sentStep unchanged.
bool QMBUIVQPLViewController::sendStep(std::int32_t written) {
    if (!m_exchange->QueueRequest(written)) return false;
    ShowProgress(true);
    return true;
}

// The three branches follow one pattern: check the input, fill a zeroed record, empty the sending
// buffer, build the request into it and queue it. m_sentStep changes only after the request was
// queued.
void QMBUIVQPLViewController::btnSendMsg(platform::UIButton* sender) {
    if (!sender) return;
    const std::int32_t key = m_exchange->GetRequesterKey();
    if (sender->tag() == kRegSendPhone) {
        telInputTextField->resignFirstResponder();
        if (!isTelphone(telInputTextField.get(), kPhoneLength)) return;
        GetCheckNum request{};
        request.m_nKey = key;
        SetRecordField(request.m_account, kRegistrationAccount);
        SetRecordField(request.m_yybCode, kYybIndexService);
        SetRecordField(request.m_mobileCode, telInputTextField->text());
        // The three steps build into this same buffer, so it is emptied before each build to keep
        // an earlier request out of the new one.
        m_exchange->m_strSending.Empty();
        if (sendStep(QMBExchangeDealRequest::GetRegisterCheckNum(&request, &m_exchange->m_strSending))) m_sentStep = 1;
    } else if (sender->tag() == kRegNext) {
        if (!isInfoEmpty(0)) return;
        for (platform::UITextField* field : {regServerAccountTextField.get(), regServerSecretTextField.get(),
                                             regServerSecretAgainTextField.get(), regCheckNumTextField.get()})
            field->resignFirstResponder();
        RegisterInfoData request{};
        request.m_nKey = key;
        SetRecordField(request.m_account, regServerAccountTextField->text());
        SetRecordField(request.m_yybCode, kYybIndexService);
        SetRecordField(request.m_password, regServerSecretTextField->text());
        SetRecordField(request.m_mobileCode, regUserTelTextField->text());
        SetRecordField(request.m_checkCode, regCheckNumTextField->text());
        m_exchange->m_strSending.Empty();
        // The last argument is 0 for step 2 and 1 for step 3, like the flag of isInfoEmpty. The
        // result is kept in sent because the password may be cleared only after the builder has
        // read it, and on success and failure alike.
        const bool sent = sendStep(QMBExchangeDealRequest::GetRegisterInfo(&request, &m_exchange->m_strSending, 0));
        std::memset(request.m_password, 0, sizeof(request.m_password));
        if (sent) m_sentStep = 2;
    } else if (sender->tag() == kRegFinish) {
        if (!isInfoEmpty(1)) return;
        // The last step closes the panel before its answer; the answer only
        // tells the user how it went.
        CloseRegistrationPanel();
        RegisterUserInfoData request{};
        request.m_nKey = key;
        SetRecordField(request.m_yybCode, kYybIndexService);
        // The fields can still be read here, as CloseRegistrationPanel hides the panel and drops
        // the focus but leaves the texts.
        SetRecordField(request.m_account, regServerAccountTextField2->text());
        SetRecordField(request.m_userName, regUserNameTextField->text());
        SetRecordField(request.m_email, regUserEmailTextField->text());
        SetRecordField(request.m_question, regPromptQuestionTextField->text());
        SetRecordField(request.m_answer, regPromptAnswerTextField->text());
        m_exchange->m_strSending.Empty();
        if (sendStep(QMBExchangeDealRequest::GetRegisterInfo(&request, &m_exchange->m_strSending, 1))) m_sentStep = 3;
    }
}

std::string QMBUIVQPLViewController::RegistrationPhone() const {
    // Empty until initRegisterUserInfoControl has created the field.
    return telInputTextField ? telInputTextField->text() : std::string();
}

// The action in the reply, given as a number or a name, decides what happens; m_sentStep is not
// consulted. Other actions are ignored.
void QMBUIVQPLViewController::OnRegistrationReply(const QMBCJyDataParse& reply) {
    if (reply.IsAction("25006") || reply.IsAction("VQSENDCHKCODE")) {
        const std::string phone = telInputTextField->text();
        registerView->setHidden(true);
        helpView->setHidden(true);
        // Opens step 2 with the number from step 1 copied into its read-only phone field, which
        // the next request reads.
        registerView2->setHidden(false);
        regUserTelTextField->setText(phone);
        OrvMsgBox(("手机号:" + phone + "已发送,请短信接收验证码!").c_str());
    } else if (reply.IsAction("25004") || reply.IsAction("VqServiceAcctRegist")) {
        // Copied before step 3 is shown, because the last request takes the account name from this
        // read-only field.
        regServerAccountTextField2->setText(regServerAccountTextField->text());
        showStep(3);
    } else if (reply.IsAction("25007") || reply.IsAction("VqServiceAcctInfoSet")) {
        // Only a message: btnSendMsg has closed the panel before this request went out.
        OrvMsgBox("恭喜! 你的信息已注册成功!");
    }
}
