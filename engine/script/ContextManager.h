// Keeps the game and the system context and writes and reads them as files:
// game context files (a header line, the slot summary, the game snapshot)
// for the save slots, the quick file and files the player picks, and the
// one system context file. Every save writes the last snapshot, taken when
// a text page began, so a load returns to the start of that page.
#pragma once

#include "engine/script/ContextCollector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zolib2 {
class InputStream;
} // namespace zolib2

namespace qor {

class ContextSummarizer;
class ContextSummary;
class XekReader;

class ContextManager {
public:
    static constexpr const char* GameHeaderPrefix = "QOR5 GAME CONTEXT FILE:";
    static constexpr const char* SystemHeaderPrefix = "QOR5 SYSTEM CONTEXT FILE:";
    // A file with this many summary entries or more is not a context file.
    static constexpr std::uint32_t MaxSummaryCount = 100;
    // No summary entry the system writes comes near this.
    static constexpr std::uint32_t MaxSummaryEntrySize = 64u << 20;
    static constexpr std::uint32_t MaxFileSize = 256u << 20;

    // Save names are resolved in contextDirectory. When no file can be
    // created there (a game installed read-only), they are resolved in
    // userDataFolder()/scenarioName instead, and stderr says so once.
    ContextManager(const std::string& contextDirectory, const std::string& scenarioName);
    virtual ~ContextManager();
    ContextManager(const ContextManager&) = delete;
    ContextManager& operator=(const ContextManager&) = delete;

    // Both headers from the prefixes and the option "TITLE", the key from
    // the low byte of "CONTEXT_KEY".
    void configure(const XekReader& reader);
    void setGameHeader(const std::string& header) { gameHeader_ = header; }
    void setSystemHeader(const std::string& header) { systemHeader_ = header; }
    const std::string& getGameHeader() const { return gameHeader_; }
    const std::string& getSystemHeader() const { return systemHeader_; }
    void setContextKey(std::uint8_t key);

    ContextCollector& getGameContext() { return game_; }
    ContextCollector& getSystemContext() { return system_; }

    // Appended unless already there; the file keeps their order.
    void addSummarizer(ContextSummarizer* summarizer);
    // The first with exactly this name, or null.
    ContextSummarizer* findSummarizer(const std::string& name) const;

    const std::string& getContextDirectory() const { return contextDirectory_; }
    // The file `name` (code page 932, as scripts and options give it) in the
    // context directory, with the letter case of a file already there.
    // Only a plain file name is taken: one with a separator, "." or "..",
    // or an empty one gives false and an empty `out`.
    bool makeFullPath(std::string& out, const std::string& name) const;
    // "save%02d.sdt" for the slot.
    bool makeSlotPath(std::string& out, int slot) const;
    bool setSystemContextFile(const std::string& name);
    const std::string& getSystemContextFile() const { return systemContextFile_; }

    // Every game holder back to a new game, then a new snapshot.
    virtual void resetGame();
    // At the start of every text page.
    virtual void takeSnapshot();
    // False when the file cannot be read or is not a game context file of
    // this title (nothing changes), or when a record in it does not fit:
    // the game then goes back to its last snapshot, and stderr says so.
    virtual bool loadGame(const std::string& path);
    // Writes the last snapshot with a fresh summary, replacing the file
    // atomically. False, and nothing written, before the first snapshot.
    virtual bool saveGame(const std::string& path);
    virtual std::shared_ptr<ContextSummary> readSlotSummary(int slot);
    // The summary alone, nothing loaded; null when the file cannot be read,
    // is not a game context file of this title, or an entry in use is broken.
    virtual std::shared_ptr<ContextSummary> readFileSummary(const std::string& path);
    // Each summarizer's item for the game as it is now.
    std::shared_ptr<ContextSummary> makeCurrentSummary();

    // A file that exists but cannot be read is kept beside it as ".bad"
    // and stderr says so; either way the system holders then start afresh.
    bool loadSystemContext();
    // A fresh system snapshot, written atomically.
    bool saveSystemContext();

private:
    // Header and summary table; entries are parsed into `summary` when it
    // is given, else passed over.
    bool readSummaryTable(zolib2::InputStream& in, ContextSummary* summary) const;

    std::string contextDirectory_;
    ContextCollector game_;
    std::string gameHeader_;
    ContextCollector system_;
    std::string systemHeader_;
    std::string systemContextFile_;
    std::vector<ContextSummarizer*> summarizers_;
};

} // namespace qor
