/*
 * Builds a three-section grouped table whose rows edit the page's own fields through typed
 * pointers. Loading copies the display parameter store into those fields, the row builders make an
 * accessory view per row from them, and the switch, list and colour callbacks write back through
 * the row's pointer. Nothing reaches the store until the save half of LoadAndSaveFile runs, on
 * disappearing or after a restore. Loading must come before CreateTableViewdata, because
 * accessories take their initial state from the fields. The pickers name a row by a running index
 * over the three sections, which rowAt turns back into a row.
 */
#include "settings/QMBSystermSettingViewController.h"

#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCDisStyleObj.h"
#include "core/QMBCHqDataBufferArray_Kpe.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "shell/QMBTableCells.h"
#include "shell/QMBUIBaseStyle.h"
#include "shell/ShellGlobals.h"

#include <algorithm>
#include <cstdlib>

using platform::NSIndexPath;
using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlEventTouchUpInside;
using platform::UIControlStateNormal;
using platform::UIImage;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellStyleDefault;
using platform::UITableViewStyleGrouped;
using platform::UITextBorderStyleLine;
using platform::UITextField;
using platform::UIView;

namespace {

// Size shared by the accessory boxes and by the reset in cellForRowAtIndexPath, so a change here
// moves both together.
constexpr double kAccessoryWidth = 320;
constexpr double kAccessoryHeight = 43;

// Packs the channels as 0xRRGGBB, so rgb(0, 180, 0) gives 0x00B400. Each channel must be 0 to 255,
// since a larger one would spill into its neighbour.
std::int32_t rgb(int r, int g, int b) { return r << 16 | g << 8 | b; }

// Scales each 8-bit channel to 0..1 at full opacity; 0xFF8000 becomes about (1.0, 0.5, 0.0). Bits
// above the low 24 are ignored.
UIColor colorOf(std::int32_t c) {
    return UIColor::colorWithRed(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, 1);
}

// Constant description of a colour row. The constructor copies it into m_colors, where color
// serves both as the initial value and as the default passed on load.
struct ColorRow {
    const char* caption;
    const char* key;
    std::int32_t color;
    std::uint32_t kind;
};

// The colour rows in table order; the kind 0 row opens the editor but keeps
// its value (see OnColorChange).
const ColorRow kColorRows[] = {
    {"日线坐标", "COORDINATECOLOR", rgb(255, 0, 0), 0x80010400},
    {"日线图内文本", "TECHTEXT", rgb(255, 255, 0), 0x80010400},
    {"固定文本", "FIXTEXTCOLOR", rgb(244, 244, 244), 0x80010400},
    {"上涨", "UPCOLOR", rgb(255, 0, 0), 0x80010400},
    {"下跌", "DOWNCOLOR", rgb(0, 180, 0), 0x80010400},
    {"标题", "TITLECOLOR", rgb(255, 255, 0), 0x80010400},
    {"表格线", "GRIDCOLOR", rgb(128, 0, 0), 0x80010400},
    {"背景", "BACKCOLOR", rgb(0, 0, 0), 0x80010400},
    {"平盘", "WHITE", rgb(255, 255, 255), 0x80010400},
    {"买卖力道 买", "BUY", rgb(255, 255, 255), 0x80010400},
    {"买卖力道 卖", "SELL", rgb(255, 255, 0), 0x80010400},
    {"分时价格线", "FENSHIPRICE", rgb(255, 255, 255), 0x80010400},
    {"走势图均线", "AVGPRICE", rgb(255, 255, 0), 0x80010400},
    {"分时中间，如:昨收盘", "FENSHIMID", rgb(255, 255, 255), 0x80010400},
    {"分时底部，如:9:30", "FENSHIBOTTOMHOR", rgb(255, 255, 255), 0x80010400},
    {"成交量坐标", "VOLUMEAXIS", rgb(255, 255, 0), 0x80010400},
    {"指标均线1", "AVG1", rgb(255, 255, 255), 0x80010400},
    {"指标均线2", "AVG2", rgb(255, 255, 0), 0x80010400},
    {"指标均线3", "AVG3", rgb(255, 0, 255), 0x80010400},
    {"指标均线4", "AVG4", rgb(0, 255, 128), 0x80010400},
    {"指标均线5", "AVG5", rgb(0, 128, 255), 0x80010400},
    {"内部背景", "INSIDEBACK", rgb(0, 0, 0), 0x80010400},
    {"内部边框", "INSIDEGRID", rgb(128, 0, 0), 0x80010400},
    {"k线填充色", "SOLIDPKLINE", rgb(0, 255, 255), 0x80010400},
    {"金额", "JINE", rgb(255, 0, 0), 0x80010400},
    {"现手", "XIANSHOU", rgb(255, 255, 0), 0x80010400},
    {"总手", "TotalHand", rgb(0, 255, 255), 0x80010400},
};

// Colours written by the save, in order ("COMPANYCOLOR" has no row).
const char* const kColorSaveOrder[] = {
    "COORDINATECOLOR", "TECHTEXT", "FIXTEXTCOLOR", "UPCOLOR", "DOWNCOLOR", "TITLECOLOR", "COMPANYCOLOR",
    "GRIDCOLOR", "BACKCOLOR", "WHITE", "BUY", "SELL", "FENSHIPRICE", "AVGPRICE", "FENSHIMID",
    "FENSHIBOTTOMHOR", "VOLUMEAXIS", "AVG1", "AVG2", "AVG3", "AVG4", "AVG5", "INSIDEBACK", "INSIDEGRID",
    "SOLIDPKLINE", "JINE", "XIANSHOU", "TotalHand",
};

// Hands OrvIntToRGB the stored number together with the default split into channels; for a default
// of 0xFFC000 these are 255, 192 and 0.
std::int32_t loadColor(const QMBCHqDataBufferArray_Kpe* p, const char* key, std::int32_t def) {
    return QMBCDisStyleObj::OrvIntToRGB(p->GetGifRGB(key), (def >> 16) & 0xFF, (def >> 8) & 0xFF, def & 0xFF);
}

// Splits what rgb packs: 0x00B400 is stored as the channels 0, 180 and 0.
void saveColor(QMBCHqDataBufferArray_Kpe* p, const char* key, std::int32_t c) {
    p->SetGifRGB(key, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// Collapses the number to 0 or 1 before it is narrowed; a plain cast to a byte would turn 256 into
// 0.
std::uint8_t flag(const QMBCHqDataBufferArray_Kpe* p, const char* key, int def) {
    return p->GetNumValueDefault(key, def) ? 1 : 0;
}

// The integer part of a choice text ("12" → 12); none → 0.
std::int32_t choiceNumber(const std::string& text) { return static_cast<std::int32_t>(std::atol(text.c_str())); }

}  // namespace

// CreateTableViewdata later hands out pointers to the value members of these elements, so adding
// or removing entries after that would leave the colour rows with dangling pointers.
QMBSystermSettingViewController::QMBSystermSettingViewController() {
    for (const ColorRow& row : kColorRows) m_colors.push_back({row.caption, row.key, row.color, row.kind, row.color});
    // The null caption keeps this entry out of the table, yet it is loaded with the others and
    // saved through kColorSaveOrder.
    m_colors.push_back({nullptr, "COMPANYCOLOR", rgb(255, 192, 0), 0, rgb(255, 192, 0)});
}

QMBSystermSettingViewController::~QMBSystermSettingViewController() = default;

// Compares the key text, not the pointers, and case matters. Returns null for an unknown key,
// which the save loop skips.
std::int32_t* QMBSystermSettingViewController::colorValue(const char* key) {
    for (ColorValue& c : m_colors)
        if (std::string(c.key) == key) return &c.value;
    return nullptr;
}

// Order matters: the choice lists come first, because the load reads m_ayReportSelect and the list
// rows keep pointers to the other lists; then the load fills the fields, and only then are rows
// built from them.
void QMBSystermSettingViewController::viewDidLoad() {
    QMBUIBaseTitleVC::viewDidLoad();
    m_ayFontSize.clear();
    // Gives 21 entries, "10" at index 0 to "30" at index 20, so the default title size 16 sits at
    // index 6.
    for (int n = 10; n <= 30; ++n) m_ayFontSize.push_back(std::to_string(n));
    m_aySpacialNumber = {"6", "9", "12"};
    m_aySpacialMinute = {"0", "3", "5", "9", "12"};
    m_ayReportSelect = {"0 空", "1 选择框", "2 选择背景", "3 选择框加背景"};
    // A single colour editor is reused for the colour rows; OnOpenColorSet does nothing without
    // it.
    pSubView = New<QMBColorSetSubView>(CGRectMake(0, 0, 300, 230));
    LoadAndSaveFile(1);
    CreateTableViewdata();
    CreateTableAndToolbar(view()->frame());
}

// Ordinary edits are committed here; until then they live only in the page's fields.
void QMBSystermSettingViewController::viewDidDisappear(bool animated) {
    QMBUIBaseTitleVC::viewDidDisappear(animated);
    LoadAndSaveFile(0);
}

// Zero also rebuilds the style after writing. Without a global style or its parameter object the
// call returns silently: the fields keep their previous values and nothing is saved.
void QMBSystermSettingViewController::LoadAndSaveFile(int bLoad) {
    if (!g_pDefStyle) return;
    // Borrowed from the global style and fetched again on each call, so the page follows a style
    // whose parameter object was replaced.
    m_pParam = g_pDefStyle->m_pParam.get();
    QMBCHqDataBufferArray_Kpe* p = m_pParam;
    if (!p) return;
    if (bLoad) {
        // Some values, such as Keyboard, RATE and VOLUME, have no row on this page. They are
        // loaded so that a later save writes back what was read and not the field initialisers.
        m_bKeyboard = flag(p, "Keyboard", 1);
        m_bPrice = flag(p, "PRICE", 1);
        m_bRate = flag(p, "RATE", 0);
        m_bClock = flag(p, "CLOCK", 1);
        m_bWantAna = flag(p, "WANTANA", 1);
        m_bVolume = flag(p, "VOLUME", 1);
        m_nFontSize = p->GetNumValueDefault("FONTSIZE", 16);
        // A zero result is no usable font size, so it becomes 16 as well; the common size below
        // gets the same treatment with 15.
        if (m_nFontSize == 0) m_nFontSize = 16;
        m_nCommFontSize = p->GetNumValueDefault("CommFontSize", 15);
        if (m_nCommFontSize == 0) m_nCommFontSize = 15;
        m_bDrawVerScale = flag(p, "DrawVerScale", 1);
        m_bChuQuan = flag(p, "ChuQuan", 0);
        // Not read from the store: it is off after each load, and the save writes 0 too.
        m_bDebugInfo = 0;
        m_nAutoPush = p->GetNumValueDefault("AutoPush", 1) ? 1 : 0;
        m_nAscending = p->GetNumValueDefault("ASCENDING", 0) ? 1 : 0;
        m_clReportCode = p->GetReportCode();
        m_clReportName = p->GetReportName();
        // Raises anything below 8 to 8, so a stored 5 loads as 8 and is saved as 8 unless another
        // size is picked.
        m_nReportFontSize = std::max(p->GetNumValueDefault("ReportFontSize", 16), 8);
        m_clReportRealBack = p->GetReportRealBack();
        m_nReportSelType = p->GetNumValueDefault("ReportSelType", 2);
        // Out of range falls back to 1, not to the 2 passed as default above: 7 or -1 gives 1,
        // while 0 to 3 are kept.
        if (m_nReportSelType < 0 || m_nReportSelType > 3) m_nReportSelType = 1;
        // The bound also covers an m_ayReportSelect that is still empty, as when loading before
        // viewDidLoad has filled it; the text then keeps its old value.
        if (m_nReportSelType < static_cast<int>(m_ayReportSelect.size()))
            m_strReportSelType = m_ayReportSelect[static_cast<std::size_t>(m_nReportSelType)];
        m_clReportSelected = p->GetReportSelected();
        m_bReportPosition = flag(p, "REPORTPOSITON", 1);
        m_bReportSplit = flag(p, "REPORTSPLIT", 1);
        m_nSpacialNumber = p->GetNumValueDefault("SpacialNumber", 9);
        m_nSpacialMinute = p->GetNumValueDefault("SpacialMinute", 5);
        // Only the value member changes, in place, so row pointers into m_colors stay valid when
        // the colours are reloaded.
        for (ColorValue& c : m_colors) c.value = loadColor(p, c.key, c.defaultColor);
        return;
    }
    p->SetValue("Keyboard", m_bKeyboard);
    p->SetValue("PRICE", m_bPrice);
    p->SetValue("RATE", m_bRate);
    p->SetValue("CLOCK", m_bClock);
    p->SetValue("WANTANA", m_bWantAna);
    p->SetValue("VOLUME", m_bVolume);
    p->SetValue("FONTSIZE", m_nFontSize);
    p->SetValue("CommFontSize", m_nCommFontSize);
    p->SetValue("DrawVerScale", m_bDrawVerScale);
    p->SetValue("ChuQuan", m_bChuQuan);
    p->SetValue("DebugInfo", 0);
    p->SetValue("AutoPush", m_nAutoPush);
    p->SetValue("ASCENDING", m_nAscending);
    p->SetReportCode(m_clReportCode);
    p->SetReportName(m_clReportName);
    p->SetValue("ReportFontSize", m_nReportFontSize);
    p->SetReportRealBack(m_clReportRealBack);
    p->SetValue("ReportSelType", m_nReportSelType);
    p->SetReportSelected(m_clReportSelected);
    p->SetValue("REPORTPOSITON", m_bReportPosition);
    p->SetValue("REPORTSPLIT", m_bReportSplit);
    p->SetValue("SpacialNumber", m_nSpacialNumber);
    p->SetValue("SpacialMinute", m_nSpacialMinute);
    // A new colour must be listed in kColorSaveOrder as well as in kColorRows; with a row alone it
    // could be edited but would not be written here.
    for (const char* key : kColorSaveOrder)
        if (const std::int32_t* c = colorValue(key)) saveColor(p, key, *c);
    // Comes after the last write, so the style is rebuilt with the complete set of new values in
    // the store.
    g_pDefStyle->InitStyle();
    g_pDefStyle->CalcFontSize();
}

// Appends to the section lists, so they must be empty on entry; LoadDefaultParam clears them
// first. The call order is the table order and also fixes the running ids: the 8 chart rows take 0
// to 7, the 4 ranking rows 8 to 11, and the colours start at 12.
void QMBSystermSettingViewController::CreateTableViewdata() {
    auto& s1 = m_ayFenshiKLine;
    AddSwitch(0x20100, &m_bPrice, "显示左边价", s1);
    AddSwitch(0x20100, &m_bClock, "显示时钟", s1);
    AddSwitch(0x20100, &m_bWantAna, "显示技术指标", s1);
    AddCombox(0x40080100, &m_nFontSize, "标题字体大小", s1, m_ayFontSize);
    AddCombox(0x40080100, &m_nCommFontSize, "通用字体大小", s1, m_ayFontSize);
    AddSwitch(0x20100, &m_bDrawVerScale, "左边刻度:外部/内部", s1);
    AddSwitch(0x20100, &m_bChuQuan, "K线复权", s1);
    // Backed by a 32-bit field, hence 0x10100 (kInt) where the byte flags above use 0x20100
    // (kByte). Kind and pointer type must agree, or UIBaseSwitchChange drops the change.
    AddSwitch(0x10100, &m_nAutoPush, "开启主推", s1);
    auto& s2 = m_ayReportSetting;
    AddSwitch(0x10200, &m_nAscending, "升序", s2);
    AddCombox(0x40080200, &m_nReportFontSize, "绘制字体大小", s2, m_ayFontSize);
    AddCombox(0x40080200, &m_nSpacialNumber, "综合排名请求个数", s2, m_aySpacialNumber);
    AddCombox(0x40080200, &m_nSpacialMinute, "综合排名请求分钟数", s2, m_aySpacialMinute);
    // The reference is essential: the row must point at the element in m_colors, not at a loop
    // copy that is gone after the pass.
    for (ColorValue& c : m_colors)
        if (c.caption) AddColorset(c.kind, &c.value, c.caption, m_ayColorSetting);
}

namespace {

// Puts the position in the low byte of the kind word: 0x40080100 at position 3 becomes 0x40080103.
// The mask keeps a position above 255 from running into the section bits.
std::unique_ptr<QMBMyTableData> newRow(std::uint32_t nKind, QMBMyTableValue value, const std::string& name,
                                       std::size_t position) {
    auto row = std::make_unique<QMBMyTableData>();
    row->m_strName = name;
    row->m_nFlag = nKind | static_cast<std::uint32_t>(position & 0xFF);
    row->m_nType = value;
    return row;
}

// Reads through whichever integer pointer the variant holds; a text value counts as off. The held
// pointer must not be null.
bool valueAsBool(const QMBMyTableValue& v) {
    if (auto* b = std::get_if<std::uint8_t*>(&v)) return **b != 0;
    if (auto* i = std::get_if<std::int32_t*>(&v)) return **i != 0;
    return false;
}

}  // namespace

// The row's position is the list size before it is added, so the row has to be built before the
// push.
void QMBSystermSettingViewController::AddSwitch(std::uint32_t nKind, QMBMyTableValue value, const std::string& name,
                                                std::vector<std::unique_ptr<QMBMyTableData>>& array) {
    auto row = newRow(nKind, value, name, array.size());
    row->m_pView = getViewSwitch(row.get(), valueAsBool(value));
    array.push_back(std::move(row));
}

// Shows the current number as text, so 16 appears as "16" and can be matched against the choices.
// Only the address of arrayCom is kept: it must outlive the row, as the page's member lists do,
// and must not be a temporary.
void QMBSystermSettingViewController::AddCombox(std::uint32_t nKind, QMBMyTableValue value, const std::string& name,
                                                std::vector<std::unique_ptr<QMBMyTableData>>& array,
                                                const std::vector<std::string>& arrayCom) {
    auto row = newRow(nKind, value, name, array.size());
    std::string text;
    if (auto* s = std::get_if<std::string*>(&value)) text = **s;
    else if (auto* i = std::get_if<std::int32_t*>(&value)) text = std::to_string(**i);
    row->m_pCombox = &arrayCom;
    row->m_pView = getViewTextField(row.get(), text, &arrayCom);
    array.push_back(std::move(row));
}

// Passing an integer selects the getViewTextField overload that paints the field instead of
// writing text. A value that is not a 32-bit integer shows as black.
void QMBSystermSettingViewController::AddColorset(std::uint32_t nKind, QMBMyTableValue value, const std::string& name,
                                                  std::vector<std::unique_ptr<QMBMyTableData>>& array) {
    auto row = newRow(nKind, value, name, array.size());
    std::int32_t color = 0;
    if (auto* i = std::get_if<std::int32_t*>(&value)) color = **i;
    row->m_pView = getViewTextField(row.get(), color);
    array.push_back(std::move(row));
}

std::shared_ptr<UIView> QMBSystermSettingViewController::getViewSwitch(QMBMyTableData* row, bool value) {
    (void)row;
    auto box = New<UIView>(CGRectMake(0, 0, kAccessoryWidth, kAccessoryHeight));
    auto sw = New<QMBUIBaseSwitch>(CGRectMake(0, 2, 120, 38));
    sw->setOnText("ON");
    sw->setOffText("OFF");
    sw->setTextColor(UIColor::whiteColor());
    sw->setSliderTextColor(UIColor::clearColor());
    // The state is set before the delegate is attached, so filling in the initial value does not
    // come back as a user change.
    sw->setOn(value, false);
    sw->setDelegate(this);
    box->addSubview(sw);
    return box;
}

// The empty field is a colour swatch: its background carries the value, and a tap arrives through
// textFieldShouldBeginEditing.
std::shared_ptr<UIView> QMBSystermSettingViewController::getViewTextField(QMBMyTableData* row, std::int32_t color) {
    (void)row;
    auto box = New<UIView>(CGRectMake(0, 0, kAccessoryWidth, kAccessoryHeight));
    auto field = New<UITextField>(CGRectMake(0, 9, 116, 24));
    field->setText("");
    field->setBackgroundColor(colorOf(color));
    field->setBorderStyle(UITextBorderStyleLine);
    field->setDelegate(this);
    box->addSubview(field);
    return box;
}

// OnOpenCombox later reads this field's text to find the preselected choice, so the text has to
// equal a list entry exactly to be found.
std::shared_ptr<UIView> QMBSystermSettingViewController::getViewTextField(QMBMyTableData* row, const std::string& value,
                                                                          const std::vector<std::string>* valueCom) {
    (void)row;
    (void)valueCom;
    auto box = New<UIView>(CGRectMake(0, 0, kAccessoryWidth, kAccessoryHeight));
    auto field = New<UITextField>(CGRectMake(0, 9, 120, 24));
    QMBUIBaseStyle::SetTableCellSubTxt(field.get(), 1);
    field->setText(value);
    field->setDelegate(this);
    box->addSubview(field);
    return box;
}

// Works on its own copy of the frame, so taking 64 off the height shortens the table and its
// background but not the page view.
void QMBSystermSettingViewController::CreateTableAndToolbar(CGRect frame) {
    const UIColor back = g_nQMBBlackTitle == 1 ? colorOf(0x1D1D1D) : colorOf(0xF5F5F5);
    view()->setBackgroundColor(back);
    frame.size.height -= 64;
    m_pTableView = New<UITableView>(frame, UITableViewStyleGrouped);
    m_pTableView->setDelegate(this);
    m_pTableView->setDataSource(this);
    QMBUIBaseStyle::SetTableViewStyle(m_pTableView.get(), -1);
    auto background = New<UIView>(frame);
    background->setBackgroundColor(back);
    m_pTableView->setBackgroundView(background);
    m_pTableView->setOpaque(true);
    view()->addSubview(m_pTableView);
}

// The loops that number and search rows dereference the result for 0, 1 and 2 without a check, so
// these must stay non-null. The lists arrays in the picker methods must follow the same order.
std::vector<std::unique_ptr<QMBMyTableData>>* QMBSystermSettingViewController::sectionList(int section) {
    switch (section) {
        case 0: return &m_ayFenshiKLine;
        case 1: return &m_ayReportSetting;
        case 2: return &m_ayColorSetting;
        default: return nullptr;
    }
}

// Reuses the lookup above so the mapping is not written twice; that lookup modifies nothing.
const std::vector<std::unique_ptr<QMBMyTableData>>* QMBSystermSettingViewController::sectionList(int section) const {
    return const_cast<QMBSystermSettingViewController*>(this)->sectionList(section);
}

int QMBSystermSettingViewController::numberOfSectionsInTableView(UITableView*) { return 3; }

int QMBSystermSettingViewController::numberOfRowsInSection(UITableView*, int section) {
    const auto* list = sectionList(section);
    return list ? static_cast<int>(list->size()) : 0;
}

// Mode 0 is the first row, 2 the last and 1 a row between. The 4 ranking rows give 0, 1, 1, 2; a
// single row would count as first.
double QMBSystermSettingViewController::heightForRowAtIndexPath(UITableView*, NSIndexPath indexPath) {
    const int count = numberOfRowsInSection(nullptr, indexPath.section);
    const int mode = indexPath.row == 0 ? 0 : indexPath.row == count - 1 ? 2 : 1;
    return QMBUIBaseStyle::QMBBaseCellHeight(mode);
}

double QMBSystermSettingViewController::heightForHeaderInSection(UITableView*, int) { return 45; }

std::shared_ptr<UIView> QMBSystermSettingViewController::viewForHeaderInSection(UITableView*, int section) {
    static const char* const titles[] = {"分时K线设置", "报价排名设置", "颜色设置"};
    if (section < 0 || section > 2) return nullptr;
    auto header = QMBUIBaseStyle::initQMBUIBaseCellSection(nullptr, titles[section]);
    // Only the first section's header carries the restore button, which runs LoadDefaultParam.
    if (section == 0) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(153, 3, 133, 38));
        button->setTag(kRestoreButtonTag);
        button->setTitle("还原设置", UIControlStateNormal);
        button->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
        button->setBackgroundImage(UIImage::imageNamed("QMBSysSettingButton.png"), UIControlStateNormal);
        button->addTarget(this, &QMBSystermSettingViewController::LoadDefaultParam, UIControlEventTouchUpInside);
        header->addSubview(button);
    }
    return header;
}

