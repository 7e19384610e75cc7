#pragma once
// The stock search page "个股查询": its own 19-key keyboard (numbers, and
// letters by multi-tap), the rows that match the typed code or pinyin
// initials (keyboard shortcuts first, then the local code tables, or the
// quote server's code search), and the pick, which goes to the open quote
// page (search mode, MSG_SEARCH_STOCK) or to the user-stock editor (add
// mode, MSG_ADD_USER_STOCK); a picked keyboard shortcut opens the page it
// names instead. The system keyboard never shows; a hardware keyboard types
// while the page is shown (digits as the number keys, letters and space
// added as typed with the letters' delayed search, Backspace as "⌫", Enter
// as "确定").
//
// Letters: each letter key carries two letters. A tap on a key gives its
// first letter, the next tap on the same key the second, and so on in
// turn; a letter that follows the other kind of tap (first after second,
// or second after first) within kReplaceSeconds replaces the last character
// instead of being added. Letters search kSearchDelaySeconds after the
// last tap; numbers search at once.
//
// Every row holds its own copy of the record it shows, so rows stay valid
// when the code tables change or the next network answer arrives.
#include "core/StockRecords.h"
#include "market/CodeTablePages.h"
#include "market/QMBCDealInitStock.h"
#include "platform/RequesterKeys.h"
#include "platform/RunLoop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "shell/QMBMyTimerViewController.h"
#include "shell/ShellPages.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBStockQueryViewController : public QMBMyTimerViewController,
                                    public QMBStockQueryPage,
                                    public QMBNetSearchPage,
                                    public platform::UITableViewDataSource,
                                    public platform::UITableViewDelegate,
                                    public platform::UITextFieldDelegate {
public:
    static constexpr int kKeyCount = 19;
    // Key numbers with a meaning of their own on both keyboards.
    static constexpr int kKeySpace = 12;
    static constexpr int kKeyStar = 14;
    static constexpr int kKeyDelete = 15;
    static constexpr int kKeyCase = 16;
    static constexpr int kKeyOK = 17;
    static constexpr int kKeySwitch = 18;
    static constexpr double kReplaceSeconds = 0.5;
    static constexpr double kSearchDelaySeconds = 0.6;
    static constexpr int kMaxCodeChars = 6;

    QMBStockQueryViewController();
    ~QMBStockQueryViewController() override;

    void viewDidLoad() override;

    void setSearchOrAddSotck(int nMode) override { searchOrAddSotck = nMode != 0; }
    void setNeedCancelButton(bool bNeed) override { needCancelButton = bNeed; }
    void setSelectKeyBoardType(int nType) { selectKeyBoardType = nType; }

    // ---- Keys ----
    // A tap on key nTag (0-18) of the keyboard shown.
    void doSelect(int nTag);
    // The clear button: empties the text and the list.
    void doClearText() override;
    // A key of a hardware keyboard; false for keys the page has no use for.
    bool typedKey(const platform::UIKeyPress& key);

    // ---- Searches ----
    // Shortcuts (search mode), then the network search or the local tables;
    // one local hit and no other row is picked at once.
    void doQueryWithString(const std::string& strText);
    // Sends the network search of the text as it is; the rows stay.
    void doNetQueryWithString(const std::string& strText);
    std::int32_t NetSearchKey() const override { return m_key.value(); }
    void NetSearchResult(QMBCHqDataBuffer* pBuffer) override;

    // ---- Picks ----
    // The single pick of row nRow (the debug log notes it first).
    void LocalSearchOne(int nRow);
    // A picked record that is a keyboard shortcut opens what it names (search
    // mode only); true when it was one.
    bool DealKeyboard(const StockInitInfo& record);

    // ---- Buttons ----
    void shangzhengIndex();
    void shengzhengIndex();
    void cancelQuery();
    void backToRootView();
    // Closes the popover of the top page.
    void hideKeyboard();

    // ---- Hooks of the page base, empty here ----
    void InitProgressView(CGSize size) override;
    std::uint32_t OnCommNotify(platform::MsgParam, CommNotifyInfo*) override { return 0; }
    std::uint32_t OnRequestData(platform::MsgParam, CommNotifyInfo*) override { return 0; }
    void LayoutTitleView() override {}
    bool canBecomeFirstResponder() const override { return false; }

    // ---- Table ----
    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::UITableView*, platform::NSIndexPath) override { return 40; }
    void didSelectRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;

    // ---- Text field: never edited by the system keyboard ----
    bool textFieldShouldBeginEditing(platform::UITextField*) override { return false; }

    // ---- Fields ----
    std::shared_ptr<platform::UITextField> m_text;
    std::shared_ptr<platform::UITableView> m_table;
    // [code, name] of each row, and a copy of its record at the same index.
    QMBSearchDisplay queriedData;
    std::vector<StockInitInfo> m_queriedDataStock;
    bool searchOrAddSotck = true;
    bool needCancelButton = false;
    int selectKeyBoardType = 0;
    bool BigOrSmallWord = false;
    int switchWord = -1;
    int preTag = -1;
    int nowTag = -1;
    double currentTime1 = 0;
    double currentTime2 = 0;
    std::string strbuf;
    platform::Timer m_pDelayTimer;
    std::vector<std::shared_ptr<platform::UIButton>> buttonArray;
    std::array<std::string, kKeyCount> NumArray;
    std::array<std::string, kKeyCount> WordArray;
    std::array<std::string, kKeyCount> B_wordArray;
    std::shared_ptr<platform::UIButton> delButton;
    // The index and close buttons.
    std::vector<std::shared_ptr<platform::UIButton>> m_pIndexButtons;

private:
    void buildKeyboard();
    void buildButtons();
    // The one action of every key: the key numbered by its tag.
    void keyTapped(platform::UIButton* key);
    // The label set of the keyboard shown.
    void loadKeyLabels();
    void loadKeyLabels(const std::array<std::string, kKeyCount>& labels);
    void numberKey(int nTag);
    void letterKey(int nTag);
    // Takes the last character off the text and searches.
    void deleteLast();
    // The add-letter step: replace or append, then the delayed search.
    void doCatWordString(char cLetter);
    void startDelayedSearch();
    // The text after a number key: the label added while it is short.
    static std::string withNumberKey(const std::string& text, const std::string& label);
    void clearRows();
    // Adds a row for the record; false when its name does not decode.
    bool appendRow(const StockInitInfo& record, std::size_t nNameBytes);
    // Sends the network search with the page as the answer's target.
    void sendNetSearch(const std::string& strText);
    // Posts the picked stock (or opens the shortcut).
    void pickRecord(const StockInitInfo& record);
    void showIndex(std::uint16_t nMarket, const char* szCode, const char* szName);
    void reloadTable();

    platform::RequesterKey m_key {this};
    platform::UIWindow::KeyHandlerHandle m_hardwareKeys;
};
