/*
 * Runs the bank-transfer forms and the query of the day's transfers over one shared model,
 * g_pBDTranseInfo. The page kind decides a form's rows, title and password, so InitData has to set
 * it before initWithFrame builds the views. Pickers put a chosen entry into the model and its
 * field; doOk reads the fields into the model again, lets it write the request and hands that to
 * the confirmed-request service, or sends a balance query as the screen's pending text. Replies
 * arrive in OnCommNotify, which tells the available amounts from the results of transfers. The
 * history query writes its text from the same model, so it changes the bank, currency and
 * passwords held there.
 */
#include "transfer/QMBUIStockBankCardTrans.h"

#include "comm/CommGlobals.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBTextConvert.h"
#include "platform/graphics/UIFont.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseStyle.h"
#include "shell/ShellGlobals.h"
#include "shell/VQUIDropPickerView.h"
#include "trade/FormSupport.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradeDates.h"
#include "trade/TradePages.h"
#include "transfer/QMBCardBankTransform.h"
#include "transfer/QMBUIStockRZRQBankCardTrans.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

using platform::MsgParam;
using platform::NSRange;
using platform::NSTimeInterval;
using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIFont;
using platform::UILabel;
using platform::UITextField;
using platform::UIView;

namespace {

constexpr double kBankCardLabelWidth = 80, kBankCardLabelHeight = 21;
constexpr double kBankCardNumWidth = 159, kBankCardTextWidth = 170, kBankCardFieldHeight = 30;
// Row modes for SetDialogTableCell; OnAddSubViews picks one by the position of the row in the
// form.
constexpr int kBankCardFirstRow = 16, kBankCardMiddleRow = 17, kBankCardLastRow = 18;
// The form's title and rows lie within this width; the pane starts beyond it.
constexpr double kBankCardFormWidth = 320;
// Stands in g_nPageType while a custom maker builds the right pane, and is then set on the pane as
// its page type.
constexpr std::int32_t kBankCardPanePage = 4301;
// Goes out as both MaxCount and Volume of a history request.
constexpr std::int32_t kBankCardHistoryRows = 10;
// Six rows of the fund account's securities to bank start this much higher.
constexpr int kBankCardRaise = 15;

// The static sits inside the function, so it exists from the first call and a maker can be set at
// any point of start-up. An empty maker makes setFrame fall back to the fund collection list.
QMBUIStockBankCardTrans::RightPaneMaker& bankCardPaneMaker() {
    static QMBUIStockBankCardTrans::RightPaneMaker maker;
    return maker;
}

// Zeroes the bytes before the buffer lets them go: the text held passwords.
void bankCardWipe(QMBCHqDataBuffer& text) {
    if (text.data() != nullptr && text.size() > 0) std::fill_n(text.data(), text.size(), '\0');
    text.Empty();
}

// The margin kinds have titles here although RowsOfKind below lists no rows for them; a kind
// without an entry gets an empty title.
const char* bankCardTitle(std::uint32_t kind) {
    switch (kind) {
    case tradepage::kBankToDealer:
    case tradepage::kFundAccountBankToDealer:
    case tradepage::kMarginBankToDealer: return "银行转证券";
    case tradepage::kDealerToBank:
    case tradepage::kFundAccountDealerToBank:
    case tradepage::kMarginDealerToBank: return "证券转银行";
    case tradepage::kBankBalance:
    case tradepage::kFundAccountBankBalance:
    case tradepage::kMarginBankBalance: return "查询余额";
    case tradepage::kFundInnerTransfer: return "资金内转";
    default: return "";
    }
}

// A null field reads as empty text. doOk relies on this, since it reads both password fields
// although a kind has at most one of them.
std::string bankCardFieldText(const QMBUIBaseTextField* field) { return field ? field->text() : std::string(); }

// The model's entries a picker offers.
struct BankCardEntries {
    // GetBankName also exists without an argument; the parameter list in these member types
    // selects the form that takes an index.
    std::int32_t (QMBCardBankTransform::*count)() const;
    const QMBCHqDataBuffer* (QMBCardBankTransform::*entry)(std::int32_t) const;
};

// Both account pickers offer the same account list. Other ids give nothing: LoadListData then
// stops, and ModelBuffer goes straight to converting the text.
std::optional<BankCardEntries> bankCardEntries(std::uint32_t nID) {
    switch (nID) {
    case QMBUIStockBankCardTrans::kBankPicker:
        return BankCardEntries{&QMBCardBankTransform::GetBankCount, &QMBCardBankTransform::GetBankName};
    case QMBUIStockBankCardTrans::kMoneyPicker:
        return BankCardEntries{&QMBCardBankTransform::GetMoneyTypeCount, &QMBCardBankTransform::GetMoneyType};
    case QMBUIStockBankCardTrans::kInAccountPicker:
    case QMBUIStockBankCardTrans::kOutAccountPicker:
        return BankCardEntries{&QMBCardBankTransform::GetAccountCount, &QMBCardBankTransform::GetAccount};
    default: return std::nullopt;
    }
}

// Empties a password field without setText, which would keep the password
// as the field's previous text.
void bankCardClearPassword(QMBUINumTextField* field) {
    if (!field) return;
    std::fill(field->preString.begin(), field->preString.end(), '\0');
    field->clearShowData();
}

}  // namespace

// ---- Making ----

void QMBUIStockBankCardTrans::SetRightPaneMaker(RightPaneMaker maker) { bankCardPaneMaker() = std::move(maker); }

// The timer's block and the picker's delegate both hold a bare pointer to this form, so both are
// cut off before it goes.
QMBUIStockBankCardTrans::~QMBUIStockBankCardTrans() {
    m_queryTimer.invalidate();
    if (m_picker) m_picker->setDelegate(nullptr);
    if (m_pRightView) m_pRightView->removeFromSuperview();
}

