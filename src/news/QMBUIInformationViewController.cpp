/*
 * Lists information titles and opens what the user picks: a sub-column as another list of this
 * class, anything else as an article page. A waiting entry fills m_items until OnCommNotify
 * replaces it from the server's reply, and the table draws its rows from that array. Table and
 * text view share the same area: the table shows titles, the text view an error message.
 * DealSelectRow is the single gate for row taps and accessory clicks, and a new page gets its
 * type, stock and builder fields before it is pushed.
 */
#include "news/QMBUIInformationViewController.h"

#include "comm/QMBCJyDataParse.h"
#include "core/QMBColorFunctions.h"
#include "market/QuoteHost.h"
#include "news/QMBUIInfoContentViewController.h"
#include "news/QMBUIInfoContentWebViewController.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "shell/PageIds.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/QMBUIBaseStyle.h"
#include "shell/ShellHooks.h"

#include <vector>

using platform::MsgParam;
using platform::NSIndexPath;
using platform::New;
using platform::UIButton;
using platform::UIButtonTypeCustom;
using platform::UIColor;
using platform::UIControlStateDisabled;
using platform::UIControlStateNormal;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UILabel;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellSelectionStyleNone;
using platform::UITableViewCellSeparatorStyleNone;
using platform::UITableViewCellStyleDefault;
using platform::UITableViewScrollPositionTop;
using platform::UITextView;
using platform::UIView;

namespace {

constexpr const char* kCellIdentifier = "Cell";
constexpr double kTitleFontSize = 18;
constexpr double kTextViewFontSize = 18;
constexpr std::uint32_t kEntryTextColour = 0xC8C8C8;
constexpr CGRect kAccessoryFrame{{2, 2}, {40, 40}};
constexpr CGRect kCellBackFrame{{0, 0}, {350, 62}};
// m_nIsIndex decides what a row does: -1 marks a message that cannot be opened, 1 a sub-column,
// and any other value an article.
constexpr int kErrorFlag = -1;
constexpr int kSubColumnFlag = 1;
constexpr int kCellTitleLines = 2;

// Cells 6 and 7 (file type and name) are not this list's.
constexpr QMBImforListVariant kListVariant{false, false, false, false};

std::shared_ptr<UIImageView> cellBack(const char* image) {
    auto view = New<UIImageView>(kCellBackFrame);
    view->setImage(UIImage::imageNamed(image));
    return view;
}

}  // namespace

QMBUIInformationViewController::QMBUIInformationViewController() = default;

QMBUIInformationViewController::~QMBUIInformationViewController() {
    // The table is shared and may outlive this page, so its plain pointers back to the page are
    // cleared.
    if (m_table) {
        m_table->setDelegate(nullptr);
        m_table->setDataSource(nullptr);
    }
}

// ---- layout ----

void QMBUIInformationViewController::viewDidLoad() {
    QMBInfoRequestPage::viewDidLoad();
    // Must come before the table is built, so that its first load already finds the waiting entry.
    showPlaceholder();
    CreateTableView();
    QMBUIBaseStyle::SetTableViewStyleReport(m_table.get(), 0);
}

void QMBUIInformationViewController::CreateTableView() {
    // A repeated call replaces both views; without the removal the old ones would stay on screen
    // under the new.
    if (m_table) m_table->removeFromSuperview();
    if (m_textView) m_textView->removeFromSuperview();
    const CGRect frame = CGRectMake(0, 0, m_rcFixedBox.size.width, m_rcFixedBox.size.height);
    m_table = New<UITableView>(frame);
    m_table->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    QMBUIBaseStyle::SetTableViewStyle(m_table.get(), 0);
    m_table->setDelegate(this);
    m_table->setDataSource(this);

    m_textView = New<UITextView>(frame);
    m_textView->setBackgroundColor(UIColor::clearColor());
    m_textView->setTextColor(UIColor::whiteColor());
    m_textView->setFont(UIFont::systemFontOfSize(kTextViewFontSize));
    m_textView->setEditable(false);
    // The text view goes in first and so lies beneath the table, which is why it can stay unhidden
    // here.
    view()->addSubview(m_textView);
    view()->addSubview(m_table);
    m_textView->setHidden(false);
}

