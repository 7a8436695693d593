// Told when the script stops, so the application can close its window.
#pragma once

namespace qor {

class Decoder;

class DecoderListener {
public:
    virtual ~DecoderListener() = default;
    // normalEnd is true for the end code and the stop command, false when an
    // executor reported a failure.
    virtual void decoderStopped(Decoder* decoder, bool normalEnd) = 0;
};

} // namespace qor
