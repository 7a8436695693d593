// One context (the game's or the system's): its holders in registration
// order, which is the order of their records in the file, and the snapshot
// of those records that a save writes.
#pragma once

#include "baselib/stream/ByteArrayOutputStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zolib2 {
class OutputStream;
} // namespace zolib2

namespace qor {

class ContextHolder;

class ContextCollector {
public:
    ContextCollector() = default;
    virtual ~ContextCollector() = default;
    ContextCollector(const ContextCollector&) = delete;
    ContextCollector& operator=(const ContextCollector&) = delete;

    // Null is ignored; a holder added twice writes its record twice.
    void add(ContextHolder* holder);
    const std::vector<ContextHolder*>& getHolders() const { return holders_; }

    void setKey(std::uint8_t key) { key_ = key; }
    std::uint8_t getKey() const { return key_; }

    // Every holder's reset, results ignored.
    void resetHolders();
    // The snapshot is emptied and every holder writes its record into it.
    void takeSnapshot();
    const zolib2::ByteArrayOutputStream& getSnapshot() const { return snapshot_; }

    // The snapshot as stored in a file: plain with key 0, else scrambled.
    // False (nothing written) when the snapshot is empty.
    bool writeSnapshot(zolib2::OutputStream& out) const;

    // Resets every holder and loads each from the stored records (scrambled
    // with the key); then the snapshot is taken anew. A short read fails like
    // a holder's false. On failure the holders are left part loaded and the
    // snapshot is unchanged: restoreSnapshot puts them back.
    bool readRecords(const std::uint8_t* data, std::size_t size);
    // The holders back to the snapshot: reset, and loaded from it when it is
    // not empty. False when a holder refuses its own record.
    bool restoreSnapshot();

private:
    bool loadHolders(const std::uint8_t* data, std::size_t size, std::uint8_t key);

    std::vector<ContextHolder*> holders_;
    zolib2::ByteArrayOutputStream snapshot_;
    std::uint8_t key_ = 0;
};

} // namespace qor
