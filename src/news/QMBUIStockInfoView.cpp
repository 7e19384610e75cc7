/*
 * Shows a list of information items for a stock or a menu, in two to six columns, inside a frame
 * drawn from images. SetStock chooses the columns, takes a new request key, empties the list and
 * enters the sending state; OnRequestData sends the request, and OnCommNotify accepts a reply only
 * under that key. The items and their texts are kept in two arrays matched by row, which the table
 * callbacks read together. Headings and cells get their places from the same frame calculation, so
 * they line up as long as both use the same column count.
 */
#include "news/QMBUIStockInfoView.h"

#include "comm/ConnectionReports.h"
#include "comm/CommGlobals.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBTextValue.h"
#include "platform/TextCodec.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "shell/ShellHooks.h"

#include <string_view>

using platform::MsgParam;
using platform::NSIndexPath;
using platform::New;
using platform::RequesterKey;
using platform::UIColor;
using platform::UIFont;
using platform::UIImage;
using platform::UILabel;
using platform::UIScrollViewIndicatorStyleWhite;
using platform::UITableView;
using platform::UITableViewCell;
using platform::UITableViewCellSelectionStyleNone;
using platform::UITableViewCellSeparatorStyleNone;
using platform::UITableViewCellStyleDefault;
using platform::UITextAlignment;

namespace {

// Indexed by column, so the order must follow the Column values and there must be an entry for
// each of the kColumns.
constexpr const char* kHeadTexts[] = {"股票名称", "标题", "评级", "目标价", "机构", "行业", "时间"};
constexpr const char* kTopRight = "行情左边小图_右上.png";
constexpr const char* kBottomRight = "行情左边小图_右下.png";
constexpr const char* kTopEdge = "行情左边小图_上.png";
constexpr const char* kBottomEdge = "行情左边小图_下.png";
constexpr const char* kRightEdge = "行情左边小图_右.png";
constexpr const char* kHeadBack = "盘中资讯_标题背景.png";
constexpr const char* kListBack = "盘中资讯背景.png";
constexpr const char* kCellReuse = "cellForCenterWindow";
constexpr double kRowsTop = 30;
constexpr double kNarrowView = 400;
constexpr double kOverlayExtra = 255;
constexpr double kBarFromBottom = 54;
constexpr double kBarHeight = 10;
UIColor stockInfoGrey() { return UIColor::colorWithRed(204 / 255.0, 204 / 255.0, 204 / 255.0, 1); }

// A missing image counts as having no size, so layout based on it gives that space to its
// neighbours.
CGSize stockInfoImageSize(const char* name) {
    auto image = UIImage::imageNamed(name);
    return image ? image->size() : CGSizeMake(0, 0);
}

// Used for headings and cells alike, so both have the same font and left alignment.
std::shared_ptr<UILabel> stockInfoLabel(CGRect frame, const std::string& text) {
    auto label = New<UILabel>(frame);
    label->setFont(UIFont::boldSystemFontOfSize(16));
    label->setTextAlignment(UITextAlignment::Left);
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextColor(stockInfoGrey());
    label->setText(text);
    return label;
}

}  // namespace

// ---- layout ----

