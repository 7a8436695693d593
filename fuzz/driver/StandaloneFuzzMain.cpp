// Runs a fuzz target over files and folders of inputs without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// A file that cannot be opened reads as empty and still runs, as an input of size 0. The target's
// return value is ignored.
static void runFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // libFuzzer never passes null, not even for an empty input.
    static const char none = 0;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.empty() ? &none : bytes.data()),
                           bytes.size());
}

// Folders are walked to any depth for regular files; a path that does not exist is passed over
// without a message and not counted. The result is 0 once the inputs have run, so a target reports
// failure by ending the process.
int main(int argc, char** argv)
{
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path path = argv[i];
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
                if (entry.is_regular_file()) {
                    runFile(entry.path());
                    ++count;
                }
            }
        } else if (std::filesystem::exists(path)) {
            runFile(path);
            ++count;
        }
    }
    std::printf("ran %d inputs\n", count);
    return 0;
}