// The kind comes from the global page type, which must already name this page when the form is
// made. Subclasses for one fixed kind call this first and then set their own.
void QMBUIStockBankCardTrans::InitData() {
    QMBUIBaseTradeView::InitData();
    m_nTransferType = static_cast<std::uint32_t>(g_nPageType);
    m_ayBank.clear();
    m_ayMoney.clear();
    m_ayAccount.clear();
}

void QMBUIStockBankCardTrans::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    setBackgroundColor(tradeform::backgroundColour());
    // These are the two kinds whose rows include the available amount, so only they ask for it on
    // opening. A new kind with Row::Available needs adding here too.
    if (m_nTransferType == tradepage::kFundInnerTransfer || m_nTransferType == tradepage::kFundAccountDealerToBank)
        m_queryTimer.start(kQueryDelay, false, [this] { doQueryBalance(); });
    // The views and the toolbar come before setFrame, which makes the right pane only once the
    // toolbar exists.
    viewDidLoad();
    setFrame(frame);
}

// The order of the list is the order on the screen, top to bottom. The longest list, six rows for
// kFundAccountDealerToBank, is the one OnAddSubViews raises to fit. An empty list means that no
// title or rows are laid out.
std::vector<QMBUIStockBankCardTrans::Row> QMBUIStockBankCardTrans::RowsOfKind(std::uint32_t nKind) const {
    switch (nKind) {
    case tradepage::kBankToDealer: return {Row::Money, Row::Bank, Row::Amount, Row::BankPW};
    case tradepage::kDealerToBank: return {Row::Money, Row::Bank, Row::Amount, Row::FundPW};
    case tradepage::kBankBalance: return {Row::Bank, Row::BankPW};
    case tradepage::kFundInnerTransfer:
        return {Row::Money, Row::OutAccount, Row::InAccount, Row::Available, Row::Amount};
    case tradepage::kFundAccountBankToDealer:
        return {Row::Money, Row::Bank, Row::FundAccount, Row::Amount, Row::BankPW};
    case tradepage::kFundAccountDealerToBank:
        return {Row::Money, Row::Bank, Row::FundAccount, Row::Available, Row::Amount, Row::FundPW};
    case tradepage::kFundAccountBankBalance: return {Row::Money, Row::Bank, Row::FundAccount, Row::BankPW};
    default: return {};
    }
}

// A borrowed pointer that can be null, so callers test it first. What one form chooses is seen by
// the other forms and by the history query.
QMBCardBankTransform* QMBUIStockBankCardTrans::Model() const { return g_pBDTranseInfo.get(); }

// The frame gives only a size; SetDialogTableCell puts the field in its place later. The form
// passes itself along so that typing and the return key come back to it.
std::shared_ptr<QMBUINumTextField> QMBUIStockBankCardTrans::MakeNumField(const char* placeholder, int length,
                                                                         int textType, bool secure) {
    auto field = tradeform::numberField(CGRectMake(0, 0, kBankCardNumWidth, kBankCardFieldHeight), length, textType, this);
    field->setPlaceholder(placeholder);
    field->setSecureTextEntry(secure);
    return field;
}

std::shared_ptr<QMBUIBaseTextField> QMBUIStockBankCardTrans::MakeTextField(const char* placeholder) {
    return tradeform::pickedField(CGRectMake(0, 0, kBankCardTextWidth, kBankCardFieldHeight), placeholder, this);
}

std::shared_ptr<UILabel> QMBUIStockBankCardTrans::MakeLabel(const char* text) {
    return tradeform::rowLabel(CGRectMake(0, 0, kBankCardLabelWidth, kBankCardLabelHeight), text);
}

// For actions without an argument. The two account buttons are made in buildRows instead, because
// doSelectAccount needs the sender to know which of them was tapped.
std::shared_ptr<UIButton> QMBUIStockBankCardTrans::MakePickerButton(void (QMBUIStockBankCardTrans::*action)()) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(0, 0, 175, 25));
    button->setBackgroundColor(UIColor::clearColor());
    button->addTarget(this, action, UIControlEventTouchUpInside);
    return button;
}

// Makes views only for the rows of this kind; the members of other rows stay null, and code that
// uses them has to test for that.
void QMBUIStockBankCardTrans::buildRows() {
    for (Row row : RowsOfKind(m_nTransferType)) {
        switch (row) {
        case Row::Money:
            m_lblMoneyType = MakeLabel("转帐币种");
            T_KindOfMoney = MakeTextField("请选择币种");
            B_KindOfMoney = MakePickerButton(&QMBUIStockBankCardTrans::doSelectMoney);
            break;
        case Row::Bank:
            m_lblBank = MakeLabel("转帐银行");
            T_Bank = MakeTextField("请选择银行");
            B_Bank = MakePickerButton(&QMBUIStockBankCardTrans::doSelectBank);
            break;
        case Row::FundAccount:
            fechAccountLabel = MakeLabel("资金账号");
            m_FechAccount = MakeNumField("资金账号", 20, 4, false);
            // The user cannot type here: the text follows from the chosen bank and currency, first
            // through SetDefaultAccount and later through OnComboxSel.
            m_FechAccount->setEnabled(false);
            SetDefaultAccount(m_FechAccount.get());
            break;
        case Row::Available:
            AvailableVolumeLabel = MakeLabel("可取金额");
            m_textAvailableVolume = MakeNumField("可取金额", 20, 4, false);
            // Filled only by updateAvailableVolume from the amounts the server sent.
            m_textAvailableVolume->setEnabled(false);
            break;
        case Row::OutAccount:
            outAccountTextLabel = MakeLabel("转出账号");
            outAccountTextField = MakeTextField("转出账号");
            outAccountButton = UIButton::buttonWithType(UIButtonTypeCustom);
            outAccountButton->setFrame(CGRectMake(0, 0, 175, 25));
            outAccountButton->addTarget(this, &QMBUIStockBankCardTrans::doSelectAccount, UIControlEventTouchUpInside);
            break;
        case Row::InAccount:
            InAccountTextLabel = MakeLabel("转入账号");
            InAccountTextField = MakeTextField("转入账号");
            inAccountButton = UIButton::buttonWithType(UIButtonTypeCustom);
            inAccountButton->setFrame(CGRectMake(0, 0, 175, 25));
            inAccountButton->addTarget(this, &QMBUIStockBankCardTrans::doSelectAccount, UIControlEventTouchUpInside);
            break;
        case Row::Amount:
            m_lblMoneyVolume = MakeLabel("转帐金额");
            SeliverMoney = MakeNumField("转帐金额", 20, 4, false);
            break;
        case Row::BankPW:
            m_lblBankpwd = MakeLabel("银行密码");
            m_Bankpwd = MakeNumField("银行密码", 6, 2, true);
            break;
        case Row::FundPW:
            m_lblFechpwd = MakeLabel("资金密码");
            m_Fechpwd = MakeNumField("资金密码", 6, 2, true);
            break;
        // RowsOfKind in this class never lists this row; it is there for a subclass, which makes
        // it in MakeExtraRow and returns its views from ExtraRowViews.
        case Row::MaxMoney: MakeExtraRow(row); break;
        }
    }
}

