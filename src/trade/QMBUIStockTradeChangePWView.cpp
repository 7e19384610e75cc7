/*
 * Shows a form for changing a password and carries the change to the server and back. The chosen
 * kind, m_nPWType, decides the placeholders, the request's flags and what follows the reply.
 * OnChangePW checks the fields and writes the request into m_strSending; OnRequestData sends it
 * only while the login it was written under holds, and wipes it either way. OnCommNotify then
 * shows the reply's message, empties the fields and, for the trade password, ends the login. The
 * communication password page is the same screen, narrowed to one kind by setPageType.
 */
#include "trade/QMBUIStockTradeChangePWView.h"

#include "comm/QMBCJyDataParse.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeRequestRecords.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIToolbar.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseStyle.h"
#include "shell/ShellGlobals.h"
#include "trade/FormSupport.h"
#include "trade/QMBUIBaseJYClientList.h"

#include <algorithm>
#include <string_view>

using platform::MsgParam;
using platform::NSRange;
using platform::New;
using platform::UIBarStyleBlack;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UIKeyboardTypePhonePad;
using platform::UITextAlignment;
using platform::UITextField;
using platform::UIToolbar;

namespace {

constexpr double kPWFieldX = 20, kPWFieldWidth = 280, kPWFieldHeight = 30;
constexpr double kPWListButtonWidth = 30;
constexpr int kPWFirstRow = 16, kPWMiddleRow = 17, kPWLastRow = 18;
constexpr std::uint32_t kPWTypePlaceholderColour = 0x333333;

// Names of the kinds 0 to 3 in the list and in the placeholders.
constexpr const char* kPWKindNames[] = {"通讯密码", "交易密码", "资金密码", "服务密码"};
// Indexed by kind like the names above, but without the ending, so that ChangeTitle can build
// "旧的交易密码" from "交易".
constexpr const char* kPWKindWords[] = {"通信", "交易", "资金", "服务"};

// Overwrites a text's bytes before it is let go: the password fields' text.
void wipeText(std::string& text) {
    // Writes through a volatile pointer must be carried out; plain writes to a buffer about to be
    // released could be optimised away. The loop has to come before clear(), which sets the size
    // to 0.
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) p[i] = 0;
    text.clear();
}

// Taking the array by reference gives its full size N, so the bytes behind the terminator are
// overwritten too. A plain pointer would not compile here.
template <std::size_t N>
void wipeField(char (&field)[N]) {
    volatile char* p = field;
    for (std::size_t i = 0; i < N; ++i) p[i] = 0;
}

// Counts bytes: "123456" passes, "12345" does not.
bool sixCharacters(const std::string& text) { return text.size() == 6; }

}  // namespace

// A request that was written but never collected by OnRequestData still holds both passwords, so
// it is overwritten here.
QMBUIStockTradeChangePWView::~QMBUIStockTradeChangePWView() { wipeSending(); }

// An index of -1 means that no list entry has been chosen yet; ShowComboxView turns it into 0 when
// it opens the list.
void QMBUIStockTradeChangePWView::InitData() {
    QMBUIBaseTradeView::InitData();
    m_nMarket = kMarketStock;
    m_nPWType = kTradePW;
    m_nPWTypeIndex = -1;
}

void QMBUIStockTradeChangePWView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    viewDidLoad();
}

std::shared_ptr<QMBUINumTextField> QMBUIStockTradeChangePWView::makePasswordField(const std::string& placeholder,
                                                                                  int textType, int length) {
    // The y of 0 is provisional: viewDidLoad hands each field to SetDialogTableCell together with
    // the top of its row.
    auto field = New<QMBUINumTextField>(CGRectMake(kPWFieldX, 0, kPWFieldWidth, kPWFieldHeight));
    field->textType = textType;
    field->numOfLength = length;
    field->setSecureTextEntry(true);
    field->setFont(UIFont::systemFontOfSize(20));
    field->setKeyboardType(UIKeyboardTypePhonePad);
    field->setTextAlignment(UITextAlignment::Center);
    field->setPlaceholderAlignment(static_cast<int>(UITextAlignment::Center));
    field->setPlaceholder(placeholder);
    // As the delegate, this screen gets the field's typing and return key events, which the last
    // methods of the class answer.
    field->setDelegate(this);
    return field;
}

