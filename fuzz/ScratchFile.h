// For readers that open files by name: each fuzz input is written to one
// scratch file per process and target, removed when the process ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace velto::fuzz {

class ScratchFile {
public:
    explicit ScratchFile(const char* target)
        : path_("/tmp/" + std::string(target) + "." + std::to_string(::getpid()))
    {
    }
    ~ScratchFile() { std::remove(path_.c_str()); }

    // Replaces the file's contents; returns its path.
    const std::string& write(const std::uint8_t* data, std::size_t size) const
    {
        if (FILE* f = std::fopen(path_.c_str(), "wb")) {
            std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
        return path_;
    }

private:
    std::string path_;
};

} // namespace velto::fuzz
