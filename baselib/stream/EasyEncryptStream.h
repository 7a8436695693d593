// Scrambling filters for save data written with the scenario's one-byte
// key. Writer and reader step the same per-byte state, so any split of the
// calls gives back the bytes written.
#pragma once

#include "baselib/stream/OutputStream.h"

namespace zolib2 {

namespace easycrypt {

// The state advances before each byte (a full-period 8-bit LCG), and the
// byte is mixed with it by an xor and a rotation by the state's low bits.
constexpr std::uint8_t step(std::uint8_t state)
{
    return std::uint8_t(state * 5 + 0x3B);
}

constexpr std::uint8_t scramble(std::uint8_t b, std::uint8_t state)
{
    std::uint8_t x = b ^ state;
    unsigned r = state & 7;
    return std::uint8_t((x << r) | (x >> ((8 - r) & 7)));
}

constexpr std::uint8_t unscramble(std::uint8_t b, std::uint8_t state)
{
    unsigned r = state & 7;
    std::uint8_t x = std::uint8_t((b >> r) | (b << ((8 - r) & 7)));
    return x ^ state;
}

} // namespace easycrypt

class EasyEncryptStream : public OutputStream {
public:
    EasyEncryptStream(OutputStream* target, std::uint8_t key) : target_(target), state_(key) {}

    std::uint32_t write(const void* bytes, std::uint32_t count) override;
    bool writeByte(std::uint8_t b) override;
    void flush() override { target_->flush(); }
    void close() override {}

private:
    OutputStream* target_;
    std::uint8_t state_;
    std::uint8_t buffer_[1024];
};

} // namespace zolib2
