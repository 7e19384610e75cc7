/*
 * Defines the process-wide weak reference to the shown page, initially empty.
 */
#include "market/QuoteHost.h"

#include "platform/ui/UIViewController.h"

platform::Weak<platform::UIViewController> g_pCurrentShowVC;
