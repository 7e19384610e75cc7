#pragma once
// A cursor over received bytes. Every read is checked against the bytes that
// are there: a read past the end fails, returns zero (or an empty span), does
// not move the cursor, and leaves the reader failed, so a run of reads can be
// checked once at the end with ok(). Integers are little-endian.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void* data, std::size_t size)
        : m_data(static_cast<const unsigned char*>(data)), m_size(data ? size : 0) {}

    // False once any read, skip or seek has run past the end.
    bool ok() const { return m_ok; }
    std::size_t size() const { return m_size; }
    std::size_t offset() const { return m_pos; }
    std::size_t remaining() const { return m_size - m_pos; }
    // True when n more bytes can be read (and nothing has failed yet).
    bool has(std::size_t n) const { return m_ok && n <= remaining(); }

    bool seek(std::size_t offset) {
        if (!m_ok || offset > m_size) return fail();
        m_pos = offset;
        return true;
    }
    bool skip(std::size_t n) {
        if (!has(n)) return fail();
        m_pos += n;
        return true;
    }

    std::uint8_t readU8() { return read<std::uint8_t>(); }
    std::int8_t readI8() { return read<std::int8_t>(); }
    std::uint16_t readU16() { return read<std::uint16_t>(); }
    std::int16_t readI16() { return read<std::int16_t>(); }
    std::uint32_t readU32() { return read<std::uint32_t>(); }
    std::int32_t readI32() { return read<std::int32_t>(); }
    float readF32() { return std::bit_cast<float>(read<std::uint32_t>()); }

    // The next n bytes, in place; empty (and failed) when fewer are left.
    std::span<const char> readBytes(std::size_t n) {
        if (!has(n)) {
            fail();
            return {};
        }
        std::span<const char> bytes(reinterpret_cast<const char*>(m_data) + m_pos, n);
        m_pos += n;
        return bytes;
    }

    // A packed wire record, copied out whole; false (out untouched) when the
    // record is not all there.
    template <class Record>
    bool readRecord(Record& out) {
        static_assert(std::is_trivially_copyable_v<Record>, "records are plain bytes");
        static_assert(std::endian::native == std::endian::little, "records are little-endian");
        if (!has(sizeof(Record))) return fail();
        std::memcpy(&out, m_data + m_pos, sizeof(Record));
        m_pos += sizeof(Record);
        return true;
    }

private:
    bool fail() {
        m_ok = false;
        return false;
    }

    template <class T>
    T read() {
        if (!has(sizeof(T))) {
            fail();
            return T{};
        }
        std::make_unsigned_t<T> value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<std::make_unsigned_t<T>>(std::make_unsigned_t<T>(m_data[m_pos + i]) << (8 * i));
        m_pos += sizeof(T);
        return static_cast<T>(value);
    }

    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// One number or packed record at a fixed offset of an answer read field by
// field; zero (T{}) when it is not all there.
template <class T>
T ReadAt(std::span<const char> bytes, std::size_t offset) {
    ByteReader reader(bytes.data(), bytes.size());
    T value{};
    if (reader.seek(offset)) reader.readRecord(value);
    return value;
}
