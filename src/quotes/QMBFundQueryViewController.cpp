/*
 * Turns the fund-company file into a filtered table of funds and opens the one that is tapped. The
 * file's bytes pass through ReadFundComClass into m_ayCompany, which keeps the picker order, and
 * m_mapComToCode, which owns the fund records. The two pickers report to OnComboxSel, and
 * ReflushTableData then fills m_ayTableData with pointers into the map's vectors. Those pointers
 * hold only while the map is unchanged, so rows and map are emptied together before a new file is
 * read. A download ends in DownLoadFileSucc, which rebuilds everything and forgets both choices.
 */
#include "quotes/QMBFundQueryViewController.h"

#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCMacFilePath.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextConvert.h"
#include "market/QMBCDealInitStock.h"
#include "platform/TextCodec.h"
#include "platform/graphics/CGColor.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIToolbar.h"
#include "shell/PageIds.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBPageInfoItem.h"
#include "shell/QMBTableCells.h"
#include "shell/QMBUIBaseStyle.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/VQUIDropPickerView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

using platform::New;

namespace {

constexpr const char* kTitle = "开放式基金查询";
constexpr const char* kAllCompanies = "所有公司";
constexpr const char* kCompanyTitle = "基金公司选择";
constexpr const char* kKindTitle = "基金分类选择";
// Entry 0 means no filter. The rest run parallel to the names set in viewDidLoad, so both lists
// must keep the same length and order.
constexpr std::int16_t kKinds[] = {0, 17921, 17922, 17923, 17924};  // by m_ayMarketType index
constexpr std::size_t kFundNameBytes = 16, kCodeBytes = 6;
constexpr double kNavigationWidth = 540;
constexpr double kContainerX = 110, kContainerWidth = 320, kContainerHeight = 372;
constexpr double kToolbarHeight = 44;
constexpr int kFirstRowTop = 5;
constexpr int kCompanyRowMode = 0x1010, kKindRowMode = 0x1012;
constexpr std::uint32_t kCellTextColour = 0xA8A8A8;  // (168, 168, 168)

// Works on a view into the caller's bytes and copies nothing; a line of blanks alone comes back
// empty, so callers test for that before using front().
std::string_view trimmed(std::string_view line) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
}

void skipped(std::size_t lineNumber, const char* why) {
    QMBCMacFilePath::WriteLog("Fund_Com_Class.ini line " + std::to_string(lineNumber) + " skipped: " + why);
}

// A fund line into its record; false for a malformed line.
bool readFund(std::string_view line, StockInitInfo* fund, const char** why) {
    const std::size_t equals = line.find('=');
    // Only the first bar after the equals sign splits the line. The second byte of a GBK character
    // can be 0x7C, the bar's own code, so a search from the end could cut a name in half. In
    // "000001=17921|AB" the sign is at 6 and the bar at 12, which leaves five characters of kind.
    const std::size_t bar = equals == std::string_view::npos ? std::string_view::npos : line.find('|', equals + 1);
    if (equals == std::string_view::npos || bar == std::string_view::npos) {
        *why = "no code=kind|name";
        return false;
    }
    const std::string_view code = line.substr(0, equals), kind = line.substr(equals + 1, bar - equals - 1),
                           name = line.substr(bar + 1);
    if (code.size() < 2 || kind.empty() || name.empty()) {
        *why = "an empty or one-character field";
        return false;
    }
    // Parsed as an int so that a value beyond 16 bits, such as 40000, is seen and refused instead
    // of wrapping. from_chars skips no leading blanks, so a space after the equals sign also
    // refuses the line.
    int value = 0;
    const auto [end, error] = std::from_chars(kind.data(), kind.data() + kind.size(), value);
    if (error != std::errc() || end == kind.data() || value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        *why = "the kind is not a 16-bit number";
        return false;
    }
    // Zeroing first pads short names and codes. A name that fills all 16 bytes has no terminator,
    // which is why FundName measures with a bounded strnlen.
    std::memset(fund, 0, sizeof *fund);
    // The cut falls between characters: one ASCII letter followed by eight two-byte characters is
    // 17 bytes and keeps 15, not 16, so no half character reaches the decoder.
    std::memcpy(fund->m_cStockName, name.data(), platform::gb18030Boundary(name, kFundNameBytes));
    // The signed value keeps its bit pattern in the unsigned field, and ReflushTableData casts it
    // back before comparing.
    fund->m_ciStockCode.m_cCodeType = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    std::memcpy(fund->m_ciStockCode.m_cCode, code.data(), platform::gb18030Boundary(code, kCodeBytes));
    return true;
}