void QMBUIStockTradeChangePWView::viewDidLoad() {
    const bool dark = g_nQMBBlackTitle == 1;
    setBackgroundColor(tradeform::backgroundColour());
    QMBUIBaseStyle::SetDialogBackgroud(this, dark ? "" : "QMBDialogBackground.png");

    tfPWType = New<QMBUIBaseTextField>(CGRectMake(kPWFieldX, 0, kPWFieldWidth, kPWFieldHeight));
    tfPWType->setFont(UIFont::boldSystemFontOfSize(17));
    tfPWType->setPlaceholderColor(kPWTypePlaceholderColour);
    tfPWType->setPlaceholder("选择修改密码类型");
    btnSelectPWType = UIButton::buttonWithType(UIButtonTypeCustom);
    // CheckInputPW sets no length rule for the old password but wants exactly six for the new one
    // and its repetition, hence the different lengths.
    tfOldPW = makePasswordField("旧的密码", 1, 32);
    tfNewPW = makePasswordField("新的密码", 2, 6);
    tfAgain = makePasswordField("确认密码", 2, 6);

    LoadBtn();
    LoadInterface();
    // Fills the list and selects its first entry, which also sets the placeholders, so the fields
    // must exist by now.
    if (m_nPWType >= 0) OnSetPicker(true);
    // With the switch off, or no configuration loaded, the list button is hidden and a transparent
    // button over the kind field takes the tap instead. Both open the same list, which OnSetPicker
    // then fills with the trade password alone.
    const bool listOn = g_pSystermConfig && g_pSystermConfig->m_nWTPWModifyList != 0;
    if (!listOn) {
        btnSelectPWType->setHidden(true);
        btnSelectPWType->setEnabled(false);
        btnPWTypeCover = UIButton::buttonWithType(UIButtonTypeCustom);
        btnPWTypeCover->setBackgroundColor(UIColor::clearColor());
        btnPWTypeCover->addTarget(this, &QMBUIStockTradeChangePWView::showSelectPWType, UIControlEventTouchUpInside);
    }
    ChangeTitle();

    // The section and its four rows.
    int top = 0;
    QMBUIBaseStyle::initQMBUIBaseCellSection(this, "修改密码", &top);
    const std::shared_ptr<UIView> rows[] = {tfPWType, tfOldPW, tfNewPW, tfAgain};
    for (std::size_t i = 0; i < 4; ++i) {
        // Each call returns the top for the next row, so the rows must be placed in order; the
        // final value also positions the button.
        top = QMBUIBaseStyle::SetDialogTableCell(this, top, RowMode(i), nullptr, rows[i].get());
        addSubview(rows[i]);
    }
    // Read only after the loop, since the buttons and the picture are laid over the kind field at
    // its place in the row.
    const CGRect kind = tfPWType->frame();
    const auto listPicture = UIImage::imageNamed("QMBBaseTextFieldCmbBG.png");
    if (KindButtonCoversField()) {
        // The field itself is disabled and would swallow the tap: the
        // button lies over all of it, the picture under the button.
        if (listPicture) {
            m_pKindPicture = UIImageView::imageViewWithImage(listPicture);
            const CGSize size = listPicture->size();
            m_pKindPicture->setFrame(CGRectMake(kind.origin.x, kind.origin.y, size.width, size.height));
            addSubview(m_pKindPicture);
        }
        btnSelectPWType->setFrame(kind);
    } else {
        if (listPicture) btnSelectPWType->setBackgroundImage(listPicture, UIControlStateNormal);
        btnSelectPWType->setFrame(CGRectMake(CGRectGetMaxX(kind) - kPWListButtonWidth, kind.origin.y,
                                             kPWListButtonWidth, kind.size.height));
    }
    addSubview(btnSelectPWType);
    if (btnPWTypeCover) {
        btnPWTypeCover->setFrame(kind);
        addSubview(btnPWTypeCover);
    }

    // Screens with a toolbar confirm from there, so btnOk is never made for them and stays null.
    if (HasToolBarOk()) {
        CreateToolBar();
        return;
    }
    btnOk = UIButton::buttonWithType(UIButtonTypeCustom);
    const auto normal = UIImage::imageNamed("按钮背景_确定.png");
    // Without the picture the button gets a fixed size and is centred in a width of 320: (320 -
    // 120) / 2 = 100 from the left.
    const CGSize size = normal ? normal->size() : CGSizeMake(120, 40);
    btnOk->setFrame(CGRectMake((320 - size.width) / 2, top + 20, size.width, size.height));
    btnOk->setTitle("确定", UIControlStateNormal);
    btnOk->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    if (normal) btnOk->setBackgroundImage(normal, UIControlStateNormal);
    if (auto pressed = UIImage::imageNamed("按钮背景_确定_按下.png"))
        btnOk->setBackgroundImage(pressed, UIControlStateHighlighted);
    btnOk->addTarget(this, &QMBUIStockTradeChangePWView::OnChangePW, UIControlEventTouchUpInside);
    addSubview(btnOk);
}

