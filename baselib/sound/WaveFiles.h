// File access shared by the wave readers: reads and moves that answer with
// a flag instead of an exception, and the walk of a RIFF WAVE file's chunks
// to its format and its sample data.
#pragma once

#include "baselib/stream/File.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zolib2::wave {

// A "fmt " chunk is a WAVEFORMATEX at most: 18 bytes and a u16 of extra.
constexpr std::uint32_t MinFormatSize = 16;
constexpr std::uint32_t MaxFormatSize = 18 + 0xFFFF;

// Opens a file for reading; null when it cannot be opened.
std::unique_ptr<File> openForReading(const char* path);

// Exactly n bytes, else false.
bool readWhole(File& file, void* buffer, std::uint32_t n);
// Up to n bytes; false only when the system read failed.
bool readSome(File& file, void* buffer, std::uint32_t n, std::uint32_t* got);
bool seekTo(File& file, std::uint64_t offset);
// The file's size, 0 when unknown.
std::uint64_t sizeOf(File& file);

struct RiffWave {
    // The whole "fmt " chunk.
    std::vector<std::uint8_t> format;
    std::uint64_t dataOffset = 0;
    // Cut to what the file holds.
    std::uint32_t dataLength = 0;
};

// Checks "RIFF", "WAVE" and "fmt ", reads the format (MinFormatSize to
// MaxFormatSize bytes) and walks the chunks behind it to "data". Chunks
// follow each other unpadded; when that finds no "data", the walk is
// repeated with the pad byte RIFF puts after odd-sized chunks.
bool readRiffWave(File& file, RiffWave* out);
// Opens the file and reads it so; null on either failure.
std::unique_ptr<File> openRiffWave(const char* path, RiffWave* out);

} // namespace zolib2::wave
