/*
 * Lays out one stock's page as two chart areas in a row with two information areas under them, all
 * plain coloured UIViews. Loading the view sets the page flags and then builds the title bar. A
 * layout pass creates the views that are missing and then places all four again. A new stock goes
 * through the base class first, and both titles are made from what GetStock() then returns.
 */
#include "quotes/QMBUIStockDisplayViewController.h"

#include "quotes/QMBUIChartHostViews.h"
#include "shell/QMBUINavgationbarView.h"

using platform::New;
using platform::UIColor;
using platform::UIView;

QMBUIStockDisplayViewController::~QMBUIStockDisplayViewController() = default;

void QMBUIStockDisplayViewController::viewDidLoad() {
    m_nPageInfo |= kPartCenter;
    QMBUIBaseHQViewController::viewDidLoad();
    m_nHaveRightButton = 1;
    LayoutTitleView();
}

void QMBUIStockDisplayViewController::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    QMBUIBaseHQViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    // Creates a view only while its pointer is null, so a repeated layout pass moves the existing
    // views instead of stacking a second set.
    auto make = [this](std::shared_ptr<UIView>& v, const UIColor& colour) {
        if (v) return;
        v = New<UIView>(CGRectZero);
        v->setBackgroundColor(colour);
        view()->addSubview(v);
    };
    make(m_infoLeft, UIColor::yellowColor());
    make(m_infoRight, UIColor::grayColor());
    make(m_hqLeft, UIColor::whiteColor());
    make(m_hqRight, UIColor::blueColor());
    const CGRect content = m_pCenterView() ? m_pCenterView()->frame() : view()->bounds();
    const bool tall = view()->bounds().size.height > kTallView;
    m_infoLeft->setFrame(CGRectMake(0, kInfoTop, kInfoWidth, kInfoHeight));
    m_infoRight->setFrame(CGRectMake(kInfoWidth, kInfoTop, kInfoWidth, kInfoHeight));
    m_infoLeft->setHidden(!tall);
    m_infoRight->setHidden(!tall);
    // On a tall view the row is 911 - 300 = 611 high and ends where the information views begin;
    // otherwise it is 911 - 256 = 655. A height of exactly 768 is not tall.
    const double row = kRowBase - (tall ? kInfoHeight : kRightWidth);
    m_hqLeft->setFrame(CGRectMake(0, 0, content.size.width - kRightWidth, row));
    m_hqRight->setFrame(CGRectMake(content.size.width - kRightWidth, 0, kRightWidth, row));
}

int QMBUIStockDisplayViewController::SetStock(const StockUserInfo* pStock) {
    const int taken = QMBUIBaseHQViewController::SetStock(pStock);
    setTitle(StockNameOf(GetStock()) + "  " + StockCodeOf(GetStock()));
    SetTitleView(GetStock());
    return taken;
}

void QMBUIStockDisplayViewController::SetRightButtonItem(int nType, const std::string& title,
                                                         platform::Trackable* target, std::function<void()> action) {
    (void)title, (void)target, (void)action;
    QMBCloseButtonItem(this, nType, [this] { OnReturnBack(); });
}

void QMBUIStockDisplayViewController::viewDidUnload() {
    // Loops over the members' addresses, so reset() empties the members themselves and a later
    // layout pass builds new views.
    for (auto* v : {&m_infoLeft, &m_infoRight, &m_hqLeft, &m_hqRight}) {
        if (*v) (*v)->removeFromSuperview();
        v->reset();
    }
}
