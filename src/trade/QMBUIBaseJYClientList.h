#pragma once
// The trading workspace page: the tab page of stock (page types 256 and
// 512), futures (1024), Hong Kong (2048) and margin (0x1000000) trading.
//
// So far the page with its page type, as the tab factory makes it and the
// login gating reads it, and its left menu of trade screens from the left
// menu profile; the workspace itself comes with the trading core.
#include "shell/QMBUIBaseIPadViewController.h"

class QMBUIBaseJYClientList : public QMBUIBaseIPadViewController {
public:
    static constexpr int kLeftWidth = 125;
    static constexpr int kWideLeftWidth = 150;
    static constexpr std::uint32_t kWideMenuPage = 512;

    QMBUIBaseJYClientList() = default;

    void viewDidLoad() override {
        m_nPageInfo = kPartLeft | kPartCenter;
        leftViewWidth = m_nPageType == kWideMenuPage ? kWideLeftWidth : kLeftWidth;
        QMBUIBaseIPadViewController::viewDidLoad();
        LoadTableViewCellData(0);
    }
};
