#pragma once
// What the two talk areas of the chat pages share (the page's view and the
// split page's controller): a column of at most eight conversation tabs at
// the right edge, the transcript of the selected one, a text entry and a send
// button below. Typed messages go to the chat engine's current talk target
// (the selected tab's partner) and are echoed at once; messages the engine
// announces with "IMReturnMesg" wait in the engine's pending list until
// their partner's tab is selected, and leave it when shown.
//
// A text holding the chat service's table tags (or its line-break byte) is
// refused with an alert rather than sent, since it would change the request
// around it. Without a name for the user's own entry the echo reads "我".
// A queued message is echoed and leaves the entry, so it is not sent twice;
// one the engine did not queue is not echoed and stays in the entry, and
// the alert says why: its request could not be written, or too many typed
// messages wait for the connection already.
//
// The two differ only in where the tabs start (below the controller's
// toolbar), which view holds them and which orientation the keyboard's
// frame is read in; they say so through the hooks at the end.
#include "chat/QMBUITalkViews.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/Weak.h"

#include <memory>
#include <string>
#include <vector>

class QMBIMLoginAndUserInfoData;

class QMBIMTalkArea : public QMBUITalkHandleViewDelegate, public platform::UITextViewDelegate {
public:
    static constexpr int kMaxTalks = 8;
    static constexpr double kTabSize = 85;
    static constexpr double kKeyboardSlack = 62;
    static constexpr double kDefaultKeyboardSeconds = 0.3;
    static constexpr const char* kTooManyTalks = "当前聊天窗口过多请关闭部分窗口！（8个）";
    static constexpr const char* kNoTalkTarget = "请选择消息发送对象！！";
    static constexpr const char* kBadMessage = "消息中不能含有“<GRID”或“</GRID”等控制内容，请修改后再发送！";
    static constexpr const char* kOwnEchoName = "我";
    static constexpr const char* kNotWritable = "该消息无法写入聊天请求，未能发出！";
    // Says the engine's limit of messages waiting for the connection.
    static std::string TooManyUnsentText();

    // Opens the conversation, or selects its tab when it is open.
    void OnAddTalkView(const std::string& strName, const std::string& strUin);
    void OnSelectTalkView(QMBUITalkHandleView* pTalk);
    void OnClickTalk(QMBUITalkHandleView* pTalk) override { OnSelectTalkView(pTalk); }
    void OnClickTalkClose(QMBUITalkHandleView* pTalk) override;
    QMBUITalkHandleView* OnFindTalkView(const std::string& strName, const std::string& strUin) const;
    void SendMsg(platform::UIButton* sender);
    void getIMReturnMesg(const platform::Notification& notification);
    // Shows the waiting messages of the selected tab's partner.
    void GetCurrentTalkingMsg();

    void LoadLayoutMutilViews(int nPageInfo, int nMode);
    void ChangeShowFrame(CGRect rect);
    void keyboardWillShow(const platform::Notification& notification);
    void keyboardWillHide(const platform::Notification& notification);
    void changeTextFieldWithKeyboardHeight(int nHeight, double duration);
    void addNotificationCenter();
    void RemoveNotificationCenter();

    // The local time as the echo writes it: "yyyy-MM-dd HH:mm:ss".
    static std::string EchoTime(double wallSeconds);
    // False for a text that would change the request around it.
    static bool IsSendableText(const std::string& strText);

    std::vector<std::shared_ptr<QMBUITalkHandleView>> talkViewList;
    QMBUITalkHandleView* curTalkView = nullptr;
    CGRect m_ShowRect{{0, 0}, {0, 0}};
    std::shared_ptr<platform::UITextView> m_pTextView;
    std::shared_ptr<platform::UIButton> m_pButtonOK;
    std::shared_ptr<platform::UIImageView> m_pBackImgView;

protected:
    QMBIMTalkArea() = default;
    ~QMBIMTalkArea() override;

    // "IMReturnMesg" from now on, until the area goes.
    void ObserveMessages();
    // Drops the tabs and the pieces the first layout made.
    void DropTalkViews();

    // The view the tabs, transcripts, entry and button are placed in.
    virtual platform::UIView* talkHost() = 0;
    // Where the tabs and transcripts start: below a toolbar or at 0.
    virtual double talkTop() const = 0;
    // The orientation the keyboard's end frame is read in.
    virtual int keyboardOrientation() const = 0;

private:
    // The engine's pending list from the last "IMReturnMesg", while that
    // engine lives.
    platform::Weak<QMBIMLoginAndUserInfoData> m_realTimeOwner;
    bool m_bObservingKeyboard = false;
    bool m_bObservingMessages = false;
};
