#pragma once
// The report summary sheet of the stock evaluation page: the summary text of
// one institution report in a text view that never edits, under the title
// "报告摘要", with "关闭" dismissing the sheet.
#include "platform/ui/UITextView.h"
#include "shell/QMBUIBaseIPadViewController.h"

#include <memory>
#include <string>

class QMBSummaryViewController : public QMBUIBaseIPadViewController, public platform::UITextViewDelegate {
public:
    static constexpr const char* kTitle = "报告摘要";

    void viewDidLoad() override;
    // Makes the text view once and shows the text in it.
    void setText(const std::string& text);
    bool textViewShouldBeginEditing(platform::UITextView* textView) override;
    void OnReturnBack() override;

    std::shared_ptr<platform::UITextView> textView;
};
