#pragma once
// The Blowfish block cipher (64-bit blocks, 16 rounds, keys of 1 to 56
// bytes) over buffers in ECB mode. Each 8-byte block is read as two 32-bit
// halves in little-endian order (left = bytes 0-3) and written back the
// same way: the stored portfolio data was made so, unlike the big-endian
// words of the published test vectors.
#include <cstdint>

class CBlowfish {
public:
    // Loads the initial tables (BlowfishInit); no key yet.
    CBlowfish();
    ~CBlowfish();

    void BlowfishInit();
    // The key schedule over the tables now loaded. A key of no bytes
    // leaves the tables as they are.
    void InitializeBlowfish(const std::uint8_t* key, std::uint16_t keybytes);
    // Initial tables again, then the key schedule.
    void CBlowfishInit(const std::uint8_t* key, std::uint16_t keybytes);

    // In place, block by block. 0 (buffer untouched) when the length is not
    // a multiple of 8; 1 otherwise, also for a length of 0.
    int Encrypt(std::uint8_t* data, std::uint32_t dataLen);
    int Decrypt(std::uint8_t* data, std::uint32_t dataLen);

    void Blowfish_encipher(std::uint32_t* xl, std::uint32_t* xr) const;
    void Blowfish_decipher(std::uint32_t* xl, std::uint32_t* xr) const;
    void BlowfishDealloc() {}

    std::uint32_t bf_P[18];
    std::uint32_t bf_S[4][256];

private:
    std::uint32_t F(std::uint32_t x) const;
};
