/*
 * Appends fields to one growing byte vector; the appending calls return the builder, so a chain of
 * them lays out the bytes in the order written. Integers are split by shifts, so the output does
 * not depend on the host's byte order, and floats are first copied into an integer of their width
 * to reach their bits. Nothing is padded or aligned between fields.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace yf::test {

// Builds byte fixtures field by field, in little- or big-endian order.
class ByteBuilder {
public:
    ByteBuilder& U8(uint8_t v) {
        m_bytes.push_back(v);
        return *this;
    }
    ByteBuilder& I32(int32_t v) { return LE(static_cast<uint32_t>(v), 4); }
    ByteBuilder& U16BE(uint16_t v) { return BE(v, 2); }
    ByteBuilder& U32BE(uint32_t v) { return BE(v, 4); }
    ByteBuilder& F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return LE(bits, 4);
    }
    ByteBuilder& F32BE(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return BE(bits, 4);
    }
    ByteBuilder& F64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        // LE takes only 32 bits, so the eight bytes are written here, lowest first.
        for (int i = 0; i < 8; ++i)
            m_bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        return *this;
    }
    // A length-prefixed string as the plain streams write it.
    ByteBuilder& Str(const std::string& s) {
        // The prefix counts bytes and no terminator follows: "ab" becomes 02 00 00 00 61 62.
        I32(static_cast<int32_t>(s.size()));
        return Raw(s);
    }
    ByteBuilder& Raw(const std::string& s) {
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        return *this;
    }
    ByteBuilder& Raw(const std::vector<uint8_t>& b) {
        m_bytes.insert(m_bytes.end(), b.begin(), b.end());
        return *this;
    }
    ByteBuilder& Fill(uint8_t v, size_t n) {
        m_bytes.insert(m_bytes.end(), n, v);
        return *this;
    }

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    ByteBuilder& LE(uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    ByteBuilder& BE(uint32_t v, int n) {
        // Highest byte first: U16BE(0x1234) shifts by 8, then by 0, and appends 12 34.
        for (int i = n - 1; i >= 0; --i)
            m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    std::vector<uint8_t> m_bytes;
};

} // namespace yf::test
