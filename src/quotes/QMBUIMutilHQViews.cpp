/*
 * Shows up to three quote panels side by side under a title bar, and lets the user change a panel
 * by dragging a page title onto it or by swiping it. setFrame lays out panels and titles through
 * LoadPageInfo, which creates them the first time. Touches are handled by this view, not by the
 * titles: OnMuiltPointMove ties a finger to a title in a free slot, and DealDownAndDrapEnd treats
 * the release as a tap or a drop. Drops and swipes build a new view with GetBaseView and exchange
 * it through replacePanel, so a slot keeps its place while its page changes.
 */
#include "quotes/QMBUIMutilHQViews.h"

#include "comm/QMBCConnectionManager.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "core/QMBStringFunctions.h"
#include "core/QMBUIMessage.h"
#include "market/QMBCMsgWnd.h"
#include "platform/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "quotes/QMBUIChartHostViews.h"
#include "quotes/QMBUIFinanceView.h"
#include "quotes/QMBUIStockTechView.h"
#include "shell/QMBUIBaseInfoView.h"
#include "shell/QMBUIBaseMessage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using platform::New;
using platform::UIColor;

namespace {

constexpr int kTagBase = 4096;
constexpr int kTitleBackTag = 4369;
// A title is 66 wide, so a step of 76 leaves a gap of 10 between neighbours.
constexpr double kItemStep = 76;
constexpr double kItemsLeft = 250;
constexpr double kPanelMin = 300;
// Home positions for titles not on show. With 8 titles, one goes to the right only if the bar is
// narrower than 250 + 8 * 76 = 858, so 1024 lies past the edge whenever it is used.
constexpr double kOffLeft = -200;
constexpr double kOffRight = 1024;
constexpr double kDropAnimation = 0.4;
constexpr float kLoginDelay = 0.2f;
constexpr std::int32_t kSystermLoginBits = 0x70000;

UIColor rgbOf(unsigned c) {
    return UIColor::colorWithRed(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, 1);
}

bool isInfoPage(int type) { return type == 4 || type == 6; }
bool isIndexPage(int type) { return type == 8 || type == 9; }

// All four edges count as inside. A point on the border of two panels lies in both, and the order
// of the caller's search decides.
bool contains(CGRect r, CGPoint p) {
    return p.x >= r.origin.x && p.x <= r.origin.x + r.size.width && p.y >= r.origin.y &&
           p.y <= r.origin.y + r.size.height;
}

// The tag is 4096 plus the page type GetBaseView builds: 4103 stands for type 7, 4104 for type 8.
// imageKind is passed to GetTitleBarItem as nKind.
struct TitleItem {
    const char* title;
    int tag;
    int imageKind;
};
constexpr TitleItem kTitles[QMBUIMutilHQViews::kGroups] = {
    {"K线", 4097, 1}, {"分时", 4098, 1}, {"报价", 4099, 1}, {"明细", 4103, 0},
    {"F10", 4100, 0}, {"财务", 4101, 0}, {"上指", 4104, 1}, {"深指", 4105, 1},
};

}  // namespace

// ---- Title items ----

QMBUIHQTitlebarItem::QMBUIHQTitlebarItem()
    : selectedColor(rgbOf(0xFFFFFF)), unselectedColor(rgbOf(0xC9C9C9)), drawRect_(CGRectMake(0, 0, 66, 35)) {}

// drawRect_ is the title's home in the bar. During a drag only the home is changed, so a new
// layout does not pull the title from under the finger; the frame catches up when the drag ends.
void QMBUIHQTitlebarItem::setDrawRect(CGRect rect) {
    drawRect_ = rect;
    if (moving) return;
    movingPoint = rect.origin;
    setFrame(rect);
    setNeedsLayout();
}

// Until the title is moving the point is only remembered. After that the frame is centred on it: a
// 66 by 42 title at (300, 200) gets the origin (267, 179).
void QMBUIHQTitlebarItem::setMovingPoint(CGPoint point) {
    movingPoint = point;
    if (!moving) return;
    const CGSize size = frame().size;
    setFrame(CGRectMake(point.x - size.width / 2, point.y - size.height / 2, size.width, size.height));
}

