/*
 * Embeds the shell's news list page in two kinds of quote panel. QMBUIBaseInfoView wraps the page
 * in its own navigation controller inside a framed content rectangle, while QMBUIBaseInfoViewEx
 * shows the page's view directly over its whole area. The page is built in NewDispObject; before
 * that, the setters just keep the type and pass the stock to the base, and NewDispObject applies
 * both. Later stocks reach the page through QMBInfoPageTakeStock, and RequestData sets the stock
 * before it runs the page's viewDidAppear by hand.
 */
#include "shell/QMBUIBaseInfoView.h"

#include "comm/QMBCInfoBase.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "shell/PageIds.h"
#include "shell/QMBUIBaseInformationViewController.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellHooks.h"

#include <cmath>

using platform::CGColorCreateDeviceRGB;
using platform::CGContext;
using platform::UIColor;
using platform::UIFont;
using platform::UIGraphicsGetCurrentContext;
using platform::UIImage;
using platform::UILineBreakMode;
using platform::UITextAlignment;
using platform::UIViewController;

namespace {

constexpr int kFramedStyle = 3;
constexpr int kStockNameBytes = 16;
constexpr double kNoDataFontSize = 16;
constexpr float kNoDataGrey = 225 / 255.0f;

// The news title list page of the page factory, or none while it is not built.
std::shared_ptr<QMBUIBaseInformationViewController> makeListPage() {
    const auto& makers = GetShellHooks().makePage;
    const auto it = makers.find(pagename::kInformation);
    // The maker may be missing or registered as an empty function; both give no page.
    std::shared_ptr<UIViewController> page = it != makers.end() && it->second ? it->second() : nullptr;
    auto info = std::dynamic_pointer_cast<QMBUIBaseInformationViewController>(page);
    // Pages that are not news lists are refused here, so listOf on a page from this function is
    // not null and callers use it unchecked.
    return info && dynamic_cast<QMBInformationListPage*>(info.get()) ? info : nullptr;
}

QMBInformationListPage* listOf(QMBUIBaseInformationViewController* page) {
    return dynamic_cast<QMBInformationListPage*>(page);
}

const char* infoTitle(int infoType) { return infoType == 1 ? "资讯" : "F10"; }

}  // namespace

// Sets the list type first, then the stock, then the request builder's fields. A null page or
// stock changes nothing, so panels may call it before their page is built.
void QMBInfoPageTakeStock(QMBUIBaseInformationViewController* page, const StockUserInfo* pStock, int infoType,
                          bool bSetMenuID) {
    QMBInformationListPage* list = listOf(page);
    if (!list || !pStock) return;
    // Types other than 1 are passed on as 0.
    list->setM_nType(infoType == 1 ? 1 : 0);
    page->SetStock(pStock);
    QMBCInfoBase* builder = list->m_pInfoBase();
    if (!builder) return;
    // Type 1 goes out without a stock, so values left from an earlier type are emptied; other
    // types copy up to 6 bytes of code and 16 of name.
    if (infoType == 1) {
        builder->m_sStockCode.Empty();
        builder->m_sStockName.Empty();
    } else {
        builder->m_sStockCode.CopynStr(pStock->m_ciStockCode.m_cCode, 6);
        builder->m_sStockName.CopynStr(pStock->m_cStockName, kStockNameBytes);
    }
    // The latest-news panel asks for this; the framed panel passes false and leaves the builder's
    // menu ID as it is.
    if (bSetMenuID) builder->m_sMenuID.CopyStr(infoType == 1 ? "4" : "10005");
}

// ---- The information panel ----

void QMBUIBaseInfoView::initWithFrame(CGRect frame) {
    // Set before the base call, so code run from there reads a defined type.
    m_infoType = 0;
    QMBUIBaseHQView::initWithFrame(frame);
}

void QMBUIBaseInfoView::NewDispObject(CGRect rect, int bRefresh) {
    (void)rect;
    (void)bRefresh;
    // Builds once; later calls return here. If no page could be made, m_page stays null and the
    // next call tries again.
    if (m_page && m_nav) return;
    userImgFrame = 1;
    frameFill = 1;
    LoadAllImage(kFramedStyle);
    const CGRect R = GetContentRect();
    m_page = makeListPage();
    if (!m_page) return;
    m_page->view()->setBackgroundColor(UIColor::colorWithPatternImage(UIImage::imageNamed("行情左边背景.png")));
    m_page->m_rcFixedBox = R;
    listOf(m_page.get())->setM_nType(m_infoType);
    m_page->setTitle(infoTitle(m_infoType));
    m_page->SetStock(GetStock());
    // The navigation controller takes the page as its root, and it is the controller's view that
    // is added to the panel.
    m_nav = std::make_shared<QMBUIBaseNavController>(m_page);
    m_nav->view()->setFrame(R);
    addSubview(m_nav->view());
}

