#include "quotes/QMBUIEditUserStock.h"

#include "platform/ui/OrvMsgBox.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCDealInitStock.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBUserStockLists.h"
#include "platform/ui/UIButton.h"
#include "shell/PageIds.h"
#include "shell/QMBUIBaseStyle.h"
#include "shell/QMBUINavgationbarView.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/SystemFunctions.h"

#include <algorithm>

namespace {

constexpr int kNameTag = 998, kCodeTag = 999;
constexpr double kMaxAnchorX = 935;

platform::UIColor rgb(int r, int g, int b) { return platform::UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1); }
platform::UIColor ref(std::int32_t c) { return rgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

std::shared_ptr<platform::UILabel> label(int tag, CGRect frame) {
    auto l = platform::New<platform::UILabel>(frame);
    l->setTag(tag);
    l->setTextAlignment(platform::UITextAlignment::Left);
    l->setFont(platform::UIFont::boldSystemFontOfSize(16));
    l->setBackgroundColor(platform::UIColor::clearColor());
    return l;
}

std::shared_ptr<platform::UITableView> makeTable(platform::UITableViewDataSource* source,
                                                 platform::UITableViewDelegate* delegate, CGRect frame) {
    auto table = platform::New<platform::UITableView>(frame);
    table->setDataSource(source);
    table->setDelegate(delegate);
    table->setBackgroundColor(platform::UIColor::clearColor());
    table->setSeparatorColor(rgb(38, 38, 38));
    table->setIndicatorStyle(platform::UIScrollViewIndicatorStyleWhite);
    table->setEditing(true);
    table->setAllowsSelectionDuringEditing(true);
    return table;
}

using Rows = std::vector<StockUserInfo>;

int indexIn(const Rows& rows, const StockUserInfo& stock) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (QMBSameCodeInfo(rows[i].m_ciStockCode, stock.m_ciStockCode)) return static_cast<int>(i);
    return -1;
}

bool sameCodes(const Rows& a, const Rows& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!QMBSameCodeInfo(a[i].m_ciStockCode, b[i].m_ciStockCode)) return false;
    return true;
}

Rows readStored() {
    StockUserInfoList list;
    QMBCMsgWnd::GetUserStock(0, &list);
    Rows rows;
    for (const auto& s : list)
        if (s && indexIn(rows, *s) < 0) rows.push_back(*s);
    return rows;
}

// Which rows of the edited copy the edits placed: rows added, and rows
// moved, i.e. those outside the longest run of rows that kept the order
// they had in the base.
std::vector<bool> placedByEdits(const Rows& base, const Rows& edited) {
    std::vector<bool> placed(edited.size(), true);
    std::vector<int> kept, at;  // positions in edited of the rows from base, and their base indexes
    for (std::size_t i = 0; i < edited.size(); ++i)
        if (const int b = indexIn(base, edited[i]); b >= 0) {
            kept.push_back(static_cast<int>(i));
            at.push_back(b);
        }
    // Longest increasing run of base indexes (patience sorting).
    std::vector<int> tails, previous(at.size(), -1);
    for (std::size_t k = 0; k < at.size(); ++k) {
        const auto pos = std::partition_point(tails.begin(), tails.end(),
                                              [&](int t) { return at[static_cast<std::size_t>(t)] < at[k]; });
        if (pos != tails.begin()) previous[k] = *(pos - 1);
        if (pos == tails.end())
            tails.push_back(static_cast<int>(k));
        else
            *pos = static_cast<int>(k);
    }
    for (int k = tails.empty() ? -1 : tails.back(); k >= 0; k = previous[static_cast<std::size_t>(k)])
        placed[static_cast<std::size_t>(kept[static_cast<std::size_t>(k)])] = false;
    return placed;
}