void QMBUIHQTitlebarItem::setSelected(bool bSelected) {
    selected = bSelected;
    setNeedsDisplay();
}

// Both starting and stopping put the frame at home. A caller that starts a drag must therefore
// call setMovingPoint afterwards to bring the title under the finger.
void QMBUIHQTitlebarItem::setMoving(bool bMoving) {
    if (bMoving == moving) return;
    moving = bMoving;
    setFrame(drawRect_);
}

// Ends a press or a drag. The way back leads to the current drawRect_, which may differ from where
// the drag began if the bar was laid out meanwhile.
void QMBUIHQTitlebarItem::ClearsState(bool bAnimated) {
    selected = false;
    moving = false;
    const CGRect home = drawRect_;
    if (bAnimated)
        platform::UIView::animateWithDuration(kDropAnimation, [this, home] { setFrame(home); });
    else
        setFrame(home);
    setNeedsDisplay();
}

void QMBUIHQTitlebarItem::DrawInRect(CGPoint point, bool bSelected) {
    movingPoint = point;
    selected = bSelected;
    setNeedsDisplay();
}

// This overload only stores the point and asks for a redraw; the one taking bSelected does the
// painting and is called from drawRect.
void QMBUIHQTitlebarItem::DrawInPoint(CGPoint point) {
    movingPoint = point;
    setNeedsDisplay();
}

void QMBUIHQTitlebarItem::drawRect(CGRect rect) { DrawInPoint(rect.origin, selected); }

// Paints at the given point but in the size of the home rectangle. The highlight image is
// stretched over that area, while the state's own image keeps its size and is centred, so the
// order puts the highlight beneath image and text.
void QMBUIHQTitlebarItem::DrawInPoint(CGPoint point, bool bSelected) {
    const CGRect r = CGRectMake(point.x, point.y, drawRect_.size.width, drawRect_.size.height);
    auto centred = [&](const std::shared_ptr<platform::UIImage>& image) {
        if (!image) return;
        const CGSize s = image->size();
        image->drawInRect(CGRectMake(r.origin.x + (r.size.width - s.width) / 2, r.origin.y + (r.size.height - s.height) / 2,
                                     s.width, s.height));
    };
    if (bSelected) {
        if (hightImage) hightImage->drawInRect(r);
        centred(selectedImage);
    } else {
        centred(unselectedImage);
    }
    const UIColor color = bSelected ? selectedColor : unselectedColor;
    DrawTitle(r, &color);
}

void QMBUIHQTitlebarItem::DrawTitle(CGRect rect, const platform::UIColor* color) {
    if (title.empty()) return;
    platform::CGContext* context = platform::UIGraphicsGetCurrentContext();
    if (!context) return;
    // The default colour serves callers that pass no colour; DrawInPoint always passes one.
    const UIColor c = color ? *color : rgbOf(0xE1E1E1);
    context->setFillColor(c.cgColor());
    context->setLineWidth(3);
    const platform::UIFont font = platform::UIFont::systemFontOfSize(16);
    const CGSize size = font.sizeWithText(title, rect.size.width, platform::UILineBreakMode::CharacterWrap);
    // Adding 0.5 before cutting rounds to a whole point, as long as the text is no taller than the
    // area: 35 and 20 give trunc(7.5 + 0.5) = 8.
    const double y = rect.origin.y + std::trunc((rect.size.height - size.height) / 2 + 0.5);
    context->drawTextInRect(title, CGRectMake(rect.origin.x, y, rect.size.width, size.height), font,
                            platform::UILineBreakMode::CharacterWrap, platform::UITextAlignment::Center);
}

// ---- The factory ----

