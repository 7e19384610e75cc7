#pragma once
// The two small views of a talk area: the tab of one conversation at the
// area's right edge (its name, a close button in its top right corner) and
// the transcript of that conversation (the partner's name over the text).
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/Weak.h"
#include "shell/QMBUIBaseView.h"
#include "shell/QMBUIBaseTradeView.h"

#include <memory>
#include <string>

class QMBUITalkHandleView;

// What a tab tells its talk area.
class QMBUITalkHandleViewDelegate : public virtual platform::Trackable {
public:
    virtual void OnClickTalk(QMBUITalkHandleView* pTalk) { (void)pTalk; }
    virtual void OnClickTalkClose(QMBUITalkHandleView* pTalk) { (void)pTalk; }

protected:
    ~QMBUITalkHandleViewDelegate() override = default;
};

class QMBUITalkView : public QMBUIBaseTradeView {
public:
    static constexpr double kTitleHeight = 50;

    void InitData() override;
    void setFrame(CGRect frame) override;
    // The message, then "\n", after what came before.
    void AddTalkingMsg(const std::string& strMsg);
    // Only once the label exists.
    void setTalkTitle(const std::string& strTitle);

    std::shared_ptr<platform::UILabel> lb_Title;
    std::shared_ptr<platform::UITextView> contentView;
    std::string strContent;
};

class QMBUITalkHandleView : public QMBUIBaseView {
public:
    static constexpr int kCloseTag = 65793;

    void setFrame(CGRect frame) override;
    void drawRect(CGRect rect) override;
    void touchesEnded(const platform::UITouchSet& touches, platform::UIEvent* event) override;

    // Both uins non-empty and equal, letter case ignored.
    bool isTalkUID(const std::string& strUin) const;
    void setTalking(bool bTalking);
    bool isTalking() const { return talking; }
    void setTalkTitle(const std::string& strTitle);
    void OnClickTalkClose();
    platform::UIButton* closeButton() const { return m_closeButton.get(); }

    std::string talkUID;
    std::string talkName;
    std::shared_ptr<QMBUITalkView> talkView;
    std::shared_ptr<platform::UIImage> imgNormal;
    std::shared_ptr<platform::UIImage> imgSelect;
    platform::Weak<QMBUITalkHandleViewDelegate> delegate;

private:
    bool talking = false;
    std::shared_ptr<platform::UIButton> m_closeButton;
};
