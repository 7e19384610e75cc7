/*
 * Runs the stock search page: an on-screen keyboard with number and letter sets, hardware keys, a
 * result table and two index buttons. Keys edit the text of m_text, and doQueryWithString then
 * refills the rows, at once for number keys and delete, after a delay for letters. The rows live
 * in two parallel vectors, shown texts and records, which must grow together. A net search answers
 * later through NetSearchResult, which adds rows or picks a single hit. Each pick goes through
 * pickRecord, which tries the keyboard shortcuts before it posts the stock as a message.
 */
#include "quotes/QMBStockQueryViewController.h"

#include "core/QMBCMacFilePath.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBUserDefineBlock.h"
#include "market/QMBReportInfo.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "quotes/QMBStockQueryRows.h"
#include "quotes/QMBUIReportViewController.h"
#include "shell/QMBTableCells.h"
#include "shell/QMBUIBaseHQView.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseStyle.h"
#include "shell/QMBUIBaseTabBarViewController.h"
#include "shell/ShellGlobals.h"

#include <cstdlib>
#include <cstring>
#include <exception>

using platform::UIButton;
using platform::UIColor;
using platform::UIFont;
using platform::UIImage;

namespace {

// The page in its popover.
constexpr CGSize kPopoverSize {320, 546};
constexpr int kNavWidth = 320;
constexpr CGSize kProgressSize {320, 416};

// Layout of our own (the interface file's is not fixed).
constexpr CGRect kTextFrame {{8, 8}, {262, 40}};
constexpr CGRect kDelButtonPlace {{272, 6}, {40, 40}};
constexpr double kDelButtonShift = 2;
constexpr double kIndexRowTop = 54;
constexpr double kIndexRowHeight = 34;
constexpr CGRect kTableFrame {{0, 94}, {320, 200}};
constexpr double kKeysTop = 298;
constexpr double kKeyWidth = 74;
constexpr double kKeyHeight = 44;
constexpr double kKeyPitchX = 78;
constexpr double kKeyPitchY = 49;
constexpr double kKeysLeft = 4;
constexpr double kKeyFontSize = 24;
constexpr double kKeyTitleGrey = 0.27;
constexpr int kKeyImageCap = 8;

constexpr std::uint16_t kShanghaiIndexMarket = 0x1100;
constexpr std::uint16_t kShenzhenIndexMarket = 0x1200;
constexpr int kMsgShanghaiIndex = 1704;
constexpr int kMsgShenzhenIndex = 1713;
constexpr int kMsgNoQuoteView = 3412;

// Name bytes decoded for a keyboard shortcut; records of a net answer are decoded with
// kStockInitNameBytes instead.
constexpr std::size_t kShortcutNameBytes = 16;

// The position in a label array is the key's tag. Delete (15), confirm (17) and switch (18) sit at
// the same places in all three sets, so both keyboards share their constants. Each digit needs a
// label of its own, because typedKey finds a typed digit by comparing labels.
const std::array<std::string, QMBStockQueryViewController::kKeyCount> kNumberLabels = {
    "600", "7", "8", "9", "601", "4", "5", "6", "000", "1", "2", "3", "002", "00", "0", "⌫", "300", "确定", "字母"};
// The pairs must keep the order letterPair computes from the tag, or a key would type other
// letters than it shows.
const std::array<std::string, QMBStockQueryViewController::kKeyCount> kLowerLabels = {
    "a b", "c d", "e f", "g h", "i j", "k l", "m n", "o p", "q r", "s t",
    "u v", "w x", "空格", "y z", "*", "⌫", "大写", "确定", "数字"};
const std::array<std::string, QMBStockQueryViewController::kKeyCount> kUpperLabels = {
    "A B", "C D", "E F", "G H", "I J", "K L", "M N", "O P", "Q R", "S T",
    "U V", "W X", "空格", "Y Z", "*", "⌫", "小写", "确定", "数字"};

// Place of key n: four columns of five rows; the last row holds "300",
// then "确定" over the two places to its right, then the switch key.
CGRect keyFrame(int n) {
    // Key 6, for example, is in row 1, column 2, so it starts at x = 4 + 2 * 78 = 160 and y = 298
    // + 49 = 347.
    int row = n / 4, column = n % 4;
    double width = kKeyWidth;
    if (n >= QMBStockQueryViewController::kKeyCase) {
        row = 4;
        column = n == QMBStockQueryViewController::kKeyCase ? 0 : n == QMBStockQueryViewController::kKeyOK ? 1 : 3;
        // The confirm key is 78 + 74 = 152 wide, from x = 82 to 234, which is why the switch key
        // goes to column 3 at x = 238.
        if (n == QMBStockQueryViewController::kKeyOK) width = kKeyPitchX + kKeyWidth;
    }
    return CGRectMake(kKeysLeft + column * kKeyPitchX, kKeysTop + row * kKeyPitchY, width, kKeyHeight);
}

// The letter pair of a letter key (0-11 and 13), lower case.
bool letterPair(int nTag, char& first) {
    if (nTag >= 0 && nTag < QMBStockQueryViewController::kKeySpace) {
        // Tag 3 gives 'a' + 6 = 'g', the first letter of "g h".
        first = static_cast<char>('a' + 2 * nTag);
        return true;
    }
    // The space key sits between "w x" and "y z", so this pair breaks the formula above and is set
    // by hand.
    if (nTag == 13) {
        first = 'y';
        return true;
    }
    return false;
}

// Builds an index record from nothing but market, code and name. The record starts zeroed and the
// copy stops at the field's size, so "2A01" fills four bytes and the rest stay zero, while a code
// as long as the field has no terminator.
StockUserInfo indexRecord(std::uint16_t nMarket, const char* szCode, const char* szName) {
    StockUserInfo stock {};
    stock.m_ciStockCode.m_cCodeType = nMarket;
    std::memcpy(stock.m_ciStockCode.m_cCode, szCode, strnlen(szCode, sizeof stock.m_ciStockCode.m_cCode));
    SetStockInfoName(std::string(szName), &stock);
    return stock;
}

// A key picture stretched between its rounded corners.
std::shared_ptr<UIImage> keyImage(const char* szName) {
    std::shared_ptr<UIImage> image = UIImage::imageNamed(szName);
    return image ? image->stretchableImageWithLeftCapWidth(kKeyImageCap, kKeyImageCap) : nullptr;
}

void post(int nMsg, platform::MsgParam wParam, platform::MsgParam lParam) { QMBUIBaseMessage::OnMsg(nMsg, wParam, lParam); }

}  // namespace

