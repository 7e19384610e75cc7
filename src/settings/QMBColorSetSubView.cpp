/*
 * Lets the user mix a colour from three components and sends the result to a receiver. A slider or
 * field writes its component, rebuildColor packs the three, and setRGBValue spreads the new colour
 * to the swatch, bars, sliders and fields. The draw views hold just a colour and a mode and paint
 * from these. Building the editor ends in InitParam, which clears the receiver, so setDelegate has
 * to come after it. The editor's own OK reports to that receiver, while the popup reports to its
 * own delegate.
 */
#include "settings/QMBColorSetSubView.h"

#include "shell/QMBBarButtonItem.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

using platform::NSRange;
using platform::New;
using platform::UIBarStyleBlackOpaque;
using platform::UIColor;
using platform::UIControlEventEditingChanged;
using platform::UIControlEventValueChanged;
using platform::UILabel;
using platform::UISlider;
using platform::UITextBorderStyleRoundedRect;
using platform::UITextField;
using platform::UIToolbar;
using platform::UIView;
using platform::runLoop;

namespace {

constexpr double kRowTop = 80;
constexpr double kRowHeight = 48;

bool allDigits(const std::string& text) {
    // Empty text is refused too, which makes shouldChangeCharactersInRange reject an empty
    // insertion.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Leading digits only: "12a" → 12, "" → 0; large inputs saturate.
long leadingNumber(const std::string& text) {
    long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Capping after each digit keeps the product below about a million, so no length of input
        // can overflow.
        n = std::min(n * 10 + (c - '0'), 100000L);
    }
    return n;
}

}  // namespace

// ---------------------------------------------------------------- drawing view

void QMBColorDrawView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_nColorData = 0;
    m_nDrawMode = kModeSwatch;
    m_pPen = QMBCMacPen::CreatePen();
    m_pPen->SetVCColor(static_cast<std::uint32_t>(m_nColorData));
    m_pBrush = QMBCMacBrush::CreateBrush();
    m_pBrush->SetVCColor(static_cast<std::uint32_t>(m_nColorData));
    m_pPenBorder = QMBCMacPen::CreatePen();
    m_pPenBorder->SetVCColor(0u);
}

void QMBColorDrawView::setColor(std::int32_t nColor, int nMode) {
    // The mode is stored first because the call below requests the repaint.
    m_nDrawMode = nMode;
    setColor(nColor);
}

void QMBColorDrawView::setColor(std::int32_t nColor) {
    m_nColorData = nColor;
    if (m_pPen) m_pPen->SetVCColor(static_cast<std::uint32_t>(nColor));
    if (m_pBrush) m_pBrush->SetVCColor(static_cast<std::uint32_t>(nColor));
    setNeedsDisplay();
}

void QMBColorDrawView::setMode(int nMode) {
    m_nDrawMode = nMode;
    setNeedsDisplay();
}

void QMBColorDrawView::drawRect(CGRect rect) {
    (void)rect;
    // Kept as a member because drawBar paints through it as well; it is fetched anew for each
    // pass.
    m_hDC = QMBCMacDC::InitDC();
    if (!m_hDC) return;
    const CGRect r = bounds();
    if (m_nDrawMode == kModeSwatch) {
        m_hDC->SelectObjectPen(m_pPenBorder.get());
        m_hDC->SelectObjectBrush(m_pBrush.get());
        m_hDC->FillRect(r);
        m_hDC->DrawRect(r);
        return;
    }
    // Bit 0x100 marks a bar and the low byte picks its component: 0x102 gives 2, the green bar.
    if ((m_nDrawMode & 0x100) == 0) return;
    switch (m_nDrawMode & 0xFF) {
        case 1: drawRectR(r); break;
        case 2: drawRectG(r); break;
        case 3: drawRectB(r); break;
        default: break;
    }
}

void QMBColorDrawView::drawRectR(CGRect rect) { drawBar(rect, 16); }
void QMBColorDrawView::drawRectG(CGRect rect) { drawBar(rect, 8); }
void QMBColorDrawView::drawRectB(CGRect rect) { drawBar(rect, 0); }