void QMBUIInformationViewController::ResetViewBox(CGRect rect) {
    QMBInfoRequestPage::ResetViewBox(rect);
    const CGRect frame = ContentFrame(rect);
    if (m_table) m_table->setFrame(frame);
    if (m_textView) {
        m_textView->setFrame(frame);
        m_textView->setEditable(false);
    }
}

std::shared_ptr<UIView> QMBUIInformationViewController::patternBackground() const {
    auto plain = New<UIView>(kCellBackFrame);
    plain->setBackgroundColor(UIColor::colorWithPatternImage(UIImage::imageNamed("行情左边背景.png")));
    return plain;
}

void QMBUIInformationViewController::showPlaceholder() {
    m_items.clear();
    auto waiting = std::make_shared<QMBImforItem>();
    waiting->m_newscontent = kWaitingTitle;
    // The error flag makes the waiting row inert: it gets no accessory, and DealSelectRow ignores
    // it.
    waiting->m_nIsIndex = kErrorFlag;
    m_items.push_back(std::move(waiting));
}

// Undoes the state an error reply leaves behind: the message is hidden, moved to the back and
// emptied, and the table is made visible again.
void QMBUIInformationViewController::showTable() {
    if (m_textView) {
        m_textView->setHidden(true);
        view()->sendSubviewToBack(m_textView.get());
        m_textView->setText("");
    }
    if (m_table) m_table->setHidden(false);
}

void QMBUIInformationViewController::ClearTableView() {
    if (!m_table) return;
    // The entries are replaced before the reload, as the reload reads m_items. m_selected is not
    // touched.
    showPlaceholder();
    showTable();
    m_table->reloadData();
}

// ---- the title rows ----

int QMBUIInformationViewController::numberOfRowsInSection(UITableView*, int) {
    // Pads a short list to kMinRows; cellForRowAtIndexPath draws the surplus rows blank.
    return std::max(static_cast<int>(m_items.size()), kMinRows);
}

double QMBUIInformationViewController::heightForRowAtIndexPath(UITableView*, NSIndexPath) { return kRowHeight; }

std::shared_ptr<UITableViewCell> QMBUIInformationViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                      NSIndexPath indexPath) {
    std::shared_ptr<UITableViewCell> cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, kCellIdentifier);
    UILabel* label = cell->textLabel();
    label->setFont(UIFont::systemFontOfSize(kTitleFontSize));
    label->setBackgroundColor(UIColor::clearColor());
    label->setNumberOfLines(kCellTitleLines);

    const int row = indexPath.row;
    std::shared_ptr<UIButton> accessory;
    // Each row's accessory is tagged with kAccessoryTagBase plus the row, so row 3 looks for base
    // + 3 and reuses a button already in the table. Taking a shared pointer from the found view
    // keeps it alive while it is attached again.
    if (auto* kept = dynamic_cast<UIButton*>(tableView->viewWithTag(kAccessoryTagBase + row)))
        accessory = std::static_pointer_cast<UIButton>(kept->shared_from_this());
    if (!accessory) {
        accessory = UIButton::buttonWithType(UIButtonTypeCustom);
        accessory->setFrame(kAccessoryFrame);
        accessory->setTag(kAccessoryTagBase + row);
    }
    // Disabled, the button serves as a picture only; that is why its image is set below for the
    // disabled state as well as the normal one.
    accessory->setEnabled(false);

    // A null entry is drawn like a padding row. The accessory must be cleared here, since a reused
    // cell may still hold one from a title row.
    if (row < 0 || static_cast<std::size_t>(row) >= m_items.size() || !m_items[static_cast<std::size_t>(row)]) {
        cell->setBackgroundView(cellBack("QMBGrayCellBack.png"));
        cell->setAccessoryView(nullptr);
        label->setText("");
        return cell;
    }
    const QMBImforItem& item = *m_items[static_cast<std::size_t>(row)];
    const bool chosen = row == m_selected;
    cell->setBackgroundView(cellBack(chosen ? "QMBRedCellBack.png" : "QMBGrayCellBack.png"));
    cell->setSelectedBackgroundView(cellBack("QMBRedCellBack.png"));
    label->setTextColor(chosen ? UIColor::whiteColor() : UIColorRandom::colorByCOLORREF(kEntryTextColour));
    const auto image = UIImage::imageNamed(chosen ? "QMBAccessButtonF.png" : "QMBAccessButtonB.png");
    accessory->setImage(image, UIControlStateNormal);
    accessory->setImage(image, UIControlStateDisabled);
    // Message rows lead nowhere, so they show no accessory.
    cell->setAccessoryView(item.m_nIsIndex == kErrorFlag ? nullptr : accessory);
    label->setText(item.m_newscontent);
    return cell;
}

