/*
 * Keeps the script's sounds by id and decides for each whether it holds a player slot and how loud
 * it is. Sounds may belong to a class, and classes form chains of parents: one disabled class
 * silences everything below it, and volumes multiply down the chain. A sound takes its slot when
 * loaded and gives it back when destroyed, so erasing the map entry is enough to release it.
 * Fading stops are kept as deadlines on the sounds and carried out by runTimedStops, which the
 * timer scheduler brings back through run. Saving covers the sounds, not the class settings.
 */
#include "engine/stage/AudioManager.h"

#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/Clock.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/XekReader.h"
#include "engine/stage/AudioPlayer.h"

#include <algorithm>

namespace qor {
namespace {

int clampVolume(int volume)
{
    return std::clamp(volume, 0, AudioManager::FullVolume);
}

} // namespace

// One loaded sound. A slot of -1 means the player holds nothing for it, because its class is off,
// there is no player or the open failed; volume and looping are still recorded, so the sound can
// be reopened when its class comes on.
class AudioManager::Sound {
public:
    Sound(AudioManager& manager, int id, int audioClass, int resourceIndex, int volume)
        : manager(manager), id(id), audioClass(audioClass), resourceIndex(resourceIndex),
          volume(clampVolume(volume))
    {
        const ResourceRecord* resource =
            manager.reader_ ? manager.reader_->getResource(resourceIndex) : nullptr;
        AudioPlayer* player = manager.player_.get();
        // A sound in a disabled chain takes no slot, but endless is still asked for, because play
        // derives looping from it even while the class is off.
        if (isClass(audioClass) && !manager.isChainEnabled(audioClass)) {
            classEnabled = false;
            if (player)
                player->probe(resource, &endless);
        } else if (player) {
            slot = player->open(resource, &endless);
            // The volume comes from the clamped member, not from the constructor parameter of the
            // same name.
            if (slot >= 0)
                player->setVolume(slot, manager.effectiveVolume(*this));
        }
    }

    ~Sound()
    {
        if (slot >= 0 && manager.player_)
            manager.player_->close(slot);
    }

    void play(bool erase)
    {
        // Recorded without a slot too: a loop played while its class is off starts when the class
        // is switched on.
        looping = endless;
        if (slot >= 0 && manager.player_)
            manager.player_->play(slot, &looping);
        eraseWhenStopped = erase;
    }

    void stop()
    {
        if (slot >= 0 && manager.player_)
            manager.player_->stop(slot);
        // Without this, switching the class off and on would start the stopped sound again.
        looping = false;
        timedStop = false;
        deadline = 0;
    }

    void setVolume(int v, int fadeMs)
    {
        volume = clampVolume(v);
        if (slot < 0 || !manager.player_)
            return;
        if (fadeMs != 0)
            manager.player_->fadeVolume(slot, manager.effectiveVolume(*this), fadeMs);
        else
            manager.player_->setVolume(slot, manager.effectiveVolume(*this));
    }

    // Brings the slot into line with the class chain and does nothing if the state is unchanged.
    // Switching off closes the slot but keeps looping and volume; switching on reopens it,
    // restores the volume and restarts only a sound that was looping.
    void updateEnabled()
    {
        bool on = !isClass(audioClass) || manager.isChainEnabled(audioClass);
        if (on == classEnabled)
            return;
        classEnabled = on;
        AudioPlayer* player = manager.player_.get();
        if (!player)
            return;
        if (!on) {
            if (slot >= 0)
                player->close(slot);
            slot = -1;
            return;
        }
        const ResourceRecord* resource =
            manager.reader_ ? manager.reader_->getResource(resourceIndex) : nullptr;
        slot = player->open(resource, &endless);
        if (slot >= 0) {
            player->setVolume(slot, manager.effectiveVolume(*this));
            if (looping)
                player->play(slot, &looping);
        }
    }