QMBStockQueryViewController::QMBStockQueryViewController()
    : NumArray(kNumberLabels), WordArray(kLowerLabels), B_wordArray(kUpperLabels) {
    setTitle("个股查询");
    needCancelButton = true;
    // Drops the receiver an earlier search may have left; sendNetSearch sets this page again
    // before each request.
    if (g_pDealInitStock) g_pDealInitStock->m_pUITableView = nullptr;
}

// The timer's callback captures this page, so it must be stopped before the page goes.
QMBStockQueryViewController::~QMBStockQueryViewController() { m_pDelayTimer.invalidate(); }

// ---- Layout ----

void QMBStockQueryViewController::viewDidLoad() {
    QMBMyTimerViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::blackColor());

    m_table = platform::New<platform::UITableView>(kTableFrame);
    m_table->setBackgroundColor(UIColor::clearColor());
    m_table->setIndicatorStyle(platform::UIScrollViewIndicatorStyleWhite);
    QMBUIBaseStyle::SetTableViewStyleQuery(m_table.get(), -1);
    m_table->setRowHeight(40);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    view()->addSubview(m_table);

    delButton = UIButton::buttonWithType(platform::UIButtonTypeCustom);
    delButton->setFrame(CGRectOffset(kDelButtonPlace, kDelButtonShift, kDelButtonShift));
    delButton->setImage(UIImage::imageNamed("QMBdelete.png"), platform::UIControlStateNormal);
    delButton->setImage(UIImage::imageNamed("QMBdelete_press.png"), platform::UIControlStateHighlighted);
    delButton->addTarget(this, &QMBStockQueryViewController::doClearText, platform::UIControlEventTouchUpInside);
    view()->addSubview(delButton);

    // -1 means no letter key is being repeated; letterKey then forgets the last tag and starts
    // counting from 1.
    switchWord = -1;
    selectKeyBoardType = 0;
    strbuf.clear();

    m_text = platform::New<platform::UITextField>(kTextFrame);
    m_text->setFont(UIFont::systemFontOfSize(20));
    m_text->setPlaceholder("代码或拼音");
    m_text->setText("");
    m_text->setBorderStyle(platform::UITextBorderStyleRoundedRect);
    m_text->setBackgroundColor(UIColor::whiteColor());
    m_text->setDelegate(this);
    view()->addSubview(m_text);

    buildButtons();
    // The keys must exist before loadKeyLabels runs, since it does nothing while the number of
    // buttons differs from the number of labels.
    buildKeyboard();
    loadKeyLabels();
    m_hardwareKeys = platform::UIWindow::addKeyHandler(view(), [this](const platform::UIKeyPress& key) { return typedKey(key); });

    m_lNavWidth = kNavWidth;
    setContentSizeForViewInPopover(kPopoverSize);
}

