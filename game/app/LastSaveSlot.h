// The save slot the player used last, so that the save and load screens
// open on its page; kept in the registry between runs.
#pragma once

namespace velto {

// The slot of the last successful slot save or load; -1 for none. Values
// from -2 to 79 are kept, as the screens use them.
extern int lastSaveSlotId;

// From the DWORD "LastSaveSlotId" under the key at `registryPath` (current
// user). Nothing happens without a path, key or value; a value outside -2
// to 79 becomes -1.
void readLastSaveSlotId(const char* registryPath);
// Creates the key when needed; nothing without a path.
void writeLastSaveSlotId(const char* registryPath);

} // namespace velto
