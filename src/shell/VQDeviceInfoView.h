#pragma once
// A small two-column table of the device's memory, storage and battery:
// total and free memory in KiB, total and free storage in MiB and the
// battery level in per cent. While switched on it refreshes the changing
// figures (free memory, free storage, battery) every 3 seconds.
//
// A figure the device cannot give is shown as "—", never as a made-up
// number (no "0M" for unreadable storage, no "-100.00%" for a battery
// without a reading). Figures are 64-bit: memory beyond 4 GiB is not cut.
#include "platform/RunLoop.h"
#include "platform/ui/UILabel.h"
#include "shell/QMBUIBaseView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VQDeviceInfoView : public QMBUIBaseView {
public:
    // What the view shows; none where the device cannot tell.
    struct Figures {
        std::optional<std::uint64_t> totalMemory;   // bytes
        std::optional<std::uint64_t> freeMemory;    // bytes
        std::optional<std::uint64_t> totalStorage;  // bytes
        std::optional<std::uint64_t> freeStorage;   // bytes
        std::vector<float> cpuUsage;                // percent per processor; empty when unknown
    };
    static constexpr double kRefreshSeconds = 3.0;
    static constexpr const char* kUnknown = "—";

    // The device's figures (the default source).
    static Figures ReadFigures();
    // "%lluK" of bytes / 1024, "%lluM" of bytes / 1048576, "%0.2f%%" of a
    // level 0.0 to 1.0 (anything else, -1 among it, is no reading), and
    // "%0.1f%% " per processor; "—" for none.
    static std::string MemoryText(std::optional<std::uint64_t> bytes);
    static std::string StorageText(std::optional<std::uint64_t> bytes);
    static std::string BatteryText(double level);
    static std::string CpuText(const std::vector<float>& usage);

    // Stops the timer before the labels go.
    ~VQDeviceInfoView() override;

    // On: restarts the refresh timer after building the labels; off: stops it.
    void showAndRefresh(bool on);
    // Creates the labels that do not exist yet, with their names and first values.
    void LoadShowInfo();
    // Writes free memory, free storage, battery (and the processors when a
    // caller gave cpuUsageInfo) into their value labels.
    void refreshInfo();

    // Where the figures come from (tests replace it).
    std::function<Figures()> figuresSource = &VQDeviceInfoView::ReadFigures;

    std::shared_ptr<platform::UILabel> memTotalName, memTotalInfo;
    std::shared_ptr<platform::UILabel> memUsageName, memUsageInfo;
    std::shared_ptr<platform::UILabel> diskTotalName, diskTotalInfo;
    std::shared_ptr<platform::UILabel> diskUsageName, diskUsageInfo;
    std::shared_ptr<platform::UILabel> batteryName, batteryInfo;
    // Never created here; a caller that sets cpuUsageInfo gets the
    // processors' use in it on each refresh.
    std::shared_ptr<platform::UILabel> cpuUsageName, cpuUsageInfo;
    // The repeating refresh timer; valid while switched on.
    platform::Timer reflush;

private:
    std::shared_ptr<platform::UILabel> makeLabel(std::shared_ptr<platform::UILabel>& label, double x, double y,
                                                 const std::string& text);
};
