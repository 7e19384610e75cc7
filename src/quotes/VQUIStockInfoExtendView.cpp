/*
 * Builds a fixed 200-high panel on the first setFrame and turns a press on a tab button into a
 * request to the list. Later setFrame calls make only what is still absent and place the rest
 * anew. m_showMaiMai picks one of two tab tables, and a button's tag is an index into the current
 * one. A press runs through OnButtonSwitchClicked and request to the list's SetStock; it gets
 * there only once setFrame has made a list and SetStock has stored a record.
 */
#include "quotes/VQUIStockInfoExtendView.h"

#include "core/QMBColorFunctions.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "quotes/QMBUIMutilHQViews.h"
#include "shell/ShellHooks.h"
#include "shell/ShellPages.h"

#include <algorithm>
#include <cstring>

using platform::New;
using platform::UIImage;

namespace {

constexpr const char* kTopLeft = "行情左边小图_左上.png";
constexpr const char* kTop = "行情左边小图_上.png";
constexpr const char* kLeft = "行情左边小图_左.png";
constexpr const char* kBottomLeft = "行情左边小图_左下.png";
constexpr const char* kBottom = "行情左边小图_下.png";
constexpr const char* kSplit = "盘中资讯_分隔线.png";
constexpr int kStockTabs = 4;
// The information page type handed to the system login (the company news).
constexpr int kLoginHintPage = 6;

// A missing image counts as 0 by 0, so the layout closes up around it.
CGSize sizeOf(const std::shared_ptr<UIImage>& image) { return image ? image->size() : CGSizeMake(0, 0); }
CGSize sizeOf(const char* name) { return sizeOf(UIImage::imageNamed(name)); }

}  // namespace

const std::vector<VQUIStockInfoExtendView::Tab>& VQUIStockInfoExtendView::StockTabs() {
    static const std::vector<Tab> tabs = {
        {"公司公告", "10001", 0, {"标题", "时间"}},
        {"新闻消息", "10002", 0, {"标题", "时间"}},
        {"公司研究", "10004", 3, {"标题", "评级", "目标价", "机构", "时间"}},
        {"行业研究", "10005", 2, {"标题", "行业", "机构", "时间"}},
    };
    return tabs;
}

const std::vector<VQUIStockInfoExtendView::Tab>& VQUIStockInfoExtendView::MarketTabs() {
    static const std::vector<Tab> tabs = {
        {"财经精选", "3067", 4, {"标题", "时间"}},
        {"宏观策略", "10003", 5, {"标题", "机构", "时间"}},
        {"个股策略", "10004", 3, {"股票名称", "标题", "评级", "目标价", "机构", "时间"}},
    };
    return tabs;
}

VQUIStockInfoExtendView::~VQUIStockInfoExtendView() {
    // The buttons are shared objects with this panel as their target, so the targets go first in
    // case a button outlives the panel.
    for (auto& b : m_buttons)
        if (b) b->removeAllTargets();
    if (m_loginHint) m_loginHint->removeAllTargets();
}

void VQUIStockInfoExtendView::ShowLoginHint(bool shown) {
    // Hiding a hint that was never shown creates nothing; an existing one is kept for the next
    // time.
    if (!shown) {
        if (m_loginHint) m_loginHint->setHidden(true);
        return;
    }
    if (!m_loginHint) {
        m_loginHint = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
        m_loginHint->setTitle(kLoginHint, platform::UIControlStateNormal);
        m_loginHint->setTitleColor(platform::UIColor::colorWithRed(0.75, 0.75, 0.75, 1), platform::UIControlStateNormal);
        m_loginHint->addTarget(this, &VQUIStockInfoExtendView::OnLoginHint, platform::UIControlEventTouchUpInside);
        addSubview(m_loginHint);
    }
    // The list's area right of the strip: the list shows nothing meanwhile.
    m_loginHint->setFrame(CGRectMake(kStripWidth, 0, std::max(0.0, frame().size.width - kStripWidth), kHeight));
    m_loginHint->setHidden(false);
    bringSubviewToFront(m_loginHint.get());
}

void VQUIStockInfoExtendView::OnLoginHint() { QMBUIMutilHQViews::AskSystermLogin(kLoginHintPage); }

