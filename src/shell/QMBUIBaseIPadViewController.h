#pragma once
// The base of every full page of the tablet shell.
//
// So far the page type and page info that the tab factory, the login gating
// and the page classes set; the layout in panels, the left menu, popovers
// and rotation come with the page bases.
#include "platform/ui/UIViewController.h"

#include <cstdint>

class QMBUIBaseIPadViewController : public platform::UIViewController {
public:
    QMBUIBaseIPadViewController() = default;

    void setM_nPageType(std::uint32_t nPageType) { m_nPageType = nPageType; }

    // The tab page id, report page type or trade menu id the page was made for.
    std::uint32_t m_nPageType = 0;
    // Which parts the page has (left menu 0x1, centre 0x4, right strip 0x2,
    // marquee 0x8, no tab bar room 0x20).
    std::uint32_t m_nPageInfo = 0;
};