// The order matters. buildRows makes the fields that OnAddSubViews places and LoadListData fills,
// and it may set the default bank and currency in the model. Loading the banks then selects the
// first one, which looks up the fund account with the currency the model holds. The toolbar comes
// last because setFrame takes its presence as the sign that the form is built.
void QMBUIStockBankCardTrans::viewDidLoad() {
    buildRows();
    OnAddSubViews();
    LoadListData(kBankPicker);
    LoadListData(kMoneyPicker);
    CreateToolbar();
}

// The pointers are borrowed from the members and are null for a row this kind does not have.
std::pair<UILabel*, UIView*> QMBUIStockBankCardTrans::rowViews(Row row) const {
    switch (row) {
    case Row::Money: return {m_lblMoneyType.get(), T_KindOfMoney.get()};
    case Row::Bank: return {m_lblBank.get(), T_Bank.get()};
    case Row::FundAccount: return {fechAccountLabel.get(), m_FechAccount.get()};
    case Row::Available: return {AvailableVolumeLabel.get(), m_textAvailableVolume.get()};
    case Row::OutAccount: return {outAccountTextLabel.get(), outAccountTextField.get()};
    case Row::InAccount: return {InAccountTextLabel.get(), InAccountTextField.get()};
    case Row::Amount: return {m_lblMoneyVolume.get(), SeliverMoney.get()};
    case Row::BankPW: return {m_lblBankpwd.get(), m_Bankpwd.get()};
    case Row::FundPW: return {m_lblFechpwd.get(), m_Fechpwd.get()};
    case Row::MaxMoney: return ExtraRowViews(row);
    }
    return {nullptr, nullptr};
}

void QMBUIStockBankCardTrans::OnAddSubViews() {
    const std::vector<Row> rows = RowsOfKind(m_nTransferType);
    if (rows.empty()) return;
    int top = 0;
    const auto section = QMBUIBaseStyle::initQMBUIBaseCellSection(this, bankCardTitle(m_nTransferType), &top);
    if (m_nTransferType == tradepage::kFundAccountDealerToBank) {
        // Every row starts from this running offset, so taking 15 off once moves the whole column
        // up by 15.
        top -= kBankCardRaise;
        // The title keeps to the height the raised rows leave it, above the first panel.
        section->setFrame(CGRectMake(0, 0, section->frame().size.width, top));
        for (const auto& title : section->subviews())
            title->setFrame(CGRectMake(title->frame().origin.x, 0, title->frame().size.width, top));
    }
    // A view without height makes this negative, and the last panel is then left untrimmed.
    const double toolbarTop = bounds().size.height - tradeform::kToolbarHeight;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto [label, field] = rowViews(rows[i]);
        // The two rows of kBankBalance get first and last, with no middle row. The first test
        // wins, so a single row would count as first.
        const int mode = i == 0 ? kBankCardFirstRow : i + 1 == rows.size() ? kBankCardLastRow : kBankCardMiddleRow;
        top = QMBUIBaseStyle::SetDialogTableCell(this, top, mode, label, field);
        // Six rows reach below the toolbar's top: the last panel, whose foot
        // is only margin, ends at it. A row's panel is laid behind the rest.
        if (i + 1 == rows.size() && top > toolbarTop && toolbarTop > 0) {
            // The panel of the row just laid is the rearmost subview, hence the front of the list.
            // Adding anything behind it before this point would trim the wrong view.
            UIView* panel = subviews().front().get();
            const CGRect r = panel->frame();
            panel->setFrame(CGRectMake(r.origin.x, r.origin.y, r.size.width, toolbarTop - r.origin.y));
        }
        // A view that already has a parent stays where it is. shared_from_this works because the
        // members own these views through shared pointers.
        if (label && !label->superview()) addSubview(label->shared_from_this());
        if (field && !field->superview()) addSubview(field->shared_from_this());
    }
    // A picker button lies over its field.
    const std::pair<UIButton*, UIView*> covers[] = {{B_KindOfMoney.get(), T_KindOfMoney.get()},
                                                    {B_Bank.get(), T_Bank.get()},
                                                    {outAccountButton.get(), outAccountTextField.get()},
                                                    {inAccountButton.get(), InAccountTextField.get()}};
    // Runs after all fields are placed and added, so each button can take its field's final frame
    // and lies above it to catch the tap. Kinds without the row have null pointers here and are
    // skipped.
    for (const auto& [button, field] : covers) {
        if (!button || !field) continue;
        button->setFrame(field->frame());
        if (!button->superview()) addSubview(button->shared_from_this());
    }
}

void QMBUIStockBankCardTrans::CreateToolbar() {
    tradeform::placeToolbar(this, m_pToolBar, ToolbarMaxWidth(), [this] {
        return std::vector<std::shared_ptr<platform::UIBarButtonItem>>{
            QMBBarButtonItem::initWithTitle("确定", kOkItemTag, this, [this] { doOk(); })};
    });
}

