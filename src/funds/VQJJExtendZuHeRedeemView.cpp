/*
 * Stacks two panes on one page and wires the lower one to the upper. The first setFrame builds
 * both through LayoutView, and later calls only move them. The list holds a raw pointer to the
 * positions pane as its delegate, so the pointer must be cleared before the panes are released.
 */
#include "funds/VQJJExtendZuHeRedeemView.h"

#include "funds/VQJJExtendZuHeListView.h"
#include "funds/VQJJExtendZuHePositionView.h"
#include "shell/ShellGlobals.h"
#include "trade/QMBUIBaseJYClientList.h"

#include <algorithm>

using platform::New;

VQJJExtendZuHeRedeemView::~VQJJExtendZuHeRedeemView() {
    // The list goes first: it names the positions pane as its delegate.
    if (m_list) m_list->delegate = nullptr;
}

void VQJJExtendZuHeRedeemView::setFrame(CGRect frame) {
    QMBUIBaseTradeView::setFrame(frame);
    LayoutView();
}

void VQJJExtendZuHeRedeemView::LayoutView() {
    const CGSize size = bounds().size;
    const CGRect top = CGRectMake(0, 0, size.width, kPositionHeight);
    // The clamp keeps the list's height from going negative: with bounds 300 high, 300 - 335 gives
    // 0, not -35.
    const CGRect bottom = CGRectMake(0, kPositionHeight, size.width, std::max(0.0, size.height - kPositionHeight));
    // Both panes are made in the same pass, so m_position alone tells whether m_list exists too.
    if (m_position) {
        m_position->setFrame(top);
        m_list->setFrame(bottom);
        return;
    }
    m_position = New<VQJJExtendZuHePositionView>(top);
    m_position->setPageType(static_cast<std::int32_t>(kPageType));
    m_list = New<VQJJExtendZuHeListView>(bottom);
    m_list->setPageType(kListPageType);
    m_list->setSearchZuHeType(kPortfolioType);
    m_list->setMaxShowRows(kListRows);
    m_list->delegate = m_position.get();
    addSubview(m_position);
    addSubview(m_list);
}

void VQJJExtendZuHeRedeemView::viewDidAppear(bool animated) {
    QMBUIBaseTradeView::viewDidAppear(animated);
    if (m_position) m_position->viewDidAppear(animated);
    if (m_list) m_list->viewDidAppear(animated);
}

void VQJJExtendZuHeRedeemView::viewDidDisappear(bool animated) {
    // The reverse of the appearing order: list, positions pane, then the base class.
    if (m_list) m_list->viewDidDisappear(animated);
    if (m_position) m_position->viewDidDisappear(animated);
    QMBUIBaseTradeView::viewDidDisappear(animated);
}

void RegisterFundPortfolioRedeemScreens() {
    QMBUIBaseJYClientList::RegisterPageScreen<VQJJExtendZuHeRedeemView>(VQJJExtendZuHeRedeemView::kPageType);
}