std::unique_ptr<StockUserInfo> QMBUIMutilHQViews::GetFixedStockUserInfo(int nShenzhen) {
    auto s = std::make_unique<StockUserInfo>();
    // The codes and short names below are copied without a terminator, so the bytes after them
    // must already be zero; 2A01 fills only four of the code's characters.
    std::memset(s.get(), 0, sizeof(StockUserInfo));
    if (nShenzhen == 0) {
        s->m_ciStockCode.m_cCodeType = 0x1100;
        std::memcpy(s->m_ciStockCode.m_cCode, "1A0001", 6);
        SetStockInfoName(std::string("上证指数"), s.get());
        std::memcpy(s->m_cStockPYJC, "SZZS", 4);
    } else {
        s->m_ciStockCode.m_cCodeType = 0x1200;
        std::memcpy(s->m_ciStockCode.m_cCode, "2A01", 4);
        SetStockInfoName(std::string("深证成指"), s.get());
        std::memcpy(s->m_cStockPYJC, "SZCZ", 4);
    }
    s->m_lPrevClose = 1;
    return s;
}

// Builds the view for a page type and prepares it for use; the caller adds it to a parent and sets
// its final frame. An unknown type gives null. Several types share a class and differ in mode or
// stock: 1 and 16 are both QMBUIStockTechView, but 16 starts with the fixed Shanghai index.
std::shared_ptr<QMBUIBaseHQView> QMBUIMutilHQViews::GetBaseView(int nPageType, CGRect rect,
                                                                QMBUIBaseHQViewDelegate* delegate) {
    std::shared_ptr<QMBUIBaseHQView> view;
    auto detail = [](int mode, bool hideLoading) {
        auto d = New<QMBUIStockDetailView>(CGRectZero);
        d->m_ShowNowAndTrace = mode;
        if (hideLoading) d->hiddenTimerView = 1;
        return d;
    };
    switch (nPageType) {
    case 1:
    case 10:
    case 16:
    case 17: view = New<QMBUIStockTechView>(CGRectZero); break;
    case 2:
    case 11:
    case 8:
    case 9: view = New<QMBUIStockTrendViewEx>(CGRectZero); break;
    case 3: view = detail(2, false); break;
    case 14: view = detail(14, false); break;
    case 4:
    case 6: {
        auto info = New<QMBUIBaseInfoView>(CGRectZero);
        info->setInfoType(nPageType == 4 ? 0 : 1);
        view = info;
        break;
    }
    case 5: {
        auto finance = New<QMBUIFinanceView>(CGRectZero);
        finance->nMenuID = static_cast<int>(MENU_HQ_FINANCE);
        finance->m_ShowNowAndTrace = 2;
        view = finance;
        break;
    }
    case 7: view = detail(3, true); break;
    case 12: view = detail(9, true); break;
    case 13: view = detail(8, true); break;
    case 15: view = detail(7, true); break;
    default: return nullptr;
    }
    // Information pages get no page type here, which is why DealDownAndDrapEnd tells them apart by
    // infoType.
    if (!isInfoPage(nPageType)) view->setPageType(nPageType);
    view->NewDispObject(CGRectMake(0, 0, rect.size.width, rect.size.height), 0);
    // Information pages also leave before the delegate, the connection and the fixed stock are set
    // up, so code added below does not reach them.
    if (isInfoPage(nPageType)) return view;
    view->setDelegate(delegate);
    if (QMBCMsgWnd* wnd = view->GetMsgWnd()) {
        if (g_pComm) g_pComm->Add(wnd);
        wnd->supportAutoPush = nPageType == 7 ? 1 : 0;
    }
    // Index pages receive their stock here rather than from SetStock of the enclosing view: 8 and
    // 16 Shanghai, 9 and 17 Shenzhen.
    if (nPageType == 8 || nPageType == 9 || nPageType == 16 || nPageType == 17) {
        auto fixed = GetFixedStockUserInfo(nPageType == 9 || nPageType == 17);
        view->SetStock(fixed.get());
    }
    return view;
}

bool QMBUIMutilHQViews::InfoPagesAllowed() {
    // A missing configuration counts as registration being needed, so the pages then depend on the
    // login.
    const bool needRegist = !g_pSystermConfig || g_pSystermConfig->m_bDonotNeedRegist == 0;
    return !needRegist || QMBServerListDeal::IsHaveTradeLogin(kSystermLoginBits);
}

