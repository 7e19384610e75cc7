// The test server's video clip as its MP4 boxes tell it: twenty frames of a
// tenth of a second each, and two seconds for the film, its track, the
// track's edit and its media alike.
#include "core/ByteReader.h"
#include "testserver/InfoScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// The three figures depend on one another: 20 frames of 0.1 s make 2.0 s, so a change to one needs
// the others changed with it.
constexpr int kClipFrames = 20;
constexpr double kFrameSeconds = 0.1;
constexpr double kClipSeconds = 2.0;

// ISO base media integers are big-endian.
std::uint64_t readBigEndian(ByteReader& in, std::size_t bytes) {
    std::uint64_t value = 0;
    // Each byte shifts the earlier ones up, so 00 00 07 D0 reads as 2000. The cast keeps a byte of
    // 0x80 or more from being sign-extended where char is signed, which would set all the higher
    // bits.
    for (const char c : in.readBytes(bytes)) value = value << 8 | static_cast<unsigned char>(c);
    return value;
}

// Offsets count from the start of the whole clip, not of the parent box, so a box from any depth
// can be passed on with the same string.
struct ClipBox {
    std::string type;
    std::size_t body = 0;  // offset of the content, past size and type
    std::size_t end = 0;
};

// The boxes in [begin, end) of the clip; none when one overruns.
std::optional<std::vector<ClipBox>> clipBoxesIn(const std::string& clip, std::size_t begin, std::size_t end) {
    std::vector<ClipBox> out;
    ByteReader in(clip.data(), end);
    in.seek(begin);
    while (in.ok() && in.remaining() > 0) {
        const std::size_t start = in.offset();
        std::uint64_t size = readBigEndian(in, 4);
        const auto type = in.readBytes(4);
        // A 32-bit size of 1 means that the real size follows the type as 64 bits, which makes the
        // header 16 bytes instead of 8.
        if (size == 1) size = readBigEndian(in, 8);
        // The size includes its header, so one below the 8 or 16 bytes just read is refused, 0
        // among them; otherwise the loop could stand still or go back. Comparing with end - start
        // avoids a sum that could overflow.
        if (!in.ok() || size < in.offset() - start || size > end - start) return std::nullopt;
        out.push_back(ClipBox{std::string(type.begin(), type.end()), in.offset(), start + static_cast<std::size_t>(size)});
        in.seek(out.back().end);
    }
    if (!in.ok()) return std::nullopt;
    return out;
}

// The first match wins. All siblings are parsed before the search, so a broken one gives none even
// when the wanted box stands before it.
std::optional<ClipBox> clipChild(const std::string& clip, const ClipBox& parent, const std::string& type) {
    const auto boxes = clipBoxesIn(clip, parent.body, parent.end);
    if (!boxes) return std::nullopt;
    for (const ClipBox& box : *boxes)
        if (box.type == type) return box;
    return std::nullopt;
}

// A reader at a full box's content past its version and flags; version
// tells the width of its times.
struct ClipFullBox {
    ByteReader in;
    int version;
};
ClipFullBox openFullBox(const std::string& clip, const ClipBox& box) {
    ByteReader in(clip.data(), box.end);
    in.seek(box.body);
    const int version = static_cast<int>(readBigEndian(in, 1));
    in.skip(3);
    return ClipFullBox{in, version};
}

// mvhd and mdhd: (timescale, duration).
std::pair<std::uint64_t, std::uint64_t> clipTimescaleAndDuration(const std::string& clip, const ClipBox& box) {
    ClipFullBox b = openFullBox(clip, box);
    const std::size_t width = b.version == 1 ? 8 : 4;
    b.in.skip(2 * width);  // creation and modification times
    const std::uint64_t timescale = readBigEndian(b.in, 4);
    const std::uint64_t duration = readBigEndian(b.in, width);
    // ASSERT cannot be used in a function that returns a value, so a short box is only recorded
    // here and the callers still check the timescale before dividing by it.
    EXPECT_TRUE(b.in.ok()) << box.type;
    return {timescale, duration};
}

}  // namespace

