// The integer and string encodings of every saved record: little-endian
// integers, strings as a u32 length and their bytes (Shift-JIS, unconverted).
// The helpers never throw themselves; a short transfer gives false.
#pragma once

#include "baselib/stream/InputStream.h"
#include "baselib/stream/OutputStream.h"

#include <cstdint>
#include <string>

namespace zolib2 {

// The length limit every reader of saved strings passes.
constexpr std::uint32_t MaxSavedStringLength = 0x100000;

bool readInt32(InputStream& in, void* out);
bool readInt16(InputStream& in, void* out);
bool writeInt32(OutputStream& out, std::uint32_t value);
bool writeInt16(OutputStream& out, std::uint16_t value);

bool writeString(OutputStream& out, const std::string& text);
// A stored length above maxLength clears `out` and reads nothing more; a
// short read leaves `out` untouched. `out` may be null (skip the string).
bool readString(InputStream& in, std::string* out, std::uint32_t maxLength);

bool writeCString(OutputStream& out, const std::string& text);
// Reads up to and including a 0 byte; at the end of the stream `out` keeps
// what was read and the result is false. More than maxLength bytes before
// the 0 clear `out` and give false, nothing further read.
bool readCString(InputStream& in, std::string& out, std::uint32_t maxLength = UINT32_MAX);

} // namespace zolib2
