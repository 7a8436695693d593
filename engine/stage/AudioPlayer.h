// What the audio manager plays through: resources of the scenario opened
// into numbered slots, then played, stopped, set or faded in volume and
// closed. Volumes here are linear, 0 (silence) to 10000 (full).
#pragma once

namespace qor {

struct ResourceRecord;

class AudioPlayer {
public:
    static constexpr int FullVolume = 10000;

    virtual ~AudioPlayer() = default;
    // Whether the resource can be read, and whether it loops forever,
    // without keeping anything open.
    virtual bool probe(const ResourceRecord* resource, bool* endless) = 0;
    // A new slot, or -1 when the resource cannot be read.
    virtual int open(const ResourceRecord* resource, bool* endless) = 0;
    virtual void close(int slot) = 0;
    // From the start; endless, when given, receives the slot's loop flag.
    virtual void play(int slot, bool* endless) = 0;
    virtual void stop(int slot) = 0;
    virtual void setVolume(int slot, int volume) = 0;
    virtual int getVolume(int slot) = 0;
    virtual bool isPlaying(int slot) = 0;
    // A linear ramp from the present volume to `volume` over ms.
    virtual void fadeVolume(int slot, int volume, int ms) = 0;
};

} // namespace qor
