/*
 * Builds a chart area, a right-hand column of quote panels, a title bar and a delayed bottom panel
 * around one shared stock record. Frame changes and changes of the index flag both run through
 * LayoutView, which creates whatever is still missing, so a panel the factory could not supply is
 * tried again on the next layout. SetStock stores the record first, then updates the flag, the
 * panels and the title bar; data is asked for separately through RequestData, except where a newly
 * made chart or bottom panel asks for itself. The bottom panel appears only after the login check
 * passes, and several entry points retry it.
 */
#include "quotes/QMBUIStockDisplayView.h"

#include "platform/ui/OrvMsgBox.h"
#include "core/QMBCSystermConfig.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBUserStockLists.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "quotes/QMBF10Address.h"
#include "quotes/QMBUIChartHostViews.h"
#include "quotes/QMBUIMutilHQViews.h"
#include "shell/QMBUIBaseInfoView.h"

#include <cmath>

using platform::New;
using platform::UIColor;

namespace {

constexpr double kNameWidth = 240;
constexpr double kNameFontSize = 24;
constexpr double kButtonFontSize = 16;
constexpr double kButtonGap = 10;
constexpr double kMissingImageWidth = 30;
constexpr double kAddButtonX = 200;
// Marks the add-stock question, so that alertView can tell its answer from those that belong to
// the base class.
constexpr int kAskAddTag = 3405;
constexpr int kCentred = 1;
constexpr int kInfoPageCompany = 4;
constexpr int kInfoPageNews = 6;
constexpr const char* kLoginHint = "登录后查看F10资讯";

// Lets the title bar still be laid out when an image is missing: the fallback then stands in for
// the width.
double imageWidth(const char* name, double fallback) {
    const auto image = platform::UIImage::imageNamed(name);
    return image ? image->size().width : fallback;
}

// The origin is zero because the window draws in its panel's own coordinates. Fractions are cut
// off, so a height of 583.5 becomes 583.
QMBCOrvRect drawingRect(double width, double height) {
    return QMBCOrvRectMake(0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

// Read at each call, not kept in the view. No configuration object or an empty value gives an
// empty base, from which no company-data address is built.
std::string configuredF10Base() {
    if (!g_pSystermConfig) return {};
    const QMBCHqDataBuffer value = g_pSystermConfig->GetSysCFGInfo(QMBUIStockDisplayView::kF10SettingSection,
                                                                   QMBUIStockDisplayView::kF10SettingKey, "");
    return value.IsEmpty() ? std::string() : std::string(value.data());
}

std::shared_ptr<platform::UIButton> titleButton(const std::string& title, int tag) {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    button->setTag(tag);
    button->setTitle(title, platform::UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), platform::UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), platform::UIControlStateHighlighted);
    button->titleLabel()->setFont(platform::UIFont::boldSystemFontOfSize(kButtonFontSize));
    button->titleLabel()->setTextAlignment(platform::UITextAlignment::Center);
    button->setBackgroundImage(platform::UIImage::imageNamed("QMBNavButtonBG.png"), platform::UIControlStateNormal);
    button->setBackgroundImage(platform::UIImage::imageNamed("QMBNavButtonBGHight.png"),
                               platform::UIControlStateHighlighted);
    return button;
}

}  // namespace

QMBUIStockDisplayView::QMBUIStockDisplayView() = default;

// The timer stops first, so its callback can't start during teardown. The panels are shared
// objects that may outlive this view, so their delegate link is cleared here.
QMBUIStockDisplayView::~QMBUIStockDisplayView() {
    m_infoTimer.invalidate();
    for (auto* p : {m_main.get(), m_newPrice.get(), m_maiMai.get(), m_report.get(), m_right.get()})
        if (p) p->setDelegate(nullptr);
}

void QMBUIStockDisplayView::initWithFrame(CGRect frame) {
    QMBUIBaseHQView::initWithFrame(frame);
    setBackgroundColor(UIColor::clearColor());
}

