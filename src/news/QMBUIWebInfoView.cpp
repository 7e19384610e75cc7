/*
 * Shows a titled table of web news items and fetches the text of the one the user picks.
 * RequestData starts a delay, after which LoadURLRequest fetches the list into m_items; picking a
 * row sends RequestContentText for the text, and showContent hands it to the delegate or a message
 * box. Both fetches go through RequestURLData, which keeps their completions in m_pending under
 * the request's id. m_listRequest and m_textRequest hold the ids under way, with 0 for none, so a
 * newer request can abandon the older one.
 */
#include "news/QMBUIWebInfoView.h"

#include "core/QMBCMacFilePath.h"
#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBColorFunctions.h"
#include "core/QMBStringFunctions.h"
#include "news/QMBUIWebInfoViewCell.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

using platform::UILabel;
using platform::UITableView;

namespace {

constexpr std::uint32_t kWebTitleColour = 0xCDCDCD;
constexpr std::uint32_t kWebTableColour = 0x1D1D1D;
constexpr double kWebTitleFontSize = 20;
constexpr const char* kWebTitleImage = "QMBReportHQTitle.png";
constexpr int kWebCentredAlert = static_cast<int>(platform::UITextAlignment::Center);

}  // namespace

std::string QMBWebInfoServer() {
    // With no configuration loaded the server is empty, and callers take that as no address at
    // all.
    if (!g_pSystermConfig) return {};
    std::string server(QMBBufferText(g_pSystermConfig->GetSysCFGInfo(QMBUIWebInfoView::kSettingSection,
                                                                      QMBUIWebInfoView::kSettingServer, "")));
    // Page names are appended straight to the result, so a setting of "host/news" becomes
    // "host/news/"; an empty one stays empty and doesn't turn into a lone slash.
    if (!server.empty() && server.back() != '/') server += '/';
    return server;
}

QMBUIWebInfoView::~QMBUIWebInfoView() {
    // The lifetime ends before the requests are cancelled, so a response that still arrives sees a
    // dead watch and touches no member. The completions are dropped without being run.
    m_life.end();
    for (const auto& [id, done] : m_pending) platform::httpClient().cancel(id);
    m_pending.clear();
    // The table is shared and may outlive this view, so it must not keep pointing here for its
    // rows.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void QMBUIWebInfoView::InitData() {
    m_webTitle.clear();
    const std::string server = QMBWebInfoServer();
    // Without a server both addresses stay empty instead of becoming bare page names;
    // RequestURLData then answers without using the network.
    webURLString = server.empty() ? std::string() : server + kListPage;
    webTextURLString = server.empty() ? std::string() : server + kTextPage;
    // initWithFrame comes through here, so a delegate has to be set after it.
    m_pDelegate = nullptr;
}

void QMBUIWebInfoView::initWithFrame(CGRect frame) {
    InitData();
    QMBUIBaseHQView::initWithFrame(frame);
}

void QMBUIWebInfoView::setFrame(CGRect frame) {
    QMBUIBaseHQView::setFrame(frame);
    LoadTableView(frame);
}

// ---- Layout ----

void QMBUIWebInfoView::LoadTableView(CGRect rect) {
    const double w = rect.size.width;
    const double h = rect.size.height;
    const CGRect titleFrame = CGRectMake(0, 0, w, kTitleHeight);
    // Built on the first layout only; later calls just move the views. The title text comes from
    // m_webTitle, which may have been set before the label existed.
    if (!m_titleView) {
        m_titleView = platform::New<UILabel>(titleFrame);
        m_titleView->setTextAlignment(platform::UITextAlignment::Left);
        m_titleView->setTextColor(UIColorRandom::colorByCOLORREF(kWebTitleColour));
        m_titleView->setFont(platform::UIFont::systemFontOfSize(kWebTitleFontSize));
        m_titleView->setBackgroundColor(platform::UIColor::clearColor());
        m_titleView->setText(m_webTitle);
        addSubview(m_titleView);
        m_titleImage = platform::New<platform::UIImageView>(titleFrame);
        m_titleImage->setTag(kTitleImageTag);
        m_titleImage->setImage(platform::UIImage::imageNamed(kWebTitleImage));
        addSubview(m_titleImage);
        // The picture is added after the label and has the same frame, so it would cover the title
        // if it weren't sent to the back.
        sendSubviewToBack(m_titleImage.get());
    }
    m_titleView->setFrame(titleFrame);
    m_titleImage->setFrame(titleFrame);

    // A view no taller than its title gets a table of height 0, never a negative one.
    const CGRect tableFrame = CGRectMake(0, kTitleHeight, w, h > kTitleHeight ? h - kTitleHeight : 0);
    if (!m_table) {
        m_table = platform::New<UITableView>(tableFrame, platform::UITableViewStylePlain);
        m_table->setBackgroundColor(UIColorRandom::colorByCOLORREF(kWebTableColour));
        m_table->setIndicatorStyle(platform::UIScrollViewIndicatorStyleWhite);
        m_table->setSeparatorStyle(platform::UITableViewCellSeparatorStyleNone);
        m_table->setSeparatorColor(platform::UIColor::whiteColor());
        m_table->setDataSource(this);
        m_table->setDelegate(this);
        addSubview(m_table);
    }
    m_table->setFrame(tableFrame);
}