void QMBStockQueryViewController::buildButtons() {
    struct Button {
        const char* title;
        void (QMBStockQueryViewController::*action)();
    };
    const Button buttons[] = {{"上证指数", &QMBStockQueryViewController::shangzhengIndex},
                              {"深证指数", &QMBStockQueryViewController::shengzhengIndex},
                              {"关闭", &QMBStockQueryViewController::cancelQuery}};
    // Four gaps of 8 leave (320 - 32) / 3 = 96 for each button, so they start at x = 8, 112 and
    // 216 and the last ends at 312.
    const double width = (kPopoverSize.width - 4 * kKeysLeft * 2) / 3;
    double x = kKeysLeft * 2;
    for (const Button& b : buttons) {
        auto button = UIButton::buttonWithType(platform::UIButtonTypeCustom);
        button->setFrame(CGRectMake(x, kIndexRowTop, width, kIndexRowHeight));
        button->setTitle(b.title, platform::UIControlStateNormal);
        button->setTitleColor(UIColor::whiteColor(), platform::UIControlStateNormal);
        button->setTitleColor(UIColor::lightGrayColor(), platform::UIControlStateHighlighted);
        button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(18));
        button->setBackgroundImage(keyImage("QMBNormalButton.png"), platform::UIControlStateNormal);
        button->addTarget(this, b.action, platform::UIControlEventTouchUpInside);
        view()->addSubview(button);
        m_pIndexButtons.push_back(button);
        x += width + kKeysLeft * 2;
    }
}

void QMBStockQueryViewController::buildKeyboard() {
    buttonArray.clear();
    for (int n = 0; n < kKeyCount; ++n) {
        auto key = UIButton::buttonWithType(platform::UIButtonTypeCustom);
        key->setFrame(keyFrame(n));
        // The tag is what keyTapped passes to doSelect, and it must match the index in the label
        // arrays.
        key->setTag(n);
        // Once: a relabelled key keeps its one action.
        key->addTarget(this, &QMBStockQueryViewController::keyTapped, platform::UIControlEventTouchUpInside);
        view()->addSubview(key);
        buttonArray.push_back(key);
    }
}

void QMBStockQueryViewController::keyTapped(UIButton* key) {
    if (key) doSelect(key->tag());
}

void QMBStockQueryViewController::loadKeyLabels() {
    if (selectKeyBoardType == 0)
        loadKeyLabels(NumArray);
    else
        loadKeyLabels(BigOrSmallWord ? B_wordArray : WordArray);
}

