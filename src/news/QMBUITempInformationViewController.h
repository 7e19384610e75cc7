#pragma once
// The information tab of web pages (page id 4096).
//
// So far the page as the tab factory makes it; its web pages come with the
// news.
#include "shell/QMBUIBaseIPadViewController.h"

class QMBUITempInformationViewController : public QMBUIBaseIPadViewController {
public:
    QMBUITempInformationViewController() = default;
};
