// An album picture that is one image resource of the scenario, seen once
// the engine has shown that resource.
#pragma once

#include "game/album/AlbumImage.h"

namespace qor {
class XekReader;
} // namespace qor

namespace velto {

class AlbumImageXek : public album::AlbumImage {
public:
    AlbumImageXek(qor::XekReader* reader, int resource) : reader_(reader), resource_(resource) {}

    // Through the image cache, shared with every other user of the resource.
    std::shared_ptr<zolib2::Image> getImage() override;
    bool isSeen(const qor::ResourceReadCheckList* seen) const override;

    int getResource() const { return resource_; }

private:
    qor::XekReader* reader_;
    int resource_;
};

} // namespace velto