void QMBUIStockDisplayView::setFrame(CGRect frame) {
    QMBUIBaseHQView::setFrame(frame);
    LayoutView(frame);
}

// ---- Class operations ----

std::uint8_t QMBUIStockDisplayView::IsIndexMarket(std::uint16_t nMarketType) { return QMBIsIndexLikeMarket(nMarketType); }

std::string QMBUIStockDisplayView::BuildF10URL(const std::string& base, const StockUserInfo* pStock) {
    return QMBF10Address(base, pStock);
}

std::string QMBUIStockDisplayView::GetStockF10URL(const StockUserInfo* pStock) {
    return BuildF10URL(configuredF10Base(), pStock);
}

bool QMBUIStockDisplayView::IsF10NavigationAllowed(const std::string& base, const std::string& url) {
    return QMBF10NavigationAllowed(base, url);
}

bool QMBUIStockDisplayView::IsF10NavigationAllowed(const std::string& url) {
    return IsF10NavigationAllowed(configuredF10Base(), url);
}

// ---- Layout ----

std::shared_ptr<QMBUIBaseHQView> QMBUIStockDisplayView::makePanel(int nPageType, CGSize size) {
    auto view = QMBUIMutilHQViews::GetBaseView(nPageType, CGRectMake(0, 0, size.width, size.height), nullptr);
    if (!view) return nullptr;
    addSubview(view);
    return view;
}

// Accepts null, since the factory may have had no panel. The view frame and the window rectangle
// are separate settings: changing just one would leave the window drawing for the old size.
void QMBUIStockDisplayView::placePanel(QMBUIBaseHQView* panel, CGRect frame) {
    if (!panel) return;
    panel->setFrame(frame);
    if (QMBCMsgWnd* wnd = panel->GetMsgWnd()) wnd->SetRect(drawingRect(frame.size.width, frame.size.height));
    panel->setNeedsDisplay();
}

void QMBUIStockDisplayView::LayoutView(CGRect rect) {
    // Guards against re-entry: a call that leads back here while panels are being created or
    // framed returns at once instead of building them twice.
    if (m_laying) return;
    m_laying = true;
    const double W = rect.size.width, H = rect.size.height;
    // The left part gets a whole-pixel width, which is also the x of the right column. A width of
    // 1024 gives 1024 - 240 = 784.
    const double R = std::trunc(W - kRightWidth);
    const bool index = m_indexMarket != 0;

    // The main chart, in its clear chart area.
    const CGRect area = CGRectMake(0, kChartTop, R, H - 261);
    const CGRect chart = CGRectMake(0, 0, R, H - 254);
    if (!m_under) {
        m_under = New<platform::UIView>(area);
        m_under->setBackgroundColor(UIColor::clearColor());
        addSubview(m_under);
    }
    if (!m_main) {
        m_main = QMBUIMutilHQViews::GetBaseView(11, chart, nullptr);
        if (m_main) {
            m_main->setDelegate(this);
            // A chart made after the stock arrived would otherwise stay without one. Only the
            // record is handed over here; the data request has to come from RequestData.
            if (m_hasStock) m_main->SetStock(GetStock());
            m_under->addSubview(m_main);
        }
    }
    if (m_main) {
        m_main->setFrame(chart);
        // The window draws to the height of the visible area, H - 261, not to the chart view's own
        // frame, which is 7 taller.
        if (QMBCMsgWnd* wnd = m_main->GetMsgWnd()) wnd->SetRect(drawingRect(R, H - 261));
        m_main->setNeedsDisplay();
    }
    m_under->setFrame(area);
    m_under->setNeedsDisplay();

    if (m_info) m_info->setFrame(CGRectMake(0, H - kInfoHeight, R, kInfoHeight));
    if (m_loginHint) m_loginHint->setFrame(CGRectMake(0, H - kInfoHeight, R, kInfoHeight));

    // Creates a panel on first need, gives it the stock already held, and places it in either
    // case. When the factory returns none, the pointer stays null and placePanel ignores it.
    auto ensure = [&](std::shared_ptr<QMBUIBaseHQView>& panel, int type, CGRect frame) {
        if (!panel) {
            panel = makePanel(type, frame.size);
            if (panel && m_hasStock) panel->SetStock(GetStock());
        }
        placePanel(panel.get(), frame);
    };
    ensure(m_newPrice, 13, CGRectMake(R, 0, kRightWidth, kNewPriceHeight));
    if (index) {
        // The bid and ask panel is hidden, not destroyed, so it can come back when an ordinary
        // stock follows an index.
        if (m_maiMai) m_maiMai->setHidden(true);
    } else {
        ensure(m_maiMai, 12, CGRectMake(R, kNewPriceHeight, kRightWidth, kMaiMaiHeight));
        if (m_maiMai) m_maiMai->setHidden(false);
    }
    // Both cases fill the column down to kDetailTop without a gap: 55 + 420 + 170 = 645 with the
    // bid and ask panel, 55 + 590 = 645 when the report panel takes over its room.
    ensure(m_report, 14,
           index ? CGRectMake(R, kNewPriceHeight, kRightWidth, kIndexReportHeight)
                 : CGRectMake(R, kReportTop, kRightWidth, kReportHeight));
    ensure(m_right, 7, CGRectMake(R, kDetailTop, kRightWidth, kDetailHeight));

    // Needed before layoutTitleBar, which uses the title parts without null checks. From here on
    // m_title also tells setIndexMarket that there is a layout to redo.
    if (!m_title) createTitleBar();
    layoutTitleBar(R);
    m_laying = false;
}

