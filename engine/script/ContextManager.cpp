/*
 * Keeps the game and system contexts in files and reads the summaries stored with saved games. A
 * game file holds a header string, a table of summary entries and then the holders' records; a
 * system file has no table. configure sets the headers and the key, so it must run before files
 * are read or written. A game save writes the last snapshot, not the live state, so the moment of
 * takeSnapshot decides what the player gets back. A load checks header and table before it touches
 * a holder.
 */
#include "engine/script/ContextManager.h"

#include "baselib/platform/AtomicFile.h"
#include "baselib/platform/CodePage.h"
#include "baselib/platform/GameFiles.h"
#include "baselib/platform/UserConfig.h"
#include "baselib/stream/FileInputStream.h"
#include "baselib/stream/IOException.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/ContextSummarizer.h"
#include "engine/script/ContextSummary.h"
#include "engine/script/XekReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

namespace qor {
namespace {

// The whole file, or false when it cannot be opened (`exists` false) or read.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, bool* exists = nullptr)
{
    if (exists)
        *exists = false;
    try {
        zolib2::FileInputStream in(path.c_str(), true);
        if (!in.isOpen())
            return false;
        // Set once the file is open, so a file that is too large or fails while being read still
        // counts as existing. loadSystemContext relies on this to set such a file aside.
        if (exists)
            *exists = true;
        std::int64_t size = in.size();
        // Comes before the resize: a negative size would become a huge one in the cast, and the
        // limit bounds the memory taken.
        if (size < 0 || size > ContextManager::MaxFileSize)
            return false;
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), static_cast<std::uint32_t>(size));
    } catch (const zolib2::IOException&) {
        return false;
    }
    return true;
}

// The first string of the file equals `header` exactly when these bytes
// match, so nothing longer than the header is ever read for it.
bool readHeader(zolib2::InputStream& in, const std::string& header)
{
    // One byte more than the header, for its closing zero. With the header "AB" three bytes are
    // compared, so a file that starts with "ABC" does not match.
    std::vector<char> bytes(header.size() + 1);
    auto n = static_cast<std::uint32_t>(bytes.size());
    return in.read(bytes.data(), n) == n && std::memcmp(bytes.data(), header.c_str(), n) == 0;
}

bool isPlainName(const std::string& utf8)
{
    // Both separators are refused on every platform, and so are the two names that stand for
    // folders, so the name stays inside the folder it is joined to.
    return !utf8.empty() && utf8 != "." && utf8 != ".." && utf8.find_first_of("/\\") == std::string::npos;
}

bool saveFile(const std::string& path, const zolib2::ByteArrayOutputStream& bytes)
{
    std::string error;
    if (zolib2::platform::writeFileAtomically(path, bytes.data(), bytes.size(), &error))
        return true;
    std::fprintf(stderr, "velto: cannot save %s: %s\n", path.c_str(), error.c_str());
    return false;
}

} // namespace

ContextManager::ContextManager(const std::string& contextDirectory, const std::string& scenarioName)
    : contextDirectory_(contextDirectory)
{
    // The given folder is kept when it can be written. Otherwise a folder in the user's data takes
    // its place, named after the scenario if that is a plain name: "a/b" gives "scenario".
    if (zolib2::platform::isFolderWritable(contextDirectory_))
        return;
    std::string folder = isPlainName(scenarioName) ? scenarioName : std::string("scenario");
    contextDirectory_ = zolib2::platform::joinPath(zolib2::platform::userDataFolder(), folder);
    zolib2::platform::makeFolders(contextDirectory_);
    std::fprintf(stderr, "velto: %s cannot be written; saves are kept in %s\n", contextDirectory.c_str(),
                 contextDirectory_.c_str());
}

ContextManager::~ContextManager() = default;

void ContextManager::configure(const XekReader& reader)
{
    static const std::string empty;
    const std::string& title = *reader.getOptionString("TITLE", &empty);
    // The title is part of both headers, so a file saved under another title fails in readHeader.
    gameHeader_ = GameHeaderPrefix + title;
    systemHeader_ = SystemHeaderPrefix + title;
    // The cast keeps the low eight bits: an option of 258 gives key 2.
    setContextKey(static_cast<std::uint8_t>(reader.getOptionInt("CONTEXT_KEY", 0)));
}

void ContextManager::setContextKey(std::uint8_t key)
{
    game_.setKey(key);
    system_.setKey(key);
}