void QMBStockQueryViewController::loadKeyLabels(const std::array<std::string, kKeyCount>& labels) {
    // Guards the indexing below, which would run past the end if the keyboard were not built yet.
    if (buttonArray.size() != labels.size()) return;
    const UIColor grey = UIColor::colorWithRed(kKeyTitleGrey, kKeyTitleGrey, kKeyTitleGrey, 1);
    for (int n = 0; n < kKeyCount; ++n) {
        UIButton* key = buttonArray[static_cast<std::size_t>(n)].get();
        // A key already showing its label keeps it: reloading the shown set
        // (after each delete) then costs nothing.
        if (key->tag() == n && key->titleForState(platform::UIControlStateNormal) == labels[static_cast<std::size_t>(n)])
            continue;
        key->setTitle(labels[static_cast<std::size_t>(n)], platform::UIControlStateNormal);
        key->setTitle(labels[static_cast<std::size_t>(n)], platform::UIControlStateHighlighted);
        key->setTag(n);
        key->titleLabel()->setFont(UIFont::boldSystemFontOfSize(kKeyFontSize));
        key->setTitleColor(UIColor::lightGrayColor(), platform::UIControlStateHighlighted);
        // Keys before confirm are white with grey titles; confirm and switch get the darker
        // picture's white titles.
        const bool plain = n < kKeyOK;
        key->setBackgroundImage(keyImage(plain ? "QMBWhiteButtons.png" : "QMBNormalButton.png"),
                                platform::UIControlStateNormal);
        key->setTitleColor(plain ? grey : UIColor::whiteColor(), platform::UIControlStateNormal);
    }
}

// The size passed in is ignored: the progress view is given kProgressSize whatever the caller asks
// for.
void QMBStockQueryViewController::InitProgressView(CGSize) { QMBMyTimerViewController::InitProgressView(kProgressSize); }

// ---- Keys ----

void QMBStockQueryViewController::doSelect(int nTag) {
    // Rejects tags outside the label arrays, which numberKey indexes directly, and calls that come
    // before viewDidLoad has made the text field.
    if (nTag < 0 || nTag >= kKeyCount || !m_text) return;
    if (selectKeyBoardType == 0)
        numberKey(nTag);
    else
        letterKey(nTag);
}

// The limit is tested before the label is added, so a text below kMaxCodeChars takes the whole
// label, even one of three digits. A text at the limit or longer is cut to it and the label is
// dropped.
std::string QMBStockQueryViewController::withNumberKey(const std::string& text, const std::string& label) {
    if (text.size() < static_cast<std::size_t>(kMaxCodeChars)) return text + label;
    return text.substr(0, kMaxCodeChars);
}

void QMBStockQueryViewController::numberKey(int nTag) {
    // Ends a run of letter taps, so the next letter tap counts as a first one.
    switchWord = -1;
    switch (nTag) {
    case kKeyDelete:
        deleteLast();
        return;
    case kKeyOK:
        doNetQueryWithString(m_text->text());
        return;
    case kKeySwitch:
        selectKeyBoardType = 1;
        loadKeyLabels();
        return;
    default: {
        strbuf = NumArray[static_cast<std::size_t>(nTag)];
        // A letter typed just before may have a search waiting. The query below covers the full
        // new text, so the waiting one is dropped.
        m_pDelayTimer.invalidate();
        const std::string text = withNumberKey(m_text->text(), strbuf);
        m_text->setText(text);
        doQueryWithString(text);
        return;
    }
    }
}

void QMBStockQueryViewController::letterKey(int nTag) {
    // Counts taps in a row on the same key. The first tap on a key gives 1 and further taps 2, 3
    // and so on; odd counts stand for the first letter of the pair and even counts for the second.
    if (switchWord == -1) preTag = -1;
    nowTag = nTag;
    if (nowTag != preTag) {
        preTag = nowTag;
        switchWord = 1;
    } else {
        ++switchWord;
    }

    char first = 0;
    if (letterPair(nTag, first) || nTag == kKeySpace) {
        // Odd and even taps keep their times apart, so doCatWordString can measure the gap between
        // the last two taps of a repeated key.
        const bool odd = switchWord % 2 == 1;
        (odd ? currentTime1 : currentTime2) = platform::runLoop().wallClockSeconds();
        char letter = ' ';
        if (nTag != kKeySpace) {
            letter = odd ? first : static_cast<char>(first + 1);
            // Shifts into upper case: 'c' - 'a' + 'A' is 'C'.
            if (BigOrSmallWord) letter = static_cast<char>(letter - 'a' + 'A');
        }
        doCatWordString(letter);
        return;
    }
    switch (nTag) {
    case kKeyStar: strbuf.assign(1, '*'); return;
    case kKeyDelete: deleteLast(); return;
    case kKeyCase:
        BigOrSmallWord = !BigOrSmallWord;
        loadKeyLabels();
        return;
    case kKeyOK:
        // Stops a waiting local search, which would otherwise run after the net request and clear
        // the rows.
        m_pDelayTimer.invalidate();
        doNetQueryWithString(m_text->text());
        return;
    case kKeySwitch:
        selectKeyBoardType = 0;
        switchWord = -1;
        loadKeyLabels();
        return;
    default: return;
    }
}