// Gives an empty string both for no bytes and for a failed conversion; ReadFundComClass therefore
// treats a heading that cannot be decoded like one without a name.
std::string decoded(const char* bytes, std::size_t n) {
    QMBCHqDataBuffer text;
    if (n == 0 || !ChangeGBKToUTF8(bytes, static_cast<int>(n), &text)) return {};
    return std::string(QMBBufferText(text));
}

}  // namespace

// ---- The file ----

std::vector<QMBFundCompany> QMBFundQueryViewController::ReadFundComClass(const char* pData, std::int32_t nLen) {
    std::vector<QMBFundCompany> companies;
    if (!pData || nLen <= 0) return companies;
    const std::string_view file(pData, static_cast<std::size_t>(nLen));
    // Points into companies, whose growth can move its elements. It stays valid because the vector
    // grows only at a new heading, where the pointer is set again at once.
    QMBFundCompany* current = nullptr;
    bool inSection = false;
    std::size_t lineNumber = 0;
    // The bound includes file.size() so that a start right at the end is still a legal, empty
    // line. For "[A]" with CR LF, 5 bytes, the starts are 0 and 5, and the next one, 7, ends the
    // loop.
    for (std::size_t start = 0; start <= file.size();) {
        std::size_t end = file.find("\r\n", start);
        if (end == std::string_view::npos) end = file.size();
        const std::string_view line = trimmed(file.substr(start, end - start));
        start = end + 2;
        ++lineNumber;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            const std::string name = decoded(line.data() + 1, line.size() - 2);
            // Kept apart from current, which is null both before the first heading and under a
            // nameless one.
            inSection = true;
            current = nullptr;
            if (name.empty() || name == " ") {
                skipped(lineNumber, "a company without a name; its funds follow it");
                continue;
            }
            // A repeated heading finds its earlier entry, so names are unique in the result and
            // InitMapComToCode can assign by name without overwriting a company.
            for (QMBFundCompany& c : companies)
                if (c.name == name) current = &c;
            if (!current) current = &companies.emplace_back(QMBFundCompany{name, {}});
            continue;
        }
        // Funds under a nameless heading are dropped without a log line each, as the heading's own
        // entry covers them; lines before any heading are logged one by one.
        if (!current) {
            if (!inSection) skipped(lineNumber, "before the first company");
            continue;
        }
        // Left uninitialised on purpose of use: readFund fills it completely before returning
        // true, and it is stored only then.
        StockInitInfo fund;
        const char* why = "";
        if (readFund(line, &fund, &why)) current->funds.push_back(fund);
        else skipped(lineNumber, why);
    }
    return companies;
}

std::string QMBFundQueryViewController::FundCode(const StockInitInfo& fund) {
    return decoded(fund.m_ciStockCode.m_cCode, strnlen(fund.m_ciStockCode.m_cCode, kCodeBytes));
}

std::string QMBFundQueryViewController::FundName(const StockInitInfo& fund) {
    return decoded(fund.m_cStockName, strnlen(fund.m_cStockName, kFundNameBytes));
}

// ---- Page ----

QMBFundQueryViewController::QMBFundQueryViewController() {
    m_bTitleHor = 2;
    setTitle(kTitle);
}

QMBFundQueryViewController::~QMBFundQueryViewController() {
    ReleaseMap();
}

void QMBFundQueryViewController::viewDidLoad() {
    QMBMyTimerViewController::viewDidLoad();
    // Creates the table, fields and buttons used by the lines below, so it has to come first;
    // LoadToolBar likewise has to precede AutoCenterView, which places the toolbar.
    OnAddSubViews();
    m_TableView->setDataSource(this);
    m_TableView->setDelegate(this);
    m_TableView->setBackgroundColor(platform::UIColor::colorWithRed(0.16, 0.16, 0.18, 1));
    QMBUIBaseStyle::SetTableViewStyleQuery(m_TableView.get(), -1);
    LoadToolBar();
    m_btnFundGSMC->addTarget(this, &QMBFundQueryViewController::OnBtnShowCombox, platform::UIControlEventTouchUpInside);
    m_btnFundMarket->addTarget(this, &QMBFundQueryViewController::OnBtnShowCombox, platform::UIControlEventTouchUpInside);
    m_ayMarketType = {"所有基金", "股票型基金", "债券型基金", "混合型基金", "货币型基金"};
    m_nSelectMarket = -1;
    m_nSelectCompany = -1;
    // The result is not used: without company data the page opens with empty lists and starts no
    // download, and the user is told when asking for the company picker.
    InitMapComToCode(true);
    AutoCenterView();
}