std::optional<QMBUIStockInfoView::ColumnFrames> QMBUIStockInfoView::FramesForHeadCount(int nHeads, double W,
                                                                                      double x0) {
    // Other counts have no layout. Callers then keep the frames they had.
    if (nHeads < 2 || nHeads > 6) return std::nullopt;
    const double C = kCellWidth, H = kCellHeight;
    ColumnFrames f{};
    // Columns outside the chosen layout keep an empty frame, which placeHeadings takes as the sign
    // to hide a heading.
    f.fill(CGRectZero);
    auto at = [&](Column column, double x, double width) { f[column] = CGRectMake(x, 0, width, H); };
    // Every layout ends with the time in the last column width. The other fixed columns are
    // counted back from the right edge, and the title takes what is left.
    at(kTime, W - C, C);
    switch (nHeads) {
        case 2: at(kTitle, x0, W - C); break;
        case 3:
            at(kTitle, x0, W - 2 * C);
            at(kMechanism, W - 2 * C, C);
            break;
        case 4:
            at(kTitle, x0, W - 3 * C);
            at(kMechanism, W - 2 * C, C);
            // Industry stands to the left of the institution here, although it comes after it in
            // the heading texts.
            at(kIndustry, W - 3 * C, C);
            break;
        default:
            // Five and six heads differ only at the left, where six gives one column width to the
            // stock name. With C at 100 and W at 700, the name covers 0 to 100, the title 100 to
            // 300 and the grade starts at 300; with five, the title covers 0 to 300.
            if (nHeads == 6) {
                at(kStockName, x0, C);
                at(kTitle, C, W - 5 * C);
            } else {
                at(kTitle, x0, W - 4 * C);
            }
            at(kGrade, W - 4 * C, C);
            at(kTargetPrice, W - 3 * C, C);
            at(kMechanism, W - 2 * C, C);
            break;
    }
    return f;
}

int QMBUIStockInfoView::HeadCountOfMenu(const std::string& id, bool bWithStock) {
    if (id == "10001" || id == "10002" || id == "3067") return 2;
    if (id == "10003") return 3;
    if (id == "10005") return 4;
    // With a stock given, the name column is dropped, leaving 5 instead of 6.
    if (id == "10004") return bWithStock ? 5 : 6;
    // Zero marks an unknown menu; SetStock then leaves the heading layout alone.
    return 0;
}

void QMBUIStockInfoView::InitData() {
    QMBUIBaseTradeView::InitData();
    setRequestZX(1);
}

void QMBUIStockInfoView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    m_myarray.clear();
    m_rowFrames.fill(CGRectZero);
    // Builds the headings and the table; later size changes go through setFrame to the same
    // method.
    LoadPageInfo(frame);
}

void QMBUIStockInfoView::setFrame(CGRect frame) {
    // The base call comes first, because placeHeadings measures bounds(), which must already have
    // the new width.
    QMBUIBaseTradeView::setFrame(frame);
    LoadPageInfo(frame);
}

// Runs at start and again for each new frame, so it creates only what does not exist yet and
// repositions the rest.
void QMBUIStockInfoView::LoadPageInfo(CGRect frame) {
    const double W = frame.size.width, Hv = frame.size.height;
    for (int i = 0; i < kColumns; ++i) {
        auto& head = m_heads[static_cast<std::size_t>(i)];
        if (!head) {
            head = stockInfoLabel(CGRectZero, kHeadTexts[i]);
            // Hidden until placeHeadings finds a layout that includes the column.
            head->setHidden(true);
            addSubview(head);
        }
    }
    // Headings follow the width, so a turned view keeps them over their rows.
    placeHeadings();

    const double right = stockInfoImageSize(kRightEdge).width;
    const double bottom = stockInfoImageSize(kBottomEdge).height;
    // Leaves the right and bottom image borders uncovered, since a subview would hide what
    // drawRect paints there.
    const CGRect tableFrame = CGRectMake(0, kRowsTop, W - right, Hv - kCellHeight - bottom);
    if (!m_table) {
        m_table = New<UITableView>(tableFrame);
        if (auto pattern = UIImage::imageNamed(kListBack))
            m_table->setBackgroundColor(UIColor::colorWithPatternImage(pattern));
        m_table->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
        m_table->setIndicatorStyle(UIScrollViewIndicatorStyleWhite);
        // The table calls back into this view for its rows, so m_myarray and m_ayInfoData must be
        // in a consistent state whenever it reloads.
        m_table->setDataSource(this);
        m_table->setDelegate(this);
        addSubview(m_table);
    }
    // Needed for a table that already exists; for a new one it repeats the same frame.
    m_table->setFrame(tableFrame);
    setNeedsDisplay();
}