void VQUIStockInfoExtendView::setFrame(CGRect frame) {
    QMBUIBaseView::setFrame(frame);
    // The strip comes first because layoutButtons and layoutFrameImages add their views to it.
    if (!m_strip) {
        m_strip = New<platform::UIView>(CGRectMake(0, 0, kStripWidth, kHeight));
        m_strip->setBackgroundColor(UIColorRandom::colorByCOLORREF(kBackColor));
        addSubview(m_strip);
    }
    m_strip->setFrame(CGRectMake(0, 0, kStripWidth, kHeight));
    // Loaded before layoutButtons, which hands these images to new buttons. The flag, unlike a
    // null test, keeps a missing image from being looked up on every layout.
    if (!m_imagesLoaded) {
        m_selectImage = UIImage::imageNamed("VQPLPZZX_Select.png");
        m_unselectImage = UIImage::imageNamed("VQPLPZZX_UnSelect.png");
        m_imagesLoaded = true;
    }
    layoutButtons();
    layoutFrameImages();

    if (!m_listTried) {
        // One try only: if the hook is unset or gives no QMBStockInfoList, the panel stays without
        // a list and request does nothing.
        m_listTried = true;
        const auto& make = GetShellHooks().makeStockInfoList;
        std::shared_ptr<platform::UIView> view = make ? make(CGRectMake(kStripWidth, 0, frame.size.width - kStripWidth, kHeight)) : nullptr;
        if (auto* list = dynamic_cast<QMBStockInfoList*>(view.get())) {
            m_listView = view;
            // m_list points into the object that m_listView keeps alive, so the two must be set
            // together.
            m_list = list;
            m_listView->setClipsToBounds(true);
            m_listView->setBackgroundColor(UIColorRandom::colorByCOLORREF(kBackColor));
            addSubview(m_listView);
        }
    }
    if (m_listView) {
        const CGRect strip = m_strip->frame();
        m_listView->setFrame(
            CGRectMake(strip.origin.x + kStripWidth, strip.origin.y, frame.size.width - kStripWidth, kHeight));
    }
    // Fits a visible hint to the new width and lifts it above a list that was added only now.
    if (m_loginHint && !m_loginHint->isHidden()) ShowLoginHint(true);
}

void VQUIStockInfoExtendView::layoutButtons() {
    const std::vector<Tab>& tabs = m_showMaiMai ? StockTabs() : MarketTabs();
    const CGSize corner = sizeOf(kTopLeft);
    const double s = sizeOf(kSplit).width;
    const double width = kStripWidth - corner.width - s;
    for (int i = 0; i < kStockTabs; ++i) {
        auto& b = m_buttons[static_cast<std::size_t>(i)];
        const bool used = i < static_cast<int>(tabs.size());
        // The market table has three tabs, so the button of tag 3 is hidden, or not made at all.
        if (!used) {
            if (b) b->setHidden(true);
            continue;
        }
        if (!b) {
            b = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
            b->setTag(i);
            b->setBackgroundImage(i == m_selected ? m_selectImage : m_unselectImage, platform::UIControlStateNormal);
            b->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
            b->addTarget(this, &VQUIStockInfoExtendView::OnButtonSwitchClicked, platform::UIControlEventTouchUpInside);
            m_strip->addSubview(b);
        }
        // Set on each layout because the same button serves both tables: tag 0 changes from 公司公告
        // to 财经精选.
        b->setTitle(tabs[static_cast<std::size_t>(i)].title, platform::UIControlStateNormal);
        b->setHidden(false);
        b->setFrame(CGRectMake(corner.width, corner.height + kButtonHeight * i, width, kButtonHeight));
    }
}

