#pragma once
// A serial device in raw mode over termios: 115200 baud, 8 data bits, no
// parity, receiver on, local line, hang-up on close, RTS/CTS flow control,
// no echo, no canonical input, no signals, no translation of bytes. It is
// opened for exclusive use and never blocks: writes take what the device
// accepts now and reads take what has arrived, so a caller on the run loop
// polls instead of waiting.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class SerialPort {
public:
    // Unsent output is dropped first: a line held by flow control would
    // otherwise keep close() waiting until it drains.
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // The device opened and set up; none, with the reason in error, when it
    // cannot be opened, is no terminal, is in exclusive use elsewhere or
    // refuses the settings. DTR is raised and dropped once to wake the
    // modem, then DTR, RTS, CTS and DSR are set, where the device has modem
    // lines (a pseudo-terminal has none).
    static std::unique_ptr<SerialPort> open(const std::string& path, std::string* error = nullptr);

    // Writes as many bytes as the device takes now; none on a write error.
    std::optional<std::size_t> write(std::string_view bytes);
    // The bytes that have arrived (possibly none); none on a read error or
    // when the other side hung up and nothing is left to read.
    std::optional<std::string> read();
    int descriptor() const { return m_fd; }

private:
    explicit SerialPort(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

}  // namespace platform
