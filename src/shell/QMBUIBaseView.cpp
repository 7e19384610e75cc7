#include "shell/QMBUIBaseView.h"

// Subclasses' own teardown has run; the owned objects go before the view's.
QMBUIBaseView::~QMBUIBaseView() { m_ayObject.ReleaseAll(); }