void QMBFundQueryViewController::OnAddSubViews() {
    const double grey = g_nQMBBlackTitle == 1 ? 29 / 255.0 : 245 / 255.0;
    view()->setBackgroundColor(platform::UIColor::colorWithRed(grey, grey, grey, 1));
    m_txtFundGSMC = New<platform::UITextField>(CGRectZero);
    m_txtFundMarket = New<platform::UITextField>(CGRectZero);
    QMBUIBaseStyle::SetTableCellSubTxt(m_txtFundGSMC.get(), 0);
    QMBUIBaseStyle::SetTableCellSubTxt(m_txtFundMarket.get(), 1);
    // Each call returns the top of what follows, so the second row starts where the first ends and
    // bottom is where the table may begin.
    const int next = QMBUIBaseStyle::SetDialogTableCell(view(), kFirstRowTop, kCompanyRowMode, nullptr, m_txtFundGSMC.get());
    const int bottom = QMBUIBaseStyle::SetDialogTableCell(view(), next, kKindRowMode, nullptr, m_txtFundMarket.get());
    m_btnFundGSMC = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    m_btnFundMarket = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    // The fields start with an empty frame, so the buttons can copy their place only after both
    // rows are laid out.
    m_btnFundGSMC->setFrame(m_txtFundGSMC->frame());
    m_btnFundMarket->setFrame(m_txtFundMarket->frame());
    // Fills what is left of the container: with bottom at 85 the table would start at 90 and be
    // 282 high, ending at 372.
    m_TableView = New<platform::UITableView>(
        CGRectMake(0, bottom + kFirstRowTop, kContainerWidth, kContainerHeight - bottom - kFirstRowTop));
    // Later subviews lie on top, so the buttons come after the text fields they cover and receive
    // the taps.
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::UIView>>{
             m_txtFundGSMC, m_txtFundMarket, m_btnFundGSMC, m_btnFundMarket, m_TableView})
        view()->addSubview(v);
}

void QMBFundQueryViewController::LoadToolBar() {
    m_pToolbar = New<platform::UIToolbar>(CGRectZero);
    m_pToolbar->setBarStyle(platform::UIBarStyleBlack);
    m_pToolbar->setItems({QMBBarButtonItem::initWithTitle("更新", 1, this, [this] { RequestFileData(); })});
}

void QMBFundQueryViewController::AutoCenterView() {
    platform::UIView* page = view();
    const double height = kContainerHeight + kToolbarHeight;
    page->setFrame(CGRectMake(page->frame().origin.x, page->frame().origin.y, kNavigationWidth, height));
    m_container = New<platform::UIView>(CGRectMake(kContainerX, 0, kContainerWidth, kContainerHeight));
    m_container->setBackgroundColor(page->backgroundColor());
    // A copy of the list, because the loop takes views away from the page while walking it; the
    // shared pointers also keep each child alive between its two parents. The toolbar is added
    // afterwards and so stays outside the container.
    const std::vector<std::shared_ptr<platform::UIView>> children = page->subviews();
    for (const auto& child : children) {
        child->removeFromSuperview();
        m_container->addSubview(child);
    }
    page->addSubview(m_container);
    m_pToolbar->setFrame(CGRectMake(0, kContainerHeight, kNavigationWidth, kToolbarHeight));
    page->addSubview(m_pToolbar);
}

void QMBFundQueryViewController::viewWillAppear(bool animated) {
    QMBMyTimerViewController::viewWillAppear(animated);
    PlaceInHost();
}

void QMBFundQueryViewController::viewDidAppear(bool animated) {
    QMBMyTimerViewController::viewDidAppear(animated);
    // The host has its final size by now.
    PlaceInHost();
}

void QMBFundQueryViewController::PlaceInHost() {
    platform::UIView* page = viewIfLoaded();
    // Leaves quietly until the view is loaded and AutoCenterView has made the container.
    if (!page || !m_container || !m_pToolbar) return;
    const double width = page->bounds().size.width;
    double left = 0, top = 0;
    // In a host of 1000 points left is 230, so the toolbar starts at 230 and the container at 340.
    // At 540 or less both offsets stay 0, which is the layout AutoCenterView made.
    if (width > kNavigationWidth) {
        left = std::floor((width - kNavigationWidth) / 2);
        platform::UINavigationController* nav = navigationController();
        if (nav && !nav->isNavigationBarHidden()) {
            const platform::UIView* bar = nav->navigationBar();
            // The bar's lower edge in the page's own coordinates; a page that already begins below
            // the bar would get a negative value, which becomes 0.
            top = std::max(0.0, CGRectGetMaxY(bar->convertRectToView(bar->bounds(), page)));
        }
    }
    m_container->setFrame(CGRectMake(left + kContainerX, top, kContainerWidth, kContainerHeight));
    m_pToolbar->setFrame(CGRectMake(left, top + kContainerHeight, kNavigationWidth, kToolbarHeight));
    if (width > kNavigationWidth) {
        // A tab's title bar spans the host and names the page.
        LayoutTitleView();
        SetFirstTitleView(title());
    }
}

