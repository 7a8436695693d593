// The message window of the stage: a text area that records what it shows
// in the message history, counts the characters it shows (the auto-click
// delay follows them), keeps an indent for the rest of a page, places itself
// and its frame image from script values, and keeps its whole style in the
// game context as the "WXTF" record. The text feeder feeds it as a TextEater.
#pragma once

#include "engine/script/ContextHolder.h"
#include "engine/stage/TextArea.h"
#include "engine/stage/TextEater.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qor {

class TextHistoryBuffer;
class XekReader;

class TextFrame : public TextArea, public ContextHolder, public TextEater {
public:
    static constexpr std::uint32_t RecordTag = 0x46545857; // "WXTF"
    // Bits of setFrame's mask: which arguments apply.
    static constexpr std::uint32_t SetX = 0x01;
    static constexpr std::uint32_t SetY = 0x02;
    static constexpr std::uint32_t SetRectX = 0x04;
    static constexpr std::uint32_t SetRectY = 0x08;
    static constexpr std::uint32_t SetRectWidth = 0x10;
    static constexpr std::uint32_t SetRectHeight = 0x20;
    static constexpr std::uint32_t SetBackground = 0x40;
    static constexpr std::uint32_t SetAll = 0x7F;
    // Positions and extents of the frame and its text stay within this,
    // far beyond any screen, so that every sum of them fits an int; a record
    // beyond it was not written by a frame.
    static constexpr int MaxCoordinate = 1 << 20;

    // Neither is owned; the history may be null. Starts visible, reset.
    TextFrame(const XekReader* reader, TextHistoryBuffer* history,
              std::unique_ptr<GlyphGenerator> generator = nullptr);
    ~TextFrame() override;

    // Moves the frame, sets the layout rectangle and the frame image (a
    // resource index, -1 for none) as far as the mask selects them. A new
    // rectangle or image lays the frame out again, which clears the page.
    // Values beyond MaxCoordinate are held at it.
    void setFrame(int x, int y, int rectX, int rectY, int rectWidth, int rectHeight, int backgroundResource,
                  std::uint32_t mask);
    // The indent for the rest of the page; the next page clear restores the
    // indent from before the page's first call.
    virtual void setPageIndent(int indent);

    // Each also writes the history and counts what it shows.
    void clearPage() override;
    void newLine() override;
    void addCharacter(std::uint16_t code) override;
    void addRubyText(const std::string& base, const std::string& ruby) override;
    int addChoiceText(const std::string& text) override;

    // A line feed starts a new line and other control codes show nothing,
    // as in addString.
    void eat(std::uint16_t code) override;

    // The style of a new game and an empty page.
    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    // A record that is short or out of range is refused and changes nothing;
    // a loaded one restores the style and starts an empty page.
    bool load(zolib2::InputStream& in) override;

    int getBackgroundResource() const { return backgroundResource_; }
    // Since start-up (never reset), and on the page shown; rubies and
    // choices count their bytes.
    std::uint32_t getShownCharCount() const { return shownCharCount_; }
    std::uint32_t getPageCharCount() const { return pageCharCount_; }
    bool isPageIndentActive() const { return pageIndentActive_; }
    int getSavedIndent() const { return savedIndent_; }

private:
    struct Record;
    class HistoryHold;

    static bool readRecord(zolib2::InputStream& in, const XekReader* reader, Record& record);
    bool recordsHistory() const { return history_ && recording_; }
    void countShown(std::uint32_t count);

    const XekReader* xekReader_;
    TextHistoryBuffer* history_;
    int backgroundResource_ = -1;
    std::uint32_t shownCharCount_ = 0;
    std::uint32_t pageCharCount_ = 0;
    bool pageIndentActive_ = false;
    int savedIndent_ = 0;
    // Reset and load rebuild the frame after the history was restored (it is
    // registered first): their page clears must not add separators to it.
    bool recording_ = true;
};

} // namespace qor
