/*
 * Shows device figures in pairs of name and value labels and keeps the changing ones current with
 * a repeating timer. showAndRefresh drives it: LoadShowInfo builds the labels, then each tick runs
 * refreshInfo. Both take a fresh set of figures from figuresSource and pass them through the text
 * functions, while the battery level comes straight from UIDevice.
 */
#include "shell/VQDeviceInfoView.h"

#include "platform/ui/UIApplication.h"
#include "shell/VQDeviceInfo.h"

#include <cstdio>

using platform::UILabel;

VQDeviceInfoView::Figures VQDeviceInfoView::ReadFigures() {
    Figures f;
    f.totalMemory = VQDeviceInfo::totalMemoryBytes();
    f.freeMemory = VQDeviceInfo::freeMemoryBytes();
    f.totalStorage = VQDeviceInfo::totalDiskSpaceBytes();
    f.freeStorage = VQDeviceInfo::freeDiskSpaceBytes();
    f.cpuUsage = VQDeviceInfo::cpuUsage();
    return f;
}

std::string VQDeviceInfoView::MemoryText(std::optional<std::uint64_t> bytes) {
    if (!bytes) return kUnknown;
    char text[32];
    // The shift divides by 1024 and rounds down: 1536 bytes read "1K".
    std::snprintf(text, sizeof text, "%lluK", static_cast<unsigned long long>(*bytes >> 10));
    return text;
}

std::string VQDeviceInfoView::StorageText(std::optional<std::uint64_t> bytes) {
    if (!bytes) return kUnknown;
    char text[32];
    // Rounds down as well, so anything under 1 MiB reads "0M", which differs from an unknown size.
    std::snprintf(text, sizeof text, "%lluM", static_cast<unsigned long long>(*bytes / 1048576));
    return text;
}

std::string VQDeviceInfoView::BatteryText(double level) {
    // Written as a negated range so that NaN, which fails both comparisons, is also taken as no
    // reading. A level of 0.5 gives "50.00%".
    if (!(level >= 0.0 && level <= 1.0)) return kUnknown;
    char text[32];
    std::snprintf(text, sizeof text, "%0.2f%%", level * 100);
    return text;
}

std::string VQDeviceInfoView::CpuText(const std::vector<float>& usage) {
    if (usage.empty()) return kUnknown;
    std::string out;
    for (float percent : usage) {
        char text[32];
        std::snprintf(text, sizeof text, "%0.1f%% ", static_cast<double>(percent));
        out += text;
    }
    return out;
}

VQDeviceInfoView::~VQDeviceInfoView() {
    // The timer's callback captures this, so it must be stopped before the view is gone.
    showAndRefresh(false);
}

void VQDeviceInfoView::showAndRefresh(bool on) {
    // Stopping first on both paths means that switching on twice leaves one timer running, with
    // its interval begun anew.
    reflush.invalidate();
    if (!on) return;
    LoadShowInfo();
    reflush.start(kRefreshSeconds, true, [this] { refreshInfo(); });
}

std::shared_ptr<UILabel> VQDeviceInfoView::makeLabel(std::shared_ptr<UILabel>& label, double x, double y,
                                                     const std::string& text) {
    // The reference is to the view's own member, so an existing label is returned with its text
    // untouched and is not added a second time. Its value then changes only through refreshInfo.
    if (label) return label;
    label = platform::New<UILabel>(CGRectMake(x, y, 100, 20));
    label->setBackgroundColor(platform::UIColor::clearColor());
    label->setText(text);
    addSubview(label);
    return label;
}

void VQDeviceInfoView::LoadShowInfo() {
    platform::UIDevice& device = platform::UIDevice::currentDevice();
    // In UIKit the battery level reads -1 while monitoring is off, so this comes before
    // batteryLevel is asked for.
    device.setBatteryMonitoringEnabled(true);
    // With an empty source every memory and storage value becomes the unknown text.
    const Figures f = figuresSource ? figuresSource() : Figures{};
    makeLabel(memTotalName, 0, 0, "总内存:");
    makeLabel(memTotalInfo, 100, 0, MemoryText(f.totalMemory));
    makeLabel(memUsageName, 0, 25, "可用内存:");
    makeLabel(memUsageInfo, 100, 25, MemoryText(f.freeMemory));
    makeLabel(diskTotalName, 0, 50, "硬盘空间:");
    makeLabel(diskTotalInfo, 100, 50, StorageText(f.totalStorage));
    makeLabel(diskUsageName, 0, 75, "硬盘剩余:");
    makeLabel(diskUsageInfo, 100, 75, StorageText(f.freeStorage));
    makeLabel(batteryName, 0, 100, "电池电量:");
    makeLabel(batteryInfo, 100, 100, BatteryText(device.batteryLevel()));
}

void VQDeviceInfoView::refreshInfo() {
    const Figures f = figuresSource ? figuresSource() : Figures{};
    // Each label is tested because a refresh may be called before LoadShowInfo has built them.
    if (memUsageInfo) memUsageInfo->setText(MemoryText(f.freeMemory));
    if (diskUsageInfo) diskUsageInfo->setText(StorageText(f.freeStorage));
    if (batteryInfo) batteryInfo->setText(BatteryText(platform::UIDevice::currentDevice().batteryLevel()));
    if (cpuUsageInfo) cpuUsageInfo->setText(CpuText(f.cpuUsage));
}