void QMBUIStockDisplayView::createTitleBar() {
    m_title = New<platform::UIView>(CGRectMake(0, 0, 0, kTitleHeight));
    m_title->setBackgroundColor(UIColor::clearColor());

    m_name = New<platform::UILabel>(CGRectMake(0, 0, kNameWidth, kTitleHeight));
    m_name->setTextAlignment(platform::UITextAlignment::Left);
    m_name->setTextColor(UIColor::whiteColor());
    m_name->setFont(platform::UIFont::boldSystemFontOfSize(kNameFontSize));
    m_name->setBackgroundColor(UIColor::clearColor());
    m_title->addSubview(m_name);
    SetTitleText();

    // A switch button's tag is the page type that a tap will choose, not the one on show. The
    // first chart is type 11, so the button starts by offering 10.
    m_switch = titleButton("K线", kSwitchKLineTag);
    m_switch->addTarget(this, &QMBUIStockDisplayView::OnSwitchMainHQView, platform::UIControlEventTouchUpInside);
    m_title->addSubview(m_switch);
    m_f10 = titleButton("F10", 0);
    m_f10->addTarget(this, &QMBUIStockDisplayView::OpenWebViewF10, platform::UIControlEventTouchUpInside);
    // Set here as well because the SetTitleText call above ran before this button existed and
    // could not hide it.
    m_f10->setHidden(m_indexMarket != 0 || !m_hasStock);
    m_title->addSubview(m_f10);

    m_add = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
    m_add->setImage(platform::UIImage::imageNamed("QMBNavAddStock.png"), platform::UIControlStateNormal);
    m_add->addTarget(this, &QMBUIStockDisplayView::OnAddDelStock, platform::UIControlEventTouchUpInside);
    // Stays hidden until OnChangeAddDelState, called at the end, has looked the stock up in the
    // own-stock list.
    m_add->setHidden(true);
    m_title->addSubview(m_add);

    addSubview(m_title);
    bringSubviewToFront(m_title.get());
    OnChangeAddDelState();
}