void QMBUIStockBankCardTrans::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    // The toolbar is laid out again for the new size; the rows keep the places viewDidLoad gave
    // them.
    if (m_pToolBar) CreateToolbar();
    if (!HasRightPane()) return;
    // The pane takes what is left beside the form: a width of 1024 leaves 704, while a width of
    // 300 would leave -20 and is held at 0.
    const CGRect pane =
        CGRectMake(kBankCardFormWidth, 0, std::max(0.0, frame.size.width - kBankCardFormWidth), frame.size.height);
    if (!m_bPaneMade && m_pToolBar) {
        // Set before the pane is made, so a setFrame that arrives during the making cannot start a
        // second one. A maker that returns nothing is not asked again either.
        m_bPaneMade = true;
        if (bankCardPaneMaker()) {
            // Screens read their kind from this global when they are made, as InitData does here,
            // so it must name the pane's page during the call.
            g_nPageType = kBankCardPanePage;
            m_pRightView = bankCardPaneMaker()(pane);
        } else {
            // The fund collection list, as the workspace makes it for its own page.
            m_pRightView = QMBUIBaseJYClientList::GetBaseSearchView(tradepage::kFundCollect, pane);
        }
        // The global names this form's own page again, whichever branch made the pane; later
        // readers would otherwise take the pane's page for the current one.
        g_nPageType = static_cast<std::int32_t>(m_nTransferType);
        if (m_pRightView) {
            m_pRightView->setPageType(kBankCardPanePage);
            addSubview(m_pRightView);
            // The pane may be made after the form has appeared, so it is told here and does not
            // wait for the form's next appearance.
            m_pRightView->viewDidAppear(true);
        }
    }
    if (m_pRightView) m_pRightView->setFrame(pane);
}

void QMBUIStockBankCardTrans::viewDidAppear(bool animated) {
    QMBUIBaseTradeView::viewDidAppear(animated);
    // A pane that setFrame made before the form appeared is told a second time here.
    if (m_pRightView) m_pRightView->viewDidAppear(animated);
}

void QMBUIStockBankCardTrans::viewDidDisappear(bool animated) {
    QMBUIBaseTradeView::viewDidDisappear(animated);
    if (m_pRightView) m_pRightView->viewDidDisappear(animated);
}

// ---- Model texts ----

std::string QMBUIStockBankCardTrans::ModelText(const QMBCHqDataBuffer* text) {
    // Null, invalid and empty buffers all become an empty string, which LoadListData leaves out of
    // the picker lists.
    if (text == nullptr || !text->IsValid() || text->IsEmpty()) return {};
    return ChangeGBKToUTF8Lenient(text->data(), static_cast<int>(text->size()));
}

QMBCHqDataBuffer QMBUIStockBankCardTrans::ModelBuffer(std::uint32_t nID, const std::string& utf8) const {
    // A shown entry goes back as the server sent it, also one that does not decode.
    const QMBCardBankTransform* model = Model();
    // The search goes by shown text and not by index, because LoadListData drops empty entries and
    // the positions in a picker can differ from those in the model.
    if (const std::optional<BankCardEntries> entries = bankCardEntries(nID); model && entries && !utf8.empty()) {
        const std::int32_t count = (model->*entries->count)();
        for (std::int32_t i = 0; i < count; ++i) {
            const QMBCHqDataBuffer* entry = (model->*entries->entry)(i);
            // The first match wins when two entries show the same text.
            if (entry && ModelText(entry) == utf8) return *entry;
        }
    }
    QMBCHqDataBuffer gbk;
    // Text that is no entry of the model is converted. A failed conversion gives an empty buffer,
    // so no half-converted text goes on.
    if (!utf8.empty() && !ChangeUTF8ToGBK(utf8.c_str(), static_cast<int>(utf8.size()), &gbk)) gbk.Empty();
    return gbk;
}

// ---- Pickers ----

void QMBUIStockBankCardTrans::SetDefaultAccount(QMBUIBaseTextField* field) {
    // Takes the first bank and the first currency and looks up the account that belongs to the
    // pair. If one of the three is missing, the model and the field stay as they are.
    QMBCardBankTransform* model = Model();
    if (!model || !field) return;
    const QMBCHqDataBuffer* bank = model->GetBankName(0);
    const QMBCHqDataBuffer* money = model->GetMoneyType(0);
    if (!bank || bank->IsEmpty() || !money || money->IsEmpty()) return;
    const QMBCHqDataBuffer* account = model->getAccountByBank(bank, money);
    if (!account || account->IsEmpty()) return;
    // The pointers came from the model, and the setters below change that model, so the values are
    // copied before the first one is called.
    const QMBCHqDataBuffer chosenBank(*bank), chosenMoney(*money), chosenAccount(*account);
    model->setFundAccount(&chosenAccount);
    model->SetBank(&chosenBank);
    model->SetMoneyType(&chosenMoney);
    field->setText(ModelText(&chosenAccount));
}

// Fills one picker list from the model and shows its first entry in the field. Without bank data
// it does nothing, and the doSelect methods try again when the user opens a picker.
void QMBUIStockBankCardTrans::LoadListData(std::uint32_t nID) {
    QMBCardBankTransform* model = Model();
    if (!model || !model->HaveBankInfo()) return;
    const std::optional<BankCardEntries> entries = bankCardEntries(nID);
    if (!entries) return;
    std::vector<std::string>* list = nullptr;
    QMBUIBaseTextField* field = nullptr;
    switch (nID) {
    case kBankPicker: list = &m_ayBank, field = T_Bank.get(); break;
    case kMoneyPicker: list = &m_ayMoney, field = T_KindOfMoney.get(); break;
    default:
        // Both account pickers share m_ayAccount; only the field of the requested id gets the
        // first account.
        list = &m_ayAccount;
        field = nID == kInAccountPicker ? InAccountTextField.get() : outAccountTextField.get();
        break;
    }
    list->clear();
    const std::int32_t count = (model->*entries->count)();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string text = ModelText((model->*entries->entry)(i));
        if (!text.empty()) list->push_back(text);
    }
    if (list->empty()) return;
    if (field) field->setText(list->front());
    // Only the bank goes through the full selection, because it decides whether a password is
    // asked and which fund account applies. A first currency or account shown here reaches the
    // model when doOk reads the field.
    if (nID == kBankPicker) OnComboxSel(kBankPicker, 0, list->front());
}