void VQUIStockInfoExtendView::layoutFrameImages() {
    // The order must match the indexes of m_frame in the placing code below.
    const char* names[] = {kTopLeft, kTop, kLeft, kBottomLeft, kBottom};
    for (std::size_t i = 0; i < m_frame.size(); ++i) {
        if (m_frame[i]) continue;
        auto image = UIImage::imageNamed(names[i]);
        const CGSize size = sizeOf(image);
        m_frame[i] = New<platform::UIImageView>(CGRectMake(0, 0, size.width, size.height));
        m_frame[i]->setImage(image);
        m_strip->addSubview(m_frame[i]);
    }
    const CGSize topLeft = sizeOf(kTopLeft), top = sizeOf(kTop), left = sizeOf(kLeft);
    const CGSize bottomLeft = sizeOf(kBottomLeft), bottom = sizeOf(kBottom);
    m_frame[0]->setFrame(CGRectMake(0, 0, topLeft.width, topLeft.height));
    m_frame[1]->setFrame(CGRectMake(topLeft.width, 0, kStripWidth - topLeft.width, top.height));
    m_frame[2]->setFrame(CGRectMake(0, topLeft.height, left.width, kHeight - topLeft.height - bottomLeft.height));
    m_frame[3]->setFrame(CGRectMake(0, kHeight - bottomLeft.height, bottomLeft.width, bottomLeft.height));
    m_frame[4]->setFrame(
        CGRectMake(bottomLeft.width, kHeight - bottom.height, kStripWidth - bottomLeft.width, bottom.height));

    const auto splitImage = UIImage::imageNamed(kSplit);
    const double s = sizeOf(splitImage).width;
    if (!m_split) {
        m_split = New<platform::UIImageView>(CGRectZero);
        m_split->setImage(splitImage);
        m_strip->addSubview(m_split);
    }
    m_split->setFrame(CGRectMake(kStripWidth - s, topLeft.height, s, kHeight - top.height - bottom.height));
}

// ---- Stock and tabs ----

void VQUIStockInfoExtendView::SetStock(const StockUserInfo* pStock) {
    if (!pStock) return;
    // m_hasStock is tested first so that the zeroed initial record never counts as a match. The
    // whole CodeInfo is compared, and on a match the old record stays even if other fields differ.
    // Storing sends no request; that takes a tab press or a Request call.
    if (m_hasStock && std::memcmp(&pStock->m_ciStockCode, &m_pStock.m_ciStockCode, sizeof(CodeInfo)) == 0) return;
    m_pStock = *pStock;
    m_hasStock = true;
}

// Takes the same path as a tap, so selection, heads and request stay in step. Before the first
// setFrame the button is null and nothing happens.
void VQUIStockInfoExtendView::onClickFirstButton() { OnButtonSwitchClicked(m_buttons[0].get()); }

void VQUIStockInfoExtendView::selectTab(int nTag) {
    m_selected = nTag;
    for (auto& b : m_buttons) {
        if (!b || b->isHidden()) continue;
        b->setBackgroundImage(b->tag() == nTag ? m_selectImage : m_unselectImage, platform::UIControlStateNormal);
    }
}

void VQUIStockInfoExtendView::OnButtonSwitchClicked(platform::UIButton* button) {
    if (!button) return;
    const int n = button->tag();
    const std::vector<Tab>& tabs = m_showMaiMai ? StockTabs() : MarketTabs();
    // After a switch to the market tabs the fourth button stays visible until the next layout. Its
    // tag 3 is outside the three tabs, so this block is skipped and request falls back to the
    // first tab.
    if (n >= 0 && n < static_cast<int>(tabs.size())) {
        selectTab(n);
        if (m_list) m_list->setAyHeaderString(tabs[static_cast<std::size_t>(n)].heads);
    }
    if (m_showMaiMai)
        RequestStockInfo(n);
    else
        RequestIndexInfo(n);
}

void VQUIStockInfoExtendView::request(const std::vector<Tab>& tabs, int nTag, bool bWithStock) {
    // A stored stock is required even for the market tabs, although they pass null to the list.
    if (!m_hasStock || !m_list) return;
    if (nTag < 0 || nTag >= static_cast<int>(tabs.size())) {
        // Any other tag asks the first tab, which then looks pressed and
        // gets its own heads, so that the list's columns match its menu.
        nTag = 0;
        selectTab(0);
        m_list->setAyHeaderString(tabs[0].heads);
    }
    const Tab& tab = tabs[static_cast<std::size_t>(nTag)];
    // Tag 2 gives menu 10004 and site 3 in both tables; only the stock pointer, set or null, tells
    // the two requests apart.
    m_list->SetStock(bWithStock ? &m_pStock : nullptr, tab.menuID, tab.site);
}

// Called directly with a valid tag, this only sends the request; the highlighted tab and the heads
// are changed by OnButtonSwitchClicked.
void VQUIStockInfoExtendView::RequestStockInfo(int nTag) { request(StockTabs(), nTag, true); }

void VQUIStockInfoExtendView::RequestIndexInfo(int nTag) { request(MarketTabs(), nTag, false); }