// Makes a new cell per request but takes the accessory from the row, so a switch or field keeps
// its state when its cell is replaced. An index outside the list yields a cell without content.
std::shared_ptr<UITableViewCell> QMBSystermSettingViewController::cellForRowAtIndexPath(UITableView*,
                                                                                         NSIndexPath indexPath) {
    auto cell = New<QMBMyTableViewCellEx>(CGRectMake(0, 0, 320, 44), UITableViewCellStyleDefault, "Cell");
    const auto* list = sectionList(indexPath.section);
    if (!list || indexPath.row < 0 || indexPath.row >= static_cast<int>(list->size())) return cell;
    const QMBMyTableData& row = *(*list)[static_cast<std::size_t>(indexPath.row)];
    const int count = static_cast<int>(list->size());
    cell->SetContentText(row.m_strName, row.m_pView, indexPath.row == 0 ? 5 : 0);
    if (row.m_pView) {
        // The accessory keeps its own size; the cell only places it.
        CGRect r = row.m_pView->frame();
        r.size = CGSizeMake(kAccessoryWidth, kAccessoryHeight);
        row.m_pView->setFrame(r);
    }
    // The last row is marked -1 here, unlike the 2 used for heights, and a middle row passes its
    // own index.
    const int mode = indexPath.row == 0 ? 0 : indexPath.row == count - 1 ? -1 : indexPath.row;
    QMBUIBaseStyle::SetTableCellStyle(cell.get(), mode);
    return cell;
}