// Types a letter or swaps the last one. With "60" typed, a tap on "a b" gives "60a"; a second tap
// within kReplaceSeconds gives "60b", and a slower one adds the letter, giving "60ab".
void QMBStockQueryViewController::doCatWordString(char cLetter) {
    m_pDelayTimer.invalidate();
    strbuf.assign(1, cLetter);
    std::string text = m_text->text();
    const double gap = std::abs(currentTime2 - currentTime1);
    // With nothing to replace, the letter is typed.
    if (gap < kReplaceSeconds && !text.empty())
        text.back() = cLetter;
    else
        text.push_back(cLetter);
    m_text->setText(text);
    startDelayedSearch();
}

void QMBStockQueryViewController::startDelayedSearch() {
    // Each letter restarts the wait, so quick typing leads to one search. It also keeps the first
    // letter of a pair from being searched, and perhaps picked as a single hit, before a second
    // tap can change it. The text is read when the timer fires, not when it starts.
    m_pDelayTimer.start(kSearchDelaySeconds, false, [this] {
        m_pDelayTimer.invalidate();
        doQueryWithString(m_text->text());
    });
}

// ---- Hardware keys ----

bool QMBStockQueryViewController::typedKey(const platform::UIKeyPress& key) {
    if (!m_text) return false;
    switch (key.code) {
    // Delete and confirm have the same tags on both keyboards, so these go through doSelect and
    // behave like a tap on the shown key.
    case platform::UIKeyCode::Backspace: doSelect(kKeyDelete); return true;
    case platform::UIKeyCode::Return: doSelect(kKeyOK); return true;
    case platform::UIKeyCode::Character: break;
    default: return false;
    }
    // Only single-byte text passes, so a character that takes several bytes in UTF-8 is left
    // unhandled.
    if (key.text.size() != 1) return false;
    const char c = key.text[0];
    if (c >= '0' && c <= '9') {
        // As the number key of that label, on either keyboard.
        for (int n = 0; n < kKeyCount; ++n)
            if (NumArray[static_cast<std::size_t>(n)] == key.text) {
                // Called directly, because doSelect would send the tag to letterKey while the
                // letters are shown. A typed '7' matches the label at index 1 and acts as that
                // key.
                numberKey(n);
                return true;
            }
        return false;
    }
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && c != ' ') return false;
    // A typed letter is added as it is; the next tap on a letter key starts
    // afresh instead of replacing it.
    switchWord = -1;
    // With both times at zero, the next tap on a letter key sees a gap as large as the clock
    // itself and is added. Resetting switchWord alone would keep an old tap time that could still
    // count as recent.
    currentTime1 = currentTime2 = 0;
    m_pDelayTimer.invalidate();
    strbuf.assign(1, c);
    m_text->setText(m_text->text() + c);
    startDelayedSearch();
    return true;
}

void QMBStockQueryViewController::deleteLast() {
    try {
        std::string text = m_text->text();
        if (!text.empty()) text.pop_back();
        m_text->setText(text);
        doQueryWithString(text);
        loadKeyLabels();
    } catch (const std::exception& error) {
        QMBCMacFilePath::WriteLog(std::string("name: std::exception, reason: ") + error.what());
    }
}

void QMBStockQueryViewController::doClearText() {
    if (!m_text) return;
    // Without this, a waiting letter search would run once more on the emptied field.
    m_pDelayTimer.invalidate();
    m_text->setText("");
    doQueryWithString("");
}

// ---- Searches ----

void QMBStockQueryViewController::clearRows() {
    // Both vectors describe the same rows, index for index. Numbers of rows and cell texts come
    // from queriedData, picks from m_queriedDataStock, so they must be cleared and filled
    // together.
    queriedData.clear();
    m_queriedDataStock.clear();
}