void QMBUIWebInfoView::setWebTitle(const std::optional<std::string>& title) {
    // No title counts as an empty one. The text is kept even without a label, and LoadTableView
    // picks it up.
    m_webTitle = title.value_or(std::string());
    if (m_titleView) m_titleView->setText(m_webTitle);
}

// ---- Fetching ----

platform::HttpRequestId QMBUIWebInfoView::RequestURLData(const std::string& url, TextCompletion completion) {
    // The completion gets text on success, nullopt when the fetch fails or OnDealCancel ends it,
    // and an empty text when there is nothing to fetch. In that last case it runs before this call
    // returns, and the id returned is 0.
    if (url.empty()) {
        completion(std::string());
        return 0;
    }
    // The callback is made before get returns the id it needs, so both share this cell, which is
    // filled in once the request is sent.
    auto id = std::make_shared<platform::HttpRequestId>(0);
    const platform::HttpRequestId sent = platform::httpClient().get(
        url, kFetchSeconds, [this, watch = m_life.watch(), id](const platform::HttpResponse& response) {
            if (!watch.alive()) return;
            auto found = m_pending.find(*id);
            // An id no longer in the map was abandoned or cancelled, so its late answer is
            // dropped.
            if (found == m_pending.end()) return;
            // Moved out and erased before it runs, so the completion may start another request and
            // change m_pending freely.
            TextCompletion done = std::move(found->second);
            m_pending.erase(found);
            if (m_pending.empty()) OnRecvDataState();
            if (!response.ok) {
                QMBCMacFilePath::WriteLog("WebInfoReq " + response.error);
                done(std::nullopt);
                return;
            }
            done(response.body);
        });
    // Not an http(s) address.
    if (sent == 0) {
        completion(std::string());
        return 0;
    }
    *id = sent;
    // The sending state is told when the map goes from empty to one entry, the receiving state
    // when it is empty again. With a list and a text under way together, the second request tells
    // nothing, and neither does the first answer.
    if (m_pending.empty()) OnSendDataState();
    m_pending.emplace(sent, std::move(completion));
    return sent;
}

void QMBUIWebInfoView::abandon(platform::HttpRequestId& id) {
    // The completion is erased and not called, unlike in OnDealCancel: the caller is about to
    // replace the request and wants no answer from the old one. The caller's own id is set to 0
    // through the reference.
    if (id == 0) return;
    platform::httpClient().cancel(id);
    m_pending.erase(id);
    id = 0;
    if (m_pending.empty()) OnRecvDataState();
}

void QMBUIWebInfoView::OnDealCancel() {
    std::map<platform::HttpRequestId, TextCompletion> cancelled;
    // Swapped out first, so an answer that arrives during the cancelling finds no entry, and a
    // completion that starts a new request doesn't change the map being walked.
    cancelled.swap(m_pending);
    for (const auto& [id, done] : cancelled) platform::httpClient().cancel(id);
    QMBUIBaseHQView::OnDealCancel();
    // A completion may lead to this view being destroyed; the guard notices it, and the loop stops
    // before going on with a view that is gone.
    const platform::Lifetime::Guard guard(m_life);
    for (auto& [id, done] : cancelled) {
        done(std::nullopt);
        if (!guard.alive()) return;
    }
}

std::shared_ptr<QMBWebInfoData> QMBUIWebInfoView::CreateWebInfoData(const std::string& text) {
    return QMBParseWebInfoItem(text);
}