void ContextManager::addSummarizer(ContextSummarizer* summarizer)
{
    // A summarizer added twice is kept once, so it writes a single table entry.
    if (summarizer && std::find(summarizers_.begin(), summarizers_.end(), summarizer) == summarizers_.end())
        summarizers_.push_back(summarizer);
}

ContextSummarizer* ContextManager::findSummarizer(const std::string& name) const
{
    for (ContextSummarizer* summarizer : summarizers_)
        if (name == summarizer->name())
            return summarizer;
    return nullptr;
}

bool ContextManager::makeFullPath(std::string& out, const std::string& name) const
{
    // Emptied first, so a refused name leaves an empty path. For the system context file that
    // means no file: loading finds nothing and saving returns false.
    out.clear();
    // Cut at the first zero byte; without one, find gives npos and the whole name is taken.
    std::string plain = name.substr(0, name.find('\0'));
    // Checked after conversion: the second byte of a two-byte character may be '\'.
    if (!isPlainName(zolib2::platform::cp932ToUtf8(plain)))
        return false;
    std::optional<std::string> path = zolib2::platform::resolveGameFile(contextDirectory_, plain);
    if (!path)
        return false;
    out = *path;
    return true;
}

bool ContextManager::makeSlotPath(std::string& out, int slot) const
{
    char name[32];
    // Two digits are the least, not the most: slot 7 gives save07.sdt and slot 123 gives
    // save123.sdt. The longest int needs 20 bytes with the closing zero, so the buffer is large
    // enough.
    std::snprintf(name, sizeof name, "save%02d.sdt", slot);
    return makeFullPath(out, name);
}

bool ContextManager::setSystemContextFile(const std::string& name)
{
    return makeFullPath(systemContextFile_, name);
}

void ContextManager::resetGame()
{
    // The snapshot follows at once, so a save made before the next takeSnapshot stores the new
    // game and not the one before it.
    game_.resetHolders();
    game_.takeSnapshot();
}

void ContextManager::takeSnapshot()
{
    game_.takeSnapshot();
}

// On success the stream stands on the first byte behind the table, which is where loadGame finds
// the records. A null summary only walks over the entries without parsing them.
bool ContextManager::readSummaryTable(zolib2::InputStream& in, ContextSummary* summary) const
{
    if (!readHeader(in, gameHeader_))
        return false;
    std::uint32_t count;
    if (!zolib2::readInt32(in, &count) || count >= MaxSummaryCount)
        return false;
    std::vector<std::uint8_t> data;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        std::uint16_t version, revision;
        std::uint32_t size;
        if (!zolib2::readCString(in, name, zolib2::MaxSavedStringLength) ||
            !zolib2::readInt16(in, &version) || !zolib2::readInt16(in, &revision) ||
            !zolib2::readInt32(in, &size))
            return false;
        ContextSummarizer* summarizer = summary ? findSummarizer(name) : nullptr;
        // The version must match, while the revision may be older: a summarizer at version 2,
        // revision 3 takes 2.0 to 2.3, and steps over 2.4 or any entry of version 1. An entry that
        // is stepped over does not make the table fail.
        if (!summarizer || version != summarizer->version() || revision > summarizer->revision()) {
            if (in.skip(size) != size)
                return false;
            continue;
        }
        // Each entry is parsed from its own bytes, so a summarizer that reads
        // more or less than was stored cannot move the entries after it.
        if (size > MaxSummaryEntrySize)
            return false;
        data.resize(size);
        if (in.read(data.data(), size) != size)
            return false;
        zolib2::MemoryInputStream entry(data.data(), size);
        std::shared_ptr<ContextSummaryItem> item;
        summarizer->readItem(item, entry);
        // An item left null means the summarizer could not read its entry, and then the whole
        // table is refused.
        if (!item)
            return false;
        summary->add(name, std::move(item));
    }
    return true;
}

bool ContextManager::loadGame(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes))
        return false;
    zolib2::MemoryInputStream in(bytes.data(), bytes.size());
    // Up to here a failure leaves the running game untouched, because no holder has been reset
    // yet.
    if (!readSummaryTable(in, nullptr))
        return false;
    // The records run from the end of the table to the end of the file; no length is stored for
    // them.
    if (game_.readRecords(bytes.data() + in.position(), in.remaining()))
        return true;
    // The holders may be part loaded now, so they go back to the last snapshot, or to a new game
    // if that is empty or refused. The result is false either way, as the file asked for was not
    // loaded.
    if (game_.restoreSnapshot()) {
        std::fprintf(stderr, "velto: %s does not fit this game; the game goes on from its last page\n",
                     path.c_str());
    } else {
        game_.resetHolders();
        game_.takeSnapshot();
        std::fprintf(stderr, "velto: %s does not fit this game, nor does its last page; it starts anew\n",
                     path.c_str());
    }
    return false;
}

