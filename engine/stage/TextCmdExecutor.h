// Commands 128 to 157: the shape of the message frame from the script: its
// place, size and frame image, pages and lines, the font with a stack of
// saved fonts, ruby, tab stops, layout values, indents and values printed
// into the text. A new page also takes the snapshot that a save writes.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"
#include "engine/script/ContextHolder.h"
#include "engine/stage/TextArea.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qor {

class ContextManager;
class TextFrame;

class TextCmdExecutor : public CodeCmdExecutorImpl<TextCmdExecutor>, public ContextHolder {
public:
    using LogFont = TextArea::LogFont;

    static const Command commandTable[];
    static constexpr std::size_t MaxFontDepth = 64;
    // Bytes of a face name the script may set.
    static constexpr std::size_t MaxFaceNameLength = 30;
    // The longest text one printed value gives.
    static constexpr std::size_t MaxPrintedLength = 1023;

    struct FontState {
        LogFont font;
        std::uint32_t faceColor = 0;
        std::uint32_t edgeColor = 0;
    };

    // Neither is owned; without a context manager no snapshot is taken.
    TextCmdExecutor(TextFrame* frame, ContextManager* contextManager);

    // Record: u8 snapshotOnPage, u32 n, n fonts of 88 bytes oldest first,
    // u32 positionMode, position, wrapOffset. The frame's own style is its
    // own record.
    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    // A font stack deeper than MaxFontDepth, or a short record, is refused
    // and changes nothing.
    bool load(zolib2::InputStream& in) override;

    // The decimal number; a positive width pads it with zeros to that many
    // places, a negative one pads it with spaces on the right. At most
    // MaxPrintedLength bytes.
    static std::string formatInteger(int value, int width);
    // The text up to its first zero, padded with spaces on the right to the
    // width's magnitude. At most MaxPrintedLength bytes.
    static std::string formatString(const std::string& text, int width);

    bool getSnapshotOnPage() const { return snapshotOnPage_; }
    const std::vector<FontState>& getFontStack() const { return fontStack_; }
    int getPositionMode() const { return positionMode_; }
    int getPosition() const { return position_; }
    int getWrapOffset() const { return wrapOffset_; }

private:
    void setGeometry();
    void newPage();
    void newLine();
    void newPageWithSnapshotFlag();
    void pushFont();
    void popFont();
    void largerFont();
    void smallerFont();
    void italicOn();
    void italicOff();
    void boldOn();
    void boldOff();
    void underlineOn();
    void underlineOff();
    void strikeOutOn();
    void strikeOutOff();
    void shadowEdge();
    void plainEdge();
    void outlineEdge();
    void printValues();
    void setTabStops();
    void clearTabStops();
    void tab();
    void setLayout();
    void alignCentre();
    void alignStart();
    void addRuby();
    void setRubyFont();
    void moveAndIndent();

    enum PositionMode : std::int32_t { RelativeToPen = 0, Absolute = 1 };

    template <typename Change> void changeFont(Change change);
    void takeSnapshot();

    TextFrame* frame_;
    ContextManager* contextManager_;
    bool snapshotOnPage_ = true;
    std::vector<FontState> fontStack_;
    std::int32_t positionMode_ = RelativeToPen;
    std::int32_t position_ = 0;
    std::int32_t wrapOffset_ = 0;
};

} // namespace qor