// An empty list opens nothing. The id given here comes back as nListID in OnComboxSel.
void QMBUIStockBankCardTrans::showPicker(std::uint32_t nID, const char* title, const std::vector<std::string>& rows) {
    if (rows.empty()) return;
    if (m_picker) {
        // The old picker loses its delegate before it is removed, so it cannot report a choice to
        // the form while a new one is open.
        m_picker->setDelegate(nullptr);
        m_picker->removeFromSuperview();
    }
    m_picker = New<VQUIDropPickerView>(VQUIBaseDroplistView::getDefaultRect());
    m_picker->setDelegate(static_cast<VQDroplistSelect*>(this));
    const std::string text = title;
    m_picker->setTitle(&text);
    m_picker->SetCombox(nID, rows, 0);
    m_picker->showInView(this, 3, CGRectZero, 1);
}

const char* QMBUIStockBankCardTrans::PickerTitle(std::uint32_t nID) const {
    switch (nID) {
    case kBankPicker: return "请选择银行";
    case kMoneyPicker: return "请选择币种";
    case kInAccountPicker: return "请选择转入账号";
    case kOutAccountPicker: return "请选择转出账号";
    default: return "";
    }
}

void QMBUIStockBankCardTrans::doSelectMoney() {
    // The list is still empty if the model had no bank data when the form was built; by now it may
    // have arrived.
    if (m_ayMoney.empty()) LoadListData(kMoneyPicker);
    showPicker(kMoneyPicker, PickerTitle(kMoneyPicker), m_ayMoney);
}

void QMBUIStockBankCardTrans::doSelectBank() {
    if (m_ayBank.empty()) LoadListData(kBankPicker);
    showPicker(kBankPicker, PickerTitle(kBankPicker), m_ayBank);
}

void QMBUIStockBankCardTrans::doSelectAccount(UIButton* sender) {
    const std::uint32_t id = sender == inAccountButton.get()    ? kInAccountPicker
                             : sender == outAccountButton.get() ? kOutAccountPicker
                                                                : kBankPicker;
    // A list loaded for one account picker also serves the other, whose field then stays empty
    // until the user picks an account.
    if (m_ayAccount.empty()) LoadListData(id);
    showPicker(id, PickerTitle(id), m_ayAccount);
}

// Names the password and the request of a kind: 3 is the bank password for a transfer from the
// bank, 2 the fund password for one to the bank, 5 the bank password for a balance query, and 0 no
// password. The field, the wiping in doOk and the choice of request all hang on it, so a new kind
// must be added here as well as in RowsOfKind.
int QMBUIStockBankCardTrans::PasswordDigitOfKind() const {
    switch (m_nTransferType) {
    case tradepage::kBankToDealer:
    case tradepage::kFundAccountBankToDealer: return 3;
    case tradepage::kDealerToBank:
    case tradepage::kFundAccountDealerToBank: return 2;
    case tradepage::kBankBalance:
    case tradepage::kFundAccountBankBalance: return 5;
    default: return 0;
    }
}

QMBUINumTextField* QMBUIStockBankCardTrans::PasswordFieldOfKind() const {
    switch (PasswordDigitOfKind()) {
    case 3:
    case 5: return m_Bankpwd.get();
    case 2: return m_Fechpwd.get();
    default: return nullptr;
    }
}

// Called by the picker for a user's choice and by LoadListData for the first bank. It stores the
// choice in the model, shows it, and then brings the fund account and the available amount into
// line with it.
void QMBUIStockBankCardTrans::OnComboxSel(std::uint32_t nListID, int, const std::string& nsText) {
    QMBCardBankTransform* model = Model();
    if (!model) return;
    const QMBCHqDataBuffer chosen = ModelBuffer(nListID, nsText);
    switch (nListID) {
    case kBankPicker: {
        model->SetBank(&chosen);
        if (T_Bank) T_Bank->setText(nsText);
        if (QMBUINumTextField* field = PasswordFieldOfKind()) {
            // The model answers for the bank and the kind together, and the answer governs the
            // fund password field as well as the bank password field.
            const bool ask = model->IsShowBankPW(&chosen, static_cast<std::int32_t>(m_nTransferType));
            const bool bank = field == m_Bankpwd.get();
            // A password typed for the previous bank must not be sent to the newly chosen one.
            bankCardClearPassword(field);
            field->setEnabled(ask);
            field->setPlaceholder(bank ? (ask ? "请输入银行密码" : "无需输入银行密码")
                                       : (ask ? "请输入资金密码" : "无需输入资金密码"));
        }
        break;
    }
    case kMoneyPicker:
        model->SetMoneyType(&chosen);
        if (T_KindOfMoney) T_KindOfMoney->setText(nsText);
        break;
    case kInAccountPicker:
        model->SetInFundAccount(&chosen);
        if (InAccountTextField) InAccountTextField->setText(nsText);
        break;
    case kOutAccountPicker:
        model->SetOutFundAccount(&chosen);
        if (outAccountTextField) outAccountTextField->setText(nsText);
        break;
    default: break;
    }
    // Runs after any choice, since the account depends on the bank and the currency as a pair.
    // Both are copied because the getters hand out the model's own buffers. A pair without an
    // account leaves the fund account unchanged.
    const QMBCHqDataBuffer bank(model->GetBankName()), money(model->GetMoneyTypeName());
    if (const QMBCHqDataBuffer* account = model->getAccountByBank(&bank, &money); account && !account->IsEmpty()) {
        const QMBCHqDataBuffer found(*account);
        model->setFundAccount(&found);
        if (m_FechAccount) m_FechAccount->setText(ModelText(&found));
    }
    updateAvailableVolume();
}