void QMBUIStockInfoView::placeHeadings() {
    const auto frames = FramesForHeadCount(m_headLayout, bounds().size.width, 0);
    // Without a valid layout the headings stay as they are, which at first means hidden.
    if (!frames) return;
    for (int i = 0; i < kColumns; ++i) {
        auto& head = m_heads[static_cast<std::size_t>(i)];
        if (!head) continue;
        const CGRect r = (*frames)[static_cast<std::size_t>(i)];
        head->setHidden(CGRectIsEmpty(r));
        head->setFrame(r);
    }
}

void QMBUIStockInfoView::drawRect(CGRect) {
    const double W = bounds().size.width, Hv = bounds().size.height;
    auto topRight = UIImage::imageNamed(kTopRight), bottomRight = UIImage::imageNamed(kBottomRight);
    auto top = UIImage::imageNamed(kTopEdge), bottom = UIImage::imageNamed(kBottomEdge);
    auto right = UIImage::imageNamed(kRightEdge);
    auto sizeOf = [](const std::shared_ptr<UIImage>& image) { return image ? image->size() : CGSizeMake(0, 0); };
    // Edges are cut short by the size of the corners, so a missing corner lets its edges run to
    // the end.
    const CGSize tr = sizeOf(topRight), br = sizeOf(bottomRight), t = sizeOf(top), b = sizeOf(bottom),
                 r = sizeOf(right);
    if (auto back = UIImage::imageNamed(kHeadBack)) back->drawInRect(CGRectMake(0, t.height, W - r.width, kCellHeight));
    if (top) top->drawInRect(CGRectMake(0, 0, W - tr.width, t.height));
    if (bottom) bottom->drawInRect(CGRectMake(0, Hv - b.height, W - br.width, b.height));
    if (topRight) topRight->drawInRect(CGRectMake(W - tr.width, 0, tr.width, tr.height));
    if (bottomRight) bottomRight->drawInRect(CGRectMake(W - br.width, Hv - br.height, br.width, br.height));
    // Fills the height between the two corners: with corners 20 high, a view of 300 gets 260 of
    // right edge.
    if (right) right->drawInRect(CGRectMake(W - r.width, tr.height, r.width, Hv - tr.height - br.height));
}

// ---- the column asked for ----

void QMBUIStockInfoView::setAyHeaderString(const std::vector<std::string>& heads) { m_ayHeaderString = heads; }

void QMBUIStockInfoView::setMyarray(std::vector<std::string> rows) {
    // Reloads at once, so m_ayInfoData has to be brought up to date before this is called.
    m_myarray = std::move(rows);
    if (m_table) m_table->reloadData();
}

void QMBUIStockInfoView::SetStock(const StockUserInfo* pStock, const std::string& szMenuID, int nMenuSite) {
    // Headings are placed from m_headLayout but rows from headCount(); the two must agree for
    // cells to stand under their headings.
    if (const int layout = HeadCountOfMenu(szMenuID, pStock != nullptr)) {
        m_headLayout = layout;
        placeHeadings();
    }
    // Created on first use and then reused, so each call has to overwrite what the previous
    // request left in it.
    if (!m_pBaseInfo) m_pBaseInfo = std::make_unique<QMBCInfoBase>();
    if (pStock) {
        m_pBaseInfo->m_sStockCode.CopynStr(pStock->m_ciStockCode.m_cCode, 6);
    } else {
        m_pBaseInfo->m_sStockCode.Empty();
        m_pBaseInfo->m_sStockName.Empty();
    }
    m_pBaseInfo->m_bIsChiCangInfo = 1;
    m_pBaseInfo->m_sMenuID.CopyStr(szMenuID.c_str());
    m_pBaseInfo->m_bUsetMenuSite = nMenuSite;
    // A key of its own for this column: the new one is taken before the old
    // one goes, so the two never match and an earlier reply is not taken.
    auto key = std::make_unique<RequesterKey>(this);
    m_requestKey = std::move(key);

    // Items go before the texts, as setMyarray reloads the table. Rows of the previous menu are
    // gone before the new request starts.
    m_ayInfoData.clear();
    setMyarray({});
    m_strSending.Empty();
    OnSendDataState();
}