// Buttons are placed from the right edge. With R = 784 and a button width of 30, the switch starts
// at 754 and the F10 button at 714, ending 10 before the switch.
void QMBUIStockDisplayView::layoutTitleBar(double R) {
    const double b = imageWidth("QMBNavButtonBG.png", kMissingImageWidth);
    m_title->setFrame(CGRectMake(0, 0, R, kTitleHeight));
    m_name->setFrame(CGRectMake(0, 0, kNameWidth, kTitleHeight));
    m_switch->setFrame(CGRectMake(R - b, 0, b, kTitleHeight));
    // Skipped while the button is hidden for an index-like stock. A return to an ordinary stock
    // changes the flag, and the layout this causes sets the frame.
    if (m_indexMarket == 0) m_f10->setFrame(CGRectMake(R - b - (b + kButtonGap), 0, b, kTitleHeight));
    m_add->setFrame(CGRectMake(kAddButtonX, 0, imageWidth("QMBNavStockBG.png", b), kTitleHeight));
    m_title->setNeedsDisplay();
}

// ---- Stock and requests ----

void QMBUIStockDisplayView::SetStock(const StockUserInfo* pStock) {
    QMBUIBaseHQView::SetStock(pStock);
    if (pStock) {
        m_hasStock = true;
        // Must follow the base call and m_hasStock: a change of the flag can run the layout, which
        // may create panels and gives them GetStock(). It must also precede SetTitleText, which
        // reads the flag to show or hide the F10 button.
        setIndexMarket(IsIndexMarket(pStock->m_ciStockCode.m_cCodeType));
        for (auto* p : {m_main.get(), m_newPrice.get(), m_maiMai.get(), m_right.get(), m_report.get()})
            if (p) p->SetStock(pStock);
    }
    SetTitleText();
    OnChangeAddDelState();
    if (m_info) {
        // The page type is set before the stock is handed over, so the panel receives the record
        // with the right kind already chosen.
        applyInfoKind();
        if (pStock) m_info->SetStock(pStock);
    } else if (m_viewDidLoad && !m_infoTimer.isValid()) {
        // The bottom panel waits for the system login; try again now.
        DealyNewInfoView();
    }
}

void QMBUIStockDisplayView::applyInfoKind() {
    if (!m_info) return;
    const bool news = m_indexMarket != 0;
    m_info->setPageType(news ? kInfoPageNews : kInfoPageCompany);
    m_info->setInfoType(news ? 1 : 0);
}

void QMBUIStockDisplayView::RequestData(const StockUserInfo* pStock) {
    if (m_main) m_main->RequestData(pStock);
    if (m_newPrice) m_newPrice->RequestData(pStock);
    // The panel may still exist, hidden, from an earlier ordinary stock; no data is asked for
    // while it isn't shown.
    if (m_maiMai && m_indexMarket == 0) m_maiMai->RequestData(pStock);
    if (m_right) m_right->RequestData(pStock);
    if (m_report) m_report->RequestData(pStock);
    if (m_info) m_info->RequestData(pStock);
}

void QMBUIStockDisplayView::GetStockList(std::vector<CodeInfo>* list) {
    if (!list || !m_hasStock) return;
    list->push_back(GetStock()->m_ciStockCode);
}

void QMBUIStockDisplayView::setIndexMarket(std::uint8_t flag) {
    if (flag == m_indexMarket) return;
    m_indexMarket = flag;
    // Before the title bar exists no layout has been completed, so the flag is just stored and the
    // first layout picks it up.
    if (m_title) LayoutView(frame());
}

void QMBUIStockDisplayView::setViewDidLoad(std::uint8_t flag) {
    m_viewDidLoad = flag;
    if (m_info) return;
    // The callback holds a weak reference, so a view destroyed before the 0.2 seconds pass is
    // neither kept alive nor touched.
    platform::Weak<QMBUIStockDisplayView> self(this);
    m_infoTimer.start(kInfoDelaySeconds, false, [self] {
        if (QMBUIStockDisplayView* view = self.get()) view->DealyNewInfoView();
    });
}

// ---- The bottom panel ----