// ---- Available amounts ----

void QMBUIStockBankCardTrans::doQueryBalance() {
    // The request description stays in the member after sending: OnCommNotify compares the action
    // of a reply with it to recognise the available amounts.
    m_QuestInfo = GetQuestInfo{};
    m_QuestInfo.m_nKey = GetRequesterKey();
    std::strncpy(m_QuestInfo.m_action, kAvailableAction, GetQuestInfo::kActionSize - 1);
    m_QuestInfo.m_nStartPos = 0;
    m_QuestInfo.m_nMaxCount = 10;
    m_QuestInfo.m_nVolume = 10;
    m_QuestInfo.m_nKind = 0;
    m_strSending.Empty();
    // A result of zero or less means no request was written; the pending text is emptied and
    // nothing is sent.
    if (QMBExchangeDealRequest::GetQuestDate(&m_QuestInfo, &m_strSending, false) <= 0) {
        m_strSending.Empty();
        return;
    }
    OnSendDataState();
}

void QMBUIStockBankCardTrans::GetAvailableVolumeData(const QMBCJyDataParse* pParse) {
    QMBCardBankTransform* model = Model();
    if (!model || !pParse) return;
    // The old amounts go first, so a reply without the needed columns leaves none behind.
    model->ClearAvailableVolumeData();
    // Reads a column number from the reply, with -1 for one that is missing or empty. The bytes
    // are copied into a string because strtol needs a terminated text.
    const auto column = [pParse](const char* key) -> std::int32_t {
        const auto value = pParse->GetByName(key);
        if (!value || !value->IsValid() || value->IsEmpty()) return -1;
        return static_cast<std::int32_t>(std::strtol(std::string(value->data(), value->size()).c_str(), nullptr, 10));
    };
    std::int32_t amount = column("AvailableIndex");
    // The second name is tried only when the reply does not give the first.
    if (amount < 0) amount = column("UsableIndex");
    const std::int32_t account = column("fundaccountIndex");
    if (amount < 0 || account < 0) return;
    const QMBJyGrid& rows = pParse->m_ayRetGrid;
    // Row 0 is passed over; accounts are read from row 1 on.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const QMBJyGridRow& row = rows[i];
        // A row must reach the larger of the two columns: with the account in column 1 and the
        // amount in column 5 it needs at least 6 cells. The first row that is too short, or that
        // has an empty account or amount, ends the reading.
        const auto need = static_cast<std::size_t>(std::max(amount, account));
        if (row.size() <= need) break;
        const QMBCHqDataBuffer& a = row[static_cast<std::size_t>(account)];
        const QMBCHqDataBuffer& v = row[static_cast<std::size_t>(amount)];
        if (!a.IsValid() || a.IsEmpty() || !v.IsValid() || v.IsEmpty()) break;
        model->AddAvailableVolume(&a, &v);
    }
    updateAvailableVolume();
}

void QMBUIStockBankCardTrans::updateAvailableVolume() {
    QMBCardBankTransform* model = Model();
    if (!model || !m_textAvailableVolume) return;
    // An inner transfer shows what can leave the paying account, and a transfer to the bank what
    // its fund account holds. Other kinds have no amount to show.
    const QMBCHqDataBuffer* account = m_nTransferType == tradepage::kFundInnerTransfer ? &model->GetOutFundAccount()
                                      : m_nTransferType == tradepage::kFundAccountDealerToBank
                                          ? &model->GetFundAccount()
                                          : nullptr;
    if (!account) return;
    if (const QMBCHqDataBuffer* amount = model->getAvailableVolumeByAccount(account))
        m_textAvailableVolume->setText(ModelText(amount));
}

// ---- Confirmation ----

void QMBUIStockBankCardTrans::clearPasswordFields() {
    for (QMBUINumTextField* field : {m_Bankpwd.get(), m_Fechpwd.get()}) bankCardClearPassword(field);
}