// Only asks for the login; the panel stays as it is. The wanted page type travels in m_lParam.
void QMBUIMutilHQViews::AskSystermLogin(int nPageType) {
    auto msg = std::make_unique<QMBUIMessage>();
    msg->m_nMsgType = static_cast<std::uint32_t>(-1);
    msg->m_lParam = nPageType;
    QMBUIBaseMessage::SystermLogin(std::move(msg), false, kLoginDelay);
}

// ---- The view ----

QMBUIMutilHQViews::QMBUIMutilHQViews() {
    // An id of -1 marks a free slot. m_touchIds and m_dragged are parallel arrays and must be set
    // and cleared together.
    m_touchIds.fill(-1);
    m_dragged.fill(nullptr);
}

QMBUIMutilHQViews::~QMBUIMutilHQViews() {
    // Panels are shared objects and may outlive this view, so they must not keep it as their
    // delegate.
    m_pDelegate = nullptr;
    for (auto& p : m_panels)
        if (p) p->setDelegate(nullptr);
}

void QMBUIMutilHQViews::initWithFrame(CGRect frame) {
    QMBUIBaseHQView::initWithFrame(frame);
    m_nShowButton = 0;
    // Without this only one finger would be reported, and the touch slots could not drag several
    // titles at once.
    setMultipleTouchEnabled(true);
}

void QMBUIMutilHQViews::setFrame(CGRect frame) {
    // This runs before the new frame is stored, so the layout has to work from the rectangle
    // passed in, not from frame().
    LoadPageInfo(frame);
    QMBUIBaseHQView::setFrame(frame);
}

void QMBUIMutilHQViews::LoadPageInfo(CGRect rect) {
    const double W = rect.size.width;
    // As many columns as fit at 300 each: 1024 gives 3 of width 341, 768 gives 2 of width 384.
    // Below 300 the count is 0, and the full width is used instead of dividing by it.
    const int n = static_cast<int>(W / kPanelMin);
    const double P = n < 1 ? W : std::trunc(W / n);
    for (int i = 0; i < 3; ++i) {
        // Slots start with page types 1, 2 and 3. Later layouts only resize what the slot holds,
        // so pages the user has put there survive a rotation.
        if (!m_panels[static_cast<std::size_t>(i)]) {
            auto view = GetBaseView(i + 1, CGRectMake(0, 0, P, kPanelHeight), this);
            m_panels[static_cast<std::size_t>(i)] = view;
            addSubview(view);
        }
        QMBUIBaseHQView* p = panel(i);
        p->setFrame(CGRectMake(P * i, kTitleHeight, P, kPanelHeight));
        p->setNeedsDisplay();
    }
    m_bShowLastChart = n == 3 ? 1 : 0;
    // The third panel is shown only for exactly three columns, a width from 900 to below 1200.
    // Hidden, it still exists and still receives stocks.
    panel(2)->setHidden(n != 3);

    if (!m_titleView) {
        m_titleView = New<platform::UIView>(CGRectMake(0, 0, W, kTitleHeight));
        m_titleBack = New<platform::UIImageView>(CGRectMake(0, 0, W, kTitleHeight));
        m_titleBack->setImage(platform::UIImage::imageNamed("证券标题背景.png"));
        m_titleBack->setTag(kTitleBackTag);
        m_titleView->addSubview(m_titleBack);
        m_titleView->sendSubviewToBack(m_titleBack.get());
        // With interaction off, touches on the bar fall through to this view, where the title
        // dragging is handled.
        m_titleView->setUserInteractionEnabled(false);
        addSubview(m_titleView);

        m_name = New<platform::UILabel>(CGRectMake(10 + m_nameInset, 0, 210, kTitleHeight));
        m_name->setFont(platform::UIFont::systemFontOfSize(26));
        m_name->setTextAlignment(platform::UITextAlignment::Left);
        m_name->setAdjustsFontSizeToFitWidth(true);
        m_name->setTextColor(rgbOf(0xFFBD42));
        m_name->setBackgroundColor(UIColor::clearColor());
        m_titleView->addSubview(m_name);
        m_code = New<platform::UILabel>(CGRectMake(108 + m_nameInset, 0, 100, kTitleHeight));
        m_code->setFont(platform::UIFont::systemFontOfSize(18));
        m_code->setTextAlignment(platform::UITextAlignment::Center);
        m_code->setAdjustsFontSizeToFitWidth(true);
        m_code->setTextColor(UIColor::whiteColor());
        m_code->setBackgroundColor(UIColor::clearColor());
        m_titleView->addSubview(m_code);

        m_more = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
        auto image = platform::UIImage::imageNamed("QMBTabBarBtnMore.png");
        const CGSize size = image ? image->size() : CGSizeMake(20, kTitleHeight);
        m_more->setImage(image, platform::UIControlStateNormal);
        m_more->setFrame(CGRectMake(0, (kTitleHeight - size.height) / 2, size.width, size.height));
        m_more->addTarget(this, &QMBUIMutilHQViews::ChangeShowButton, platform::UIControlEventTouchDown);
        m_more->setHidden(true);
        addSubview(m_more);
    } else {
        m_titleView->setFrame(CGRectMake(0, 0, W, kTitleHeight));
        m_titleBack->setFrame(CGRectMake(0, 0, W, kTitleHeight));
    }
    CGRect more = m_more->frame();
    more.origin.x = W - more.size.width;
    m_more->setFrame(more);

    // The titles must exist before ResetButtonList can place them, and m_more before that too,
    // since it is shown or hidden there.
    CreateButtonList();
    ResetButtonList(rect);
}