int QMBUIStockTradeChangePWView::RowMode(std::size_t nRow) const {
    constexpr int modes[] = {kPWFirstRow, kPWMiddleRow, kPWMiddleRow, kPWLastRow};
    // The index is capped at 3, so a row past the fourth gets the last row's mode instead of
    // reading beyond the array.
    return modes[std::min<std::size_t>(nRow, 3)];
}

void QMBUIStockTradeChangePWView::LoadBtn() {
    btnSelectPWType->addTarget(this, &QMBUIStockTradeChangePWView::showSelectPWType, UIControlEventTouchUpInside);
}

// The kind is picked from the list and shown as this field's placeholder, never typed, so the
// field is disabled.
void QMBUIStockTradeChangePWView::LoadInterface() { tfPWType->setEnabled(false); }

// Narrows the screen to the communication password when given that page id; other ids change
// nothing here. Call it after viewDidLoad, whose OnSetPicker would otherwise put the trade
// password back. The list is cut to one entry, and both buttons that open it are hidden and
// disabled.
void QMBUIStockTradeChangePWView::setPageType(std::int32_t nPageType) {
    QMBUIBaseTradeView::setPageType(nPageType);
    if (nPageType != static_cast<std::int32_t>(tradepage::kCommPassword)) return;
    pickerDataPWType = {kPWKindNames[kComPW]};
    ayDataPWType = {kComPW};
    m_nPWType = kComPW;
    m_nPWTypeIndex = 0;
    if (tfPWType) tfPWType->setPlaceholder(kPWKindNames[kComPW]);
    for (UIButton* b : {btnSelectPWType.get(), btnPWTypeCover.get()})
        if (b) {
            b->setHidden(true);
            b->setEnabled(false);
        }
    ChangeTitle();
}

// Fills two parallel lists: entry i of the names belongs to entry i of the kinds, so both must
// grow together. With the switch on they hold trade and fund, and picking entry 1 gives kFundPW.
// Calling OnComboxSel for entry 0 makes the first one current, just as if the user had picked it.
void QMBUIStockTradeChangePWView::OnSetPicker(bool) {
    pickerDataPWType = {kPWKindNames[kTradePW]};
    ayDataPWType = {kTradePW};
    if (g_pSystermConfig && g_pSystermConfig->m_nWTPWModifyList != 0) {
        pickerDataPWType.push_back(kPWKindNames[kFundPW]);
        ayDataPWType.push_back(kFundPW);
    }
    OnComboxSel(kPWTypeList, 0, pickerDataPWType.front());
}