// Tests whether the control lies inside a row's accessory box, so controls need no tag or back
// pointer. A control whose row has been cleared, or not yet added, is not found.
QMBMyTableData* QMBSystermSettingViewController::RowOfControl(const UIView* control) const {
    if (!control) return nullptr;
    for (int s = 0; s < 3; ++s)
        for (const auto& row : *sectionList(s))
            if (row->m_pView && control->isDescendantOfView(row->m_pView.get())) return row.get();
    return nullptr;
}

// Needs an exact match and returns the first one in section order.
QMBMyTableData* QMBSystermSettingViewController::RowByName(const std::string& name) const {
    for (int s = 0; s < 3; ++s)
        for (const auto& row : *sectionList(s))
            if (row->m_strName == name) return row.get();
    return nullptr;
}

// Returns false on each path, so the field never enters editing: a tap serves only to open the
// choice list or the colour editor.
bool QMBSystermSettingViewController::textFieldShouldBeginEditing(UITextField* textField) {
    QMBMyTableData* row = RowOfControl(textField);
    if (!row) return false;
    if (row->m_nFlag & kOpensList) OnOpenCombox(textField);
    else OnOpenColorSet(textField);
    return false;
}

// The kind bits choose the width, and get_if checks that the pointer agrees before the write; on a
// mismatch the value stays unchanged.
void QMBSystermSettingViewController::UIBaseSwitchChange(QMBUIBaseSwitch* sender) {
    QMBMyTableData* row = RowOfControl(sender);
    if (!row) return;
    const int on = sender->isOn() ? 1 : 0;
    if (row->m_nFlag & (kByte | kByte2)) {
        if (auto* b = std::get_if<std::uint8_t*>(&row->m_nType)) **b = static_cast<std::uint8_t>(on);
    } else if (row->m_nFlag & (kInt | kListInt)) {
        if (auto* i = std::get_if<std::int32_t*>(&row->m_nType)) **i = on;
    }
}