std::shared_ptr<QMBUIHQTitlebarItem> QMBUIMutilHQViews::GetTitleBarItem(int nKind, const std::string& title, int tag) {
    auto item = New<QMBUIHQTitlebarItem>(CGRectMake(0, 0, 66, 35));
    item->title = title;
    item->setTag(tag);
    item->selectedColor = rgbOf(0xFFFF00);
    item->unselectedColor = rgbOf(0xFFFFFF);
    item->setBackgroundColor(UIColor::clearColor());
    // The titles must not take touches themselves, or this view would not receive the ones that
    // start a drag.
    item->setUserInteractionEnabled(false);
    const char* image = nKind == 0 ? "QMBReportHQBtnEx.png" : nKind == 1 ? "QMBReportHQBtn.png" : nKind == 3 ? "中间按钮.png" : nullptr;
    if (image) {
        // Both states share one image, so of what is set here only the text colour, yellow against
        // white, shows a selection.
        item->selectedImage = platform::UIImage::imageNamed(image);
        item->unselectedImage = item->selectedImage;
    }
    addSubview(item);
    bringSubviewToFront(item.get());
    return item;
}

// Makes three copies of each title, stacked on the same home. Copy 0 has canMove 0 and stays in
// the bar as the visible original, while copies 1 and 2 can be dragged, even at the same time.
// ResetButtonList relies on this order: index modulo group count gives the title.
void QMBUIMutilHQViews::CreateButtonList() {
    if (m_bInitButton) return;
    for (int copy = 0; copy < 3; ++copy) {
        for (const TitleItem& title : kTitles) {
            auto item = GetTitleBarItem(title.imageKind, title.title, title.tag);
            item->canMove = copy;
            m_items.push_back(item);
        }
    }
    m_bInitButton = 1;
}

