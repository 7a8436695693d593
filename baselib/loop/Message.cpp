/*
 * Hands the allocation and release of messages, derived types included, to EventMessagePool.
 */
#include "baselib/loop/Message.h"

#include "baselib/loop/EventMessagePool.h"

namespace zolib2 {

void* Message::operator new(std::size_t size)
{
    return EventMessagePool::allocate(size);
}

void Message::operator delete(void* p) noexcept
{
    EventMessagePool::deallocate(p);
}

} // namespace zolib2