// Gives -1 when the text is absent. A ranking font size of 8, for example, is not among "10" to
// "30".
int QMBSystermSettingViewController::FindDefaultCombox(const std::vector<std::string>& ayCombox,
                                                       const std::string& strDefault) {
    const auto it = std::find(ayCombox.begin(), ayCombox.end(), strDefault);
    return it == ayCombox.end() ? -1 : static_cast<int>(it - ayCombox.begin());
}

void QMBSystermSettingViewController::OnOpenCombox(UITextField* field) {
    QMBMyTableData* row = RowOfControl(field);
    if (!row || !row->m_pCombox) return;
    auto picker = New<VQUIDropPickerView>(CGRectMake(0, 0, 270, 300));
    picker->setDelegate(static_cast<VQDroplistSelect*>(this));
    picker->setTitle(&row->m_strName);
    // The row is the list id: its index over the three sections.
    std::uint32_t id = 0;
    // Counts the rows before this one: the ranking font size is second in its section, after 8
    // chart rows, so its id is 9. The goto leaves both loops at once.
    for (int s = 0; s < 3; ++s)
        for (const auto& r : *sectionList(s)) {
            if (r.get() == row) goto found;
            ++id;
        }
found:
    picker->SetCombox(id, *row->m_pCombox, FindDefaultCombox(*row->m_pCombox, field->text()));
    picker->showInView(view(), 0, CGRectZero, 1);
}