void QMBUIStockTradeChangePWView::showSelectPWType() { ShowComboxView(kPWTypeList, "修改密码类型"); }

void QMBUIStockTradeChangePWView::ShowComboxView(std::uint32_t nListID, const std::string& nsTitle) {
    if (pickerDataPWType.empty()) return;
    // Takes the focus from the password fields, so that the keyboard is not left open with the
    // list.
    for (UITextField* f : {static_cast<UITextField*>(tfOldPW.get()), static_cast<UITextField*>(tfNewPW.get()),
                           static_cast<UITextField*>(tfAgain.get())})
        f->resignFirstResponder();
    m_pPicker = New<VQUIDropPickerView>(VQUIBaseDroplistView::getDefaultRect());
    m_pPicker->setDelegate(static_cast<VQDroplistSelect*>(this));
    m_pPicker->setTitle(&nsTitle);
    // The index is still -1 when nothing has been chosen; the list then opens on entry 0.
    m_pPicker->SetCombox(nListID, pickerDataPWType, std::max(0, m_nPWTypeIndex));
    m_pPicker->showInView(this, 0, CGRectZero, 1);
}

void QMBUIStockTradeChangePWView::OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) {
    // Ignores other lists and positions outside the kinds: with two entries, 0 and 1 are accepted,
    // 2 and -1 are not.
    if (nListID != kPWTypeList || nSel < 0 || static_cast<std::size_t>(nSel) >= ayDataPWType.size()) return;
    m_nPWType = ayDataPWType[static_cast<std::size_t>(nSel)];
    m_nPWTypeIndex = nSel;
    if (tfPWType) tfPWType->setPlaceholder(nsText);
    ChangeTitle();
}

void QMBUIStockTradeChangePWView::ChangeTitle() {
    // The kind indexes kPWKindWords, so values outside 0 to kServicePW must stop here. Checking
    // tfOldPW is enough for all three fields, as viewDidLoad creates them together before the
    // first call.
    if (!tfOldPW || m_nPWType < 0 || m_nPWType > kServicePW) return;
    const std::string word = kPWKindWords[m_nPWType];
    tfOldPW->setPlaceholder("旧的" + word + "密码");
    tfNewPW->setPlaceholder("新的" + word + "密码");
    tfAgain->setPlaceholder("确认" + word + "密码");
}

// Reports only the first problem found, in the order of the fields. The comparison comes last, so
// it is reached only when both new entries are six bytes long: "123456" and "12345" give the
// length message, not the one about a difference.
bool QMBUIStockTradeChangePWView::CheckInputPW() {
    const std::string oldPW = tfOldPW->text();
    const std::string newPW = tfNewPW->text();
    const std::string again = tfAgain->text();
    const char* problem = nullptr;
    if (oldPW.empty())
        problem = kNoOldPW;
    else if (newPW.empty())
        problem = kNoNewPW;
    else if (!sixCharacters(newPW))
        problem = kNewPWLength;
    else if (again.empty())
        problem = kNoAgainPW;
    else if (!sixCharacters(again))
        problem = kAgainPWLength;
    else if (again != newPW)
        problem = kAgainPWDiffers;
    if (!problem) return true;
    OrvMsgBox(problem);
    return false;
}

// Adds the market's family to the kind's number: the trade password is 0x102 for kMarketStock, the
// fund password 0x201 for kMarketOther. Any other market adds nothing, so trade is then 2. The
// communication and service passwords ignore the market, and an unknown kind gives 0.
std::int32_t QMBUIStockTradeChangePWView::ChangeFlags(std::int32_t nPWType, std::uint16_t nMarket) {
    std::int32_t family = 0;
    if (nMarket == kMarketStock)
        family = 0x100;
    else if (nMarket == kMarketOther)
        family = 0x200;
    switch (nPWType) {
    case kComPW: return 0xFF00;
    case kTradePW: return family + 2;
    case kFundPW: return family + 1;
    case kServicePW: return 4;
    default: return 0;
    }
}

