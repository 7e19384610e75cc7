/*
 * Shows an article's click count and score in a strip and lets the user send a score set on a star
 * bar. A request takes two steps: SetInfoMsg or ShowMessage registers the view and notes in
 * m_beSending what is wanted, then OnRequestData builds and sends it. OnCommNotify takes the
 * reply, checks that it belongs to this view, and shows the result or a message. m_msg holds the
 * article whose id goes into both requests.
 */
#include "news/VQUIInfoShowClickScore.h"

#include "comm/InfoRequestRecords.h"
#include "comm/QMBCConnectionManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/ReplyCells.h"
#include "comm/VQDealInfoXML.h"
#include "platform/ui/OrvMsgBox.h"
#include "news/InfoClickScoreText.h"
#include "platform/graphics/UIFont.h"

#include <cstdlib>
#include <string>

using platform::MsgParam;
using platform::UITextAlignment;
using platform::UIButton;
using platform::UIColor;
using platform::UIFont;
using platform::UILabel;

namespace {

constexpr double kStarFontSize = 38;
constexpr double kLabelFontSize = 16;

std::shared_ptr<UILabel> stripLabel(const std::string& text, const UIColor& color, UITextAlignment alignment) {
    auto label = platform::New<UILabel>(CGRectZero);
    label->setBackgroundColor(UIColor::clearColor());
    label->setFont(UIFont::boldSystemFontOfSize(kLabelFontSize));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setText(text);
    return label;
}

}  // namespace

// The exchange object was given a bare pointer to this view, so the view must be taken off it
// before it goes away.
VQUIInfoShowClickScore::~VQUIInfoShowClickScore() { Unregister(); }

void VQUIInfoShowClickScore::initWithFrame(CGRect frame) { UIView::initWithFrame(frame); }

// Creates the subviews on the first call and only moves them afterwards, so a resize keeps the
// star value and the texts.
void VQUIInfoShowClickScore::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    const double w = frame.size.width, h = frame.size.height;
    if (!m_starView) {
        m_starView = platform::New<VQUIDrawStarView>(CGRectMake(0, 0, w, h));
        m_starView->setShow_star(0);
        m_starView->setIsSelect(true);
        m_starView->setFont_size(kStarFontSize);
        m_starView->setBackgroundColor(UIColor::yellowColor());
        addSubview(m_starView);
    }
    m_starView->setFrame(CGRectMake(0, 0, w, h));
    // Added after the star view, which spans the whole strip, so the button and the labels lie on
    // top of it.
    if (!m_starButton) {
        m_starButton = UIButton::buttonWithType(platform::UIButtonTypeRoundedRect);
        m_starButton->setTitle(kButtonTitle, platform::UIControlStateNormal);
        m_starButton->setTitleColor(UIColor::redColor(), platform::UIControlStateNormal);
        m_starButton->addTarget(this, &VQUIInfoShowClickScore::ShowMessage, platform::UIControlEventTouchUpInside);
        addSubview(m_starButton);
    }
    m_starButton->setFrame(CGRectMake(w - 70, 0, 70, h));
    // The four labels are created together, so one test stands for all of them.
    if (!m_scoreName) {
        m_scoreName = stripLabel("分", UIColor::blackColor(), UITextAlignment::Left);
        m_scoreNum = stripLabel("0", UIColor::redColor(), UITextAlignment::Right);
        m_clickName = stripLabel("次", UIColor::blackColor(), UITextAlignment::Left);
        m_clickTimes = stripLabel("0", UIColor::redColor(), UITextAlignment::Right);
        for (const auto& label : {m_scoreName, m_scoreNum, m_clickName, m_clickTimes}) addSubview(label);
    }
    // The parts are placed from the right edge without gaps. At a width of 320 the clicks take 90
    // to 150, their unit 150 to 170, the score 170 to 230, its unit 230 to 250 and the button 250
    // to 320.
    m_scoreName->setFrame(CGRectMake(w - 90, 0, 20, h));
    m_scoreNum->setFrame(CGRectMake(w - 150, 0, 60, h));
    m_clickName->setFrame(CGRectMake(w - 170, 0, 20, h));
    m_clickTimes->setFrame(CGRectMake(w - 230, 0, 60, h));
}

void VQUIInfoShowClickScore::Register() {
    // Does nothing while there is no exchange object; ShowMessage and a requesting SetInfoMsg
    // therefore register again before they send.
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Add(this);
}

void VQUIInfoShowClickScore::Unregister() {
    if (QMBCExchangeComm* comm = g_pExchangeCommZX.get()) comm->Remove(this);
}

void VQUIInfoShowClickScore::viewDidAppear(bool) { Register(); }

void VQUIInfoShowClickScore::viewDidDisappear(bool) { Unregister(); }

void VQUIInfoShowClickScore::OnSendDataState() { QMBCConnectionManager::InitExchangeCommZX(nullptr, 0, false); }

