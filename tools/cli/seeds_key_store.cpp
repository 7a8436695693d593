// Writes the seed inputs of the key_store fuzz target: seeds_key_store FOLDER
#include <cstdio>
#include <string>

// Writes three registry-style text files of typed name=value lines: ordinary settings, other value
// types and malformed lines. A file that cannot be opened is skipped silently.
static void write(const std::string& path, const std::string& bytes)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_key_store FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    // %5C is an escaped backslash and %0A a line feed; 4294967295 is the largest unsigned 32-bit
    // value.
    write(folder + "/settings.reg", "REG_DWORD LastSaveSlotId=3\nREG_SZ ContextDirectory=saves%5Cslot%0A\n"
                                    "REG_DWORD MessageSpeed=4294967295\n");
    write(folder + "/types.reg", "REG_EXPAND_SZ Path=%25TEMP%25\nREG_BINARY Blob=%00%01\nREG_SZ a b=c d\n");
    // Covers a number beyond 32 bits, an escape that is not hexadecimal, a missing separator, an
    // empty name and names differing only in case.
    write(folder + "/broken.reg", "REG_DWORD x=99999999999\nREG_SZ bad=%G1\nnoseparator\n=\nREG_SZ dup=1\n"
                                  "REG_SZ DUP=2\n");
    return 0;
}