void QMBColorDrawView::drawBar(CGRect rect, int shift) {
    if (!m_hDC) return;
    m_hDC->SelectObjectPen(m_pPenBorder.get());
    m_hDC->DrawRect(rect);
    const int n = static_cast<int>(rect.size.width - 3);
    if (n < 1) return;
    const int lines = 5 * n;
    auto pen = QMBCMacPen::CreatePen();
    // The other two components stay fixed along the bar. For 0x336699 and shift 8 this is
    // 0x330099, and level 127 makes it 0x337F99.
    const std::uint32_t keep = static_cast<std::uint32_t>(m_nColorData) & 0xFFFFFFu & ~(0xFFu << shift);
    for (int i = 0; i < lines; ++i) {
        const auto level = static_cast<std::uint32_t>(255.0 / lines * i);
        pen->SetVCColor(keep | (level << shift));
        m_hDC->SelectObjectPen(pen.get());
        const double x = rect.origin.x + 2 + 0.2 * i;
        m_hDC->DrawLine(CGPointMake(x, rect.origin.y + 1), CGPointMake(x, rect.origin.y + rect.size.height - 1));
    }
}

// ---------------------------------------------------------------- editor

void QMBColorSetSubView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    // The toolbar reaches down to 372 + 44 = 416, so a lower editor frame cuts it off.
    setClipsToBounds(true);
    setBackgroundColor(UIColor::colorWithWhite(0.15, 1));
    layoutControls();
    InitParam();
}

void QMBColorSetSubView::InitParam() {
    // Resets the fields without touching the sliders or number fields; these follow at the next
    // setRGBValue, at the latest in drawRect.
    m_nRValue = m_nGValue = m_nBValue = 255;
    m_nColor = 0xFFFFFF;
    m_delegate.reset();
    m_nColorID = 0xFFFFFFFFu;
    CreateToolbar(CGRectMake(0, 372, 320, 44));
}

void QMBColorSetSubView::CreateToolbar(CGRect frame) {
    // A repeated call moves the existing bar and renews its items instead of stacking a second
    // one.
    if (!m_tbToolbar) {
        m_tbToolbar = New<UIToolbar>(frame);
        m_tbToolbar->setBarStyle(UIBarStyleBlackOpaque);
        addSubview(m_tbToolbar);
    }
    m_tbToolbar->setFrame(frame);
    m_tbToolbar->setItems({QMBBarButtonItem::initWithTitle("确定", 1, this, [this] { OnOK(); }),
                           QMBBarButtonItem::initWithTitle("取消", 6, this, [this] { OnCancel(); })});
}

void QMBColorSetSubView::layoutControls() {
    // Makes new controls on each call, so it must run only once per editor.
    m_LabelMsg = New<UILabel>(CGRectMake(10, 4, 280, 24));
    m_LabelMsg->setBackgroundColor(UIColor::clearColor());
    m_LabelMsg->setTextColor(UIColor::whiteColor());
    addSubview(m_LabelMsg);
    m_ImageView = New<QMBColorDrawView>(CGRectMake(10, 32, 280, 40));
    addSubview(m_ImageView);
    // Pointers to the members let one loop fill all three rows; an index must mean the same
    // component in all four arrays.
    std::shared_ptr<QMBColorDrawView>* bars[] = {&m_ImageViewR, &m_ImageViewG, &m_ImageViewB};
    std::shared_ptr<UISlider>* sliders[] = {&m_SliderR, &m_SliderG, &m_SliderB};
    std::shared_ptr<UITextField>* fields[] = {&m_TextFieldR, &m_TextFieldG, &m_TextFieldB};
    const int modes[] = {QMBColorDrawView::kModeRed, QMBColorDrawView::kModeGreen, QMBColorDrawView::kModeBlue};
    for (int i = 0; i < 3; ++i) {
        // Green, i = 1, has y = 128: bar from 128 to 142, slider from 144 to 172, field from 136
        // to 164.
        const double y = kRowTop + kRowHeight * i;
        *bars[i] = New<QMBColorDrawView>(CGRectMake(10, y, 210, 14));
        (*bars[i])->setMode(modes[i]);
        addSubview(*bars[i]);
        *sliders[i] = New<UISlider>(CGRectMake(10, y + 16, 210, 28));
        (*sliders[i])->setMinimumValue(0);
        (*sliders[i])->setMaximumValue(255);
        (*sliders[i])->addTarget(this, &QMBColorSetSubView::SliderValueChange, UIControlEventValueChanged);
        addSubview(*sliders[i]);
        *fields[i] = New<UITextField>(CGRectMake(230, y + 8, 60, 28));
        (*fields[i])->setBorderStyle(UITextBorderStyleRoundedRect);
        (*fields[i])->setBackgroundColor(UIColor::whiteColor());
        (*fields[i])->setDelegate(this);
        (*fields[i])->addTarget(this, &QMBColorSetSubView::TextFieldValueChange, UIControlEventEditingChanged);
        addSubview(*fields[i]);
    }
}