std::string QMBUIWebInfoView::CreateHTMLData(const QMBWebInfoData* pData) { return QMBWebInfoHTML(pData); }

void QMBUIWebInfoView::RequestData(const StockUserInfo* pStock) {
    SetStock(pStock);
    m_loadTimer.start(kLoadDelay, false, [this] { LoadURLRequest(); });
}

void QMBUIWebInfoView::LoadURLRequest() {
    // The table is built by setFrame; before that no list is fetched.
    if (!m_table) return;
    // An older list still on its way must not overwrite the newer one.
    abandon(m_listRequest);
    m_items.clear();
    // No row may stand for an item that is gone.
    m_table->reloadData();
    m_listRequest = RequestURLData(webURLString, [this](const std::optional<std::string>& text) {
        m_listRequest = 0;
        // A failed, cancelled or empty answer leaves m_items as it was cleared above, so the table
        // stays empty.
        if (text && !text->empty()) m_items = QMBParseWebInfoList(*text);
        if (m_table) m_table->reloadData();
    });
}

// ---- The table ----

int QMBUIWebInfoView::numberOfSectionsInTableView(UITableView*) { return 1; }

double QMBUIWebInfoView::heightForRowAtIndexPath(UITableView*, platform::NSIndexPath) {
    return QMBUIWebInfoViewCell::kRowHeight;
}

int QMBUIWebInfoView::numberOfRowsInSection(UITableView*, int) { return static_cast<int>(m_items.size()); }

std::shared_ptr<platform::UITableViewCell> QMBUIWebInfoView::cellForRowAtIndexPath(UITableView* tableView,
                                                                                   platform::NSIndexPath indexPath) {
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // type; either way a new one is made.
    auto cell = std::dynamic_pointer_cast<QMBUIWebInfoViewCell>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = platform::New<QMBUIWebInfoViewCell>(
            CGRectMake(0, 0, tableView->frame().size.width, QMBUIWebInfoViewCell::kRowHeight),
            platform::UITableViewCellStyleDefault, kCellIdentifier);
    // The table must get a cell for whatever row it asks for, so a row outside the list gets one
    // with null data.
    const bool inRange = indexPath.row >= 0 && indexPath.row < static_cast<int>(m_items.size());
    cell->SetTableCellData(inRange ? m_items[static_cast<std::size_t>(indexPath.row)].get() : nullptr);
    return cell;
}

void QMBUIWebInfoView::didSelectRowAtIndexPath(UITableView*, platform::NSIndexPath indexPath) {
    // A row outside the list changes neither the selection nor the text request.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(m_items.size())) return;
    m_nSelectIndex = indexPath.row;
    RequestContentText(m_items[static_cast<std::size_t>(indexPath.row)]);
}

// ---- An item's text ----

void QMBUIWebInfoView::RequestContentText(const std::shared_ptr<QMBWebInfoData>& pData) {
    // Only a digit id may go into the address.
    if (!pData || !QMBIsWebInfoItemID(pData->infoItemID)) return;
    // The last choice wins: if a second item is picked while the first one's text is loading, only
    // the second is shown.
    abandon(m_textRequest);
    const std::string url = webTextURLString.empty() ? std::string() : webTextURLString + pData->infoItemID;
    // The item is copied into the completion, because a list reload may clear m_items before the
    // text arrives.
    m_textRequest = RequestURLData(url, [this, chosen = *pData](const std::optional<std::string>& text) {
        m_textRequest = 0;
        if (!text) return;
        const std::optional<std::string> content = QMBUnwrapWebInfoText(*text);
        if (!content) return;
        showContent(chosen, *content);
    });
}

void QMBUIWebInfoView::showContent(const QMBWebInfoData& chosen, const std::string& content) {
    // The page joins the title and date from the list with the text just fetched. Without a
    // delegate the text alone goes to a centred message box.
    if (QMBUIWebInfoViewDelegate* delegate = m_pDelegate.get()) {
        QMBWebInfoData page;
        page.infoTitle = chosen.infoTitle;
        page.infoDate = chosen.infoDate;
        page.infoContent = content;
        delegate->QMBUIWebInfoViewShowContent(this, CreateHTMLData(&page));
        return;
    }
    AfxOrvMsgBoxEx(content, kWebCentredAlert, 0);
}
