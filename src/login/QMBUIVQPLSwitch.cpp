/*
 * Lays out the base switch with this edition's two pictures, at origin zero when created.
 */
#include "login/QMBUIVQPLSwitch.h"

void QMBUIVQPLSwitch::initWithFrame(CGRect frame) {
    QMBUIBaseSwitch::initWithFrame(frame);
    resetFields();
    InitFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
}

void QMBUIVQPLSwitch::InitFrame(CGRect frame) { layoutParts(frame, "CUSwitch-C.png", "CUSwitch-B.png"); }