void QMBUIStockTradeChangePWView::OnChangePW() {
    // The communication password can be changed without passing the trade check; the other kinds
    // stop here if it fails.
    if (m_nPWType != kComPW && !IsCanTrade(true, nullptr)) return;
    if (!CheckInputPW()) return;
    ChangePWData d{};
    d.m_nKey = GetRequesterKey();
    SetRecordField(d.m_oldPassword, tfOldPW->text());
    SetRecordField(d.m_newPassword, tfNewPW->text());
    d.m_nFlags = FlagsOfKind(m_nPWType);
    // An earlier request may still be waiting in the buffer with its passwords, so it is
    // overwritten before the new one is written.
    wipeSending();
    const std::int32_t written = QMBExchangeDealRequest::GetChangePWData(&d, &m_strSending);
    // The record's copies are overwritten as soon as the request has been built, before the return
    // below, so a failed build leaves none behind.
    wipeField(d.m_oldPassword);
    wipeField(d.m_newPassword);
    if (written <= 0 || m_strSending.IsEmpty()) {
        wipeSending();
        return;
    }
    // Notes the login this request belongs to, for OnRequestData to compare when it sends. 0 means
    // that no login has to hold, as for the communication password.
    m_nSendingLogin = m_nPWType == kComPW ? 0 : tradepage::ScreenGateLogin(pageType());
    OnSendDataState();
}

void QMBUIStockTradeChangePWView::wipeSending() {
    // The bytes are overwritten before Empty(), because the loop needs the size that emptying
    // takes away.
    if (m_strSending.IsValid() && m_strSending.size() > 0) {
        volatile char* p = m_strSending.data();
        for (std::size_t i = 0; i < static_cast<std::size_t>(m_strSending.size()); ++i) p[i] = 0;
    }
    m_strSending.Empty();
}

std::uint32_t QMBUIStockTradeChangePWView::OnRequestData(MsgParam, CommNotifyInfo*) {
    // A change written under a login that has ended since goes nowhere:
    // its token is gone, and the user is asked to log in afresh.
    const bool loginHolds = m_nSendingLogin == 0 || QMBServerListDeal::IsTradeLogin(m_nSendingLogin);
    QMBCExchangeComm* comm = ExchangeComm();
    // The request goes out only if there is a connection, a send is pending, the buffer is filled
    // and the login holds. If the login has ended, nothing is sent and no reply will come, so
    // OnRecvDataState is called here instead.
    if (comm && m_cBeSending && !m_strSending.IsEmpty() && loginHolds)
        comm->SendData(m_strSending.data(), m_strSending.size());
    else if (m_cBeSending && !loginHolds)
        OnRecvDataState();
    // Runs after every outcome, so a request gets one attempt and the passwords do not stay in the
    // buffer.
    wipeSending();
    m_cBeSending = 0;
    return 0;
}

std::uint32_t QMBUIStockTradeChangePWView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = AcceptReply(wParam);
    // 0 reports a reply that was not accepted and leaves the fields as they are; 1 at the end
    // reports one that was handled.
    if (!reply) return 0;
    // The logout below may take the screen off its page.
    const std::shared_ptr<UIView> keep = shared_from_this();
    const std::string message = ReplyShownText(*reply, "ErrorMessage");
    if (!message.empty()) OrvMsgBox(message.c_str());
    // Any accepted reply empties all three fields, whatever its message says.
    WipeFieldTexts({tfOldPW.get(), tfNewPW.get(), tfAgain.get()});
    if (m_nPWType == kTradePW) EndLoginAfterChange(!message.empty());
    return 1;
}

