/*
 * Builds a strip of action buttons, remembers the size given to each one, and lays them out as a
 * row or a column depending on the strip's shape. The record list made in initWithFrame is the
 * shared state: CreateMenuButton fills it through GetButtonList, and the width sum, retitling and
 * rectangle lookups read it. Layout waits until the build flag is set, after which a frame change
 * places the buttons again from the stored sizes. A tap goes to the delegate held at that moment,
 * or nowhere when there is none.
 */
#include "quotes/QMBUIRightChartView.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

#include <cmath>

using platform::UIButton;
using platform::UIImage;

namespace {

constexpr double kRightChartViewFontSize = 16;
constexpr int kExtraWidth = 20;
constexpr const char* kButtonImage = "顶部按钮.png";
constexpr const char* kButtonImageSelected = "顶部按钮_选中状态.png";

double whole(double v) { return std::trunc(v); }

}  // namespace

// The record keeps the size the button was given. ResetButtonFrame moves the button itself and
// leaves this copy alone, so repeated layouts start from the same numbers.
std::shared_ptr<QMBUIMenuButton> QMBUIMenuButton::InitWith(std::shared_ptr<platform::UIButton> button, CGRect frame) {
    auto record = std::make_shared<QMBUIMenuButton>();
    record->button = std::move(button);
    record->frame = frame;
    return record;
}

void QMBUIRightChartView::InitData() {
    QMBUIBaseView::InitData();
    m_haveEditStock = 1;
    buttonAlignment = 0;
}

void QMBUIRightChartView::initWithFrame(CGRect frame) {
    QMBUIBaseView::initWithFrame(frame);
    m_nButtontag = 1000;
    m_szButton = CGSizeMake(46, 18);
    m_nSpace = 5;
    m_nType = 0;
    m_bInitBtn = 0;
    m_ayButton = std::make_unique<std::vector<std::shared_ptr<QMBUIMenuButton>>>();
}

void QMBUIRightChartView::setFrame(CGRect frame) {
    QMBUIBaseView::setFrame(frame);
    if (m_bInitBtn) ResetButtonFrame();
}

// Mode 1 throws the buttons away and builds them again. Other modes build when the list is empty,
// so calling this twice does not add a second set.
void QMBUIRightChartView::CreateMenuButton(int nMode) {
    if (!m_ayButton) return;
    if (nMode == 1) {
        // The buttons must leave the strip before their records go, since clearing the list alone
        // would leave them on screen.
        for (auto& record : *m_ayButton)
            if (record->button) record->button->removeFromSuperview();
        m_ayButton->clear();
        m_bInitBtn = 0;
    }
    if (m_ayButton->empty()) GetButtonList(m_nType, m_ayButton.get());
}

std::shared_ptr<UIButton> QMBUIRightChartView::makeButton(const std::string& title, CGSize size, int index) {
    auto button = UIButton::buttonWithType(platform::UIButtonTypeCustom);
    button->setFrame(CGRectMake(0, 0, size.width, size.height));
    button->titleLabel()->setFont(platform::UIFont::boldSystemFontOfSize(kRightChartViewFontSize));
    if (!title.empty()) {
        button->setTitle(title, platform::UIControlStateNormal);
        button->setTitle(title, platform::UIControlStateHighlighted);
    }
    button->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
    button->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateHighlighted);
    button->setBackgroundImage(UIImage::imageNamed(kButtonImage), platform::UIControlStateNormal);
    button->setBackgroundImage(UIImage::imageNamed(kButtonImageSelected), platform::UIControlStateHighlighted);
    // The tag is the base tag plus the list index, and GetButtonRect finds the button again by the
    // same sum.
    button->setTag(m_nButtontag + index);
    return button;
}

