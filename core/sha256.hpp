// SHA-256 (FIPS 180-4), for checking that a fetched file is the one its publisher wrote.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TSha256 {
public:
    TSha256();
    void Add(std::string_view bytes);
    // The digest of everything added; the object is then spent.
    std::array<std::uint8_t, 32> Finish();

private:
    void Block(const std::uint8_t* p);
    std::array<std::uint32_t, 8> State;
    std::array<std::uint8_t, 64> Buffer{};
    std::size_t Buffered = 0;
    std::uint64_t Length = 0; // bytes added
};

// The digest as 64 lower-case hexadecimal digits, as sha256sum prints it.
std::string Sha256Hex(std::string_view bytes);