void QMBFundQueryViewController::viewWillDisappear(bool animated) {
    // RequestFileData hands the loader a raw pointer to this page. It is withdrawn here, so a
    // download that ends later no longer calls a page that has gone.
    if (g_pDealInitStock) g_pDealInitStock->setDownfileDelegate(nullptr, nullptr);
    QMBMyTimerViewController::viewWillDisappear(animated);
}

// ---- The company map ----

int QMBFundQueryViewController::InitMapComToCode(bool bReset) {
    if (bReset) {
        m_ayCompany.clear();
        // Has to run before new funds are stored, since the table's rows point into the old map.
        ReleaseMap();
        m_nSelectMarket = m_nSelectCompany = m_TableIndex = -1;
        if (m_txtFundGSMC) m_txtFundGSMC->setText("");
        if (m_txtFundMarket) m_txtFundMarket->setText("");
        m_ayTableData.clear();
        if (m_TableView) m_TableView->reloadData();
    }
    // Reached with a filled map only when no reset was asked for; the existing lists and choices
    // are then kept and nothing is read.
    if (!m_mapComToCode.empty()) return 1;
    std::int32_t length = 0;
    std::unique_ptr<char[]> data = g_pDealInitStock ? g_pDealInitStock->GetFundComClassData(length) : nullptr;
    if (!data || length <= 0) return 0;
    std::vector<QMBFundCompany> companies = ReadFundComClass(data.get(), length);
    // An unreadable or fundless-company-free file leaves m_ayCompany empty after a reset, which is
    // what makes ShowComboxView show its message.
    if (companies.empty()) return 0;
    m_ayCompany.clear();
    // Takes index 0, so the first company of the file is choice 1; ReflushTableData relies on this
    // offset.
    m_ayCompany.push_back(kAllCompanies);
    for (QMBFundCompany& c : companies) {
        m_ayCompany.push_back(c.name);
        // The map sorts by name, so m_ayCompany is what preserves the file's order. The funds are
        // moved out, leaving the local list's entries empty.
        m_mapComToCode[c.name] = std::move(c.funds);
    }
    return 1;
}

void QMBFundQueryViewController::OnInitMap() {
    // Downloads only when the data at hand yields no company.
    if (!InitMapComToCode(true)) RequestFileData();
}

void QMBFundQueryViewController::ReleaseMap() {
    m_ayTableData.clear();
    m_mapComToCode.clear();
}

void QMBFundQueryViewController::RequestFileData() {
    if (!g_pDealInitStock) return;
    // Registered before the request, so that even an answer arriving during the call reaches
    // DownLoadFileSucc.
    g_pDealInitStock->setDownfileDelegate(this, &QMBDownFileDelegate::DownLoadFileSucc);
    g_pDealInitStock->RequestFundComClass(false);
}

void QMBFundQueryViewController::DownLoadFileSucc() { InitMapComToCode(true); }

// ---- Choosing ----

void QMBFundQueryViewController::OnBtnShowCombox(platform::UIButton* sender) {
    ShowComboxView(sender == m_btnFundMarket.get() ? kKindPicker : kCompanyPicker);
}

void QMBFundQueryViewController::ShowComboxView(int nPickerID) {
    const bool kind = nPickerID == kKindPicker;
    // Only the company list can be empty, as the kinds are set once in viewDidLoad.
    if (!kind && m_ayCompany.empty()) {
        OrvMsgBox(kNoCompanies);
        return;
    }
    auto picker = New<VQUIDropPickerView>(VQUIBaseDroplistView::getDefaultRect());
    picker->setDelegate(static_cast<VQDroplistSelect*>(this));
    const std::string title = kind ? kKindTitle : kCompanyTitle;
    picker->setTitle(&title);
    picker->SetCombox(static_cast<std::uint32_t>(nPickerID), kind ? m_ayMarketType : m_ayCompany,
                      kind ? m_nSelectMarket : m_nSelectCompany);
    picker->showInView(view(), 0, CGRectZero, 1);
    m_picker = picker;
}