void QMBUIBaseInfoView::setFrame(CGRect frame) {
    QMBUIBaseHQView::setFrame(frame);
    if (!m_nav) return;
    const CGRect content = GetContentRect();
    m_nav->view()->setFrame(content);
    // The frame is in the panel's coordinates, the bounds and the box in the view's own. A content
    // rectangle at (4, 4) sized 292 by 192 gives the box (0, 0, 292, 192).
    m_nav->view()->setBounds(CGRectMake(0, 0, content.size.width, content.size.height));
    m_nav->RestViewControllerBox(CGRectMake(0, 0, content.size.width, content.size.height));
}

void QMBUIBaseInfoView::setInfoType(int nType) {
    // Kept for NewDispObject when there is no page yet. The builder's stock fields are not touched
    // here; SetStock fills them by type, so set the type before the stock.
    m_infoType = nType;
    if (!m_page || !m_nav) return;
    m_page->setTitle(infoTitle(nType));
    listOf(m_page.get())->setM_nType(nType);
}

void QMBUIBaseInfoView::SetStock(const StockUserInfo* pStock) {
    QMBUIBaseHQView::SetStock(pStock);
    QMBInfoPageTakeStock(m_page.get(), pStock, m_infoType, false);
}

void QMBUIBaseInfoView::RequestData(const StockUserInfo* pStock) {
    if (!m_page || !m_nav) return;
    // A null stock repeats the request for the current one.
    if (pStock) SetStock(pStock);
    // Drops pages pushed over the list, so the list is in front when it is refreshed.
    m_nav->popToRootViewControllerAnimated(false);
    m_page->viewDidAppear(false);
}

// ---- The latest-news panel ----

void QMBUIBaseInfoViewEx::initWithFrame(CGRect frame) {
    m_infoType = 0;
    m_delegate = nullptr;
    QMBUIBaseHQView::initWithFrame(frame);
}

void QMBUIBaseInfoViewEx::NewDispObject(CGRect rect, int bRefresh) {
    (void)rect;
    (void)bRefresh;
    if (m_page) return;
    m_page = makeListPage();
    if (!m_page) return;
    listOf(m_page.get())->setDelegate(this);
    m_page->m_bShowInViewNoNav = false;
    // Called for its effect: the first call loads the page's view, by now with the delegate and
    // the flag above in place.
    m_page->view();
    const CGSize size = frame().size;
    m_page->m_rcFixedBox = CGRectMake(0, 0, size.width, size.height);
    listOf(m_page.get())->setM_nType(m_infoType);
    m_page->setTitle("最新资讯");
    m_page->SetStock(GetStock());
    addSubview(m_page->view());
}

void QMBUIBaseInfoViewEx::setFrame(CGRect frame) {
    QMBUIBaseHQView::setFrame(frame);
    if (!m_page) return;
    const CGRect box = CGRectMake(0, 0, frame.size.width, frame.size.height);
    m_page->view()->setFrame(box);
    m_page->view()->setBounds(box);
    // There is no navigation controller here to pass the new box on, so the page is told directly.
    m_page->ResetViewBox(box);
}

void QMBUIBaseInfoViewEx::setInfoType(int nType) {
    // The list's own type is not changed here; the next SetStock passes it on.
    m_infoType = nType;
    if (m_page) m_page->setTitle("最新资讯");
}

void QMBUIBaseInfoViewEx::SetStock(const StockUserInfo* pStock) {
    QMBUIBaseHQView::SetStock(pStock);
    QMBInfoPageTakeStock(m_page.get(), pStock, m_infoType, true);
}

void QMBUIBaseInfoViewEx::RequestData(const StockUserInfo* pStock) {
    if (!m_page) return;
    if (pStock) SetStock(pStock);
    m_page->viewDidAppear(false);
}

void QMBUIBaseInfoViewEx::sendMenuMessage(const std::string& message, const std::string& menuID) {
    // The page's menu messages go on to the panel's delegate and are dropped when there is none.
    if (QMBInfoMenuDelegate* d = m_delegate.get()) d->sendMenuMessage(message, menuID);
}

void QMBUIBaseInfoViewEx::drawRect(CGRect rect) {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context) return;
    const UIFont font = UIFont::systemFontOfSize(kNoDataFontSize);
    const CGSize text = font.sizeWithText(kNoData, rect.size.width, UILineBreakMode::CharacterWrap);
    // Centres the text vertically, rounded to a whole point: height 201 and text height 20 give
    // 181 / 2 + 0.5 = 91. The page's view lies above this drawing, so the text shows where no page
    // covers it.
    const double v = std::floor((rect.size.height - text.height) / 2 + 0.5);
    context->setFillColor(CGColorCreateDeviceRGB(kNoDataGrey, kNoDataGrey, kNoDataGrey, 1));
    context->drawTextInRect(kNoData, CGRectMake(rect.origin.x, rect.origin.y + v, rect.size.width, rect.size.height),
                            font, UILineBreakMode::CharacterWrap, UITextAlignment::Center);
}