bool QMBStockQueryViewController::appendRow(const StockInitInfo& record, std::size_t nNameBytes) {
    const std::optional<QMBStockNameText> name = QMBDecodeStockName(record.m_cStockName, nNameBytes);
    // A record whose name can't be decoded is left out of both vectors, which keeps their indexes
    // aligned.
    if (!name) return false;
    queriedData.push_back({std::string(QMBCodeText(record.m_ciStockCode)), name->text});
    m_queriedDataStock.push_back(record);
    return true;
}

// Makes this page the receiver, then sends the request. It uses g_pDealInitStock unchecked, so
// callers must test it first, as both do here.
void QMBStockQueryViewController::sendNetSearch(const std::string& strText) {
    g_pDealInitStock->m_pUITableView = this;
    g_pDealInitStock->NetSearchCode(strText.c_str(), NetSearchKey());
}

void QMBStockQueryViewController::doQueryWithString(const std::string& strText) {
    if (!g_pDealInitStock) return;
    // A single hit is picked inside this call, and the messages posted for it may release the
    // page. This reference keeps it alive until the reload at the end.
    const std::shared_ptr<platform::UIViewController> keep = weak_from_this().lock();
    clearRows();
    if (!strText.empty()) {
        const std::string upper = QMBUpperAscii(strText);
        // Shortcuts are listed only when the page searches, not when it adds a stock, and they
        // come before the stocks found below.
        if (searchOrAddSotck) {
            std::vector<StockInitInfo*> shortcuts;
            QMBUserDefineBlock::SearchInitStock(strText.c_str(), &g_ayKeyboard, &shortcuts);
            for (const StockInitInfo* shortcut : shortcuts) appendRow(*shortcut, kShortcutNameBytes);
        }
        // With net search switched on the local tables are not searched, so the table shows just
        // the shortcuts until the answer arrives.
        if (g_pSystermConfig && g_pSystermConfig->m_bOpenNetSearch == 1) {
            sendNetSearch(upper);
        } else {
            // The search skips codes already listed and counts the rows
            // standing; it sees the page's copies.
            QMBSearchRecords records;
            // These pointers go into m_queriedDataStock and become invalid once it grows. The loop
            // after the search may append because it reads only the entries from before onward,
            // which the search added.
            for (StockInitInfo& held : m_queriedDataStock) records.push_back(&held);
            const std::size_t before = records.size();
            const int found = g_pDealInitStock->Search(queriedData, records, upper.c_str(), 0);
            // The search has already put the texts into queriedData; copying its records here
            // brings the two vectors back in step.
            for (std::size_t i = before; i < records.size(); ++i) m_queriedDataStock.push_back(*records[i]);
            // With no local hit and no shortcut the net is asked. One single row is picked at
            // once, without a tap, after checking that both vectors hold just that row.
            if (found == 0) {
                sendNetSearch(upper);
            } else if (found == 1 && queriedData.size() == 1 && m_queriedDataStock.size() == 1) {
                LocalSearchOne(0);
            }
        }
    }
    reloadTable();
}

// Asks the net for the text as it stands, without a local search. The present rows stay, and the
// answer is added below them.
void QMBStockQueryViewController::doNetQueryWithString(const std::string& strText) {
    if (!g_pDealInitStock) return;
    sendNetSearch(strText);
    reloadTable();
}

void QMBStockQueryViewController::NetSearchResult(QMBCHqDataBuffer* pBuffer) {
    if (!pBuffer) return;
    // Holds the page through pickRecord, whose messages may release it.
    const std::shared_ptr<platform::UIViewController> keep = weak_from_this().lock();
    const std::vector<const StockInitInfo*> records = QMBCDealInitStock::NetSearchAnswerRecords(*pBuffer);
    const bool net = g_pSystermConfig && g_pSystermConfig->m_bOpenNetSearch == 1;
    // With net search on, one record is an exact hit and is picked without being listed.
    if (net && records.size() == 1) {
        pickRecord(*records.front());
        return;
    }
    for (const StockInitInfo* record : records) {
        // With net search off, a record that SearchStock reports with a non-zero result is
        // skipped. Without g_pDealInitStock there is nothing to compare with, and the records are
        // all listed.
        if (!net && g_pDealInitStock && g_pDealInitStock->SearchStock(record, true) != 0) continue;
        appendRow(*record, kStockInitNameBytes);
    }
    reloadTable();
}

