#pragma once
// The facts of one model portfolio before it is bought: name, dates, update
// frequency, category, number of stocks, minimum amount, risk note,
// strategy text and the grid of its stocks with their weights. The user
// picks the portfolio in a picker; the view sends no request of its own.
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPickerView.h"
#include "platform/ui/UITextView.h"
#include "portfolio/OneKeyUnionGridView.h"
#include "portfolio/OneKeyZhBaseTradeView.h"

#include <memory>
#include <string>

class OneKeyZhInfoView : public OneKeyZhBaseTradeView,
                         public platform::UIPickerViewDataSource,
                         public platform::UIPickerViewDelegate {
public:
    static constexpr const char* kRiskPlaceholder =
        "投资有风险。组合中的股票价格会随市场波动，过往表现不代表未来收益，"
        "请根据自身的风险承受能力审慎决定。";
    static constexpr const char* kPloyPlaceholder =
        "组合策略以资产配置为本，在行业与个股之间分散持仓，"
        "按既定频率调整权重，以求风险与收益的平衡。";

    OneKeyZhInfoView() = default;

    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    void setTitle(const std::string& title);
    std::uint32_t OnRequestData(platform::MsgParam, CommNotifyInfo*) override { return 0; }

    int numberOfComponentsInPickerView(platform::UIPickerView*) override { return 1; }
    int numberOfRowsInComponent(platform::UIPickerView* pickerView, int component) override;
    std::string titleForRow(platform::UIPickerView* pickerView, int row, int component) override;
    void didSelectRow(platform::UIPickerView* pickerView, int row, int component) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;

    std::shared_ptr<platform::UIImageView> bg, zhNameBackImage;
    std::shared_ptr<platform::UILabel> lblTitle, lblZhName, lblZhNameValue, lblUpdateDate, lblUpdateDateValue,
        lblStartDate, lblStartDateValue, lblUpdateFreq, lblUpdateFreqValue, lblZhType, lblZhTypeValue, lblStockNum,
        lblStockNumValue, lblLeastMoney, lblLeastMoneyValue;
    std::shared_ptr<platform::UIPickerView> zhNamePickerView;
    std::shared_ptr<platform::UITextView> riskTextView, introTextView;
    std::shared_ptr<OneKeyUnionInfoGridView> unionView;
    const VQUnionStockList* unionOverInfo = nullptr;
    char bInit = 0;

private:
    void initControls();
    void adjustView(CGRect frame);
    // The caption and the name in the portfolio box, as the box lies.
    void placeZhName();
};