void QMBColorSetSubView::setRGBValue(std::int32_t nColor, bool bRefresh) {
    if (m_ImageView) m_ImageView->setColor(nColor);
    // 0x336699 splits into 51, 102 and 153.
    m_nRValue = (nColor >> 16) & 0xFF;
    m_nGValue = (nColor >> 8) & 0xFF;
    m_nBValue = nColor & 0xFF;
    m_nColor = nColor;
    // Each bar gets the colour without its own component, which drawBar masks out anyway.
    if (m_ImageViewR) m_ImageViewR->setColor(nColor & ~0xFF0000);
    if (m_ImageViewG) m_ImageViewG->setColor(nColor & ~0x00FF00);
    if (m_ImageViewB) m_ImageViewB->setColor(nColor & ~0x0000FF);
    if (m_SliderR) m_SliderR->setValue(m_nRValue);
    if (m_SliderG) m_SliderG->setValue(m_nGValue);
    if (m_SliderB) m_SliderB->setValue(m_nBValue);
    // False while the user types, so that the field being edited is not rewritten under the
    // cursor.
    if (bRefresh) {
        if (m_TextFieldR) m_TextFieldR->setText(std::to_string(m_nRValue));
        if (m_TextFieldG) m_TextFieldG->setText(std::to_string(m_nGValue));
        if (m_TextFieldB) m_TextFieldB->setText(std::to_string(m_nBValue));
    }
    if (!m_strShowInfo.empty() && m_LabelMsg) m_LabelMsg->setText(m_strShowInfo);
}

// Only stored; the label takes it at the next setRGBValue, and an empty text leaves the label as
// it was.
void QMBColorSetSubView::setShowInfo(const std::string& text) { m_strShowInfo = text; }

void QMBColorSetSubView::setDelegate(QMBCChooseColorMsg* pDelegate, std::uint32_t nColorID) {
    // The receiver may be gone by the time of the report, so SendMessage tests it for null.
    m_delegate = pDelegate;
    m_nColorID = nColorID;
}

// A slider and the field beside it share one component. Callers write through the pointer and must
// then call rebuildColor.
int* QMBColorSetSubView::componentOf(const UIView* control) {
    if (control == m_SliderR.get() || control == m_TextFieldR.get()) return &m_nRValue;
    if (control == m_SliderG.get() || control == m_TextFieldG.get()) return &m_nGValue;
    if (control == m_SliderB.get() || control == m_TextFieldB.get()) return &m_nBValue;
    return nullptr;
}

void QMBColorSetSubView::rebuildColor(bool bRefresh) {
    // The components must lie within 0 to 255, or one would spill into its neighbour's bits; both
    // handlers clamp before they store.
    setRGBValue(m_nRValue << 16 | m_nGValue << 8 | m_nBValue, bRefresh);
}

void QMBColorSetSubView::SliderValueChange(UISlider* slider) {
    int* component = componentOf(slider);
    if (!component) return;
    *component = std::clamp(static_cast<int>(slider->value()), 0, 255);
    rebuildColor(true);
}

void QMBColorSetSubView::TextFieldValueChange(UITextField* field) {
    int* component = componentOf(field);
    if (!component) return;
    const std::string text = field->text();
    // "300" becomes 255, "007" becomes 7 and an emptied field becomes 0; the field is rewritten
    // only if its text differs from the result.
    const int value = static_cast<int>(std::clamp(leadingNumber(text), 0L, 255L));
    const std::string bounded = std::to_string(value);
    if (text != bounded) field->setText(bounded);
    *component = value;
    rebuildColor(false);
}