// The order matters: the queued request is dropped first, then the session is reset, then the
// logout is announced and only after it the new login is asked for. If the server's message has
// been shown, the logout is told to stay quiet.
void QMBUIStockTradeChangePWView::EndLoginAfterChange(bool messageShown) {
    // A second change queued before this reply came belongs to the login
    // that ends here.
    wipeSending();
    m_cBeSending = 0;
    m_nSendingLogin = 0;
    g_LoginSession.Reset(QMBLoginSession::ResetScope::StockLoginEnded);
    // One message before the login: the server's, else the logout's own.
    QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGOUT, MsgParam(0), MsgParam(messageShown ? kMsgQuiet : 0));
    QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGIN, MsgParam(0), MsgParam(0));
}

void QMBUIStockTradeChangePWView::WipeFieldTexts(std::initializer_list<QMBUINumTextField*> fields) {
    for (QMBUINumTextField* f : fields) {
        if (!f) continue;
        // text() is copied into a local string, so that copy needs its own wipe besides the
        // field's preString.
        std::string text = f->text();
        wipeText(text);
        wipeText(f->preString);
        // Not setText, which would keep the password as the field's previous text.
        f->clearShowData();
    }
}

// Needs the three fields to exist, so it may run only after viewDidLoad. The cover button follows
// the lock only while the list switch is off.
void QMBUIStockTradeChangePWView::LockInterface(bool bLock) {
    for (QMBUINumTextField* f : {tfOldPW.get(), tfNewPW.get(), tfAgain.get()}) f->setEnabled(!bLock);
    const bool listOn = g_pSystermConfig && g_pSystermConfig->m_nWTPWModifyList != 0;
    if (!listOn && btnPWTypeCover) btnPWTypeCover->setEnabled(!bLock);
}

void QMBUIStockTradeChangePWView::CreateToolBar() {
    // A second call keeps the bar that is already there.
    if (m_pToolBar) return;
    constexpr double kBarHeight = 44, kMaxWidth = 320;
    const CGRect b = bounds();
    // The bar sits at the bottom edge and is at most 320 wide: bounds of 400 by 300 give a bar at
    // y = 256 with width 320.
    m_pToolBar = New<UIToolbar>(
        CGRectMake(0, b.size.height - kBarHeight, std::min(b.size.width, kMaxWidth), kBarHeight));
    m_pToolBar->setBarStyle(UIBarStyleBlack);
    m_pToolBar->setItems({QMBBarButtonItem::initWithTitle("确定", 2, this, [this] { OnChangePW(); })});
    addSubview(m_pToolBar);
}

// Only gives up the focus; the return key does not submit the change, which takes the button or
// the toolbar.
void QMBUIStockTradeChangePWView::DealInputData(UITextField* field, int) {
    if (field) field->resignFirstResponder();
}

bool QMBUIStockTradeChangePWView::textFieldShouldReturn(UITextField* textField) {
    DealInputData(textField, 1);
    return true;
}

bool QMBUIStockTradeChangePWView::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                                const std::string& replacement) {
    return tradeform::acceptTyped(textField, range, replacement);
}

void RegisterPasswordChangeScreens() {
    QMBUIBaseJYClientList::RegisterTradeScreen(QMBUIStockTradeChangePWView::kPageType, [](CGRect frame) {
        return New<QMBUIStockTradeChangePWView>(frame);
    });
    QMBUIBaseJYClientList::RegisterTradeScreen(tradepage::kCommPassword, [](CGRect frame) {
        // Takes only the position from the given frame; this page has its own fixed size.
        auto screen = New<QMBUIStockTradeChangePWView>(
            CGRectMake(frame.origin.x, frame.origin.y, QMBUIStockTradeChangePWView::kComWidth,
                       QMBUIStockTradeChangePWView::kComHeight));
        // Must follow New, which has built the controls by then with the trade password selected;
        // this call replaces that choice.
        screen->setPageType(tradepage::kCommPassword);
        return screen;
    });
}
