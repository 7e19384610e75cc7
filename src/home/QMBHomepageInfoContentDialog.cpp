#include "home/QMBHomepageInfoContentDialog.h"

#include "comm/CommGlobals.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "core/OrvMsgBox.h"
#include "news/QMBZXArticlePage.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIImage.h"

using namespace platform;

namespace {

constexpr const char* kCloseImage = "QMBButtonClose.png";
constexpr double kCloseSize = 36;
constexpr const char* kNoInfoMessage = "没有信息获取！";

}  // namespace

QMBHomepageInfoContentDialog::QMBHomepageInfoContentDialog() = default;

QMBHomepageInfoContentDialog::~QMBHomepageInfoContentDialog() { leaveDispatchers(); }

void QMBHomepageInfoContentDialog::loadContentView() {
    auto content = New<UIView>(CGRectMake(0, 0, kContentWidth, kContentHeight));
    content->setBackgroundColor(UIColor::colorWithRed(22 / 255.0, 22 / 255.0, 22 / 255.0, 1));
    m_webInfoView = New<UIWebView>(content->bounds());
    m_webInfoView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The page is the server's text: it shows without scripts.
    m_webInfoView->setJavaScriptEnabled(false);
    content->addSubview(m_webInfoView);
    m_btnClose = UIButton::buttonWithType(UIButtonTypeCustom);
    m_btnClose->setFrame(CGRectMake(kContentWidth - kCloseSize, 0, kCloseSize, kCloseSize));
    if (auto image = UIImage::imageNamed(kCloseImage)) m_btnClose->setImage(image, UIControlStateNormal);
    m_btnClose->addTarget(this, &QMBHomepageInfoContentDialog::cancel, UIControlEventTouchUpInside);
    content->addSubview(m_btnClose);
    setContentView(content);
}

void QMBHomepageInfoContentDialog::SetMenuID(const QMBCHqDataBuffer& menuID, const std::string& title) {
    m_infoBase = std::make_unique<QMBCInfoBase>();
    m_infoBase->m_sMenuID.Copy(&menuID);
    m_title = title;
}

void QMBHomepageInfoContentDialog::show() {
    if (showing()) return;
    contentView();
    m_webInfoView->setBackgroundColor(UIColor::colorWithRed(22 / 255.0, 22 / 255.0, 22 / 255.0, 1));
    setBackgroundColor(UIColor::clearColor());
    if (UIView* content = m_btnClose->superview()) {
        content->sendSubviewToBack(m_webInfoView.get());
        content->bringSubviewToFront(m_btnClose.get());
    }
    QMBHomepageDialog::show();
    if (!showing()) return;
    setRequestZX(1);
    if (g_pExchangeCommZX) g_pExchangeCommZX->Add(this);
    OnSendDataState();
}

void QMBHomepageInfoContentDialog::leaveDispatchers() {
    if (g_pExchangeCommZX) g_pExchangeCommZX->Remove(this);
    if (g_pExchangeComm) g_pExchangeComm->Remove(this);
}

void QMBHomepageInfoContentDialog::cancel() {
    leaveDispatchers();
    dismissAnimated(true);
}

void QMBHomepageInfoContentDialog::OnSendDataState() {
    StarProcessBar(1);
    m_cBeSending = 1;
    QMBCCommDataManager::InitExchangeCommZX(nullptr, 0, false);
}

void QMBHomepageInfoContentDialog::InitProgressView(CGRect) {
    const CGSize size = bounds().size;
    QMBHomepageDialog::InitProgressView(CGRectMake(0, kCloseSize, size.width, size.height - kCloseSize));
}

std::uint32_t QMBHomepageInfoContentDialog::OnRequestData(MsgParam, CommNotifyInfo*) {
    if (!m_infoBase) m_infoBase = std::make_unique<QMBCInfoBase>();
    if (m_cBeSending) {
        m_cBeSending = 0;
        QMBCHqDataBuffer request;
        m_infoBase->GetMenu(nullptr, &request, GetRequesterKey(), true);
    }
    return 0;
}

std::uint32_t QMBHomepageInfoContentDialog::OnCommNotify(MsgParam wParam, CommNotifyInfo*) {
    const QMBCJyDataParse* reply = wParam.as<QMBCJyDataParse>();
    if (!reply || !reply->IsIphoneKey(GetRequesterKey())) return 0;
    if (reply->GetErrorNo() < 0) {
        StopProcessBar();
        return 0;
    }
    GetWebData(*reply, m_webInfoView.get());
    StopProcessBar();
    return 1;
}

void QMBHomepageInfoContentDialog::GetWebData(const QMBCJyDataParse& reply, UIWebView* webView) {
    StopProcessBar();
    if (reply.GetErrorNo() < 0) {
        OrvMsgBox(kNoInfoMessage);
        return;
    }
    const std::string text = zxarticle::ReplyGridText(reply);
    m_shownPage = zxarticle::ArticlePageHTML(text, &m_title, m_title).value_or(std::string());
    if (webView) webView->loadHTMLString(m_shownPage, zxarticle::ArticleBaseURL());
}
