// Remembers which resources the player has seen: one bit per resource of
// the scenario's table, set whenever the resource is looked up (shown,
// played, or referred to by a save). Kept in the system context file by
// name, from which the album knows which pictures were seen.
#pragma once

#include "engine/script/ContextHolder.h"

#include <vector>

namespace qor {

class XekReader;

class ResourceReadCheckList : public ContextHolder {
public:
    explicit ResourceReadCheckList(const XekReader& reader);

    // False out of range.
    bool isRead(int index) const;
    // Ignored out of range.
    void markRead(int index);

    // Every bit clear.
    bool reset() override;
    // The name of each seen resource in index order, then an empty name.
    void save(zolib2::OutputStream& out) override;
    // Names the scenario no longer has are passed over.
    bool load(zolib2::InputStream& in) override;

protected:
    const XekReader& reader_;
    std::vector<bool> bits_;
};

} // namespace qor
