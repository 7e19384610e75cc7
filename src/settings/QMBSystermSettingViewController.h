/*
 * Declares a table page in which each row carries a typed pointer to the field it edits, a kind
 * word describing that field, and the accessory view shown for it. The kind word decides how a tap
 * or toggle is handled, while the variant in the row guards the actual write. Rows point into the
 * page object, so its fields and the elements of m_colors must stay in place as long as rows
 * exist. The page is data source and delegate of its table and the delegate of its controls and
 * pickers, so events return to methods here.
 */
#pragma once
// The display settings page: chart switches and font sizes, the ranking list
// options and the chart colours of the display settings store. Values are
// read when the view loads and kept in the page; they are written back, and
// the display style rebuilt, when the page disappears. "还原设置" restores
// the defaults, saves them and rebuilds the style at once.
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "settings/QMBColorSetSubView.h"
#include "settings/QMBUIServiceCenterViewController.h"
#include "shell/QMBUIBaseSwitch.h"
#include "shell/QMBUIBaseTitleVC.h"
#include "shell/VQUIDropPickerView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// A forward declaration is enough, because the header only holds a pointer to it.
class QMBCHqDataBufferArray_Kpe;

// The value a row edits: a one-byte flag, a 32-bit integer or a text.
using QMBMyTableValue = std::variant<std::uint8_t*, std::int32_t*, std::string*>;

// A default-made row holds a null byte pointer in m_nType, so the value must be set before
// anything reads or writes through it.
struct QMBMyTableData {
    std::string m_strName;
    std::shared_ptr<platform::UIView> m_pView;
    // Kind bits, with the row's position inside its section in the low byte.
    std::uint32_t m_nFlag = 0;
    QMBMyTableValue m_nType;
    const std::vector<std::string>* m_pCombox = nullptr;  // the choice list of a choice row
};

