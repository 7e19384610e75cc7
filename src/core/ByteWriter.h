#pragma once
// Writes packets little-endian, either into a byte string of its own that
// grows as needed, or into a caller's block of fixed size, where a write that
// does not fit fails, writes nothing and leaves the writer failed.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

class ByteWriter {
public:
    ByteWriter() = default;
    ByteWriter(void* dest, std::size_t capacity)
        : m_dest(static_cast<char*>(dest)), m_capacity(dest ? capacity : 0), m_fixed(true) {}

    // False once a write did not fit the caller's block.
    bool ok() const { return m_ok; }
    std::size_t size() const { return m_fixed ? m_pos : m_own.size(); }
    const char* data() const { return m_fixed ? m_dest : m_own.data(); }
    // The bytes written so far (own string only; empty for a caller's block).
    std::string take() { return m_fixed ? std::string() : std::move(m_own); }

    void writeU8(std::uint8_t v) { write(v); }
    void writeI8(std::int8_t v) { write(v); }
    void writeU16(std::uint16_t v) { write(v); }
    void writeI16(std::int16_t v) { write(v); }
    void writeU32(std::uint32_t v) { write(v); }
    void writeI32(std::int32_t v) { write(v); }
    void writeF32(float v) { write(std::bit_cast<std::uint32_t>(v)); }

    void writeBytes(const void* bytes, std::size_t n) {
        char* at = room(n);
        if (at && n) std::memcpy(at, bytes, n);
    }
    void writeZeros(std::size_t n) {
        char* at = room(n);
        if (at && n) std::memset(at, 0, n);
    }
    // A packed wire record, byte for byte.
    template <class Record>
    void writeRecord(const Record& record) {
        static_assert(std::is_trivially_copyable_v<Record>, "records are plain bytes");
        static_assert(std::endian::native == std::endian::little, "records are little-endian");
        writeBytes(&record, sizeof(Record));
    }

private:
    template <class T>
    void write(T value) {
        char* at = room(sizeof(T));
        if (!at) return;
        auto bits = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }

    // Where n more bytes go, or nullptr when they do not fit.
    char* room(std::size_t n) {
        if (!m_ok) return nullptr;
        if (!m_fixed) {
            m_own.resize(m_own.size() + n);
            return m_own.data() + m_own.size() - n;
        }
        if (n > m_capacity - m_pos) {
            m_ok = false;
            return nullptr;
        }
        char* at = m_dest + m_pos;
        m_pos += n;
        return at;
    }

    std::string m_own;
    char* m_dest = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_pos = 0;
    bool m_fixed = false;
    bool m_ok = true;
};
