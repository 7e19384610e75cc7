#pragma once
// The fund information panel of the two plan pages: the name, company,
// state, net value, charging mode and risk level of the fund the plan form
// holds, in six read-only rows. The form fills it from a chosen row or a
// fund look-up, clears it with itself, and appends its summary (name,
// company, net value) to its confirmations.
#include "platform/ui/UILabel.h"
#include "shell/QMBUIBaseTextField.h"
#include "funds/VQJJExtendDingTouTradeView.h"
#include "shell/QMBUIBaseTradeView.h"

#include <cstdint>
#include <memory>
#include <string>

class VQJJExtendDingTouCodeInfoView : public QMBUIBaseTradeView, public DingTouInfoPanel {
public:
    // Dialog row modes: first, middle and last read-only row.
    static constexpr int kFirstRow = 528;
    static constexpr int kMiddleRow = 529;
    static constexpr int kLastRow = 530;

    // The base, then viewDidLoad.
    void initWithFrame(CGRect frame) override;
    // Once the rows' labels and fields; every time their places.
    virtual void viewDidLoad();
    // The base's, then all six fields emptied.
    void ClearInterface() override;
    // "gsmc", "jjmc", "state", "price", "sffs" and "fxjbmc" into their
    // fields; a key that is absent leaves its field as it is.
    void OnPageDataByDic(const DingTouPageData& dic) override;
    // " name:…\r\n company:…\r\n net value:…\r\n" with the rows' captions.
    std::string GetFormatInfoString() const override;

    std::uint8_t initInterface = 0;

    platform::UILabel* m_lblName() const { return m_labels[kName].get(); }
    QMBUIBaseTextField* m_btfName() const { return m_fields[kName].get(); }
    platform::UILabel* m_lblGSMC() const { return m_labels[kGSMC].get(); }
    QMBUIBaseTextField* m_btfGSMC() const { return m_fields[kGSMC].get(); }
    platform::UILabel* m_lblState() const { return m_labels[kState].get(); }
    QMBUIBaseTextField* m_btfState() const { return m_fields[kState].get(); }
    platform::UILabel* m_lblPrice() const { return m_labels[kPrice].get(); }
    QMBUIBaseTextField* m_btfPrice() const { return m_fields[kPrice].get(); }
    platform::UILabel* m_lblSFFS() const { return m_labels[kSFFS].get(); }
    QMBUIBaseTextField* m_btfSFFS() const { return m_fields[kSFFS].get(); }
    platform::UILabel* m_lblFXJBName() const { return m_labels[kFXJBName].get(); }
    QMBUIBaseTextField* m_btfFXJBName() const { return m_fields[kFXJBName].get(); }

private:
    enum Row { kName, kGSMC, kState, kPrice, kSFFS, kFXJBName, kRows };

    std::shared_ptr<platform::UILabel> m_labels[kRows];
    std::shared_ptr<QMBUIBaseTextField> m_fields[kRows];
};