namespace {

// Undoes the running index by subtracting whole sections: 9 is not below 8, so it becomes 1 and
// selects the second ranking row. An id past the last row gives null.
QMBMyTableData* rowAt(std::vector<std::unique_ptr<QMBMyTableData>>* lists[3], std::uint32_t id) {
    for (int s = 0; s < 3; ++s) {
        if (id < lists[s]->size()) return (*lists[s])[id].get();
        id -= static_cast<std::uint32_t>(lists[s]->size());
    }
    return nullptr;
}

// Looks only at direct children of the accessory box; a switch row has no text field there and
// gives null.
UITextField* fieldOf(const QMBMyTableData* row) {
    if (!row || !row->m_pView) return nullptr;
    for (const auto& sub : row->m_pView->subviews())
        if (auto* f = dynamic_cast<UITextField*>(sub.get())) return f;
    return nullptr;
}

}  // namespace

// Writes the picked choice through the row's pointer, "12" becoming 12 for an integer row, then
// updates the shown text, which also sets the next preselection. A row with neither list bit is
// left alone, text included.
void QMBSystermSettingViewController::OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) {
    (void)nSel;
    std::vector<std::unique_ptr<QMBMyTableData>>* lists[3] = {&m_ayFenshiKLine, &m_ayReportSetting,
                                                              &m_ayColorSetting};
    QMBMyTableData* row = rowAt(lists, nListID);
    if (!row) return;
    if (row->m_nFlag & kListText) {
        if (auto* s = std::get_if<std::string*>(&row->m_nType)) **s = nsText;
    } else if (row->m_nFlag & kListInt) {
        if (auto* i = std::get_if<std::int32_t*>(&row->m_nType)) **i = choiceNumber(nsText);
    } else {
        return;
    }
    if (UITextField* f = fieldOf(row)) f->setText(nsText);
}

