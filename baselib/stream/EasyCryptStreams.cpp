/*
 * Scrambles bytes on their way to a target stream and unscrambles them when read back. Both sides
 * advance a one-byte state once per byte, before using it, so they stay in step however the calls
 * are divided.
 */
#include "baselib/stream/EasyDecryptStream.h"
#include "baselib/stream/EasyEncryptStream.h"

#include <algorithm>

namespace zolib2 {

bool EasyEncryptStream::writeByte(std::uint8_t b)
{
    state_ = easycrypt::step(state_);
    return target_->writeByte(easycrypt::scramble(b, state_));
}

// The target's counts are not checked: a failing file raises instead.
std::uint32_t EasyEncryptStream::write(const void* bytes, std::uint32_t count)
{
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    std::uint32_t held = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        state_ = easycrypt::step(state_);
        // Works in its own buffer, since the caller's bytes are const.
        buffer_[held++] = easycrypt::scramble(in[i], state_);
        if (held == sizeof buffer_) {
            target_->write(buffer_, held);
            held = 0;
        }
    }
    if (held)
        target_->write(buffer_, held);
    return count;
}

int EasyDecryptStream::readByte()
{
    int b = source_->readByte();
    // The end of the source must not advance the state, as no byte was consumed.
    if (b < 0)
        return b;
    state_ = easycrypt::step(state_);
    return easycrypt::unscramble(static_cast<std::uint8_t>(b), state_);
}

std::uint32_t EasyDecryptStream::read(void* buffer, std::uint32_t count)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint32_t total = 0;
    std::uint32_t remaining = count;
    while (remaining > 0) {
        std::uint32_t chunk = std::min<std::uint32_t>(remaining, sizeof buffer_);
        std::uint32_t got = source_->read(buffer_, chunk);
        for (std::uint32_t i = 0; i < got; ++i) {
            state_ = easycrypt::step(state_);
            out[total + i] = easycrypt::unscramble(buffer_[i], state_);
        }
        total += got;
        // Stops after the last chunk or when the source runs short. A count of 2500 takes reads of
        // 1024, 1024 and 452; a count of 2048 ends through got == remaining.
        if (got < sizeof buffer_ || got == remaining)
            break;
        remaining -= got;
    }
    return total;
}

} // namespace zolib2