void QMBStockQueryViewController::reloadTable() {
    if (m_table) m_table->reloadData();
}

// ---- Picks ----

void QMBStockQueryViewController::LocalSearchOne(int nRow) {
    QMBCMacFilePath::WriteLog("开始查询个股");
    if (nRow < 0 || nRow >= static_cast<int>(m_queriedDataStock.size())) return;
    // A copy, because pickRecord takes a reference and posts messages; if one of them led to a new
    // query, a reference into the vector would dangle.
    const StockInitInfo record = m_queriedDataStock[static_cast<std::size_t>(nRow)];
    pickRecord(record);
}

void QMBStockQueryViewController::pickRecord(const StockInitInfo& record) {
    const std::shared_ptr<platform::UIViewController> keep = weak_from_this().lock();
    // Shortcuts come first: a record handled as one must not be posted as a stock.
    if (DealKeyboard(record)) return;
    StockUserInfo stock = QMBPickedStock(record);
    if (searchOrAddSotck) {
        // The message carries the address of a local record, which is gone once this method
        // returns.
        post(MSG_SEARCH_STOCK, &stock, 0);
        return;
    }
    post(MSG_ADD_USER_STOCK, &stock, 0);
    // Reached only when adding, where the page stays ready for the next code with an empty field.
    if (m_text) m_text->setText("");
}

bool QMBStockQueryViewController::DealKeyboard(const StockInitInfo& record) {
    // Decides whether a record is a keyboard shortcut and carries it out. It applies only in
    // search mode and only if the code matches exactly one shortcut. From there on it returns true
    // even for a number with no branch, so pickRecord doesn't treat the shortcut as a stock.
    if (!searchOrAddSotck) return false;
    const std::string code(QMBCodeText(record.m_ciStockCode));
    if (code.empty() || QMBUserDefineBlock::SearchInitStock(code.c_str(), &g_ayKeyboard, nullptr) != 1) return false;
    // Leading zeros don't matter here: "03" and "3" both give 3.
    const int number = std::atoi(code.c_str());
    if (number == 3) {
        StockUserInfo index = indexRecord(kShanghaiIndexMarket, "1A0001", "上证指数");
        post(kMsgShanghaiIndex, &index, 0);
    } else if (number == 4) {
        StockUserInfo index = indexRecord(kShenzhenIndexMarket, "2A01", "深圳成指");
        post(kMsgShenzhenIndex, &index, 0);
    } else if (number == 6) {
        post(MSG_ROOT_VIEW, 0, 0);
        post(MSG_MY_USER_STOCK, 0, 0);
    } else if (number == 10) {
        QMBUIBaseHQView* top = QMBUIBaseHQView::GetTopUIView();
        StockUserInfo* stock = top ? top->GetStock() : nullptr;
        // The message needs the stock of the top quote view; with no such view, no stock or an
        // empty code, the other message is posted instead.
        if (stock && !QMBCodeText(stock->m_ciStockCode).empty())
            post(MSG_F10_PAGE, stock, 0);
        else
            post(kMsgNoQuoteView, 0, 0);
    } else if (number == 31 || (number >= 60 && number <= 69)) {
        const std::optional<QMBStockNameText> name = QMBDecodeStockName(record.m_cStockName, kShortcutNameBytes);
        // The unique_ptr owns the report data while the message is handled and frees it at the end
        // of the branch. A name that can't be decoded is passed as an empty text.
        std::unique_ptr<QMBReportInfo> info = QMBUIReportViewController::GetPaimingReportInfo(
            name ? name->text.c_str() : "", record.m_ciStockCode.m_cCodeType, 0);
        post(MSG_REPORT_PAGE, info.get(), -1);
    } else if (number >= 80 && number <= 90) {
        std::unique_ptr<QMBReportInfo> info = QMBUIReportViewController::GetSpacialReportInfo(number);
        post(MSG_REPORT_PAGE, info.get(), -1);
    }
    return true;
}

// ---- Buttons ----

void QMBStockQueryViewController::shangzhengIndex() { showIndex(kShanghaiIndexMarket, "1A0001", "上证指数"); }

void QMBStockQueryViewController::shengzhengIndex() { showIndex(kShenzhenIndexMarket, "2A01", "深证指数"); }

