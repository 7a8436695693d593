// Reads arbitrary bytes as a game context file, a slot summary and a system
// context file, with the core holders registered. The first byte picks the
// game: bit 0 set, the one whose files are scrambled. A file that loads must
// save and load again to the same records.
#include "baselib/platform/MessageBox.h"
#include "tools/context/ContextFixture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using velto::tools::ContextFixture;

// Both games in one scratch folder, removed when the process ends.
struct Games {
    Games()
    {
        zolib2::platform::setMessageBoxPresenter(
            [](const std::string&, const std::string&, unsigned) { return zolib2::platform::IDOK; });
        folder = (std::filesystem::temp_directory_path() / "fuzz_context.XXXXXX").string();
        if (!::mkdtemp(folder.data()))
            std::abort();
        plain = std::make_unique<ContextFixture>(folder, 0);
        keyed = std::make_unique<ContextFixture>(folder, ContextFixture::SampleKey);
    }
    ~Games()
    {
        plain.reset();
        keyed.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string folder;
    std::unique_ptr<ContextFixture> plain, keyed;
};

void write(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

bool sameSnapshot(const qor::ContextCollector& collector, const std::vector<std::uint8_t>& bytes)
{
    const zolib2::ByteArrayOutputStream& snapshot = collector.getSnapshot();
    return snapshot.size() == bytes.size() && std::memcmp(snapshot.data(), bytes.data(), bytes.size()) == 0;
}

std::vector<std::uint8_t> copyOf(const qor::ContextCollector& collector)
{
    const zolib2::ByteArrayOutputStream& snapshot = collector.getSnapshot();
    return std::vector<std::uint8_t>(snapshot.data(), snapshot.data() + snapshot.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Games games;
    if (size == 0)
        return 0;
    ContextFixture& game = (data[0] & 1) ? *games.keyed : *games.plain;
    qor::ContextManager& manager = game.manager();
    const std::string input = games.folder + "/input.sdt";
    write(input, data + 1, size - 1);

    if (manager.loadGame(input)) {
        std::vector<std::uint8_t> loaded = copyOf(manager.getGameContext());
        const std::string again = games.folder + "/again.sdt";
        if (!manager.saveGame(again) || !manager.loadGame(again) ||
            !sameSnapshot(manager.getGameContext(), loaded))
            std::abort();
    }
    manager.readFileSummary(input);

    write(manager.getSystemContextFile(), data + 1, size - 1);
    if (manager.loadSystemContext()) {
        std::vector<std::uint8_t> loaded = copyOf(manager.getSystemContext());
        if (!manager.saveSystemContext() || !manager.loadSystemContext() ||
            !sameSnapshot(manager.getSystemContext(), loaded))
            std::abort();
    }
    return 0;
}
