// Start-up: from starting the program to its first window painted on the
// screen, for the client (its launch screen) and for a bare Qt Widgets
// window of the same size built the same way; each reports the moment
// itself (QMB_FIRST_PAINT=quit) and ends. The resident memory at that moment
// comes as a counter. Needs a display: run it under
//   xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/bench_startup
// Target: the client within 2 times the bare window, and its launch screen
// well under 100 MB.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kReportTimeoutMs = 60'000;
constexpr const char* kReportLine = "first painted window";

struct Launch {
    double seconds = 0;
    double residentMB = 0;
    bool reported = false;
};

double residentMB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Starts the program, times it to its report line and takes its resident
// memory then; the program ends by itself (or is ended) afterwards.
Launch launch(const std::string& program) {
    int out[2];
    if (pipe(out) != 0) return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    Launch result;
    std::string seen;
    while (seen.find(kReportLine) == std::string::npos) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, kReportTimeoutMs) <= 0) break;
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    if (seen.find(kReportLine) != std::string::npos) {
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.residentMB = residentMB(pid);
        result.reported = true;
    } else {
        kill(pid, SIGKILL);
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return result;
}

bool hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return (display && *display) || (platform && *platform);
}

void runLaunches(benchmark::State& state, const std::string& program) {
    if (!hasDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    double resident = 0;
    for (auto _ : state) {
        const Launch run = launch(program);
        if (!run.reported) {
            state.SkipWithError("the program did not report its first painted window");
            return;
        }
        state.SetIterationTime(run.seconds);
        resident = run.residentMB;
    }
    state.counters["resident_MB"] = resident;
}

// The client's own bundle and a home of its own, as on a first start
// (the first launch fills the home; later ones find it filled).
void prepareClient() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    const fs::path root = fs::temp_directory_path() / ("qmbbench-startup-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "home");
    fs::copy(QMB_BENCH_BUNDLE_DIR, root / "bundle", fs::copy_options::recursive);
    ::setenv("QMB_BUNDLE", (root / "bundle").c_str(), 1);
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("QMB_FIXED_POSITION", "31.2304,121.4737", 0);
    if (geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
}

void BM_LaunchToFirstPaintedWindow(benchmark::State& state) {
    prepareClient();
    ::setenv("QMB_FIRST_PAINT", "quit", 1);
    runLaunches(state, QMB_BENCH_CLIENT);
}
BENCHMARK(BM_LaunchToFirstPaintedWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareWidgetsLaunchToFirstPaintedWindow(benchmark::State& state) {
    runLaunches(state, QMB_BENCH_BARE_WINDOW);
}
BENCHMARK(BM_BareWidgetsLaunchToFirstPaintedWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
