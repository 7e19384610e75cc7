#pragma once
// A scrolling list of message bubbles stacked from the top, one bubble per
// message. An early stage that no page shows: a bubble measures its height
// on a sample sentence of its own and draws a fixed placeholder time.
#include "shell/QMBUIBaseGridView.h"
#include "shell/QMBUIBaseView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMBUIOneMsgView : public QMBUIBaseView {
public:
    static constexpr double kSideRoom = 40;
    static constexpr double kBandHeight = 30;
    static constexpr double kExtraHeight = 70;
    static constexpr double kMaxTextHeight = 1000;
    static constexpr const char* kPlaceholderTime = "2011-11-12 08:30";

    // The bubble's size for a width, measured on the sample sentence.
    CGSize GetViewHeight(double width) const;
    // Zero when the width leaves under 20 points for the text; else the
    // width by the text's wrapped height (bold system 20, at most 1000) + 70.
    static CGSize GetViewHeight(double width, const std::string& text);
    static const std::string& SampleSentence();
    void drawRect(CGRect rect) override;

    std::string talkerName;
};

class QMBUIScrollMessageView : public QMBUIScrollView {
public:
    static constexpr double kMinWidth = 100;

    void setFrame(CGRect frame) override;
    // Every bubble redrawn, then the list.
    void setNeedsDisplay();
    void AddOneMsgView(const std::string& strName);
    // Restacks for the width; the same width again only when forced.
    void AutoCalcViewsContent(int nWidth, bool bForce);

    std::int32_t perShowWidth = 0;
    std::int32_t curMaxViewHeight = 0;
    std::vector<std::shared_ptr<QMBUIOneMsgView>> ayMsgViews;
};
