#include "chat/QMBUIIMSplitterViewController.h"

#include "chat/QMBIMLoginAndUserInfoData.h"
#include "shell/QMBUIBaseNavController.h"

using platform::UIInterfaceOrientation;
using platform::UINavigationController;
using platform::Weak;

QMBUIIMSplitterViewController::QMBUIIMSplitterViewController()
    : m_group(std::make_shared<QMBUIIMFriendGroupViewController>()),
      m_talk(std::make_shared<QMBUIIMFriendTalkingViewController>()) {
    m_group->setPTalkView(m_talk);
    setRootVC(std::make_shared<QMBUIBaseNavController>(m_group), m_talk);
}

QMBUIIMSplitterViewController::~QMBUIIMSplitterViewController() = default;

void QMBUIIMSplitterViewController::setRootVC(const std::shared_ptr<UIViewController>& master,
                                              const std::shared_ptr<QMBUIIMFriendTalkingViewController>& detail) {
    if (!master || !detail) return;
    setViewControllers({master, detail});
    setDelegate(detail.get());
}

void QMBUIIMSplitterViewController::viewWillAppear(bool animated) {
    UISplitViewController::viewWillAppear(animated);
    // The bar of the tab's navigation controller would cover the talk
    // area's toolbar and its first tab.
    if (!navVC.get()) navVC = navigationController();
    if (UINavigationController* nav = navVC.get()) nav->setNavigationBarHidden(true);
}

void QMBUIIMSplitterViewController::viewDidAppear(bool animated) {
    UISplitViewController::viewDidAppear(animated);
    // The engine's refresh after a chat login reaches the list on screen.
    QMBIMLoginAndUserInfoData::s_refreshContactList = [list = Weak<QMBUIIMFriendGroupViewController>(m_group.get())] {
        if (QMBUIIMFriendGroupViewController* shown = list.get()) shown->CreateViewData();
    };
    // As the chat page: the engine is made here when no home page made it.
    QMBIMLoginAndUserInfoData* engine = QMBIMLoginAndUserInfoData::CreateCommHandle();
    if (!engine->m_bLogin) engine->BeginTimer(1, 0);
}

void QMBUIIMSplitterViewController::viewWillDisappear(bool animated) {
    if (UINavigationController* nav = navVC.get()) nav->setNavigationBarHidden(false);
    UISplitViewController::viewWillDisappear(animated);
}

void QMBUIIMSplitterViewController::viewDidDisappear(bool animated) {
    QMBIMLoginAndUserInfoData::s_refreshContactList = nullptr;
    UISplitViewController::viewDidDisappear(animated);
}

bool QMBUIIMSplitterViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) { return true; }