void QMBUIMutilHQViews::ResetButtonList(CGRect rect) {
    const double W = rect.size.width;
    const int G = static_cast<int>(m_items.size() / 3);
    // Number of whole titles that fit: 1024 gives trunc(774 / 76) = 10, enough for all 8, while
    // 768 gives trunc(518 / 76) = 6, so the button for the rest appears.
    m_nMaxShowCount = static_cast<int>(std::trunc((W - kItemsLeft) / kItemStep));
    if (m_nMaxShowCount < G) {
        m_more->setHidden(false);
    } else {
        m_more->setHidden(true);
        m_nShowButton = 0;
    }
    // Keeps the last page full. With 8 titles and 6 places, one press moves the first shown title
    // from 0 to 6, which is pulled back to 2 so that 2 to 7 are shown; the next press gives 8,
    // which wraps to 0.
    if (m_nShowButton < G && m_nShowButton + m_nMaxShowCount >= G)
        m_nShowButton = G - m_nMaxShowCount;
    else if (m_nShowButton >= G)
        m_nShowButton = 0;
    // When all titles fit, the step above can go below zero, as in 8 - 10 = -2.
    if (m_nShowButton < 0) m_nShowButton = 0;

    bool past = false;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        QMBUIHQTitlebarItem* item = m_items[i].get();
        const int group = static_cast<int>(i) % G;
        // A title under a finger keeps its visibility, so laying out the bar does not make it
        // vanish in mid-drag; only its home is updated.
        const bool busy = item->selected || item->moving;
        CGRect home = item->drawRect_;
        if (group < m_nShowButton) {
            home.origin.x = kOffLeft;
            item->setDrawRect(home);
            if (!busy) item->setHidden(true);
            continue;
        }
        const double x = kItemsLeft + kItemStep * (group - m_nShowButton);
        // A title is shown only if its whole step fits: at width 768 the one at 706 would end at
        // 782 and is put away.
        past = W < x + kItemStep;
        if (past) {
            home.origin.x = kOffRight;
            item->setDrawRect(home);
            if (!busy) item->setHidden(true);
        } else {
            item->setDrawRect(CGRectMake(x, 15, 66, 42));
            if (!busy) item->setHidden(false);
        }
    }
}

void QMBUIMutilHQViews::ChangeShowButton() {
    // May run past the last title; ResetButtonList brings the value back into range.
    m_nShowButton += m_nMaxShowCount;
    ResetButtonList(frame());
}

void QMBUIMutilHQViews::setNameInset(double inset) {
    // Negative insets count as 0. Labels not yet created take the stored inset when LoadPageInfo
    // builds them.
    inset = std::max(0.0, inset);
    if (inset == m_nameInset) return;
    m_nameInset = inset;
    if (m_name) m_name->setFrame(CGRectMake(10 + inset, 0, 210, kTitleHeight));
    if (m_code) m_code->setFrame(CGRectMake(108 + inset, 0, 100, kTitleHeight));
}

void QMBUIMutilHQViews::SetStock(const StockUserInfo* pStock, bool bRequestData) {
    if (!pStock) return;
    QMBUIBaseHQView::SetStock(pStock);
    for (auto& p : m_panels) {
        // Index panels keep their fixed stock whatever stock the user picks.
        if (!p || isIndexPage(p->pageType())) continue;
        p->SetStock(pStock);
        // A record with code type 0 is still shown but asks for no data.
        if (bRequestData && pStock->m_ciStockCode.m_cCodeType != 0) p->RequestData(pStock);
    }
    if (m_name) m_name->setText(StockNameOf(pStock));
    if (m_code) m_code->setText(StockCodeOf(pStock));
}

void QMBUIMutilHQViews::GetStockList(std::vector<CodeInfo>* list) {
    if (!list) return;
    for (auto& p : m_panels) {
        if (!p) continue;
        const int type = p->pageType();
        // Only these page types contribute a code. Index panels add their fixed one, and two
        // panels on the same stock add it twice.
        if (type != 3 && type != 2 && type != 8 && type != 9) continue;
        if (const StockUserInfo* s = p->GetStock()) list->push_back(s->m_ciStockCode);
    }
}

void QMBUIMutilHQViews::viewDidAppear(bool animated) {
    for (auto& p : m_panels)
        if (p) p->viewDidAppear(animated);
}

void QMBUIMutilHQViews::viewDidDisappear(bool animated) {
    for (auto& p : m_panels)
        if (p) p->viewDidDisappear(animated);
}

int QMBUIMutilHQViews::slotOf(const QMBUIBaseHQView* view) const {
    for (int i = 0; i < 3; ++i)
        if (m_panels[static_cast<std::size_t>(i)].get() == view) return i;
    return -1;
}

