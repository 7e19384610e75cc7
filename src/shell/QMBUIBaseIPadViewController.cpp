#include "shell/QMBUIBaseIPadViewController.h"

#include "shell/QMBUIBaseNavController.h"

void QMBUIBaseIPadViewController::SetNavController(QMBUIBaseNavController* pNav) { m_pNavController = pNav; }