void QMBSystermSettingViewController::OnOpenColorSet(UITextField* field) {
    QMBMyTableData* row = RowOfControl(field);
    if (!row || !pSubView) return;
    std::int32_t color = 0;
    if (auto* i = std::get_if<std::int32_t*>(&row->m_nType)) color = **i;
    std::vector<std::unique_ptr<QMBMyTableData>>* lists[3] = {&m_ayFenshiKLine, &m_ayReportSetting,
                                                              &m_ayColorSetting};
    std::uint32_t id = 0;
    // Searches upward for the id that rowAt maps to this row, so both directions use the same
    // numbering; the null past the last row ends the loop.
    while (QMBMyTableData* r = rowAt(lists, id)) {
        if (r == row) break;
        ++id;
    }
    // The editor is shared, so caption, colour and id are all set again before each opening; an
    // old id would belong to another row.
    pSubView->setShowInfo(row->m_strName);
    pSubView->setRGBValue(color, true);
    pSubView->setDelegate(this, id);
    pSubView->setFrame(CGRectMake(0, 0, 300, 230));
    auto popup = VQUIDropColorsetView::initWithFrame(CGRectMake(0, 0, 300, 500), pSubView);
    popup->setDelegate(static_cast<QMBCChooseColorMsg*>(this));
    popup->setTitle(&row->m_strName);
    popup->showInView(view(), 0, CGRectZero, 1);
}