void QMBUIStockBankCardTrans::doOk() {
    QMBCardBankTransform* model = Model();
    if (!model) return;
    const std::int32_t kind = static_cast<std::int32_t>(m_nTransferType);
    const int digit = PasswordDigitOfKind();
    // An inner transfer has no bank row. For the other kinds the bank is set again from the field,
    // because another screen may have changed it in the shared model since it was picked.
    if (kind != tradepage::kFundInnerTransfer) {
        const std::string bank = bankCardFieldText(T_Bank.get());
        if (bank.empty()) return;
        const QMBCHqDataBuffer chosen = ModelBuffer(kBankPicker, bank);
        model->SetBank(&chosen);
    }
    // A hook for subclasses, called when the bank is set but the currency, amount and passwords
    // are not yet.
    BeforeRequest(*model);
    // The plain balance query has no currency row and asks without one.
    const std::string money = bankCardFieldText(T_KindOfMoney.get());
    if (T_KindOfMoney && money.empty()) return;
    const QMBCHqDataBuffer chosenMoney = ModelBuffer(kMoneyPicker, money);
    model->SetMoneyType(&chosenMoney);
    model->SetTransferType(kind);

    // The value checked is the value the model writes.
    m_fMoneyVolume.clear();
    // A kind without an amount row, such as a balance query, must not carry over the amount of an
    // earlier transfer in the shared model.
    if (!SeliverMoney) {
        model->SetTransferVolume(0.0);
    } else {
        const std::string typed = bankCardFieldText(SeliverMoney.get());
        if (typed.empty()) {
            OrvMsgBox(EmptyAmountMessage());
            return;
        }
        constexpr double kLeast = 0.0001;
        // The limit is tested on the text the model gives back: a text of 0.00005 is refused and
        // one of 0.0001 passes. After a refusal the amount is set to zero, so the rejected value
        // does not stay in the model.
        if (!model->SetTransferVolume(std::string_view(typed)) ||
            std::strtod(model->GetTransferVolumeText().c_str(), nullptr) < kLeast) {
            model->SetTransferVolume(0.0);
            OrvMsgBox(kBadAmount);
            return;
        }
    }
    m_fMoneyVolume = model->GetTransferVolumeText();

    if (kind == tradepage::kFundInnerTransfer) {
        // The paying account is checked first, so with both fields empty the user is told about
        // that one.
        const std::string out = bankCardFieldText(outAccountTextField.get());
        if (out.empty()) {
            OrvMsgBox(kNoOutAccount);
            return;
        }
        const std::string in = bankCardFieldText(InAccountTextField.get());
        if (in.empty()) {
            OrvMsgBox(kNoInAccount);
            return;
        }
        const QMBCHqDataBuffer outAccount = ModelBuffer(kOutAccountPicker, out);
        const QMBCHqDataBuffer inAccount = ModelBuffer(kInAccountPicker, in);
        model->SetOutFundAccount(&outAccount);
        model->SetInFundAccount(&inAccount);
    }

    QMBCHqDataBuffer bankPW(bankCardFieldText(m_Bankpwd.get()).c_str());
    QMBCHqDataBuffer fundPW(bankCardFieldText(m_Fechpwd.get()).c_str());
    const QMBCHqDataBuffer& bankName = model->GetBankName();
    const bool ask = model->IsShowBankPW(&bankName, kind);
    // If the bank asks for no password, whatever the field still holds is wiped and an empty
    // password goes to the model.
    if (!ask && (digit == 3 || digit == 5)) bankCardWipe(bankPW);
    if (!ask && digit == 2) bankCardWipe(fundPW);
    model->SetBankPassword(&bankPW);
    model->SetDealerPassword(&fundPW);
    // The local copies have served once the model has been given the passwords, so they are wiped
    // before any request is written.
    bankCardWipe(bankPW);
    bankCardWipe(fundPW);

    if (digit == 5) {
        // The balance is a look-up: it waits as the screen's pending text.
        model->SetKey(GetRequesterKey());
        m_strSending.Empty();
        model->MakeStrQueryBalance(&m_strSending);
        // The passwords leave the model before the test for an empty text, so they are gone even
        // when no query was written. In that case the form keeps what was typed, and the user can
        // try again.
        model->SetBankPassword(nullptr);
        model->SetDealerPassword(nullptr);
        if (m_strSending.IsEmpty()) return;
        clearPasswordFields();
        OnSendDataState();
        return;
    }
    // Written now, under the key the service gives it, while the model holds
    // the passwords.
    const auto write = [model, digit, inner = kind == tradepage::kFundInnerTransfer](QMBMoneyRequest& transfer) {
        // The key must be set before the MakeStr call, which writes the request from the model's
        // state. The captured model pointer is bare, so this block must not be kept and run later.
        model->SetKey(transfer.Key());
        if (digit == 3)
            model->MakeStrBankToDealer(&transfer);
        else if (digit == 2)
            model->MakeStrDealerToBank(&transfer);
        else if (inner)
            model->MakeStrZiJinNeiZhuan(&transfer);
        // False tells the service that nothing was written. A kind with neither a password digit
        // nor an inner transfer ends here, since no branch wrote anything.
        return !transfer.IsEmpty();
    };
    const QMBConfirmedRequests::Queued queued =
        Confirmed().Queue(write, kind == tradepage::kFundInnerTransfer ? kInnerTransferTexts : kRequestTexts);
    // The request holds the passwords now; the model needs them no more.
    model->SetBankPassword(nullptr);
    // Done whatever Queue answered. The fields below are cleared only when the request went or
    // waits, so after a failure the user need not type the password again.
    model->SetDealerPassword(nullptr);
    // Passwords that went, or wait to go, are not left in the form.
    if (queued == QMBConfirmedRequests::Queued::Waiting || queued == QMBConfirmedRequests::Queued::Sent)
        clearPasswordFields();
}

// ---- Replies ----

std::uint32_t QMBUIStockBankCardTrans::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    // No accepted reply means 0, not handled.
    const QMBCJyDataParse* reply = AcceptReply(wParam);
    if (!reply) return 0;
    // The action stays empty until the first available-amount query; the test keeps an empty
    // action from being compared with a reply.
    if (m_QuestInfo.m_action[0] != '\0' && reply->IsAction(m_QuestInfo.m_action)) {
        GetAvailableVolumeData(reply);
        return 1;
    }
    return DealTransferReply(*reply) ? 1 : 0;
}

bool QMBUIStockBankCardTrans::DealTransferReply(const QMBCJyDataParse& reply) {
    const std::string message = ReplyShownText(reply, "ErrorMessage");
    // These results may change the money in the accounts, so the available amounts are asked again
    // after kQueryDelay, with or without a message. The actions in the second branch only show
    // their message.
    if (reply.IsAction("126") || reply.IsAction("345") || reply.IsAction("344")) {
        if (!message.empty()) OrvMsgBox(message.c_str());
        m_queryTimer.start(kQueryDelay, false, [this] { doQueryBalance(); });
    } else if (reply.IsAction("128") || reply.IsAction("346")) {
        if (!message.empty()) OrvMsgBox(message.c_str());
    }
    // True also for an action that neither branch knows, so OnCommNotify reports it as handled.
    return true;
}

// ---- Fields ----

void QMBUIStockBankCardTrans::DealInputData(UITextField* field, int) {
    if (field) field->resignFirstResponder();
}

bool QMBUIStockBankCardTrans::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                            const std::string& replacement) {
    return tradeform::acceptTyped(textField, range, replacement);
}

bool QMBUIStockBankCardTrans::textFieldShouldReturn(UITextField* textField) {
    DealInputData(textField, 1);
    return true;
}

// Loading the lists again puts the form back on the first bank and currency; selecting the bank
// also empties the password field and sets whether it is enabled.
void QMBUIStockBankCardTrans::ClearInterface() {
    QMBUIBaseTradeView::ClearInterface();
    LoadListData(kBankPicker);
    LoadListData(kMoneyPicker);
}