// ---- request and reply ----

std::uint32_t QMBUIStockInfoView::OnRequestData(MsgParam, CommNotifyInfo*) {
    // Returns 0 when there is nothing to send: no request set up by SetStock, or no sending flag
    // raised.
    if (!m_pBaseInfo || !m_cBeSending || !m_requestKey) return 0;
    // Lowered before the attempt, so one raised flag leads to one request even if that request
    // fails.
    m_cBeSending = 0;
    QMBCHqDataBuffer request;
    // The key goes out with the request, and OnCommNotify later checks the reply against it. A
    // result above 0 counts as sent.
    if (m_pBaseInfo->GetMenu(nullptr, &request, m_requestKey->value(), true) > 0) return 1;
    // Not taken: the list waits no more, and the trader is told.
    OnRecvDataState();
    connectionReports().RequestsNotSent(true);
    return 0;
}

std::uint32_t QMBUIStockInfoView::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    // Returns 0 for a notification that carries no reply or belongs to another request, and 1 once
    // it has been taken. SetStock changes the base info and the key together, so a matching key
    // also means that m_pBaseInfo still describes this request.
    if (!reply || !m_requestKey || !reply->IsIphoneKey(m_requestKey->value())) return 0;
    OnRecvDataState();
    getDataArray(m_ayInfoData, *reply);
    std::vector<std::string> rows;
    rows.reserve(m_ayInfoData.size());
    // One text for each item in the same order, so that row i means the same entry in both arrays.
    for (const auto& item : m_ayInfoData) rows.push_back(item->m_newscontent);
    setMyarray(std::move(rows));
    return 1;
}

void QMBUIStockInfoView::getDataArray(QMBImforItemArray& items, const QMBCJyDataParse& reply) {
    OnRecvDataState();
    // The column count and the base info both go into the conversion, so neither should change
    // between request and reply.
    stockinfo::ReplyItems(items, reply, headCount(), m_pBaseInfo.get());
}

// ---- table ----

int QMBUIStockInfoView::numberOfRowsInSection(UITableView*, int) { return static_cast<int>(m_myarray.size()); }

double QMBUIStockInfoView::heightForRowAtIndexPath(UITableView*, NSIndexPath) { return kCellHeight; }

std::shared_ptr<UITableViewCell> QMBUIStockInfoView::cellForRowAtIndexPath(UITableView* tableView,
                                                                          NSIndexPath indexPath) {
    // Worked out again for each cell, so rows follow a change of width. If the count has no
    // layout, the last frames are used.
    if (const auto frames = FramesForHeadCount(headCount(), bounds().size.width, 0)) m_rowFrames = *frames;
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellReuse);
    if (!cell) cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, kCellReuse);
    for (int i = 0; i < kColumns; ++i) {
        const CGRect frame = m_rowFrames[static_cast<std::size_t>(i)];
        // Tags start at 1 because 0 is what an untagged view has. A reused cell already holds its
        // labels, and they only need moving.
        if (UIView* found = cell->contentView()->viewWithTag(i + 1)) {
            found->setFrame(frame);
            continue;
        }
        auto label = stockInfoLabel(frame, "");
        label->setTag(i + 1);
        cell->contentView()->addSubview(label);
    }
    // Comes after the loop because it finds the labels by their tags.
    fillCell(*cell, indexPath.row);
    return cell;
}