// An id that lands on a switch or list row changes nothing, because both the kColor bit and an
// integer kind are required.
void QMBSystermSettingViewController::OnColorChange(Trackable* sender, std::uint32_t nColorID, std::int32_t nColor) {
    (void)sender;
    std::vector<std::unique_ptr<QMBMyTableData>>* lists[3] = {&m_ayFenshiKLine, &m_ayReportSetting,
                                                              &m_ayColorSetting};
    QMBMyTableData* row = rowAt(lists, nColorID);
    if (!row || !(row->m_nFlag & kColor) || !(row->m_nFlag & (kInt | kListInt))) return;
    auto* value = std::get_if<std::int32_t*>(&row->m_nType);
    if (!value) return;
    **value = nColor & 0xFFFFFF;
    // colorOf ignores the same high bits that the mask above removes, so the swatch matches the
    // stored colour.
    if (UITextField* f = fieldOf(row)) f->setBackgroundColor(colorOf(nColor));
}

// Unsaved edits are lost too, since the reload overwrites the fields. The rows are discarded and
// rebuilt because their accessories still show the old values; m_colors is kept, as the new colour
// rows point into it.
void QMBSystermSettingViewController::LoadDefaultParam() {
    if (!g_pDefStyle || !g_pDefStyle->m_pParam) return;
    g_pDefStyle->m_pParam->ResetToDefault();
    LoadAndSaveFile(1);
    m_ayFenshiKLine.clear();
    m_ayReportSetting.clear();
    m_ayColorSetting.clear();
    CreateTableViewdata();
    // Cells on screen still hold accessories of the discarded rows, and RowOfControl no longer
    // finds those controls, so they must be replaced.
    if (m_pTableView) m_pTableView->reloadData();
    // Written and applied now, so the alert tells the truth.
    LoadAndSaveFile(0);
    OrvMsgBox(kRestoredText);
}

// Stays 320 wide whatever the host offers; only origin and height come from rect. The table gets
// that full height, without the 64 taken off in CreateTableAndToolbar.
void QMBSystermSettingViewController::SetViewSize(CGRect rect) {
    view()->setFrame(CGRectMake(rect.origin.x, rect.origin.y, 320, rect.size.height));
    if (m_pTableView) m_pTableView->setFrame(CGRectMake(0, 0, 320, rect.size.height));
}
