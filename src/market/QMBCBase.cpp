/*
 * Implements what the chart objects share: an id from a process-wide counter, an owned child list,
 * the rectangle with its minimise box, margins that follow the display settings, and neutral
 * answers to input. The constructor stores the links and then lets DefaultBase set the state.
 */
#include "market/QMBCBase.h"

#include "core/QMBCDisStyleObj.h"

namespace {
constexpr int kMinimiseBox = 12;
constexpr int kDefaultMinimum = 10;
constexpr int kDefaultSplitter = 2;
}  // namespace

std::uint32_t atlObjectID = 0;

QMBCBase::QMBCBase(const QMBCOrvRect& rect, QMBCMsgWnd* pMsgWnd, QMBCBase* pParent)
    : m_DrawRect(rect), m_pMsgWnd(pMsgWnd), m_pParent(pParent), m_key(this) {
    DefaultBase();
}

QMBCBase::~QMBCBase() {
    // Overrides of Delete in subclasses are not reached from here, because their part of the
    // object is already gone.
    QMBCBase::Delete();
    m_pParent = nullptr;
    m_pMsgWnd = nullptr;
    m_pObjList.clear();
}

void QMBCBase::DefaultBase() {
    m_ctrlId = ++atlObjectID;
    m_splitterType = kDefaultSplitter;
    m_bShow = 1;
    m_prevx = 0;
    m_prevy = 0;
    m_minWidth = kDefaultMinimum;
    m_minHeight = kDefaultMinimum;
    m_bMin = 0;
    m_oMinRect = QMBCOrvRect{};
    m_nForceInner = 0;
    m_nCommState = -1;
}

int QMBCBase::SetID(std::uint32_t nID, int eType) {
    // Ids up to the counter may already belong to constructed objects. With the counter at 7, 7 is
    // refused and 8 is taken.
    if (nID <= atlObjectID) return 0;
    m_ctrlId = nID;
    SetSplitterType(eType);
    return 1;
}

int QMBCBase::MouseDown(std::uint32_t, QMBCOrvPoint) { return 0; }

void QMBCBase::SetMinWidth(int nWidth, int nRightBelow) {
    m_minWidth = nWidth;
    m_minHeight = nRightBelow;
}

int QMBCBase::MouseUp(std::uint32_t, QMBCOrvPoint) { return IsShow(); }

int QMBCBase::MouseMove(std::uint32_t, QMBCOrvPoint) { return m_bShow != 0; }

int QMBCBase::OnCursor(std::uint32_t, QMBCOrvPoint) { return 1; }

void QMBCBase::AddObj(std::unique_ptr<QMBCBase> pObj) {
    if (pObj) m_pObjList.push_back(std::move(pObj));
}

QMBCBase* QMBCBase::GetObj(std::uint32_t nID) const {
    for (const auto& child : m_pObjList)
        if (child->GetID() == nID) return child.get();
    return nullptr;
}

QMBCBase* QMBCBase::GetAtObj(std::int16_t nIndex) const {
    if (nIndex < 0 || nIndex >= GetObjCount()) return nullptr;
    return m_pObjList[static_cast<std::size_t>(nIndex)].get();
}

void QMBCBase::SetSize(const QMBCOrvRect& rect) {
    m_DrawRect = rect;
    // A minimised object keeps the box it had. For right 300 and top 20 the box spans 288 to 300
    // across and 20 to 32 down.
    if (!m_bMin) m_oMinRect = QMBCOrvRectMake(rect.right - kMinimiseBox, rect.top, rect.right, rect.top + kMinimiseBox);
}

int QMBCBase::nLeftMargin(int nSize, int l) const {
    // Without a style object or its parameters the full margin applies: size 8 and count 6 give
    // 48, against 1 when the setting is 0.
    if (g_pDefStyle && g_pDefStyle->m_pParam && g_pDefStyle->m_pParam->GetGifLeftPrice() == 0) return 1;
    return nSize * l;
}

int QMBCBase::nRightMargin(int nSize, int l) const {
    if (g_pDefStyle && g_pDefStyle->m_pParam && g_pDefStyle->m_pParam->GetGifRightRate() == 0) return 0;
    return nSize * l;
}

int QMBCBase::nBottomMargin(int nSize, int l) const {
    if (g_pDefStyle && g_pDefStyle->m_pParam && g_pDefStyle->m_pParam->GetGifClock() == 0) return 5;
    return nSize * l;
}

void QMBCBase::GetRequestData(const StockUserInfo*, std::uint8_t, QuotePacketList*, QuoteLengthList*,
                              StockPointerList*) {}

int QMBCBase::OnDblClk(std::uint32_t, QMBCOrvPoint) { return 0; }

int QMBCBase::OnTwoPointMove(QMBCOrvPoint, QMBCOrvPoint) { return 0; }

void QMBCBase::RequestTrace(const StockUserInfo*, int, int) {}
