/*
 * Opens a terminal device for non-blocking raw traffic at 115200 baud and moves bytes in and out
 * of it. open() hands out an object only after the descriptor has proved to be a terminal and
 * taken its settings. From then on, write() and read() keep "nothing possible now" apart from "the
 * line is lost", which is nullopt.
 */
#include "platform/SerialPort.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// Reads errno, so it has to run before any call that may change it, such as close().
bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

bool setUp(int fd, std::string* error) {
    if (::ioctl(fd, TIOCEXCL) != 0) return fail(error, "exclusive use");
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return fail(error, "reading the terminal settings");
    ::cfsetispeed(&t, B115200);
    ::cfsetospeed(&t, B115200);
    ::cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
    // Eight data bits, no parity, one stop bit, with RTS/CTS flow control; CLOCAL ignores the
    // carrier line.
    t.c_cflag |= CS8 | CREAD | CLOCAL | HUPCL | CRTSCTS;
    t.c_iflag |= IGNBRK | IGNPAR;
    t.c_iflag &= ~static_cast<tcflag_t>(INPCK | ISTRIP | ICRNL | IXON | IXOFF);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    t.c_cc[VMIN] = 0;
    // On Linux, zero here as well as in VMIN would make a non-blocking read of an idle line return
    // 0, which read() takes for a lost peer.
    t.c_cc[VTIME] = 5;
    if (::tcsetattr(fd, TCSANOW, &t) != 0) return fail(error, "applying the terminal settings");
    int dtr = TIOCM_DTR;
    // Pulses DTR before raising the lines. A device without modem lines, such as a
    // pseudo-terminal, fails here and is still accepted.
    if (::ioctl(fd, TIOCMBIS, &dtr) == 0) {
        ::ioctl(fd, TIOCMBIC, &dtr);
        int lines = TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR;
        ::ioctl(fd, TIOCMSET, &lines);
    }
    return true;
}

bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

}  // namespace

SerialPort::~SerialPort() {
    if (m_fd < 0) return;
    ::tcflush(m_fd, TCOFLUSH);
    ::close(m_fd);
}

std::unique_ptr<SerialPort> SerialPort::open(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fail(error, "opening " + path);
        return nullptr;
    }
    if (!::isatty(fd)) {
        errno = ENOTTY;
        fail(error, path);
        ::close(fd);
        return nullptr;
    }
    if (!setUp(fd, error)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<SerialPort>(new SerialPort(fd));
}

// May take only part of bytes; the caller keeps the rest. 0 means try again later.
std::optional<std::size_t> SerialPort::write(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (wouldBlock()) return 0;
    return std::nullopt;
}

std::optional<std::string> SerialPort::read() {
    std::string out;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // A non-blocking terminal answers "would block" when nothing has
        // arrived; 0 or an error (EIO on a pseudo-terminal) means the other
        // side is gone.
        if (n < 0 && wouldBlock()) return out;
        // Bytes that came before the loss are returned first; the next call then reports it.
        if (out.empty()) return std::nullopt;
        return out;
    }
}

}  // namespace platform