void QMBUIInformationViewController::willDisplayCell(UITableView*, UITableViewCell* cell, NSIndexPath) {
    if (!cell) return;
    // Runs after cellForRowAtIndexPath and replaces the background set there, so a chosen row is
    // told apart by its white text and its accessory image.
    cell->setBackgroundView(patternBackground());
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
}

void QMBUIInformationViewController::didSelectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
    // Stored first because the reload at the end draws the highlight from it; that reload repaints
    // the row chosen before as well as the new one.
    m_selected = indexPath.row;
    DealSelectRow(indexPath);
    if (tableView) tableView->reloadData();
}

void QMBUIInformationViewController::OnClickTableCellButton(UITableViewCell* cell) {
    if (!m_table || !cell) return;
    // The lookup may find no row for the cell; DealSelectRow takes an optional and ignores an
    // empty one. Unlike a row tap, this leaves m_selected alone.
    DealSelectRow(m_table->indexPathForCell(cell));
}

// ---- paging ----

void QMBUIInformationViewController::OnSearch() { QMBUIBaseMessage::OnMsg(MSG_SHOW_BUY, 0, 0); }

void QMBUIInformationViewController::OnTurnPageNext() {
    // Moves by a page of titles, not by an article, and asks the server again only when the
    // builder has such a page.
    if (m_pInfoBase() && m_pInfoBase()->NextPage()) OnReflush();
}

void QMBUIInformationViewController::OnTurnPageBack() {
    if (m_pInfoBase() && m_pInfoBase()->BackPage()) OnReflush();
}

// ---- choosing an entry ----

void QMBUIInformationViewController::DealSelectRow(std::optional<NSIndexPath> indexPath) {
    if (!indexPath || m_items.empty()) return;
    const int row = indexPath->row;
    // Padding rows can be tapped too and end here: with 5 entries, row 7 does nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= m_items.size()) return;
    // Holding the entry by shared pointer keeps it valid while a page is opened, even if m_items
    // is refilled meanwhile.
    const std::shared_ptr<QMBImforItem> item = m_items[static_cast<std::size_t>(row)];
    if (!item || item->m_nIsIndex == kErrorFlag) return;
    if (item->m_nIsIndex == kSubColumnFlag) {
        // Sub-columns open only in the embedded layout; elsewhere the tap is dropped, and the
        // return keeps it from being taken for an article.
        if (m_bShowInViewNoNav) openSubColumn(*item);
        return;
    }
    openArticle(row, *item);
}

// Builds a second list of the same class and pushes it. The chosen entry's m_nIndex becomes the
// new builder's menu id, while stock code and name come from this page's builder, so the
// sub-column stays on the same stock. All of this is set before the push, so the new page never
// starts with a half-filled builder.
void QMBUIInformationViewController::openSubColumn(const QMBImforItem& item) {
    auto list = std::make_shared<QMBUIInformationViewController>();
    list->setM_nType(m_nType());
    list->m_bHaveReturn = true;
    list->SetNavController(GetNavController());
    list->m_rcFixedBox = m_rcFixedBox;
    list->setTitle(title());
    list->SetStock(GetStock());
    QMBCInfoBase* own = m_pInfoBase();
    QMBCInfoBase* builder = list->m_pInfoBase();
    builder->m_sMenuID.Copy(&item.m_nIndex);
    builder->m_sStockCode.Copy(&own->m_sStockCode);
    builder->m_sStockName.Copy(&own->m_sStockName);
    list->ResetViewBox(m_rcFixedBox);
    PopAndPushViewController(list, 0);
}