void QMBUIStockDisplayView::DealyNewInfoView() {
    if (m_info) return;
    const CGRect r = frame();
    const double R = std::trunc(r.size.width - kRightWidth);
    if (!QMBUIMutilHQViews::InfoPagesAllowed()) {
        if (!m_loginHint) {
            m_loginHint = platform::UIButton::buttonWithType(platform::UIButtonTypeCustom);
            m_loginHint->setTitle(kLoginHint, platform::UIControlStateNormal);
            m_loginHint->setTitleColor(UIColor::colorWithRed(0.75, 0.75, 0.75, 1), platform::UIControlStateNormal);
            m_loginHint->addTarget(this, &QMBUIStockDisplayView::OnInfoLogin, platform::UIControlEventTouchUpInside);
            addSubview(m_loginHint);
        }
        m_loginHint->setFrame(CGRectMake(0, r.size.height - kInfoHeight, R, kInfoHeight));
        m_loginHint->setHidden(false);
        return;
    }
    // The hint occupies the place of the panel, so it is removed before the panel is added.
    if (m_loginHint) {
        m_loginHint->removeFromSuperview();
        m_loginHint.reset();
    }
    auto info = New<QMBUIBaseInfoView>(CGRectZero);
    info->setPageType(kInfoPageCompany);
    info->setInfoType(0);
    info->NewDispObject(CGRectMake(0, 0, R, kFirstInfoHeight), 0);
    m_info = info;
    addSubview(info);
    // The first placement uses the height of 194 given to NewDispObject, with its bottom on the
    // view's lower edge. A later LayoutView changes it to 224.
    info->setFrame(CGRectMake(0, r.size.height - kFirstInfoHeight, R, kFirstInfoHeight));
    if (m_hasStock) {
        applyInfoKind();
        m_info->SetStock(GetStock());
        // Made after the stock came: its list is asked for now, not at the next stock.
        m_info->RequestData(GetStock());
    }
}

void QMBUIStockDisplayView::viewDidAppear(bool animated) {
    QMBUIBaseHQView::viewDidAppear(animated);
    if (!m_info && m_viewDidLoad && !m_infoTimer.isValid()) DealyNewInfoView();
}

void QMBUIStockDisplayView::OnInfoLogin() { QMBUIMutilHQViews::AskSystermLogin(kInfoPageCompany); }

// ---- Title bar ----

void QMBUIStockDisplayView::SetTitleText() {
    if (!m_name) return;
    m_name->setText(m_hasStock ? StockNameOf(GetStock()) + "  " + StockCodeOf(GetStock()) : std::string());
    if (m_f10) m_f10->setHidden(m_indexMarket != 0 || !m_hasStock);
}

void QMBUIStockDisplayView::OnSwitchMainHQView(platform::UIButton* sender) {
    // A tag equal to the current chart's page type means there is nothing to switch.
    if (!sender || sender->tag() == -1 || !m_main || sender->tag() == m_main->pageType()) return;
    const int type = sender->tag();
    if (type != kSwitchKLineTag && type != kSwitchTrendTag) return;
    // The button is turned to the opposite offer before the chart changes. With type 11 on show
    // and tag 10, a tap sets the tag to 11 and the title to time-share, then asks for chart 10;
    // the next tap reverses this.
    if (type == kSwitchKLineTag) {
        sender->setTitle("分时", platform::UIControlStateNormal);
        sender->setTag(kSwitchTrendTag);
    } else {
        sender->setTitle("K线", platform::UIControlStateNormal);
        sender->setTag(kSwitchKLineTag);
    }
    OnChangeMainHQView(type);
}

void QMBUIStockDisplayView::OnChangeMainHQView(int nPageType) {
    if (!m_under) return;
    const CGSize size = m_under->frame().size;
    auto view = QMBUIMutilHQViews::GetBaseView(nPageType, CGRectMake(0, 0, size.width, size.height), nullptr);
    // Checked before the old chart is touched, so that one stays in use when the factory has no
    // replacement.
    if (!view) return;
    view->setFrame(CGRectMake(0, 0, size.width, size.height));
    // The old chart may be the caller of this turn: it goes on the next one.
    std::shared_ptr<QMBUIBaseHQView> old = m_main;
    if (old) {
        old->setDelegate(nullptr);
        RemoveHostMsgWnd(old.get());
        old->removeFromSuperview();
        // The posted closure holds the last reference taken here, so the old chart survives until
        // the run loop's next turn and can finish the call it may be in.
        platform::runLoop().post([old] {});
    }
    m_main = view;
    view->setDelegate(this);
    m_under->addSubview(view);
    // Raising the chart area could cover the title bar, so the title bar is raised after it.
    bringSubviewToFront(m_under.get());
    if (m_title) bringSubviewToFront(m_title.get());
    if (m_hasStock) {
        view->SetStock(GetStock());
        // The replacement chart starts without data, and no outside caller is told of the switch,
        // so it requests its own.
        view->RequestData(GetStock());
    }
}

