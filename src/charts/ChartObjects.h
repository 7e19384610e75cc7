#pragma once
// Installs the makers of the chart objects (time-share chart, K-line page,
// cursor box, bottom strip, quote panel) with the quote message window's
// page object. The program calls it once at start-up, before the first
// quote view is made.
void InstallChartObjectMakers();