// The edits that turned base into edited, applied to stored (the list as
// it is stored now): the stored order and the rows added or deleted there
// stand; rows deleted by the edits go, and rows the edits added or moved
// go after the row they follow in the edited copy (first when none).
Rows mergeEdits(const Rows& base, const Rows& edited, const Rows& stored) {
    Rows out;
    for (const StockUserInfo& s : stored)
        if (indexIn(base, s) < 0 || indexIn(edited, s) >= 0) out.push_back(s);
    const std::vector<bool> placed = placedByEdits(base, edited);
    for (std::size_t i = 0; i < edited.size(); ++i) {
        if (!placed[i]) continue;
        const StockUserInfo& row = edited[i];
        // Deleted elsewhere after the copy was taken.
        if (indexIn(base, row) >= 0 && indexIn(stored, row) < 0) continue;
        if (const int now = indexIn(out, row); now >= 0) out.erase(out.begin() + now);
        std::size_t to = 0;
        for (std::size_t j = i; j-- > 0;)
            if (const int before = indexIn(out, edited[j]); before >= 0) {
                to = static_cast<std::size_t>(before) + 1;
                break;
            }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(to), row);
    }
    return out;
}

}  // namespace

// ---- The edited copy ----

void QMBUserStockEditList::Load() {
    m_base = readStored();
    m_rows = m_base;
}

void QMBUserStockEditList::Save() {
    m_rows = mergeEdits(m_base, m_rows, readStored());
    m_base = m_rows;
    StockUserInfoList list;
    for (const StockUserInfo& s : m_rows) list.push_back(std::make_unique<StockUserInfo>(s));
    QMBCMsgWnd::SetUserStock(0, &list);
    QMBCMsgWnd::GetUserStock(0, 1);
}

bool QMBUserStockEditList::Refresh() {
    Rows stored = readStored();
    if (sameCodes(stored, m_base)) return false;
    Rows merged = mergeEdits(m_base, m_rows, stored);
    m_base = std::move(stored);
    const bool changed = !sameCodes(merged, m_rows);
    m_rows = std::move(merged);
    return changed;
}

bool QMBUserStockEditList::Delete(int row) {
    if (row < 0 || row >= size()) return false;
    m_rows.erase(m_rows.begin() + row);
    g_bIsUserStockChanged = 1;
    return true;
}

bool QMBUserStockEditList::Move(int from, int to) {
    if (from < 0 || to < 0 || from >= size() || to >= size()) return false;
    if (from == to) return true;
    const StockUserInfo moved = m_rows[static_cast<std::size_t>(from)];
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, moved);
    g_bIsUserStockChanged = 1;
    return true;
}

int QMBUserStockEditList::Find(const StockUserInfo& stock) const {
    for (int i = 0; i < size(); ++i)
        if (QMBSameCodeInfo(m_rows[static_cast<std::size_t>(i)].m_ciStockCode, stock.m_ciStockCode)) return i;
    return -1;
}

bool QMBUserStockEditList::AddFirst(const StockUserInfo& stock) {
    if (Find(stock) >= 0) return false;
    m_rows.insert(m_rows.begin(), stock);
    g_bIsUserStockChanged = 1;
    return true;
}

std::string QMBUserStockEditList::NameOf(const StockUserInfo& stock) {
    // The code tables name a security as the server does today; the stored
    // name (the built-in defaults' among them) stands in for a code they lack.
    if (g_pDealInitStock)
        if (const auto known = g_pDealInitStock->GetStockUserInfo(&stock.m_ciStockCode)) {
            std::string name(QMBBufferText(GetStockInfoName(*known)));
            if (!name.empty()) return name;
        }
    return std::string(QMBBufferText(GetStockInfoName(stock)));
}

std::string QMBUserStockEditList::CodeOf(const StockUserInfo& stock) {
    return std::string(QMBCodeText(stock.m_ciStockCode));
}

// ---- Row cell ----

QMBUIEditStockTableCell::QMBUIEditStockTableCell() : platform::UITableViewCell(platform::UITableViewCellStyleDefault, "cell") {}

void QMBUIEditStockTableCell::initWithFrame(CGRect frame) {
    platform::UITableViewCell::initWithFrame(frame);
    m_name = label(kNameTag, CGRectMake(200, 8, 150, 24));
    m_code = label(kCodeTag, CGRectMake(500, 8, 150, 24));
    // On the cell itself, as their x says: the name starts right of the
    // delete control, which moves the content view aside while editing and
    // would push the code under the grip.
    addSubview(m_name);
    addSubview(m_code);
    applyColours(false);
}

void QMBUIEditStockTableCell::SetLable(double x, double first, double second) {
    CGRect a = m_name->frame(), b = m_code->frame();
    m_name->setFrame(CGRectMake(x, a.origin.y, first, a.size.height));
    m_code->setFrame(CGRectMake(x + first, b.origin.y, second, b.size.height));
}

