// Remembers which resources the player has seen: one bit per resource of
// the scenario's table, set whenever the resource is looked up.
#pragma once

#include <vector>

namespace qor {

class XekReader;

class ResourceReadCheckList {
public:
    explicit ResourceReadCheckList(const XekReader& reader);
    virtual ~ResourceReadCheckList() = default;

    bool isRead(int index) const;
    void markRead(int index);

protected:
    const XekReader& reader_;
    std::vector<bool> bits_;
};

} // namespace qor
