// The events the widgets send, built and posted in one call.
#pragma once

#include "baselib/loop/ActionEventMessage.h"
#include "baselib/loop/ChangeEventMessage.h"

namespace zolib2 {

inline void postAction(const std::vector<ActionListener*>& listeners, void* source, std::int32_t command)
{
    ActionEvent event;
    event.source = source;
    event.command = command;
    postActionEvent(listeners, event);
}

inline void postChange(const std::vector<ChangeListener*>& listeners, void* source, std::int32_t what,
                       std::int32_t value)
{
    ChangeEvent event;
    event.source = source;
    event.what = what;
    event.value = value;
    postChangeEvent(listeners, event);
}

} // namespace zolib2