void QMBUIStockDisplayView::QMBUIBaseHQViewClick(QMBUIBaseHQView* view, bool doubleClicked) {
    (void)view;
    (void)doubleClicked;
    // The owner is held weakly and may be gone, so the pointer is checked before the owner is
    // asked whether it answers.
    QMBUIStockDisplayViewDelegate* owner = m_pDelegate.get();
    if (owner && owner->AnswersOnDoubleClickedMainView()) owner->OnDoubleClickedMainView();
}

void QMBUIStockDisplayView::OpenWebViewF10() {
    QMBUIStockDisplayViewDelegate* owner = m_pDelegate.get();
    if (!owner || !owner->AnswersOpenWebViewF10()) return;
    // Without the login the user is sent to the login page and the tap ends there; the address
    // isn't opened afterwards by itself.
    if (!QMBUIMutilHQViews::InfoPagesAllowed()) {
        QMBUIMutilHQViews::AskSystermLogin(kInfoPageCompany);
        return;
    }
    const std::string url = GetStockF10URL(m_hasStock ? GetStock() : nullptr);
    // An index-like stock or an unusable base address yields an empty string, and the owner is
    // then not called.
    if (url.empty()) return;
    owner->OpenWebViewF10(url, m_name ? m_name->text() : std::string("F10"));
}

// ---- Own stocks ----

void QMBUIStockDisplayView::OnChangeAddDelState() {
    if (!m_add) return;
    // A result of 0 or more is a place in the list and hides the button; -1 means not listed and
    // shows it. Without a stock, -2 stands in and the button is hidden anyway.
    const int found = m_hasStock ? QMBCMsgWnd::FindUserStock(0, GetStock(), 0) : -2;
    m_add->setHidden(!m_hasStock || found >= 0);
}

void QMBUIStockDisplayView::OnAddDelStock() {
    if (!m_hasStock) return;
    const int found = QMBCMsgWnd::FindUserStock(0, GetStock(), 0);
    if (found < -1) return;
    if (found >= 0) {
        OrvMsgBox("该股票已经添加到我的自选中。");
        return;
    }
    // A copy is kept because the view may be given another stock while the question is open; the
    // answer must apply to the one named in the text.
    m_asked = *GetStock();
    OrvMsgBox6("您确定添加自选股：" + StockNameOf(&m_asked) + "吗？", this, kCentred, kAskAddTag);
}

void QMBUIStockDisplayView::alertView(platform::UIAlertView* alertView, int clickedButtonIndex) {
    if (!alertView || alertView->tag() != kAskAddTag) {
        QMBUIBaseHQView::alertView(alertView, clickedButtonIndex);
        return;
    }
    // Index 0 is the confirming button; any other answer leaves the list and the add button as
    // they are.
    if (clickedButtonIndex != 0) return;
    // The answer adds what the question named; one added meanwhile stays.
    if (QMBCMsgWnd::FindUserStock(0, &m_asked, 0) == -1) {
        g_bIsUserStockChanged = 1;
        QMBCMsgWnd::AddDelUserStock(1, &m_asked, 0, 1);
    }
    // Runs after the list change so that the new lookup finds the stock and hides the button. If
    // the view has moved to another stock, the state is worked out for that one.
    OnChangeAddDelState();
    QMBUIStockDisplayViewDelegate* owner = m_pDelegate.get();
    if (owner && owner->AnswersOnStockChangeForce()) owner->OnStockChangeForce();
}
