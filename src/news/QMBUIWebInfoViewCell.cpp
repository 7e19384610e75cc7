/*
 * Shows one item as a row of two visible labels. The labels are made at the first frame of
 * positive size, whether it comes from initWithFrame or setFrame, and later frames only move them.
 * SetTableCellData and ClearCell skip labels that do not exist yet, so a row has to be framed
 * before it is filled.
 */
#include "news/QMBUIWebInfoViewCell.h"

#include "news/QMBWebInfoData.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"

using platform::UILabel;

namespace {

constexpr double kWebCellFontSize = 16;

std::shared_ptr<UILabel> webCellLabel() {
    auto label = platform::New<UILabel>(CGRectZero);
    label->setTextAlignment(platform::UITextAlignment::Left);
    label->setTextColor(platform::UIColor::whiteColor());
    label->setBackgroundColor(platform::UIColor::blackColor());
    label->setFont(platform::UIFont::systemFontOfSize(kWebCellFontSize));
    return label;
}

}  // namespace

void QMBUIWebInfoViewCell::initWithFrame(CGRect frame) {
    UITableViewCell::initWithFrame(frame);
    setBackgroundColor(platform::UIColor::blackColor());
    layoutLabels(frame);
}

void QMBUIWebInfoViewCell::setFrame(CGRect frame) {
    UITableViewCell::setFrame(frame);
    layoutLabels(frame);
}

void QMBUIWebInfoViewCell::layoutLabels(CGRect frame) {
    const double w = frame.size.width;
    if (w <= 0 || frame.size.height <= 0) return;
    platform::UIView* into = contentView() ? contentView() : this;
    if (!m_date) {
        m_date = webCellLabel();
        m_title = webCellLabel();
        m_content = webCellLabel();
        // The content label stays hidden: it gets no frame here and SetTableCellData does not fill
        // it.
        m_content->setHidden(true);
        for (const auto& l : {m_date, m_title, m_content}) into->addSubview(l);
    }
    // Heights come from kRowHeight, not the frame: of 55, the date takes 18.33 and the title
    // 36.67.
    m_date->setFrame(CGRectMake(0, 0, w, kRowHeight / 3));
    m_title->setFrame(CGRectMake(0, kRowHeight / 3, w, kRowHeight * 2 / 3));
}

void QMBUIWebInfoViewCell::ClearCell() {
    for (UILabel* l : {m_title.get(), m_content.get(), m_date.get()})
        if (l) l->setText("");
}

void QMBUIWebInfoViewCell::SetTableCellData(const QMBWebInfoData* pData) {
    if (!pData) {
        ClearCell();
        return;
    }
    if (m_title) m_title->setText(pData->infoTitle);
    if (m_date) m_date->setText(pData->infoDate);
}
