/*
 * Moves the state of a context's holders between the holders, a snapshot in memory and the bytes
 * of a file. Both readRecords and restoreSnapshot go through loadHolders, the first with the
 * file's key, the second with none. Saving and loading walk the holders in the same order and the
 * records carry no marks, so a change in the order of registration makes files written before it
 * misread.
 */
#include "engine/script/ContextCollector.h"

#include "baselib/stream/EasyDecryptStream.h"
#include "baselib/stream/EasyEncryptStream.h"
#include "baselib/stream/IOException.h"
#include "baselib/stream/MemoryInputStream.h"
#include "engine/script/ContextHolder.h"

namespace qor {
namespace {

// Holders may read without checking every count, as they could from a
// strict file: here too a short read raises instead of giving zeros.
class StrictInputStream : public zolib2::InputStream {
public:
    explicit StrictInputStream(zolib2::InputStream& source) : source_(source) {}

    std::uint32_t read(void* buffer, std::uint32_t count) override
    {
        if (source_.read(buffer, count) != count)
            throw zolib2::IOException();
        return count;
    }
    int readByte() override
    {
        // A negative result is the source's sign for the end of the data.
        int b = source_.readByte();
        if (b < 0)
            throw zolib2::IOException();
        return b;
    }
    std::uint32_t skip(std::uint32_t count) override
    {
        if (source_.skip(count) != count)
            throw zolib2::IOException();
        return count;
    }
    std::size_t remaining() const override { return source_.remaining(); }

private:
    zolib2::InputStream& source_;
};

} // namespace

void ContextCollector::add(ContextHolder* holder)
{
    if (holder)
        holders_.push_back(holder);
}

void ContextCollector::resetHolders()
{
    for (ContextHolder* holder : holders_)
        holder->reset();
}

void ContextCollector::takeSnapshot()
{
    snapshot_.reset();
    try {
        for (ContextHolder* holder : holders_)
            holder->save(snapshot_);
    } catch (const zolib2::IOException&) {
        // A part snapshot would be saved as a broken file; none is safer.
        snapshot_.reset();
    }
}

bool ContextCollector::writeSnapshot(zolib2::OutputStream& out) const
{
    // Empty when no snapshot was taken, when the last one failed, or when the holders wrote
    // nothing.
    if (snapshot_.size() == 0)
        return false;
    try {
        if (key_ == 0) {
            out.write(snapshot_.data(), snapshot_.size());
        } else {
            // Only the records pass through the scrambling stream; what the caller has already
            // written to `out`, such as a header, stays plain.
            zolib2::EasyEncryptStream scrambled(&out, key_);
            scrambled.write(snapshot_.data(), snapshot_.size());
        }
    } catch (const zolib2::IOException&) {
        return false;
    }
    return true;
}

bool ContextCollector::loadHolders(const std::uint8_t* data, std::size_t size, std::uint8_t key)
{
    // All holders are reset before the first one loads, so a record that fails leaves the holders
    // behind it in their reset state and not with values of the game before.
    for (ContextHolder* holder : holders_)
        if (!holder->reset())
            return false;
    zolib2::MemoryInputStream memory(data, size);
    // Built even for key 0, but then left unread. Both streams must outlive the loop below, as
    // `in` holds only a reference.
    zolib2::EasyDecryptStream plain(&memory, key);
    zolib2::InputStream& source = key == 0 ? static_cast<zolib2::InputStream&>(memory) : plain;
    StrictInputStream in(source);
    try {
        for (ContextHolder* holder : holders_)
            if (!holder->load(in))
                return false;
    } catch (const zolib2::IOException&) {
        return false;
    }
    return true;
}

bool ContextCollector::readRecords(const std::uint8_t* data, std::size_t size)
{
    if (!loadHolders(data, size, key_))
        return false;
    takeSnapshot();
    return true;
}

bool ContextCollector::restoreSnapshot()
{
    if (snapshot_.size() == 0) {
        resetHolders();
        return true;
    }
    // Key 0 whatever key_ says: the snapshot in memory is plain, and scrambling happens only in
    // writeSnapshot.
    return loadHolders(snapshot_.data(), snapshot_.size(), 0);
}

} // namespace qor