class QMBSystermSettingViewController : public QMBUIBaseTitleVC,
                                        public platform::UITextFieldDelegate,
                                        public platform::UITableViewDataSource,
                                        public platform::UITableViewDelegate,
                                        public VQDroplistSelect,
                                        public QMBUIBaseSwitchDelegate,
                                        public QMBCChooseColorMsg,
                                        public QMBSizablePage {
public:
    // Kind word bits.
    static constexpr std::uint32_t kPositionMask = 0xFF;
    // One bit per section: table sections 0, 1 and 2 carry 0x100, 0x200 and 0x400.
    static constexpr std::uint32_t kSection1 = 0x100;
    static constexpr std::uint32_t kSection2 = 0x200;
    static constexpr std::uint32_t kSection3 = 0x400;
    // This and the next four bits describe the storage and must match the pointer type in the row.
    // A colour row's 0x80010400 is kColor, kInt and kSection3 together.
    static constexpr std::uint32_t kInt = 0x10000;
    static constexpr std::uint32_t kByte = 0x20000;
    static constexpr std::uint32_t kByte2 = 0x40000;
    // A 32-bit value picked from a list; the chosen text is converted to its leading number.
    static constexpr std::uint32_t kListInt = 0x80000;
    static constexpr std::uint32_t kListText = 0x100000;
    // Tested when a text field is tapped: set opens the choice list, clear opens the colour
    // editor.
    static constexpr std::uint32_t kOpensList = 0x40000000;
    static constexpr std::uint32_t kColor = 0x80000000;
    static constexpr int kRestoreButtonTag = 900;
    static constexpr const char* kRestoredText = "已经还原到默认设置！！";

    QMBSystermSettingViewController();
    ~QMBSystermSettingViewController() override;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    // 1 load, 0 save.
    void LoadAndSaveFile(int bLoad);
    void CreateTableViewdata();
    void CreateTableAndToolbar(CGRect frame);
    // Frees the existing rows, so a row pointer obtained earlier must not be used after this call.
    void LoadDefaultParam();
    void SetViewSize(CGRect rect) override;

    void AddSwitch(std::uint32_t nKind, QMBMyTableValue value, const std::string& name,
                   std::vector<std::unique_ptr<QMBMyTableData>>& array);
    void AddCombox(std::uint32_t nKind, QMBMyTableValue value, const std::string& name,
                   std::vector<std::unique_ptr<QMBMyTableData>>& array, const std::vector<std::string>& arrayCom);
    void AddColorset(std::uint32_t nKind, QMBMyTableValue value, const std::string& name,
                     std::vector<std::unique_ptr<QMBMyTableData>>& array);

    // Table.
    int numberOfSectionsInTableView(platform::UITableView* tableView) override;
    int numberOfRowsInSection(platform::UITableView* tableView, int section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                     platform::NSIndexPath indexPath) override;
    double heightForRowAtIndexPath(platform::UITableView* tableView, platform::NSIndexPath indexPath) override;
    double heightForHeaderInSection(platform::UITableView* tableView, int section) override;
    std::shared_ptr<platform::UIView> viewForHeaderInSection(platform::UITableView* tableView, int section) override;

    bool textFieldShouldBeginEditing(platform::UITextField* textField) override;
    void UIBaseSwitchChange(QMBUIBaseSwitch* sender) override;
    void OnOpenCombox(platform::UITextField* field);
    static int FindDefaultCombox(const std::vector<std::string>& ayCombox, const std::string& strDefault);
    void OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) override;
    void OnOpenColorSet(platform::UITextField* field);
    void OnColorChange(platform::Trackable* sender, std::uint32_t nColorID, std::int32_t nColor) override;

    // The row whose accessory holds the control, or none.
    QMBMyTableData* RowOfControl(const platform::UIView* control) const;
    QMBMyTableData* RowByName(const std::string& name) const;
    platform::UITableView* tableView() const { return m_pTableView.get(); }
    // Null until viewDidLoad has run.
    std::shared_ptr<QMBColorSetSubView> pSubView;

    // The page's values.
    std::uint8_t m_bKeyboard = 1, m_bPrice = 1, m_bRate = 0, m_bClock = 1, m_bWantAna = 1, m_bVolume = 1;
    std::uint8_t m_bDrawVerScale = 1, m_bChuQuan = 0, m_bDebugInfo = 0, m_bReportPosition = 1, m_bReportSplit = 1;
    std::int32_t m_nAutoPush = 1, m_nAscending = 0;
    std::int32_t m_nFontSize = 16, m_nCommFontSize = 15, m_nReportFontSize = 16;
    std::int32_t m_nSpacialNumber = 9, m_nSpacialMinute = 5;
    // Within 0 to 3 after a load, and then the index into m_ayReportSelect of the text below.
    std::int32_t m_nReportSelType = 2;
    std::string m_strReportSelType;
    std::int32_t m_clReportCode = 0xF4F4F4, m_clReportName = 0xFFFF00, m_clReportRealBack = 0x400064;
    std::int32_t m_clReportSelected = 0x00A0D2;
    std::int32_t m_clCompany = 0xFFC000;

    // Working copy of a colour: value is what the row edits, defaultColor is passed on load, and a
    // null caption means no table row.
    struct ColorValue {
        const char* caption;
        const char* key;
        std::int32_t defaultColor;
        std::uint32_t kind;
        std::int32_t value;
    };
    // Filled only in the constructor; colour rows point at the value members, so the vector must
    // not be resized while rows exist.
    std::vector<ColorValue> m_colors;

    // List rows keep pointers to the first three of these vectors.
    std::vector<std::string> m_ayFontSize, m_aySpacialNumber, m_aySpacialMinute, m_ayReportSelect;
    // Kept in table order. Holding rows by unique_ptr keeps their addresses fixed while a list
    // grows.
    std::vector<std::unique_ptr<QMBMyTableData>> m_ayFenshiKLine, m_ayReportSetting, m_ayColorSetting;

private:
    std::shared_ptr<platform::UIView> getViewSwitch(QMBMyTableData* row, bool value);
    std::shared_ptr<platform::UIView> getViewTextField(QMBMyTableData* row, std::int32_t color);
    std::shared_ptr<platform::UIView> getViewTextField(QMBMyTableData* row, const std::string& value,
                                                       const std::vector<std::string>* valueCom);
    std::vector<std::unique_ptr<QMBMyTableData>>* sectionList(int section);
    const std::vector<std::unique_ptr<QMBMyTableData>>* sectionList(int section) const;
    std::int32_t* colorValue(const char* key);

    // Borrowed from the global style, not owned; null until LoadAndSaveFile first finds a style
    // with parameters.
    QMBCHqDataBufferArray_Kpe* m_pParam = nullptr;
    std::shared_ptr<platform::UITableView> m_pTableView;
};
