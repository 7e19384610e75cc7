#include "news/QMBVQPLSPViewController.h"

QMBVQPLSPViewController::QMBVQPLSPViewController() : m_rightView(platform::New<QMBUIVQPLSPRightView>()) {}