    AudioManager& manager;
    const int id;
    const int audioClass;
    const int resourceIndex;
    int volume;
    bool endless = false;
    bool eraseWhenStopped = false;
    bool looping = false;
    bool classEnabled = true;
    int slot = -1;
    bool timedStop = false;
    std::uint32_t deadline = 0;
};

AudioManager::AudioManager(XekReader* reader) : reader_(reader) {}

AudioManager::~AudioManager()
{
    // Sounds go before the player, since their destructors close their slots through it.
    sounds_.clear();
    player_.reset();
    cancel();
}

void AudioManager::setPlayer(std::shared_ptr<AudioPlayer> player)
{
    // Sounds already loaded are not reopened here, so the player has to be in place before they
    // are loaded.
    player_ = std::move(player);
}

bool AudioManager::setClassParent(int audioClass, int parent)
{
    if (!isClass(audioClass))
        return false;
    // Walks up from the new parent and refuses if it meets the class itself. If class 2 has parent
    // 1, giving class 1 the parent 2 visits 2, then 1, and fails. A parent that is no class makes
    // this one the top of its chain.
    for (int k = parent, steps = 0; isClass(k) && steps <= ClassCount; k = classes_[k].parent, ++steps)
        if (k == audioClass)
            return false;
    classes_[audioClass].parent = parent;
    return true;
}

void AudioManager::setClassEnabled(int audioClass, bool enabled)
{
    if (!isClass(audioClass))
        return;
    // Stored before the loop, because updateEnabled reads it through the chain. The loop visits
    // sounds of other classes too, as they may descend from this one.
    classes_[audioClass].enabled = enabled;
    for (auto it = sounds_.begin(); it != sounds_.end();) {
        Sound& s = *it->second;
        s.updateEnabled();
        // A one-shot sound of a class switched off is not kept to come back.
        if (!s.classEnabled && s.eraseWhenStopped && !s.looping)
            it = sounds_.erase(it);
        else
            ++it;
    }
}

bool AudioManager::isClassEnabled(int audioClass) const
{
    return !isClass(audioClass) || classes_[audioClass].enabled;
}

void AudioManager::setClassVolume(int audioClass, int volume)
{
    if (!isClass(audioClass))
        return;
    classes_[audioClass].volume = clampVolume(volume);
    if (!player_)
        return;
    // Goes over sounds of other classes too, since this class may be their ancestor. Those without
    // a slot get the new volume when they are opened.
    for (auto& [id, sound] : sounds_)
        if (sound->slot >= 0)
            player_->setVolume(sound->slot, effectiveVolume(*sound));
}

int AudioManager::getClassVolume(int audioClass) const
{
    return isClass(audioClass) ? classes_[audioClass].volume : FullVolume;
}

bool AudioManager::isChainEnabled(int audioClass) const
{
    // Parents never form a cycle (setClassParent), so the walk ends; the
    // step count only bounds it.
    for (int k = audioClass, steps = 0; isClass(k) && steps < ClassCount; k = classes_[k].parent, ++steps)
        if (!classes_[k].enabled)
            return false;
    return true;
}

int AudioManager::chainVolume(int audioClass) const
{
    // classVolume(K) = classVolume(parent) x K.volume / 10000, from the top.
    int chain[ClassCount];
    int n = 0;
    for (int k = audioClass; isClass(k) && n < ClassCount; k = classes_[k].parent)
        chain[n++] = k;
    int volume = FullVolume;
    // Each division rounds down, so the order from the top matters. Classes at 5000 under 5000
    // give 2500. Without a class the chain is empty and the result is FullVolume.
    for (int i = n - 1; i >= 0; --i)
        volume = i == n - 1 ? classes_[chain[i]].volume : volume * classes_[chain[i]].volume / FullVolume;
    return volume;
}

int AudioManager::effectiveVolume(const Sound& sound) const
{
    if (!isClass(sound.audioClass))
        return sound.volume;
    // A chain at 2500 and a sound at 8000 give 2000.
    return chainVolume(sound.audioClass) * sound.volume / FullVolume;
}

int AudioManager::getEffectiveVolume(int id) const
{
    auto it = sounds_.find(id);
    return it == sounds_.end() ? 0 : effectiveVolume(*it->second);
}

void AudioManager::load(int id, int audioClass, int resourceIndex, int volume)
{
    // Erasing first closes the old slot before the new sound opens one; assigning over the old
    // entry would hold both for a moment.
    sounds_.erase(id);
    sounds_[id] = std::make_unique<Sound>(*this, id, audioClass, resourceIndex, volume);
}

void AudioManager::play(int id, bool eraseWhenStopped)
{
    if (auto it = sounds_.find(id); it != sounds_.end())
        it->second->play(eraseWhenStopped);
}

void AudioManager::setVolume(int id, int volume, int fadeMs)
{
    if (auto it = sounds_.find(id); it != sounds_.end())
        it->second->setVolume(volume, fadeMs);
}

bool AudioManager::isPlaying(int id) const
{
    auto it = sounds_.find(id);
    if (it == sounds_.end() || it->second->slot < 0 || !player_)
        return false;
    return player_->isPlaying(it->second->slot);
}

void AudioManager::erase(int id)
{
    sounds_.erase(id);
}

void AudioManager::stopWithFade(int id, int fadeMs)
{
    auto it = sounds_.find(id);
    if (it == sounds_.end())
        return;
    Sound& s = *it->second;
    // With no fade the sound stops now and is erased here if it was played that way; a positive
    // fade leaves both to runTimedStops.
    if (fadeMs == 0) {
        s.stop();
        if (s.eraseWhenStopped)
            sounds_.erase(it);
        return;
    }
    s.setVolume(0, fadeMs);
    if (fadeMs < 0) {
        s.stop();
    } else {
        s.timedStop = true;
        s.deadline = zolib2::platform::currentTimeMillis() + static_cast<std::uint32_t>(fadeMs);
        // Cleared at the start of the fade, so that a save or a class switch during it does not
        // bring the loop back.
        s.looping = false;
    }
    runTimedStops();
}

void AudioManager::run(std::uint32_t)
{
    runTimedStops();
}

// Stops the sounds whose deadline has passed and schedules one run for the nearest deadline left.
// With 300 and 120 ms to go, wait becomes 120; that later run stops the second sound and schedules
// again for the first.
void AudioManager::runTimedStops()
{
    std::uint32_t now = zolib2::platform::currentTimeMillis();
    std::int32_t wait = 0;
    for (auto it = sounds_.begin(); it != sounds_.end();) {
        // Taken beforehand, because erasing the sound invalidates its iterator.
        auto next = std::next(it);
        Sound& s = *it->second;
        if (s.timedStop) {
            // Signed, so that a deadline beyond the wrap of the millisecond clock still counts as
            // ahead.
            auto remaining = static_cast<std::int32_t>(s.deadline - now);
            if (remaining < 1) {
                s.stop();
                if (s.eraseWhenStopped)
                    sounds_.erase(it);
            } else if (wait < 1 || remaining < wait) {
                wait = remaining;
            }
        }
        it = next;
    }
    if (wait >= 1)
        zolib2::TimerTaskScheduler::getInstance().scheduleOnce(this, static_cast<std::uint32_t>(wait) +
                                                                         TimedStopMargin);
}

bool AudioManager::reset()
{
    // Class parents, switches and volumes stay as they are.
    sounds_.clear();
    return true;
}

// Writes a count, then for each sound its id, class, resource reference, two flag bytes and
// volume. The stream load reads the same order, so the two must change together. The volume is the
// sound's own, before class scaling.
void AudioManager::save(zolib2::OutputStream& out)
{
    zolib2::writeInt32(out, static_cast<std::uint32_t>(sounds_.size()));
    for (const auto& [id, s] : sounds_) {
        zolib2::writeInt32(out, static_cast<std::uint32_t>(id));
        zolib2::writeInt32(out, static_cast<std::uint32_t>(s->audioClass));
        writeResourceReference(out, s->resourceIndex, reader_);
        std::uint8_t flags[2] = {std::uint8_t(s->eraseWhenStopped), std::uint8_t(s->looping)};
        out.write(flags, 2);
        zolib2::writeInt32(out, static_cast<std::uint32_t>(s->volume));
    }
}

bool AudioManager::load(zolib2::InputStream& in)
{
    std::int32_t count = 0;
    if (!zolib2::readInt32(in, &count))
        return false;
    // Sounds already held are not cleared first: a record replaces the one with its id and others
    // remain. If a later record fails, those loaded before it stay.
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0, audioClass = 0, volume = 0;
        int index = -1;
        std::uint8_t flags[2];
        // A record cut short fails the load rather than inventing sounds.
        if (!zolib2::readInt32(in, &id) || !zolib2::readInt32(in, &audioClass) ||
            !readResourceReference(in, &index, reader_) || in.read(flags, 2) != 2 ||
            !zolib2::readInt32(in, &volume))
            return false;
        bool eraseWhenStopped = flags[0] != 0;
        bool looping = flags[1] != 0;
        // A resource the scenario no longer has, and a one-shot sound, are
        // not brought back.
        if (index < 0 || (eraseWhenStopped && !looping))
            continue;
        // Goes through the ordinary load, so the present class settings decide whether a slot is
        // opened and how loud it is.
        load(id, audioClass, index, volume);
        // Sounds that were not looping come back loaded but silent.
        if (looping)
            play(id, eraseWhenStopped);
    }
    return true;
}

} // namespace qor