void QMBUIStockBankCardTransDealer::InitData() {
    QMBUIStockBankCardTrans::InitData();
    // Overrides the kind the base took from the global page type, so this screen is a transfer to
    // the bank whatever that global says.
    m_nTransferType = tradepage::kDealerToBank;
}

void QMBUIStockBankCardTransBalance::InitData() {
    QMBUIStockBankCardTrans::InitData();
    // Fixes the kind to the balance query, which leaves only the bank and its password as rows and
    // makes doOk send a look-up instead of a confirmed request.
    m_nTransferType = tradepage::kBankBalance;
}

// ---- History of the day ----

void QMBUISearchBankCardComm::SetExtendData(const char* szText) {
    // A null or empty text keeps the earlier value.
    if (szText && *szText) m_strExtendData = szText;
}

std::int32_t QMBUISearchBankCardComm::GetIntByDate(const NSTimeInterval* pDate) {
    if (!pDate) return 0;
    return TradeDates::DayNumber(*pDate);
}

// Returns false and leaves pText as it was when the model is missing, has no bank or currency, or
// writes nothing. The first bank stands in the query, and the currency is cleared. This changes
// the shared model, which is one reason doOk sets its bank and currency afresh.
bool QMBUISearchBankCardComm::WriteHistory(QMBCardBankTransform* pModel, QMBCHqDataBuffer* pText, std::int32_t nKey) {
    if (!pModel || !pText || !pModel->HaveBankInfo() || pModel->GetBankCount() < 1 || pModel->GetMoneyTypeCount() < 1)
        return false;
    const QMBCHqDataBuffer firstBank(*pModel->GetBankName(0));
    pModel->SetBank(&firstBank);
    pModel->SetMoneyType(nullptr);
    // Passwords a form may have left in the model are cleared before the query text is written
    // from it.
    pModel->SetBankPassword(nullptr);
    pModel->SetDealerPassword(nullptr);
    pModel->SetKey(nKey);
    // The trade day is the Beijing day, whatever the device's zone.
    const NSTimeInterval now = TradeDates::Now();
    const QMBCHqDataBuffer day(std::to_string(GetIntByDate(&now)).c_str());
    // Start and end are the same day, so the query covers today only.
    pModel->SetStartDate(&day);
    pModel->SetEndDate(&day);
    QMBCHqDataBuffer written = pModel->MakeStrQueryHistroy(false, nullptr);
    if (!written.IsValid() || written.IsEmpty()) return false;
    // The caller's buffer is replaced only now, when there is a text to put in it.
    pText->Empty();
    pText->Copy(&written);
    bankCardWipe(written);
    return true;
}

bool QMBUISearchBankCardComm::SetBankTransHistory(QMBCHqDataBuffer* pText, std::int32_t nKey) {
    return WriteHistory(g_pBDTranseInfo.get(), pText, nKey);
}

void QMBUISearchBankCardComm::SearchInfo(std::int32_t) {
    // Without a requester key or an action there is nothing to ask, and the pending text stays
    // untouched.
    if (GetRequesterKey() <= 0 || m_QuestInfo.m_action[0] == '\0') return;
    const std::int32_t start = m_StartPos();
    QMBCHqDataBuffer text;
    if (!WriteRequest(&text, GetRequesterKey())) return;
    QMBCHqDataBuffer& sending = SendingText();
    // The earlier pending text is wiped before it is replaced.
    bankCardWipe(sending);
    sending.Copy(&text);
    bankCardWipe(text);
    // The longer of the two texts needs about 35 characters even with an 11-character start
    // position, so 96 is ample. For a start of 10 the lines read StartPos=10, MaxCount=10 and
    // Volume=10, and they must follow the model's text, since Copy would overwrite them.
    char paging[96];
    std::snprintf(paging, sizeof paging, "StartPos=%d\r\nMaxCount=%d\r\n", start, kBankCardHistoryRows);
    sending.AddStr(paging);
    std::snprintf(paging, sizeof paging, "Volume=%d\r\n", kBankCardHistoryRows);
    sending.AddStr(paging);
    OnSendDataState();
}

void QMBUIStockBankCardTransHistory::InitComm() {
    auto comm = std::make_unique<QMBUISearchBankCardComm>();
    // The bare pointer is taken before the move, which empties comm; the query object belongs to
    // the view from then on.
    QMBUISearchBankCardComm* query = comm.get();
    AttachComm(std::move(comm));
    // The global page type must still name the history page at this moment: it selects action 341
    // for the fund-account history and 127 otherwise.
    query->SetSearchExtand(g_nPageType == tradepage::kFundTransferHistory ? "341" : "127", 0, 0);
}

// ---- The page factory ----

void RegisterBankCardTransScreens() {
    // These five kinds share one class, which learns its kind from the page type in InitData. The
    // plain transfer to the bank and the plain balance query have subclasses that fix theirs.
    for (std::uint32_t page : {tradepage::kBankToDealer, tradepage::kFundInnerTransfer, tradepage::kFundAccountBankToDealer,
                               tradepage::kFundAccountDealerToBank, tradepage::kFundAccountBankBalance}) QMBUIBaseJYClientList::RegisterPageScreen<QMBUIStockBankCardTrans>(page);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIStockBankCardTransDealer>(tradepage::kDealerToBank);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIStockBankCardTransBalance>(tradepage::kBankBalance);
    // Both history pages use one class; InitComm tells them apart by the page type.
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIStockBankCardTransHistory>(tradepage::kTransferHistory);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIStockBankCardTransHistory>(tradepage::kFundTransferHistory);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIStockRZRQBankCardTrans>(tradepage::kMarginBankToDealer);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIStockRZRQBankCardTrans>(tradepage::kMarginDealerToBank);
    QMBUIBaseJYClientList::RegisterPageScreen<QMBUIStockRZRQBankCardTransHistory>(tradepage::kMarginTransferHistory);
}
