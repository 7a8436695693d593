// Makes confirmation boxes for the engine's commands, which do not know how
// a box looks; the game supplies the one implementation.
#pragma once

#include "engine/script/MessageBoxBase.h"

#include <memory>

namespace zolib2 {
class Component;
} // namespace zolib2

namespace qor {

class MessageBoxFactory {
public:
    virtual ~MessageBoxFactory() = default;
    // A new box on parent (text in code page 932, style bits of
    // MessageBoxBase), or null when none can be made.
    virtual std::unique_ptr<MessageBoxBase> create(zolib2::Component* parent, const char* text,
                                                   int style) = 0;
    // The same on the factory's default parent.
    virtual std::unique_ptr<MessageBoxBase> create(const char* text, int style) = 0;
};

} // namespace qor