void QMBFundQueryViewController::OnComboxSel(std::uint32_t nListID, int nSel, const std::string& nsText) {
    const bool company = nListID == kCompanyPicker;
    int& chosen = company ? m_nSelectCompany : m_nSelectMarket;
    // Picking the current entry again changes nothing and spares the rebuild.
    if (chosen == nSel) return;
    chosen = nSel;
    ReflushTableData();
    (company ? m_txtFundGSMC : m_txtFundMarket)->setText(nsText);
}

void QMBFundQueryViewController::ReflushTableData() {
    m_TableIndex = -1;
    m_ayTableData.clear();
    const int kinds = static_cast<int>(std::size(kKinds));
    // Both choices are needed: -1 means not chosen, while 0 is a real choice meaning all. After
    // the first pick alone the table is therefore still empty.
    const bool chosen = m_nSelectMarket >= 0 && m_nSelectMarket < kinds && m_nSelectCompany >= 0 &&
                        m_nSelectCompany < static_cast<int>(m_ayCompany.size());
    if (chosen) {
        // "所有公司" goes through the companies in the file's order.
        std::vector<const std::vector<StockInitInfo>*> arrays;
        const auto add = [&](const std::string& name) {
            const auto it = m_mapComToCode.find(name);
            if (it != m_mapComToCode.end()) arrays.push_back(&it->second);
        };
        if (m_nSelectCompany == 0)
            for (std::size_t i = 1; i < m_ayCompany.size(); ++i) add(m_ayCompany[i]);
        else
            add(m_ayCompany[static_cast<std::size_t>(m_nSelectCompany)]);
        const std::int16_t kind = kKinds[m_nSelectMarket];
        for (const auto* funds : arrays) {
            for (const StockInitInfo& fund : *funds) {
                // Leaves only the inner loop; the remaining companies are still visited but add
                // nothing, as the size stays at the limit. With companies of 60 and 70 funds, 60
                // and then 41 rows are taken.
                if (static_cast<int>(m_ayTableData.size()) >= kMaxRows) break;
                if (kind == 0 || static_cast<std::int16_t>(fund.m_ciStockCode.m_cCodeType) == kind)
                    m_ayTableData.push_back(&fund);
            }
        }
    }
    m_TableView->reloadData();
}

// ---- Table ----

int QMBFundQueryViewController::numberOfRowsInSection(platform::UITableView*, int) {
    return static_cast<int>(m_ayTableData.size());
}

std::shared_ptr<platform::UITableViewCell> QMBFundQueryViewController::cellForRowAtIndexPath(
    platform::UITableView* tableView, platform::NSIndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<QMBSearchGridTableCell>(tableView->dequeueReusableCellWithIdentifier("cell"));
    if (!cell) {
        cell = std::make_shared<QMBSearchGridTableCell>(platform::UITableViewCellStyleDefault, "cell");
        cell->initData();
        cell->initWithFrame(CGRectMake(0, 0, kContainerWidth, kRowHeight));
    }
    // A negative row turns into a huge unsigned number, so the single comparison below covers both
    // ends of the range.
    const std::size_t row = static_cast<std::size_t>(indexPath.row);
    if (row < m_ayTableData.size()) {
        cell->SetContentText(FundCode(*m_ayTableData[row]), FundName(*m_ayTableData[row]));
        cell->SetContentTextColor(kCellTextColour, kCellTextColour);
    }
    QMBUIBaseStyle::SetTableCellStyleQuery(cell.get(), 0);
    return cell;
}

double QMBFundQueryViewController::heightForRowAtIndexPath(platform::UITableView*, platform::NSIndexPath) {
    return kRowHeight;
}

void QMBFundQueryViewController::didSelectRowAtIndexPath(platform::UITableView*, platform::NSIndexPath indexPath) {
    const std::size_t row = static_cast<std::size_t>(indexPath.row);
    if (row >= m_ayTableData.size()) return;
    const StockInitInfo& fund = *m_ayTableData[row];
    // Starts zeroed and takes over only code and name from the fund record; it is handed to
    // SetStock before OnShowTech opens the page for it.
    StockUserInfo stock{};
    stock.m_ciStockCode = fund.m_ciStockCode;
    std::memcpy(stock.m_cStockName, fund.m_cStockName, sizeof stock.m_cStockName);
    SetStock(&stock);
    OnShowTech();
}

void InstallFundQueryPage() {
    // Both factories make a new page on each call, so a page in its own tab shares no choices or
    // lists with one opened by name.
    GetShellHooks().makePage[pagename::kFundQuery] = [] { return std::make_shared<QMBFundQueryViewController>(); };
    GetShellHooks().makeTabPage[pageid::kFundQuery] = [](const QMBPageInfoItem&) -> ShellPage {
        return std::make_shared<QMBFundQueryViewController>();
    };
}
