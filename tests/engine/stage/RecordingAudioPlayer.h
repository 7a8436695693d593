// An audio player that records what it is asked. Resources whose name
// starts with "loop" loop forever; those whose name starts with "bad" cannot
// be read.
#pragma once

#include "engine/script/XekReader.h"
#include "engine/stage/AudioPlayer.h"

#include <string>
#include <vector>

namespace velto::test {

// Requests are appended to the log as text lines, while the slots keep the state that getVolume()
// and isPlaying() answer from.
class RecordingAudioPlayer : public qor::AudioPlayer {
public:
    // Slots are not removed on close, only marked, so a slot number stays valid as an index and is
    // not given out again.
    struct Slot {
        std::string resource;
        bool open = true;
        bool playing = false;
        // -1 until setVolume() is called.
        int volume = -1;
    };

    bool probe(const qor::ResourceRecord* r, bool* endless) override
    {
        // Logged before the check, so failed probes show up too, even for a null record. open()
        // logs successes only.
        log.push_back("probe " + name(r));
        if (!readable(r))
            return false;
        *endless = loops(r);
        return true;
    }
    int open(const qor::ResourceRecord* r, bool* endless) override
    {
        // A failed open takes no slot number and leaves no log line.
        if (!readable(r))
            return -1;
        slots.push_back({r->name});
        int slot = static_cast<int>(slots.size() - 1);
        log.push_back("open " + r->name + " " + std::to_string(slot));
        if (endless)
            *endless = loops(r);
        return slot;
    }
    // The slot has to be a number that open() returned; closing also ends playback.
    void close(int slot) override
    {
        log.push_back("close " + std::to_string(slot));
        slots[slot].open = slots[slot].playing = false;
    }
    void play(int slot, bool* endless) override
    {
        log.push_back("play " + std::to_string(slot));
        slots[slot].playing = true;
        // The record is not passed here, so the name kept by open() decides.
        if (endless)
            *endless = slots[slot].resource.rfind("loop", 0) == 0;
    }
    void stop(int slot) override
    {
        log.push_back("stop " + std::to_string(slot));
        slots[slot].playing = false;
    }
    void setVolume(int slot, int volume) override
    {
        log.push_back("volume " + std::to_string(slot) + " " + std::to_string(volume));
        slots[slot].volume = volume;
    }
    int getVolume(int slot) override { return slots[slot].volume; }
    bool isPlaying(int slot) override { return slots[slot].playing; }
    void fadeVolume(int slot, int volume, int ms) override
    {
        // A fade is only logged; getVolume() keeps reporting the last value set.
        log.push_back("fade " + std::to_string(slot) + " " + std::to_string(volume) + " " +
                      std::to_string(ms));
    }

    // The log since the last call.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        // The swap hands over the lines and leaves the log empty for the next step of a test.
        out.swap(log);
        return out;
    }

    std::vector<Slot> slots;
    std::vector<std::string> log;

private:
    static std::string name(const qor::ResourceRecord* r) { return r ? r->name : "(none)"; }
    // A null record counts as unreadable, which is why loops() may use its record unchecked after
    // this test.
    static bool readable(const qor::ResourceRecord* r) { return r && r->name.rfind("bad", 0) != 0; }
    // rfind from position 0 matches only at the start: "loop1" loops, "myloop" does not.
    static bool loops(const qor::ResourceRecord* r) { return r->name.rfind("loop", 0) == 0; }
};

} // namespace velto::test