TEST(VideoClipTest, TwentyFramesOfATenthMakeTwoSecondsInEveryTimingBox) {
    const std::string clip = testserver::info::videoClip();
    // A made-up box spanning the whole clip lets the top level be searched like any other.
    const ClipBox file{"file", 0, clip.size()};
    const auto moov = clipChild(clip, file, "moov");
    ASSERT_TRUE(moov);
    const auto mvhd = clipChild(clip, *moov, "mvhd");
    ASSERT_TRUE(mvhd);
    const auto [movieScale, movieDuration] = clipTimescaleAndDuration(clip, *mvhd);
    ASSERT_GT(movieScale, 0u);

    // clipChild would stop at the first trak, so the full list is walked to count them.
    const auto top = clipBoxesIn(clip, moov->body, moov->end);
    ASSERT_TRUE(top);
    int tracks = 0;
    for (const ClipBox& trak : *top) {
        if (trak.type != "trak") continue;
        ++tracks;
        const auto mdia = clipChild(clip, trak, "mdia");
        ASSERT_TRUE(mdia);
        const auto mdhd = clipChild(clip, *mdia, "mdhd");
        const auto minf = clipChild(clip, *mdia, "minf");
        ASSERT_TRUE(mdhd && minf);
        const auto stbl = clipChild(clip, *minf, "stbl");
        ASSERT_TRUE(stbl);
        const auto stts = clipChild(clip, *stbl, "stts");
        const auto stsz = clipChild(clip, *stbl, "stsz");
        const auto tkhd = clipChild(clip, trak, "tkhd");
        ASSERT_TRUE(stts && stsz && tkhd);
        const auto [trackScale, trackDuration] = clipTimescaleAndDuration(clip, *mdhd);
        ASSERT_GT(trackScale, 0u);

        // Each frame's duration, from the time-to-sample table.
        ClipFullBox times = openFullBox(clip, *stts);
        // The table is run-length coded as pairs of count and delta: at a timescale of 1000, one
        // pair (20, 100) stands for twenty frames of 0.1 s.
        const std::uint64_t entries = readBigEndian(times.in, 4);
        std::vector<double> frames;
        for (std::uint64_t i = 0; i < entries && times.in.ok(); ++i) {
            const std::uint64_t count = readBigEndian(times.in, 4);
            const std::uint64_t delta = readBigEndian(times.in, 4);
            // Collecting stops at 21 frames, one more than expected, so a huge count cannot fill
            // the memory and still fails the size check below.
            for (std::uint64_t k = 0; k < count && frames.size() <= static_cast<std::size_t>(kClipFrames); ++k)
                frames.push_back(static_cast<double>(delta) / static_cast<double>(trackScale));
        }
        ASSERT_TRUE(times.in.ok());
        ClipFullBox sizes = openFullBox(clip, *stsz);
        sizes.in.skip(4);  // one size for all samples, 0 here
        EXPECT_EQ(readBigEndian(sizes.in, 4), frames.size()) << "the size table counts as many frames";
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(kClipFrames));
        for (std::size_t i = 0; i < frames.size(); ++i)
            EXPECT_NEAR(frames[i], kFrameSeconds, 1e-9) << "frame " << i;

        ClipFullBox header = openFullBox(clip, *tkhd);
        const std::size_t width = header.version == 1 ? 8 : 4;
        header.in.skip(2 * width + 8);  // times, track id, reserved
        // The track header counts in the film's timescale, not the media's, which is why the rows
        // below divide it by movieScale.
        const std::uint64_t trackLength = readBigEndian(header.in, width);
        ASSERT_TRUE(header.in.ok());

        struct Row {
            const char* what;
            double seconds;
        };
        std::vector<Row> rows = {
            {"the film (mvhd)", static_cast<double>(movieDuration) / static_cast<double>(movieScale)},
            {"the track (tkhd)", static_cast<double>(trackLength) / static_cast<double>(movieScale)},
            {"the track's media (mdhd)", static_cast<double>(trackDuration) / static_cast<double>(trackScale)},
        };
        if (const auto edts = clipChild(clip, trak, "edts")) {
            const auto elst = clipChild(clip, *edts, "elst");
            ASSERT_TRUE(elst);
            ClipFullBox edits = openFullBox(clip, *elst);
            const std::size_t w = edits.version == 1 ? 8 : 4;
            std::uint64_t shown = 0;
            const std::uint64_t count = readBigEndian(edits.in, 4);
            for (std::uint64_t i = 0; i < count && edits.in.ok(); ++i) {
                // Edit lengths are in the film's timescale too. An entry takes 12 bytes in version
                // 0 and 20 in version 1.
                shown += readBigEndian(edits.in, w);
                edits.in.skip(w + 4);  // media time, rate
            }
            ASSERT_TRUE(edits.in.ok());
            rows.push_back({"the edit list (elst)", static_cast<double>(shown) / static_cast<double>(movieScale)});
        }
        for (const Row& row : rows) EXPECT_NEAR(row.seconds, kClipSeconds, 1e-9) << row.what;
    }
    // Without this count a clip with no trak would pass, as the loop's checks would not run.
    EXPECT_EQ(tracks, 1) << "one video track, no sound";
}