void QMBUIInformationViewController::openArticle(int row, const QMBImforItem& item) {
    std::shared_ptr<QMBInfoRequestPage> page;
    std::shared_ptr<QMBUIInfoContentWebViewController> web;
    // Type 0 gets the plain-text page and every other type the HTML page. web stays null for plain
    // text and later tells whether the entries need copying.
    if (m_nType() != 0) {
        web = std::make_shared<QMBUIInfoContentWebViewController>();
        page = web;
    } else {
        page = std::make_shared<QMBUIInfoContentViewController>();
    }
    page->setM_nType(m_nType());
    page->m_bHaveReturn = true;
    page->SetNavController(GetNavController());
    page->m_rcFixedBox = m_rcFixedBox;
    page->m_bShowInViewNoNav = m_bShowInViewNoNav;
    page->setTitle(title());
    page->SetStock(GetStock());

    std::vector<const QMBImforItem*> titles;
    // The pointers are borrowed from m_items, and the vector lasts only until this method returns.
    // No entry is skipped, so positions match: row 4 is titles[4], and m_nHaveCur can take the row
    // unchanged.
    for (const auto& entry : m_items) titles.push_back(entry.get());
    QMBCInfoBase* builder = page->m_pInfoBase();
    builder->SetInfoTitleList(&titles);
    builder->m_nHaveCur = row;
    builder->m_nStartPos = 1;
    builder->m_sMenuID.Copy(&item.m_nIndex);
    builder->m_sStockCode.Copy(&m_pInfoBase()->m_sStockCode);
    if (web) {
        // Deep copies give the article page its own entries, so a later reply that refills this
        // list cannot change them. Keeping the order lets m_cellIndex start at the same row as the
        // builder's m_nHaveCur, and page turns then move both in step.
        for (const auto& entry : m_items) web->m_cellArray.push_back(std::make_shared<QMBImforItem>(*entry));
        web->m_cellIndex = row;
    }
    page->ResetViewBox(m_rcFixedBox);

    // Embedded, the article joins the current page stack; otherwise it gets a navigation
    // controller of its own and is presented over the page now showing.
    if (m_bShowInViewNoNav) {
        PopAndPushViewController(page, 0);
        return;
    }
    auto nav = std::make_shared<QMBUIBaseNavController>(page);
    QMBUIBaseMessage::IPadPushViewController(g_pCurrentShowVC.get(), nav, 1);
}

// ---- the reply ----

std::uint32_t QMBUIInformationViewController::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = OwnReply(wParam);
    if (!reply) return 0;
    OnRecvDataState();
    // Filled before the error test on purpose: in the error case the message is read from the
    // first entry, and an empty array gives an empty message.
    QMBImforItem::GetDataArray(m_items, *reply, m_pInfoBase(), kListVariant);
    if (reply->GetErrorNo() < 0) {
        const std::string message = m_items.empty() ? std::string() : m_items.front()->m_newscontent;
        if (m_textView) {
            m_textView->setText(message);
            // Unhiding alone is not enough, as the text view may lie behind the table; it is also
            // brought to the front and the table hidden. The next good reply reverses this through
            // showTable().
            m_textView->setHidden(false);
            view()->bringSubviewToFront(m_textView.get());
        }
        if (m_table) m_table->setHidden(true);
        return 0;
    }
    showTable();
    if (m_table) {
        // The reload must come first so that the scroll works on the new rows; the scroll then
        // drops the position left over from the previous titles.
        m_table->reloadData();
        m_table->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0), UITableViewScrollPositionTop, false);
    }
    return 0;
}

void InstallInformationListPage() {
    // Registers a maker, not a page: each call builds a fresh list, and this has to run before the
    // shell first asks for kInformation.
    GetShellHooks().makePage[pagename::kInformation] = [] { return std::make_shared<QMBUIInformationViewController>(); };
}
