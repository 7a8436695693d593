// The listener vectors that controls and models keep: plain, non-owning,
// without duplicates, refusing null.
#pragma once

#include <algorithm>
#include <vector>

namespace zolib2 {

template <typename Listener> void addListenerOnce(std::vector<Listener*>& list, Listener* listener)
{
    if (listener && std::find(list.begin(), list.end(), listener) == list.end())
        list.push_back(listener);
}

template <typename Listener> void removeListener(std::vector<Listener*>& list, Listener* listener)
{
    auto it = std::find(list.begin(), list.end(), listener);
    if (it != list.end())
        list.erase(it);
}

} // namespace zolib2
