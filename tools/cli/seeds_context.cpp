// Writes the seed inputs of the context fuzz target: seeds_context FOLDER.
// Each seed is the game's selector byte (bit 0: scrambled) and a file.
#include "tools/context/ContextFixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using velto::tools::ContextFixture;

// Plays a short game twice, with selector 0 and 1, saving through the real manager into a scratch
// folder. Every saved file is then read back, prefixed with its selector byte and written to the
// seed folder. The scratch folder is removed at the end, and a failed seed sets the exit status
// without stopping the rest.
static std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_context FOLDER\n");
        return 2;
    }
    std::string out = argv[1];
    std::string scratch = (std::filesystem::temp_directory_path() / "seeds_context.XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on scratch holds the real folder name.
    if (!::mkdtemp(scratch.data())) {
        std::fprintf(stderr, "seeds_context: cannot make a scratch folder\n");
        return 1;
    }
    int status = 0;
    auto put = [&](const std::string& name, std::uint8_t selector, const std::string& path) {
        std::vector<std::uint8_t> bytes = fileBytes(path);
        bytes.insert(bytes.begin(), selector);
        // A file that cannot be opened reads as empty, leaving the selector alone; that counts as
        // a failure too.
        if (bytes.size() == 1 || !velto::tools::writeBytes(out + "/" + name, bytes)) {
            std::fprintf(stderr, "seeds_context: cannot write %s\n", name.c_str());
            status = 1;
        }
    };
    for (std::uint8_t selector : {0, 1}) {
        // Both passes use the same scratch file names, so put has to copy a save before the next
        // pass writes it again.
        ContextFixture game(scratch, selector ? ContextFixture::SampleKey : 0);
        std::string suffix = selector ? "_keyed.bin" : "_plain.bin";
        game.manager().resetGame();
        game.manager().saveGame(scratch + "/new.sdt");
        put("new_game" + suffix, selector, scratch + "/new.sdt");
        game.play(5);
        game.comment().setText("seed");
        game.manager().takeSnapshot();
        game.manager().saveGame(scratch + "/played.sdt");
        put("played_game" + suffix, selector, scratch + "/played.sdt");
        game.manager().saveSystemContext();
        put("system" + suffix, selector, game.manager().getSystemContextFile());
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return status;
}
