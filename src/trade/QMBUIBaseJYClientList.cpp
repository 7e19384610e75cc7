#include "trade/QMBUIBaseJYClientList.h"

#include "core/QMBServerListDeal.h"
#include "core/QMBTMenuViewData.h"
#include "shell/QMBUIBaseMessage.h"
#include "trade/QMBUIBaseTradeView.h"

#include <map>

namespace {

std::map<std::uint32_t, QMBUIBaseJYClientList::TradeScreenMaker>& makers() {
    static std::map<std::uint32_t, QMBUIBaseJYClientList::TradeScreenMaker> table;
    return table;
}

// The logins and logouts the menu posts as they are.
bool isLoginCommand(std::uint32_t id) {
    switch (id) {
    case 3801:
    case 3802:
    case 4201:
    case 4205:
    case 4468:
    case 4469:
    case 4650: return true;
    default: return false;
    }
}

// The login a menu id needs here: stock, futures or margin; 0 for none.
std::int32_t menuLoginType(std::uint32_t id) {
    if (id >= 3801 && id <= 4199) return JY_LOGIN_STOCK;
    if (id >= 4201 && id <= 4299) return JY_LOGIN_FUTURES;
    if (id >= 4601 && id <= 4699) return JY_LOGIN_MARGIN;
    return 0;
}

}  // namespace

QMBUIBaseJYClientList::~QMBUIBaseJYClientList() {
    if (m_screen) m_screen->removeFromSuperview();
}

void QMBUIBaseJYClientList::RegisterTradeScreen(std::uint32_t nPageID, TradeScreenMaker maker) {
    makers()[nPageID] = std::move(maker);
}

std::shared_ptr<QMBUIBaseTradeView> QMBUIBaseJYClientList::GetBaseSearchView(std::uint32_t nPageID, CGRect frame) {
    const auto it = makers().find(nPageID);
    if (it == makers().end() || !it->second) return nullptr;
    auto screen = it->second(frame);
    if (!screen) return nullptr;
    screen->setPageType(static_cast<std::int32_t>(nPageID));
    g_nPageType = static_cast<std::int32_t>(nPageID);
    return screen;
}

void QMBUIBaseJYClientList::viewDidLoad() {
    m_nPageInfo = kPartLeft | kPartCenter;
    leftViewWidth = m_nPageType == kWideMenuPage ? kWideLeftWidth : kLeftWidth;
    QMBUIBaseIPadViewController::viewDidLoad();
    LoadTableViewCellData(0);
}

CGRect QMBUIBaseJYClientList::GetBaseTradeFrame(std::uint32_t) {
    platform::UIView* centre = m_pCenterView();
    if (!centre) return CGRectZero;
    const CGRect f = centre->frame();
    return CGRectMake(0, 0, f.size.width, f.size.height);
}

void QMBUIBaseJYClientList::LoadLayoutMutilViews(int nPageInfo, int nMode) {
    QMBUIBaseIPadViewController::LoadLayoutMutilViews(nPageInfo, nMode);
    if (m_screen && m_nPreDisplayID >= 0) m_screen->setFrame(GetBaseTradeFrame(static_cast<std::uint32_t>(m_nPreDisplayID)));
}

void QMBUIBaseJYClientList::viewDidAppear(bool animated) {
    QMBUIBaseIPadViewController::viewDidAppear(animated);
    if (m_screen) m_screen->viewDidAppear(true);
}

void QMBUIBaseJYClientList::viewDidDisappear(bool animated) {
    QMBUIBaseIPadViewController::viewDidDisappear(animated);
    if (m_screen) m_screen->viewDidDisappear(true);
}

void QMBUIBaseJYClientList::OnMenu(int nMenuID, QMBTMenuViewData* pItem) {
    QMBUIBaseIPadViewController::OnMenu(nMenuID, pItem);
    if (!pItem || pItem->IsReturnAll()) return;
    const std::uint32_t id = pItem->m_nID;
    if (isLoginCommand(id)) {
        QMBUIBaseMessage::OnMsg(static_cast<int>(id), platform::MsgParam(1), platform::MsgParam(0));
        return;
    }
    if (const std::int32_t type = menuLoginType(id); type != 0 && !QMBServerListDeal::IsTradeLogin(type)) {
        QMBUIBaseMessage::StockTradeLogin(this, static_cast<std::uint32_t>(type));
        return;
    }
    ResetTitleByMenu(pItem);
    if (m_screen && static_cast<std::int32_t>(id) == m_nPreDisplayID) {
        m_screen->viewDidAppear(!(id >= 3841 && id <= 3843));
        return;
    }
    m_nPreDisplayID = static_cast<std::int32_t>(id);
    if (m_screen) {
        m_screen->removeFromSuperview();
        m_screen->viewDidDisappear(true);
        m_screen.reset();
    }
    m_screen = GetBaseSearchView(id, GetBaseTradeFrame(id));
    if (!m_screen || !m_pCenterView()) return;
    m_pCenterView()->addSubview(m_screen);
    m_screen->viewDidAppear(true);
}
