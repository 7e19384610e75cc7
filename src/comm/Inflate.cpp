#include "comm/Inflate.h"

#include "comm/FrameScanner.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

// The output's first step; it doubles from there while the stream yields.
constexpr std::size_t kFirstStepBytes = 64 * 1024;

// One inflate state for every stream: answers come one at a time on the main
// loop, and setting a state up costs more than inflating a typical answer.
class Inflater {
public:
    Inflater() { m_ready = inflateInit(&m_stream) == Z_OK; }
    ~Inflater() {
        if (m_ready) inflateEnd(&m_stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates the whole stream into out, which grows as bytes come up to
    // limit + 1 (one more shows a stream longer than stated); true when the
    // stream ends with exactly limit bytes.
    bool inflateWhole(const char* stream, std::size_t streamSize, std::size_t limit, std::vector<char>& out,
                      std::size_t& peak) {
        if (!m_ready || inflateReset(&m_stream) != Z_OK) return false;
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream));
        m_stream.avail_in = static_cast<uInt>(streamSize);
        const std::size_t most = limit + 1;
        std::size_t produced = 0;
        for (;;) {
            if (produced == out.size()) {
                if (out.size() == most) return false;
                const std::size_t next = std::min(most, std::max(kFirstStepBytes, 2 * out.size()));
                try {
                    out.resize(next);
                } catch (const std::bad_alloc&) {
                    return false;
                }
                peak = std::max(peak, out.size());
            }
            m_stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
            m_stream.avail_out = static_cast<uInt>(out.size() - produced);
            const int rc = inflate(&m_stream, Z_NO_FLUSH);
            produced = out.size() - m_stream.avail_out;
            if (rc == Z_STREAM_END) return produced == limit;
            // Z_BUF_ERROR with room left: the stream ended early.
            if (rc != Z_OK || (m_stream.avail_out > 0 && m_stream.avail_in == 0)) return false;
        }
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

}  // namespace

std::unique_ptr<char[]> InflateExactly(const char* stream, std::size_t streamSize, std::int32_t size,
                                       std::size_t* peakBytes) {
    std::size_t peak = 0;
    if (peakBytes) *peakBytes = 0;
    if (!stream || size < 0 || size > kMaxFrameBytes || streamSize > std::numeric_limits<uInt>::max())
        return nullptr;
    static Inflater inflater;
    std::vector<char> out;
    const bool whole = inflater.inflateWhole(stream, streamSize, static_cast<std::size_t>(size), out, peak);
    if (peakBytes) *peakBytes = peak;
    if (!whole) return nullptr;
    const std::size_t length = static_cast<std::size_t>(size);
    std::unique_ptr<char[]> block(new (std::nothrow) char[length + 2]);
    if (!block) return nullptr;
    if (length > 0) std::memcpy(block.get(), out.data(), length);
    block[length] = '\0';
    block[length + 1] = '\0';
    return block;
}