int QMBUIRightChartView::GetButtonList(int, std::vector<std::shared_ptr<QMBUIMenuButton>>* list) {
    if (!m_ayButton || !list) return 0;
    // The ordinary button size follows the background image. If the image does not load, the size
    // set earlier stays, 46 by 18 at the start.
    if (auto image = UIImage::imageNamed(kButtonImage)) m_szButton = image->size();
    enum { kEdit, kBuy, kSell, kWithdraw, kEvaluate, kSearch };
    std::vector<int> actions;
    // The edit button comes first, so it has index 0 when present. Without it the buy button takes
    // index 0, which matters to callers that pass an index.
    if (m_haveEditStock) actions.push_back(kEdit);
    for (int a : {kBuy, kSell, kWithdraw, kEvaluate, kSearch}) actions.push_back(a);
    for (int action : actions) {
        CGSize size = m_szButton;
        std::string title;
        switch (action) {
        case kEdit:
            title = "添加自选";
            if (auto bg = UIImage::imageNamed("QMBNavStockBG.png")) size = bg->size();
            break;
        case kBuy: title = "买入"; break;
        case kSell: title = "卖出"; break;
        case kWithdraw: title = "撤单"; break;
        case kEvaluate: title = "评测"; break;
        default: break;
        }
        // The index is the list size before the button is appended: with base tag 1000 the first
        // button gets 1000 and the second 1001.
        auto button = makeButton(title, size, static_cast<int>(list->size()));
        if (action == kSearch) button->setImage(UIImage::imageNamed("QMBNavFindButton.png"), platform::UIControlStateNormal);
        // The action captures a plain pointer because the button owns the action. A shared pointer
        // there would let the button keep itself alive.
        UIButton* raw = button.get();
        button->addAction(
            [this, action, raw](platform::UIControl*, platform::UIEvent*) {
                if (!delegate) return;
                switch (action) {
                case kEdit: delegate->AddAndDelStock(raw); break;
                case kBuy: delegate->ChartStockBuy(raw); break;
                case kSell: delegate->ChartStockSell(raw); break;
                case kWithdraw: delegate->ChartStockWithdraw(raw); break;
                case kEvaluate: delegate->stockEvaluation(); break;
                default: delegate->ChartSearchStock(raw); break;
                }
            },
            platform::UIControlEventTouchUpInside);
        addSubview(button);
        list->push_back(QMBUIMenuButton::InitWith(button, CGRectMake(0, 0, size.width, size.height)));
    }
    // The flag has to be set before the layout call, which returns at once without it.
    m_bInitBtn = 1;
    ResetButtonFrame();
    return 1;
}

// Each button counts with a gap after it, the last one included, and a fixed margin is added. Six
// buttons 46 wide with a gap of 5 give 6 * 51 + 20 = 326. Before the buttons exist the answer is
// kDefaultWidth.
int QMBUIRightChartView::GetAllButtonSize(int) {
    if (!m_ayButton || m_ayButton->empty()) return kDefaultWidth;
    double width = 0;
    for (const auto& record : *m_ayButton) width += record->frame.size.width + m_nSpace;
    return static_cast<int>(width) + kExtraWidth;
}

void QMBUIRightChartView::ResetButtonInfo(int nIndex, int nType) {
    if (!m_ayButton || nIndex < 0 || nIndex >= static_cast<int>(m_ayButton->size())) return;
    const char* title = nType == 0 ? "添加自选" : nType == 1 ? "删除自选" : "编辑";
    UIButton* button = (*m_ayButton)[static_cast<std::size_t>(nIndex)]->button.get();
    button->setTitle(title, platform::UIControlStateNormal);
    button->setTitle(title, platform::UIControlStateHighlighted);
}

// With nType 1 the strip's own origin is added, which turns the rectangle into the coordinates of
// the view holding the strip. The result is also kept in m_rectButtonNow.
CGRect QMBUIRightChartView::GetButtonRectByBtn(platform::UIView* button, int nType) {
    if (!button || !m_ayButton) return CGRectZero;
    CGRect r = button->frame();
    if (nType == 1) {
        r.origin.x += frame().origin.x;
        r.origin.y += frame().origin.y;
    }
    m_rectButtonNow = r;
    return r;
}

CGRect QMBUIRightChartView::GetButtonRect(int nIndex, int nType) {
    if (!m_ayButton || nIndex < 0 || nIndex >= static_cast<int>(m_ayButton->size())) return CGRectZero;
    UIButton* button = (*m_ayButton)[static_cast<std::size_t>(nIndex)]->button.get();
    // The tag must still lead to the recorded button; otherwise the rectangle is zero.
    if (viewWithTag(nIndex + m_nButtontag) != button) return CGRectZero;
    CGRect r = button->frame();
    if (nType == 1) {
        r.origin.x += frame().origin.x;
        r.origin.y += frame().origin.y;
    }
    return r;
}

void QMBUIRightChartView::ResetButtonFrame() {
    if (!m_bInitBtn || !m_ayButton || m_ayButton->empty()) return;
    const double W = frame().size.width, H = frame().size.height;
    // A strip wider than high gets a row, any other a column. Right-aligned in a width of 400, a
    // row measured as 326 starts at x = 74.
    if (W > H) {
        double x = buttonAlignment == 2 ? whole(W - GetAllButtonSize(0)) : 0;
        // The row shares one y, taken from the ordinary button height: 18 in a strip 44 high gives
        // 13.
        const double y = whole((H - m_szButton.height) / 2);
        for (const auto& record : *m_ayButton) {
            record->button->setFrame(CGRectMake(x, y, record->frame.size.width, record->frame.size.height));
            x += record->frame.size.width + m_nSpace;
        }
        return;
    }
    const double x = whole((W - m_szButton.width) / 2);
    double y = 0;
    for (const auto& record : *m_ayButton) {
        record->button->setFrame(CGRectMake(x, y, record->frame.size.width, record->frame.size.height));
        y += record->frame.size.height + m_nSpace;
    }
}

int QMBUIRightChartView::didClearText() { return 1; }

// Answering false keeps the field from taking input, as the search is handed to the delegate
// instead.
bool QMBUIRightChartView::searchBarShouldBeginEditing() {
    if (delegate) delegate->ChartSearchStock(nullptr);
    return false;
}