void QMBUIStockInfoView::fillCell(UITableViewCell& cell, int row) {
    UILabel* labels[kColumns] = {};
    // A reused cell still shows another row's texts. Blanking every label first lets the early
    // returns below leave just the cell's own text.
    for (int i = 0; i < kColumns; ++i) {
        labels[i] = dynamic_cast<UILabel*>(cell.contentView()->viewWithTag(i + 1));
        if (labels[i]) labels[i]->setText("");
    }
    auto set = [&](Column column, const std::string& text) {
        if (labels[column]) labels[column]->setText(text);
    };
    cell.textLabel()->setText("");
    const bool inList = row >= 0 && static_cast<std::size_t>(row) < m_myarray.size();
    const std::string text = inList ? m_myarray[static_cast<std::size_t>(row)] : std::string();
    // Covers a row outside the list as well as an entry with empty text; both show the same
    // notice.
    if (text.empty()) {
        cell.textLabel()->setText(kNoInfo);
        return;
    }
    // The one row of an error reply is its message, whatever the columns.
    if (static_cast<std::size_t>(row) < m_ayInfoData.size() && m_ayInfoData[static_cast<std::size_t>(row)] &&
        m_ayInfoData[static_cast<std::size_t>(row)]->m_nIsIndex == -1) {
        cell.textLabel()->setText(text);
        return;
    }
    // Ordinary rows keep their text in one string, split here to suit the current column count.
    const stockinfo::ColumnTexts shown = stockinfo::ShownColumns(text, headCount());
    for (int i = 0; i < kColumns; ++i) set(static_cast<Column>(i), shown[static_cast<std::size_t>(i)]);
}

void QMBUIStockInfoView::willDisplayCell(UITableView*, UITableViewCell* cell, NSIndexPath indexPath) {
    auto back = New<UIView>(cell->bounds());
    // The shade depends on the row, and cells are reused for other rows, so it is set at each
    // display: even rows grey, odd rows black.
    back->setBackgroundColor(indexPath.row % 2 == 0 ? UIColor::colorWithRed(65 / 255.0, 65 / 255.0, 65 / 255.0, 1)
                                                    : UIColor::blackColor());
    cell->setBackgroundView(back);
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
}

void QMBUIStockInfoView::didSelectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) {
    // Recorded for any row chosen, even if no article is opened for it.
    m_selectRow = static_cast<std::uint32_t>(indexPath.row);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Both arrays must hold the row. A negative row turns into a huge unsigned number and fails
    // the same test.
    const QMBImforItem* item = row < m_myarray.size() && row < m_ayInfoData.size() ? m_ayInfoData[row].get() : nullptr;
    // The row of an error reply names no article.
    if (item && item->m_nIsIndex != -1) {
        const std::string& content = item->m_newscontent;
        // The title is the part before the first bar: "A|B|C" gives "A". Text without a bar is
        // used whole, since substr then takes everything to the end.
        const std::string title = content.substr(0, content.find('|'));
        // The hook may be unset, in which case choosing a row opens nothing.
        if (const auto& show = GetShellHooks().showInfoContentDialog)
            show(std::string(QMBBufferText(item->m_nIndex)), title);
    }
    // Reloading drops the selection, so the same row can be chosen again.
    tableView->reloadData();
}

// ---- overlay ----

void QMBUIStockInfoView::InitProgressView(CGRect) {
    // The rectangle passed in is ignored; the overlay follows the view's current size.
    const CGSize size = bounds().size;
    // A view 320 wide gets an overlay of 575, while one of 400 or more gets its own width.
    const double w = size.width < kNarrowView ? size.width + kOverlayExtra : size.width;
    QMBUIBaseTradeView::InitProgressView(CGRectMake(0, 0, w, size.height));
}

void QMBUIStockInfoView::InitBarRect(CGRect) {
    const CGSize size = bounds().size;
    // Measured up from the bottom edge: in a view 300 high the bar runs from y 246 to 256. It
    // takes the plain view width, without the extra given to the overlay.
    QMBUIBaseTradeView::InitBarRect(CGRectMake(0, size.height - kBarFromBottom, size.width, kBarHeight));
}