bool QMBColorSetSubView::shouldChangeCharactersInRange(UITextField* textField, NSRange range,
                                                      const std::string& replacement) {
    // Pasted text that replaces a selection is not checked here; TextFieldValueChange bounds it
    // afterwards.
    if (range.length > 0) return true;  // replacing or deleting
    const int current = static_cast<int>(textField->text().size());
    if (current > 2) return false;
    // "25" accepts "5" but not "55". "999" passes by length and is then cut to 255 by
    // TextFieldValueChange.
    if (current + static_cast<int>(replacement.size()) > 3) return false;
    return allDigits(replacement);
}

void QMBColorSetSubView::OnOK() {
    // Leaving the superview may drop the last other owner, so the scheduled call holds the editor
    // itself. Colour, id and receiver are read when it fires, not at the press.
    auto self = std::dynamic_pointer_cast<QMBColorSetSubView>(shared_from_this());
    runLoop().schedule(kSendDelay, false, [self] { self->SendMessage(); });
    removeFromSuperview();
}

void QMBColorSetSubView::SendMessage() {
    if (QMBCChooseColorMsg* receiver = m_delegate.get()) receiver->OnColorChange(this, m_nColorID, m_nColor);
}

// Nothing is sent, and the edited value stays in m_nColor.
void QMBColorSetSubView::OnCancel() { removeFromSuperview(); }

void QMBColorSetSubView::drawRect(CGRect rect) {
    (void)rect;
    if (m_ImageView) m_ImageView->setColor(m_nColor, QMBColorDrawView::kModeSwatch);
    if (m_ImageViewR) m_ImageViewR->setColor(m_nColor, QMBColorDrawView::kModeRed);
    if (m_ImageViewG) m_ImageViewG->setColor(m_nColor, QMBColorDrawView::kModeGreen);
    if (m_ImageViewB) m_ImageViewB->setColor(m_nColor, QMBColorDrawView::kModeBlue);
    // Fills sliders and fields on the first draw. This asks the child views to repaint but not the
    // editor, so drawing does not trigger itself again.
    setRGBValue(m_nColor, true);
}

// ---------------------------------------------------------------- popup

std::shared_ptr<VQUIDropColorsetView> VQUIDropColorsetView::initWithFrame(
    CGRect frame, const std::shared_ptr<QMBColorSetSubView>& subView) {
    auto view = New<VQUIDropColorsetView>(frame);
    // The base may have asked for the content before this was set, in which case placeEditor did
    // nothing; the call below then makes up for it.
    view->m_pSubView = subView.get();
    view->placeEditor();
    return view;
}

std::shared_ptr<UIView> VQUIDropColorsetView::loadContectView(CGRect rect) {
    // Made once; later calls return the same holder and ignore rect.
    if (!m_holder) {
        m_holder = New<UIView>(rect);
        m_holder->setBackgroundColor(UIColor::colorWithWhite(0.15, 1));
    }
    placeEditor();
    return m_holder;
}

void VQUIDropColorsetView::placeEditor() {
    QMBColorSetSubView* editor = m_pSubView.get();
    // Needs both holder and editor, whichever arrives first.
    if (!m_holder || !editor) return;
    CGRect frame = editor->frame();
    // Only the origin moves, to the holder's corner; the editor keeps its size.
    frame.origin = CGPointMake(0, 0);
    editor->setFrame(frame);
    m_holder->addSubview(editor);
}

void VQUIDropColorsetView::OnOK() {
    auto* receiver = dynamic_cast<QMBCChooseColorMsg*>(delegate());
    // The receiver is the popup's delegate, not the one given to the editor, and the sender is the
    // popup. The report comes before the removal, which might release the popup; without a
    // receiver or editor it just closes.
    if (QMBColorSetSubView* editor = m_pSubView.get(); editor && receiver)
        receiver->OnColorChange(this, editor->colorID(), editor->color());
    removeFromSuperview();
}

void VQUIDropColorsetView::OnCancel() { removeFromSuperview(); }