void VQUIInfoShowClickScore::ShowMessage() {
    Register();
    // Set before OnSendDataState, so that OnRequestData finds the request whenever it is called
    // after that.
    m_beSending = kSendScore;
    OnSendDataState();
}

void VQUIInfoShowClickScore::SetInfoMsg(const std::shared_ptr<VQInfoExternMsg>& msg, bool bRequest) {
    m_msg = msg;
    // The subviews exist only after the first setFrame, hence the tests. A null message shows "0"
    // for both numbers.
    if (m_clickTimes) m_clickTimes->setText(msg ? msg->infoClicked() : "0");
    if (m_scoreNum) m_scoreNum->setText(msg ? msg->infoScore() : "0");
    if (m_starView && m_scoreNum) {
        // atoi reads the leading whole number, so "85.5" sets 85 and a text without a number sets
        // 0.
        m_starView->setShow_star(std::atoi(m_scoreNum->text().c_str()));
        m_starView->setNeedsDisplay();
    }
    if (!bRequest) return;
    Register();
    m_beSending = kGetInfomation;
    OnSendDataState();
}

std::uint32_t VQUIInfoShowClickScore::OnRequestData(MsgParam, CommNotifyInfo*) {
    if (m_beSending == kNothing) return 0;
    const std::int8_t sending = m_beSending;
    // Cleared before sending, so a further call does not repeat the request. It is also used up
    // when there is no exchange object or the text cannot be built.
    m_beSending = kNothing;
    QMBCExchangeComm* comm = g_pExchangeCommZX.get();
    if (!comm) return 0;
    const std::string articleId = m_msg ? m_msg->infoExternID() : std::string();
    QMBCHqDataBuffer text;
    std::int32_t length = 0;
    // The parity of the code picks the request: even asks for the article's clicks and score, odd
    // sends the star value as a score.
    if (sending % 2 == 0) {
        GetInfoExtendMsgData data{};
        // OnCommNotify compares a reply with this same key to tell whether it is meant for this
        // view.
        data.m_nKey = GetRequesterKey();
        infoscore::copyCut(data.m_funcId, infoscore::kFuncGetInfomation);
        infoscore::copyCut(data.m_articleId, articleId);
        length = QMBExchangeDealRequest::GetInfoExtendMsgData(&data, &text);
    } else {
        SendInfoScoreData data{};
        data.m_nKey = GetRequesterKey();
        infoscore::copyCut(data.m_funcId, infoscore::kFuncSendScore);
        infoscore::copyCut(data.m_articleId, articleId);
        infoscore::copyCut(data.m_score, std::to_string(m_starView ? m_starView->show_star() : 0));
        length = QMBExchangeDealRequest::SendInfoScoreData(&data, &text);
    }
    // A length of zero or less means there is no request text to send.
    if (length > 0) comm->SendData(text.data(), text.size());
    return 0;
}

std::uint32_t VQUIInfoShowClickScore::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const auto* reply = wParam.as<QMBCJyDataParse>();
    // Replies to other requesters are passed over without a message.
    if (!reply || !reply->IsIphoneKey(GetRequesterKey())) return 0;
    // Tested before the action, so an error reply to this view is reported whatever action it
    // carries.
    if (reply->GetErrorNo() < 0) {
        OrvMsgBox(replycells::shownText(*reply, "ErrorMessage").c_str());
        return 0;
    }
    if (!reply->IsAction(infoscore::kAction)) return 0;
    const std::string_view grid = infoscore::gridText(*reply);
    if (grid.empty()) {
        OrvMsgBox(infoscore::kNoData);
        return 0;
    }
    VQDealInfoXML reader;
    // A parse error brings up two messages, the reader's own and then the strip's; other failures
    // bring up only the second.
    if (!reader.DealParserXMLData(grid, 0)) {
        if (reader.parseErrorSeen) OrvMsgBox(VQDealInfoXML::kParseErrorAlert);
        OrvMsgBox(infoscore::kStripParseFailed);
        return 0;
    }
    const int left = static_cast<int>(UITextAlignment::Left);
    if (reader.IsFuncGetInfomation()) {
        const std::string id = reader.GetValueByName("article_id");
        const std::string clicked = reader.GetValueByName("click");
        const std::string score = reader.GetValueByName("score");
        // The false matters: with true each reply would start the next request. The call also
        // replaces m_msg, so a later score goes to the article id from this reply.
        SetInfoMsg(std::make_shared<VQInfoExternMsg>(id, clicked, score), false);
        AfxOrvMsgBoxEx("获取信息 " + id + "\r\n " + clicked + "\r\n " + score, left, 0);
    } else if (reader.IsFuncSendScore()) {
        AfxOrvMsgBoxEx("评分反馈 " + reader.GetValueByName("article_id") + " \r\n" + reader.GetValueByName("massage"),
                       left, 0);
    } else if (!reader.IsFuncSendClicked()) {  // a click report needs no answer
        OrvMsgBox(infoscore::kUnknownFunction);
    }
    return 0;
}
