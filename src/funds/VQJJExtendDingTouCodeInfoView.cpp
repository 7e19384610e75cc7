/*
 * Shows one fund's particulars in six read-only rows and turns three of them into confirmation
 * text. Taking a frame builds the rows, data maps then fill them by key, and clearing empties them
 * again. Captions, keys, labels and fields are all read by the same row number, which ties the
 * parts together.
 */
#include "funds/VQJJExtendDingTouCodeInfoView.h"

#include "funds/FundPanelSupport.h"
#include "shell/QMBUIBaseStyle.h"
#include "trade/FormSupport.h"

namespace {

// The rows' captions in their order, and the row-data key each one shows.
constexpr const char* kCodeInfoCaptions[] = {"基金名称", "公司名称", "基金状态", "基金净值", "收费方式", "风险名称"};
// Entry i belongs to the header's Row value i, so both tables and the enum change together:
// "price" at 3 is kPrice.
constexpr const char* kCodeInfoKeys[] = {"jjmc", "gsmc", "state", "price", "sffs", "fxjbmc"};

}  // namespace

void VQJJExtendDingTouCodeInfoView::initWithFrame(CGRect frame) {
    QMBUIBaseTradeView::initWithFrame(frame);
    viewDidLoad();
}

void VQJJExtendDingTouCodeInfoView::viewDidLoad() {
    if (!initInterface) {
        initInterface = 1;
        for (int i = 0; i < kRows; ++i) {
            m_labels[i] = fundpanel::caption(kCodeInfoCaptions[i]);
            m_fields[i] = fundpanel::cellField(0);
            addSubview(m_labels[i]);
            addSubview(m_fields[i]);
        }
    }
    int top = 0;
    for (int i = 0; i < kRows; ++i) {
        // Six rows give the first mode to row 0, the middle one to rows 1 to 4 and the last to row
        // 5.
        const int mode = i == 0 ? kFirstRow : i == kRows - 1 ? kLastRow : kMiddleRow;
        top = QMBUIBaseStyle::SetDialogTableCell(this, top, mode, m_labels[i].get(), m_fields[i].get());
    }
    setBackgroundColor(tradeform::backgroundColour());
}

void VQJJExtendDingTouCodeInfoView::ClearInterface() {
    QMBUIBaseTradeView::ClearInterface();
    for (const auto& field : m_fields)
        if (field) field->setText(std::string());
}

void VQJJExtendDingTouCodeInfoView::OnPageDataByDic(const DingTouPageData& dic) {
    for (int i = 0; i < kRows; ++i) {
        const auto it = dic.find(kCodeInfoKeys[i]);
        if (it != dic.end() && m_fields[i]) m_fields[i]->setText(it->second);
    }
}

std::string VQJJExtendDingTouCodeInfoView::GetFormatInfoString() const {
    std::string text;
    for (const Row row : {kName, kGSMC, kPrice}) text += fundpanel::confirmLine(m_labels[row].get(), m_fields[row].get());
    return text;
}
