// An album picture laid together from up to five image resources, each over
// the ones before it with the hotspots on one another. Seen once every
// resource flagged as counting has been shown.
#pragma once

#include "game/album/AlbumImage.h"

#include <vector>

namespace qor {
class XekReader;
} // namespace qor

namespace velto {

class AlbumMultipleImageXek : public album::AlbumImage {
public:
    static constexpr int MaxEntries = 5;

    struct Entry {
        int resource;
        bool countsForSeen;
    };

    // Entries past the fifth are dropped.
    AlbumMultipleImageXek(qor::XekReader* reader, const std::vector<Entry>& entries);

    // A fresh picture: the first resource's image cloned, the others drawn
    // over it (a missing one is passed over). Null without entries, or when
    // the first image is missing or of a kind that cannot be cloned.
    std::shared_ptr<zolib2::Image> getImage() override;
    bool isSeen(const qor::ResourceReadCheckList* seen) const override;

    const std::vector<Entry>& getEntries() const { return entries_; }

private:
    qor::XekReader* reader_;
    std::vector<Entry> entries_;
};

} // namespace velto