bool ContextManager::saveGame(const std::string& path)
{
    if (game_.getSnapshot().size() == 0)
        return false;
    zolib2::ByteArrayOutputStream file;
    try {
        zolib2::writeCString(file, gameHeader_);
        zolib2::writeInt32(file, static_cast<std::uint32_t>(summarizers_.size()));
        zolib2::ByteArrayOutputStream entry;
        for (ContextSummarizer* summarizer : summarizers_) {
            // The buffer is shared by all entries; without the reset each one would also contain
            // those before it.
            entry.reset();
            summarizer->write(entry);
            // The size stated is the size written, whatever dataSize said.
            zolib2::writeCString(file, summarizer->name());
            zolib2::writeInt16(file, summarizer->version());
            zolib2::writeInt16(file, summarizer->revision());
            zolib2::writeInt32(file, entry.size());
            file.write(entry.data(), entry.size());
        }
        // Only this part is scrambled with the key, so summaries can be read without it.
        if (!game_.writeSnapshot(file))
            return false;
    } catch (const zolib2::IOException&) {
        return false;
    }
    if (!saveFile(path, file))
        return false;
    // Told only when the file is written, so a summarizer does not count a failed save as done.
    for (ContextSummarizer* summarizer : summarizers_)
        summarizer->saveCompleted();
    return true;
}

std::shared_ptr<ContextSummary> ContextManager::readSlotSummary(int slot)
{
    std::string path;
    return makeSlotPath(path, slot) ? readFileSummary(path) : nullptr;
}

std::shared_ptr<ContextSummary> ContextManager::readFileSummary(const std::string& path)
{
    try {
        // Read straight from the file and only as far as the table ends, so listing many slots
        // does not load their records.
        zolib2::FileInputStream in(path.c_str(), true);
        if (!in.isOpen())
            return nullptr;
        auto summary = std::make_shared<ContextSummary>();
        return readSummaryTable(in, summary.get()) ? summary : nullptr;
    } catch (const zolib2::IOException&) {
        return nullptr;
    }
}

std::shared_ptr<ContextSummary> ContextManager::makeCurrentSummary()
{
    auto summary = std::make_shared<ContextSummary>();
    // A summarizer with nothing to show returns null and is left out of the summary.
    for (ContextSummarizer* summarizer : summarizers_)
        if (std::shared_ptr<ContextSummaryItem> item = summarizer->currentItem())
            summary->add(summarizer->name(), std::move(item));
    return summary;
}

bool ContextManager::loadSystemContext()
{
    std::vector<std::uint8_t> bytes;
    bool exists = false;
    bool loaded = false;
    if (!systemContextFile_.empty() && readWholeFile(systemContextFile_, bytes, &exists)) {
        zolib2::MemoryInputStream in(bytes.data(), bytes.size());
        // The && fixes the order: position() must be asked after readHeader has moved the stream
        // past the header.
        loaded = readHeader(in, systemHeader_) &&
                 system_.readRecords(bytes.data() + in.position(), in.remaining());
    }
    if (loaded)
        return true;
    // Reached without a file as well as after a failed load, which may have left holders part
    // loaded. Both cases start from reset holders and a snapshot that matches them.
    system_.resetHolders();
    system_.takeSnapshot();
    if (exists) {
        // The next save would replace it; what the player had seen may still
        // be recovered from the copy.
        std::string kept = systemContextFile_ + ".bad";
        if (std::rename(systemContextFile_.c_str(), kept.c_str()) == 0)
            std::fprintf(stderr, "velto: %s cannot be read; it is kept as %s and a new one begins\n",
                         systemContextFile_.c_str(), kept.c_str());
        else
            std::fprintf(stderr, "velto: %s cannot be read; a new one begins\n", systemContextFile_.c_str());
    }
    return false;
}

bool ContextManager::saveSystemContext()
{
    if (systemContextFile_.empty())
        return false;
    // Unlike saveGame, this takes the snapshot itself, so the file gets the state of this moment.
    system_.takeSnapshot();
    zolib2::ByteArrayOutputStream file;
    try {
        zolib2::writeCString(file, systemHeader_);
        if (!system_.writeSnapshot(file))
            return false;
    } catch (const zolib2::IOException&) {
        return false;
    }
    return saveFile(systemContextFile_, file);
}

} // namespace qor