void QMBUIEditStockTableCell::SetContentText(const std::string& first, const std::string& second) {
    m_name->setText(first);
    m_code->setText(second);
}

void QMBUIEditStockTableCell::SetContentTextColor(std::int32_t first, std::int32_t second) {
    firstLabelCL = first;
    secondLabelCL = second;
    applyColours(isSelected());
}

void QMBUIEditStockTableCell::setSelected(bool selected, bool animated) {
    platform::UITableViewCell::setSelected(selected, animated);
    applyColours(selected);
}

void QMBUIEditStockTableCell::applyColours(bool selected) {
    // Older systems mark a selected row by the table's own selection only.
    if (selected && IsOSOver7()) {
        m_name->setTextColor(rgb(255, 0, 0));
        m_code->setTextColor(rgb(0, 0, 255));
    } else if (firstLabelCL == -1 && secondLabelCL == -1) {
        const bool dark = g_nQMBBlackTitle == 1;
        m_name->setTextColor(dark ? rgb(255, 255, 0) : rgb(144, 47, 43));
        m_code->setTextColor(dark ? rgb(204, 204, 204) : rgb(61, 61, 61));
    } else {
        m_name->setTextColor(ref(firstLabelCL));
        m_code->setTextColor(ref(secondLabelCL));
    }
}

// ---- Table answers ----

int QMBUserStockEditTable::numberOfRowsInSection(platform::UITableView*, int) { return ayStockList.size(); }

std::shared_ptr<platform::UITableViewCell> QMBUserStockEditTable::cellForRowAtIndexPath(platform::UITableView* tableView,
                                                                                       platform::NSIndexPath indexPath) {
    auto reused = std::dynamic_pointer_cast<QMBUIEditStockTableCell>(tableView->dequeueReusableCellWithIdentifier("cell"));
    auto cell = reused ? reused : platform::New<QMBUIEditStockTableCell>(CGRectMake(0, 0, 320, 40));
    if (!reused) {
        if (NarrowRows()) cell->SetLable(40, 90, 90);
        // The theme's name and code colours are made for the dark table behind.
        cell->setBackgroundColor(platform::UIColor::clearColor());
        cell->setSelectionStyle(platform::UITableViewCellSelectionStyleBlue);
    }
    if (indexPath.row >= 0 && indexPath.row < ayStockList.size()) {
        const StockUserInfo& s = ayStockList.at(indexPath.row);
        cell->SetContentText(QMBUserStockEditList::NameOf(s), QMBUserStockEditList::CodeOf(s));
    } else {
        cell->SetContentText("", "");
    }
    return cell;
}

void QMBUserStockEditTable::commitEditingStyle(platform::UITableView* tableView, platform::UITableViewCellEditingStyle style,
                                               platform::NSIndexPath indexPath) {
    if (style != platform::UITableViewCellEditingStyleDelete) return;
    if (ayStockList.Delete(indexPath.row)) tableView->reloadData();
}

void QMBUserStockEditTable::moveRowAtIndexPath(platform::UITableView*, platform::NSIndexPath from,
                                               platform::NSIndexPath to) {
    // The table shows the new order by itself once the drop is taken.
    ayStockList.Move(from.row, to.row);
}

// ---- The overlay over the grid ----

void QMBUIEditStockView::setFrame(CGRect frame) {
    QMBUIBaseView::setFrame(frame);
    if (!m_table) {
        m_table = makeTable(this, this, CGRectMake(0, 0, frame.size.width, frame.size.height));
        addSubview(m_table);
    } else {
        m_table->setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
    }
}

void QMBUIEditStockView::LoadUserStock() {
    ayStockList.Load();
    if (m_table) m_table->reloadData();
}

void QMBUIEditStockView::SaveUserStock() { ayStockList.Save(); }

void QMBUIEditStockView::RefreshUserStock() {
    if (ayStockList.Refresh() && m_table) m_table->reloadData();
}

// ---- The editing page ----

void QMBUIEditUserStockViewController::viewDidLoad() {
    QMBUIBaseIPadViewController::viewDidLoad();
    // The table is the page's content: it lies in the page's view where the
    // centre area would be (the page has no areas of its own), below the bars.
    m_table = makeTable(this, this, GetSplitViewRect(1));
    view()->addSubview(m_table);
    LoadUserStock();
}

void QMBUIEditUserStockViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    QMBUIBaseIPadViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    if (m_table) m_table->setFrame(GetSplitViewRect(1));
}

void QMBUIEditUserStockViewController::SetRightButtonItem(int nType, const std::string&, platform::Trackable*,
                                                          std::function<void()>) {
    QMBCloseButtonItem(this, nType, [this] { OnReturnBack(); });
}

void QMBUIEditUserStockViewController::LoadUserStock() {
    ayStockList.Load();
    if (m_table) m_table->reloadData();
}

void QMBUIEditUserStockViewController::SaveUserStock() {
    ayStockList.Save();
    OnReturnBack();
    OrvMsgBox("保存自选股成功！");
}

std::shared_ptr<platform::UIView> QMBUIEditUserStockViewController::viewForHeaderInSection(platform::UITableView* tableView,
                                                                                         int) {
    (void)tableView;
    auto header = QMBUIBaseStyle::initQMBUIBaseCellSection(nullptr, "自选股编辑");
    auto button = [&](const char* text, double x, auto action) {
        auto b = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
        b->setFrame(CGRectMake(x, 3, 133, 38));
        b->setTitle(text, platform::UIControlStateNormal);
        b->setTitleColor(platform::UIColor::blackColor(), platform::UIControlStateNormal);
        b->setTitleColor(rgb(128, 128, 128), platform::UIControlStateHighlighted);
        b->setBackgroundImage(platform::UIImage::imageNamed("QMBSysSettingButton.png"), platform::UIControlStateNormal);
        b->addTarget(this, action, platform::UIControlEventTouchUpInside);
        header->addSubview(b);
    };
    button("修改完成", 153, &QMBUIEditUserStockViewController::SaveUserStock);
    button("添加自选", 306, &QMBUIEditUserStockViewController::OnAddStock);
    return header;
}

void QMBUIEditUserStockViewController::OnAddStock(platform::UIControl* sender) {
    auto* button = dynamic_cast<platform::UIButton*>(sender);
    if (!button) return;
    std::shared_ptr<platform::UIViewController> query = MakeNamedShellPage(pagename::kStockQuery);
    if (!query) return;
    if (auto* q = dynamic_cast<QMBStockQueryPage*>(query.get())) {
        q->setNeedCancelButton(false);
        q->setSearchOrAddSotck(0);
    }
    // The button where it shows now: in the header the table keeps in view,
    // below the bars; the x origin is kept clear of the screen's right edge.
    CGRect anchor = button->superview() ? button->superview()->convertRectToView(button->frame(), view()) : button->frame();
    anchor.origin.x = std::min(anchor.origin.x, kMaxAnchorX);
    PopViewController(query, anchor, 1);
}

void QMBUIEditUserStockViewController::AddStock(const StockUserInfo* pStock) {
    PushViewController(nullptr, 0);
    if (!pStock) return;
    SetStock(pStock);
    if (QMBCodeText(pStock->m_ciStockCode).empty() || QMBCMsgWnd::FindUserStock(0, pStock, 0) == -2) return;
    // Checked against the list as edited, so a stock deleted here can be added back.
    if (ayStockList.Find(*pStock) >= 0) {
        OrvMsgBox("该股票已经添加到我的自选中。");
        return;
    }
    m_pending = *pStock;
    auto alert = platform::UIAlertView::create(
        "系统提示", "您确定添加自选股：" + QMBUserStockEditList::NameOf(*pStock) + "吗？", this, std::nullopt);
    alert->addButtonWithTitle("确定");
    alert->addButtonWithTitle("取消");
    alert->setTag(kConfirmTag);
    alert->show();
}

void QMBUIEditUserStockViewController::alertView(platform::UIAlertView* alertView, int clickedButtonIndex) {
    if (!alertView || alertView->tag() != kConfirmTag || !m_pending) return;
    const StockUserInfo stock = *m_pending;
    m_pending.reset();
    if (clickedButtonIndex != 0) return;
    // The earlier deletions and moves stay; everything is stored on "修改完成".
    ayStockList.AddFirst(stock);
    if (m_table) m_table->reloadData();
}
