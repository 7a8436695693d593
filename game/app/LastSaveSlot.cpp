/*
 * Moves the last used slot between one global variable and the registry. A failed read leaves the
 * variable as it was.
 */
#include "game/app/LastSaveSlot.h"

#include "baselib/app/RegistryKey.h"

#include <cstdint>

namespace velto {

int lastSaveSlotId = -1;

namespace {
constexpr const char* ValueName = "LastSaveSlotId";
} // namespace

void readLastSaveSlotId(const char* registryPath)
{
    if (!registryPath)
        return;
    zolib2::RegistryKey key;
    std::uint32_t stored = 0;
    if (!key.open(registryPath) || !key.queryDword(ValueName, &stored))
        return;
    auto slot = static_cast<std::int32_t>(stored);
    // The DWORD is unsigned: -1 is stored as 0xFFFFFFFF and the cast restores it. 80 or -3 becomes
    // -1.
    lastSaveSlotId = slot < -2 || slot > 79 ? -1 : slot;
}

void writeLastSaveSlotId(const char* registryPath)
{
    if (!registryPath)
        return;
    zolib2::RegistryKey key;
    if (key.create(registryPath))
        key.setDword(ValueName, static_cast<std::uint32_t>(lastSaveSlotId));
}

} // namespace velto
