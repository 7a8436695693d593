// One layer stacked on the chain below it, and a whole chain written as the
// list of its layers from the bottom up.
//
// A layer is a class template over the chain below it. It derives from that
// chain, declares the components it keeps as members in the order it makes
// them, and has one public step, bool initLayer(), that makes, wires and
// registers them. Steps run bottom first and the first false stops the
// chain. C++ destroys the layers top first, and each layer's members in the
// reverse of their declaration, so the teardown needs no code of its own.
#pragma once

#include "engine/script/EnvRootType.h"

#include <type_traits>

namespace qor {

template <class Below, template <class> class Layer> class EnvList : public Layer<Below> {
    // Without a step of its own a layer would run the step of the one below
    // it a second time.
    static_assert(std::is_same_v<decltype(&Layer<Below>::initLayer), bool (Layer<Below>::*)()>,
                  "every layer declares its own bool initLayer()");

public:
    bool initChain() { return Below::initChain() && Layer<Below>::initLayer(); }
};

namespace detail {

template <class Below, template <class> class... Layers> struct EnvStack {
    using type = Below;
};

template <class Below, template <class> class First, template <class> class... Rest>
struct EnvStack<Below, First, Rest...> {
    using type = typename EnvStack<EnvList<Below, First>, Rest...>::type;
};

} // namespace detail

// EnvChain<A, B, C> is EnvList<EnvList<EnvList<EnvRootType, A>, B>, C>.
template <template <class> class... Layers>
using EnvChain = typename detail::EnvStack<EnvRootType, Layers...>::type;

} // namespace qor