void QMBStockQueryViewController::showIndex(std::uint16_t nMarket, const char* szCode, const char* szName) {
    // hideKeyboard may close the popover that holds this page, so it is kept alive until the index
    // has been handed on.
    const std::shared_ptr<platform::UIViewController> keep = weak_from_this().lock();
    hideKeyboard();
    StockUserInfo index = indexRecord(nMarket, szCode, szName);
    if (dynamic_cast<QMBUIReportViewController*>(g_pCurrentShowVC.get())) {
        // On a report page, mode 1 opens the trend page and mode 2 the stock page, and both return
        // here. With another mode, or no configuration, the code goes on to the list check at the
        // end.
        const int mode = g_pSystermConfig ? g_pSystermConfig->m_bReturnQueryStock : 0;
        if (mode == 1) {
            post(MSG_TREND_PAGE, &index, 1);
            return;
        }
        if (mode == 2) {
            post(MSG_STOCK_PAGE, &index, 1);
            return;
        }
    } else if (QMBUIBaseTabBarViewController* tabs = g_tbTabBarController.get()) {
        // Away from a report page the first tab is selected, and this must come before the cast
        // below, which reads g_pCurrentShowVC again and so sees the page shown after the switch.
        tabs->tabBarItemClickedIndex(0);
    }
    if (auto* list = dynamic_cast<QMBReportListPage*>(g_pCurrentShowVC.get())) list->SetStock(&index, true);
}

void QMBStockQueryViewController::cancelQuery() {
    // Pushed onto a navigation stack it goes back; in a popover it closes it.
    platform::UINavigationController* nav = navigationController();
    // Going back needs a page below this one and this page on top; otherwise the message would
    // return from some other page.
    if (nav && nav->viewControllers().size() > 1 && nav->topViewController() == this) {
        post(MSG_RETURN_BACK, 0, 0);
        return;
    }
    hideKeyboard();
}

void QMBStockQueryViewController::backToRootView() { post(MSG_ROOT_VIEW, 0, 0); }

void QMBStockQueryViewController::hideKeyboard() {
    // Passes a null page to the top iPad page, which is how cancelQuery closes the popover. With
    // no navigation controller, or another kind of page on top, nothing happens.
    platform::UINavigationController* nav = g_navigationController.get();
    if (auto* top = dynamic_cast<QMBUIBaseIPadViewController*>(nav ? nav->topViewController() : nullptr))
        top->PushViewController(nullptr, 0);
}

// ---- Table ----

int QMBStockQueryViewController::numberOfRowsInSection(platform::UITableView*, int) {
    return static_cast<int>(queriedData.size());
}

std::shared_ptr<platform::UITableViewCell> QMBStockQueryViewController::cellForRowAtIndexPath(
    platform::UITableView* tableView, platform::NSIndexPath indexPath) {
    static const std::string kCellId = "cell";
    auto cell = std::dynamic_pointer_cast<QMBSearchGridTableCell>(tableView->dequeueReusableCellWithIdentifier(kCellId));
    if (!cell) cell = platform::New<QMBSearchGridTableCell>(CGRectMake(0, 0, 320, 40), platform::UITableViewCellStyleDefault, kCellId);
    const int rows = static_cast<int>(queriedData.size());
    const int row = indexPath.row;
    // The last of several rows gets style -1: three rows get 0, 1 and -1, while a row on its own
    // gets 0.
    QMBUIBaseStyle::SetTableCellStyleQuery(cell.get(), rows >= 2 && row == rows - 1 ? -1 : row);
    if (row >= 0 && row < rows) {
        const auto& texts = queriedData[static_cast<std::size_t>(row)];
        // queriedData stores the code first and the name second, so the name is passed first here.
        cell->SetContentText(texts[1], texts[0]);
    }
    return cell;
}

void QMBStockQueryViewController::didSelectRowAtIndexPath(platform::UITableView*, platform::NSIndexPath indexPath) {
    const int row = indexPath.row;
    if (row < 0 || row >= static_cast<int>(m_queriedDataStock.size())) return;
    // Copied for the same reason as in LocalSearchOne: the rows may change while the pick is
    // handled.
    const StockInitInfo record = m_queriedDataStock[static_cast<std::size_t>(row)];
    pickRecord(record);
}
