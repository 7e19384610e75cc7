#pragma once
// The edition's ON/OFF switch: the form switch drawn with the edition's
// background picture "CUSwitch-C.png". Texts "ON" and "OFF", on, white.
#include "shell/QMBUIBaseSwitch.h"

class QMBUIVQPLSwitch : public QMBUIBaseSwitch {
public:
    // The base's creation, its fields set again, then InitFrame with the size.
    void initWithFrame(CGRect frame) override;
    void InitFrame(CGRect frame) override;
};