// The slot must be filled, since the new view inherits frame and hidden state from the old one.
// Assigning to the slot gives up its reference to the old panel, so a caller that still needs that
// panel must hold its own.
void QMBUIMutilHQViews::replacePanel(int slot, std::shared_ptr<QMBUIBaseHQView> view) {
    auto& old = m_panels[static_cast<std::size_t>(slot)];
    view->setFrame(old->frame());
    view->setHidden(old->isHidden());
    old->setDelegate(nullptr);
    old->removeFromSuperview();
    old = view;
    addSubview(view);
    // addSubview puts the panel on top; moving it to the back keeps the title bar and dragged
    // titles above it.
    sendSubviewToBack(view.get());
}

bool QMBUIMutilHQViews::QMBUIBaseHQViewMoving(QMBUIBaseHQView* view, int dir) {
    if (dir != 37 && dir != 39) return false;
    const int slot = slotOf(view);
    if (slot < 0) return false;
    // Only the chart panels cycle (the others never report swipes).
    if (view->pageType() < 1 || view->pageType() > 3) return false;
    // 39 steps back and 37 forward, in a ring of three: type 3 with 37 becomes 4 and wraps to 1,
    // type 1 with 39 becomes 0 and wraps to 3.
    int type = view->pageType() + (dir == 39 ? -1 : 1);
    if (type > 3) type = 1;
    if (type < 1) type = 3;
    auto next = GetBaseView(type, view->frame(), this);
    if (!next) return false;
    next->SetStock(view->GetStock());
    // The old panel may be the caller: it stays alive until the next turn.
    std::shared_ptr<QMBUIBaseHQView> old = m_panels[static_cast<std::size_t>(slot)];
    replacePanel(slot, next);
    next->RequestData(nullptr);
    setNeedsDisplay();
    // The empty task exists for its capture, which holds the last reference needed until the call
    // that led here has returned.
    platform::runLoop().post([old] {});
    return true;
}

// ---- Touches ----

void QMBUIMutilHQViews::touchesBegan(const platform::UITouchSet& touches, platform::UIEvent*) {
    OnMuiltPointMove(touches, 0);
}
void QMBUIMutilHQViews::touchesMoved(const platform::UITouchSet& touches, platform::UIEvent*) {
    OnMuiltPointMove(touches, 1);
}
void QMBUIMutilHQViews::touchesEnded(const platform::UITouchSet& touches, platform::UIEvent*) {
    OnMuiltPointMove(touches, 2);
}
// A cancelled touch returns its title home; it drops nothing.
void QMBUIMutilHQViews::touchesCancelled(const platform::UITouchSet& touches, platform::UIEvent*) {
    OnMuiltPointMove(touches, kTouchCancelled);
}

// Searches from the end, so the copy added last, which lies on top, is taken first. Copies already
// in use are skipped, letting a second finger take the other one. Titles not on show need no test,
// as their homes are outside the bar.
QMBUIHQTitlebarItem* QMBUIMutilHQViews::GetTitleItem(CGPoint point) const {
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        QMBUIHQTitlebarItem* item = it->get();
        if (!item->selected && !item->moving && item->canMove != 0 && contains(item->drawRect_, point)) return item;
    }
    return nullptr;
}

void QMBUIMutilHQViews::OnMuiltPointMove(const platform::UITouchSet& touches, int nKind) {
    bool touched = false;
    for (platform::UITouch* touch : touches) {
        const CGPoint at = touch->locationInView(this);
        if (nKind == 0) {
            // A touch takes a slot only if it lands on a free title. With all slots taken, further
            // touches are ignored until one is released.
            for (int k = 0; k < kSlots; ++k) {
                if (m_touchIds[static_cast<std::size_t>(k)] != -1) continue;
                if (QMBUIHQTitlebarItem* item = GetTitleItem(at)) {
                    item->setSelected(true);
                    item->setMovingPoint(at);
                    m_touchIds[static_cast<std::size_t>(k)] = touch->touchId();
                    m_dragged[static_cast<std::size_t>(k)] = item;
                    touched = true;
                }
                break;  // only the first free slot is tried
            }
            continue;
        }
        for (int k = 0; k < kSlots; ++k) {
            if (m_touchIds[static_cast<std::size_t>(k)] != touch->touchId()) continue;
            QMBUIHQTitlebarItem* item = m_dragged[static_cast<std::size_t>(k)];
            touched = true;
            if (touch->phase() == platform::UITouchPhaseMoved) {
                // The first move turns the press into a drag. setMoving resets the frame to home,
                // so the point has to be set after it.
                item->setMoving(true);
                item->setMovingPoint(at);
            } else {
                // The slot is freed before the drop is handled, because a tap calls
                // ReleaseMiltTouch, which would otherwise reset this title again without the
                // animation.
                m_touchIds[static_cast<std::size_t>(k)] = -1;
                m_dragged[static_cast<std::size_t>(k)] = nullptr;
                item->ClearsState(true);
                if (nKind == 2) DealDownAndDrapEnd(item, at);
            }
            break;
        }
    }
    if (touched) setNeedsDisplay();
}

// Drops all drags at once: the titles jump home without animation and no page is changed.
void QMBUIMutilHQViews::ReleaseMiltTouch() {
    for (int k = 0; k < kSlots; ++k) {
        if (QMBUIHQTitlebarItem* item = m_dragged[static_cast<std::size_t>(k)]) item->ClearsState(false);
        m_touchIds[static_cast<std::size_t>(k)] = -1;
        m_dragged[static_cast<std::size_t>(k)] = nullptr;
    }
}

void QMBUIMutilHQViews::DealDownAndDrapEnd(QMBUIHQTitlebarItem* item, CGPoint point) {
    if (!item || item->canMove == 0) return;
    // Released over its own home, the title counts as tapped, even if it was dragged away and
    // back. Other drags are ended, since a tap may open another page.
    if (contains(item->drawRect_, point)) {
        ReleaseMiltTouch();
        if (m_pDelegate && m_pDelegate->AnswersOpenViewController()) {
            platform::Weak<QMBUIMutilHQViewsDelegate> delegate(m_pDelegate);
            // The delegate is called in a later turn, when it or the title may be gone. The raw
            // item pointer is used only after both weak references have been checked.
            std::weak_ptr<platform::UIView> alive = item->weak_from_this();
            platform::runLoop().post([delegate, alive, item] {
                if (delegate && !alive.expired()) delegate->OpenViewController(item);
            });
        }
        return;
    }
    int slot = -1;
    for (int i = 0; i < 3; ++i) {
        QMBUIBaseHQView* p = panel(i);
        // A hidden third panel keeps its frame, so it must be excluded here. A drop outside the
        // visible panels changes nothing.
        if (p && !p->isHidden() && contains(p->frame(), point)) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return;
    const int type = item->itemPageType();
    if (panel(slot)->pageType() == type && !isInfoPage(type)) return;
    if (isInfoPage(type)) {
        auto* info = dynamic_cast<QMBUIBaseInfoView*>(panel(slot));
        // Types 4 and 6 correspond to infoType 0 and 1. This comes before the login check, so
        // dropping a page on itself never asks for a login.
        if (info && info->infoType() == (type == 4 ? 0 : 1)) return;
        if (!InfoPagesAllowed()) {
            AskSystermLogin(type);
            return;
        }
    }
    auto view = GetBaseView(type, panel(slot)->frame(), this);
    if (!view) return;
    replacePanel(slot, view);
    // An index page already has its stock from GetBaseView and must not be given the user's. Any
    // other page starts empty and takes the stock this view is showing before it asks for data.
    if (isIndexPage(type)) {
        view->RequestData(nullptr);
        if (m_pDelegate && m_pDelegate->AnswersSetStockAndSendPush()) m_pDelegate->SetStock(nullptr, true);
    } else {
        view->SetStock(GetStock());
        view->RequestData(GetStock());
    }
    setNeedsDisplay();
}
