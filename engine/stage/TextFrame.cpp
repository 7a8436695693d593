/*
 * Extends TextArea into the message frame: it adds a clamped place and size, a background by
 * resource number, indents that last one page, character counts and a copy of the text for the
 * history. Text arrives through eat or the add methods, goes to the TextArea first, then to the
 * history if that is being recorded, and is counted. reset and load rebuild the whole style
 * through the ordinary setters, with history writes held back so that their page clearing leaves
 * no trace there. save and readRecord must agree on the field order.
 */
#include "engine/stage/TextFrame.h"

#include "baselib/stream/StreamHelpers.h"
#include "engine/script/ResourceLoader.h"
#include "engine/script/XekReader.h"
#include "engine/stage/TextHistoryBuffer.h"

#include <algorithm>
#include <cstdlib>

namespace qor {

namespace {

// Bytes up to the first zero: what the history and the counts take of a text.
std::uint32_t textLength(const std::string& text)
{
    return static_cast<std::uint32_t>(std::char_traits<char>::length(text.c_str()));
}

// A missing font is written as a default one, so the record keeps its fixed layout.
void writeFont(zolib2::OutputStream& out, const TextArea::LogFont* font)
{
    auto bytes = (font ? *font : TextArea::LogFont{}).toBytes();
    out.write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// A short read returns false and leaves the given font untouched.
bool readFont(zolib2::InputStream& in, TextArea::LogFont& font)
{
    std::uint8_t bytes[TextArea::LogFont::size];
    if (in.read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    font = TextArea::LogFont::fromBytes(bytes);
    // The face is handed on as a C string.
    font.faceName[TextArea::LogFont::faceNameSize - 1] = 0;
    return true;
}

} // namespace

// The saved fields in the order of the record. load fills one of these completely before it
// touches the frame, so a bad record changes nothing.
struct TextFrame::Record {
    std::int32_t x = 0;
    std::int32_t y = 0;
    zolib2::Rect rect;
    int background = -1;
    bool vertical = false;
    LogFont font;
    std::uint32_t faceColor = 0;
    std::uint32_t edgeColor = 0;
    LogFont rubyFont;
    std::uint32_t rubyFaceColor = 0;
    std::uint32_t rubyEdgeColor = 0;
    std::int32_t wrapAlignment = 0;
    std::int32_t minAscent = 0;
    std::int32_t minDescent = 0;
    std::int32_t lineSpacing = 0;
    std::int32_t alignment = 0;
    std::int32_t itemAlignment = 0;
    std::int32_t indent = 0;
    std::vector<std::uint16_t> tabStops;
    bool pageIndentActive = false;
    std::int32_t savedIndent = 0;
};

// Holds the frame's history writes for its lifetime.
class TextFrame::HistoryHold {
public:
    // Remembers the previous setting instead of assuming true, so holds may nest and the inner one
    // does not switch recording back on early.
    explicit HistoryHold(TextFrame& frame) : frame_(frame), was_(frame.recording_)
    {
        frame.recording_ = false;
    }
    ~HistoryHold() { frame_.recording_ = was_; }
    // A copy would restore the flag in its own destructor, possibly before the original hold has
    // ended.
    HistoryHold(const HistoryHold&) = delete;
    HistoryHold& operator=(const HistoryHold&) = delete;

private:
    TextFrame& frame_;
    bool was_;
};

// reset goes through setFrame, which uses xekReader_, so the members have to be set before the
// body runs.
TextFrame::TextFrame(const XekReader* reader, TextHistoryBuffer* history,
                     std::unique_ptr<GlyphGenerator> generator)
    : TextArea(std::move(generator)), xekReader_(reader), history_(history)
{
    setVisible(true);
    reset();
}

TextFrame::~TextFrame() = default;

// Applies just the values whose mask bits are set and compares them with the present ones, so that
// a call that changes nothing does no layout work.
void TextFrame::setFrame(int x, int y, int rectX, int rectY, int rectWidth, int rectHeight,
                         int backgroundResource, std::uint32_t mask)
{
    // The same bound that readRecord checks, so what is set here can be loaded again after a save.
    auto held = [](int v) { return std::clamp(v, -MaxCoordinate, MaxCoordinate); };
    int newX = mask & SetX ? held(x) : getX();
    int newY = mask & SetY ? held(y) : getY();
    if (newX != getX() || newY != getY())
        setLocation(newX, newY);
    zolib2::Rect rect = getLayoutRect();
    if (mask & SetRectX)
        rect.x = held(rectX);
    if (mask & SetRectY)
        rect.y = held(rectY);
    if (mask & SetRectWidth)
        rect.width = held(rectWidth);
    if (mask & SetRectHeight)
        rect.height = held(rectHeight);
    // A new rectangle and a new background share one relayout at the end; moving the frame alone
    // needs none.
    bool relayoutDue = false;
    if (rect != getLayoutRect()) {
        setLayoutRect(rect);
        relayoutDue = true;
    }
    if ((mask & SetBackground) && backgroundResource != backgroundResource_) {
        backgroundResource_ = backgroundResource;
        setBackgroundImage(getImageResource(xekReader_, backgroundResource));
        relayoutDue = true;
    }
    if (relayoutDue)
        relayout();
}

// The indent to return to is saved on the first call of a page only. With an indent of 0, calls
// with 40 and then 60 still save 0, and clearPage brings that back.
void TextFrame::setPageIndent(int indent)
{
    if (!pageIndentActive_) {
        pageIndentActive_ = true;
        savedIndent_ = getIndent();
    }
    setIndent(indent);
}

// clearPage zeroes the page's count; the other total runs on across pages.
void TextFrame::countShown(std::uint32_t count)
{
    shownCharCount_ += count;
    pageCharCount_ += count;
}

// Closes the entry in progress and puts the separator into an entry of its own, then empties the
// area. A page indent ends here, with the saved indent put back.
void TextFrame::clearPage()
{
    if (recordsHistory()) {
        history_->endEntry();
        history_->putCode(TextHistoryBuffer::Separator, true);
        history_->endEntry();
    }
    TextArea::clearPage();
    pageCharCount_ = 0;
    if (pageIndentActive_) {
        setIndent(savedIndent_);
        pageIndentActive_ = false;
    }
}

void TextFrame::newLine()
{
    // The first line of a page ends nothing: what the history holds for the
    // line to come (its voice) must stay with it.
    if (recordsHistory() && getLineCount() > 0) {
        history_->putCode(TextHistoryBuffer::LineEnd, false);
        history_->endEntry();
    }
    TextArea::newLine();
}

void TextFrame::addCharacter(std::uint16_t code)
{
    TextArea::addCharacter(code);
    if (recordsHistory())
        history_->putCode(code, true);
    countShown(1);
}

// The history and the counts take the base alone; the ruby text goes to the layout and nowhere
// else.
void TextFrame::addRubyText(const std::string& base, const std::string& ruby)
{
    TextArea::addRubyText(base, ruby);
    if (recordsHistory())
        history_->putString(base.c_str());
    countShown(textLength(base));
}

// The id comes from TextArea and is handed back unchanged; the choice's text is recorded and
// counted like other text.
int TextFrame::addChoiceText(const std::string& text)
{
    int id = TextArea::addChoiceText(text);
    if (recordsHistory())
        history_->putString(text.c_str());
    countShown(textLength(text));
    return id;
}

// A line feed starts a new line and other codes below 0x20 are dropped, so control codes from the
// feeder never become characters.
void TextFrame::eat(std::uint16_t code)
{
    if (code == 0x0A)
        newLine();
    else if (code >= 0x20)
        addCharacter(code);
}

bool TextFrame::reset()
{
    // Without the hold, the clearPage below would write a separator into the history.
    HistoryHold hold(*this);
    setFrame(0, 0, 0, 0, 512, 100, -1, SetAll);
    setVertical(false);
    LogFont font = defaultFont(16);
    setFont(font);
    setFaceColor(0xFFFFFF);
    setEdgeColor(0);
    // The ruby font is the main font at half its height, 8 for 16; the local copy is reused after
    // the main font has been set.
    font.height = 16 / 2;
    setRubyFont(font);
    setRubyFaceColor(0xFFFFFF);
    setRubyEdgeColor(0);
    setLineSpacing(0);
    setAlignment(0);
    setItemAlignment(0);
    setMinAscent(0);
    setMinDescent(0);
    setWrapAlignment(3);
    setIndent(0);
    clearTabStops();
    // Must come before clearPage, which would otherwise overwrite the indent of 0 just set with
    // the one saved for the page.
    pageIndentActive_ = false;
    savedIndent_ = 0;
    clearPage();
    return true;
}

void TextFrame::save(zolib2::OutputStream& out)
{
    using zolib2::writeInt32;
    auto write32 = [&out](std::int32_t value) { writeInt32(out, static_cast<std::uint32_t>(value)); };
    writeInt32(out, RecordTag);
    write32(getX());
    write32(getY());
    const zolib2::Rect& rect = getLayoutRect();
    write32(rect.x);
    write32(rect.y);
    write32(rect.width);
    write32(rect.height);
    writeResourceReference(out, backgroundResource_, xekReader_);
    out.writeByte(isVertical() ? 1 : 0);
    writeFont(out, getFont());
    writeInt32(out, getFaceColor());
    writeInt32(out, getEdgeColor());
    writeFont(out, getRubyFont());
    writeInt32(out, getRubyFaceColor());
    writeInt32(out, getRubyEdgeColor());
    write32(getWrapAlignment());
    write32(getMinAscent());
    write32(getMinDescent());
    write32(getLineSpacing());
    write32(getAlignment());
    write32(getItemAlignment());
    write32(getIndent());
    // The count is stored in 16 bits, so no more than 65535 stops are written, and the count and
    // the values after it stay in step.
    int stops = std::min(getTabStopCount(), 0xFFFF);
    zolib2::writeInt16(out, static_cast<std::uint16_t>(stops));
    for (int i = 0; i < stops; ++i)
        zolib2::writeInt16(out, static_cast<std::uint16_t>(getTabStop(i)));
    writeInt32(out, pageIndentActive_ ? 1 : 0);
    write32(savedIndent_);
}

// Returns false on a wrong tag, a short stream or a coordinate out of bounds. r may then be partly
// filled, so the caller has to discard it.
bool TextFrame::readRecord(zolib2::InputStream& in, const XekReader* reader, Record& r)
{
    using zolib2::readInt32;
    std::uint32_t tag = 0;
    if (!readInt32(in, &tag) || tag != RecordTag || !readInt32(in, &r.x) || !readInt32(in, &r.y) ||
        !readInt32(in, &r.rect.x) || !readInt32(in, &r.rect.y) || !readInt32(in, &r.rect.width) ||
        !readInt32(in, &r.rect.height) || !readResourceReference(in, &r.background, reader))
        return false;
    // Widened first, because the magnitude of the smallest 32-bit value does not fit in 32 bits.
    for (std::int32_t v : {r.x, r.y, r.rect.x, r.rect.y, r.rect.width, r.rect.height})
        if (std::abs(static_cast<long long>(v)) > MaxCoordinate)
            return false;
    int vertical = in.readByte();
    if (vertical < 0)
        return false;
    r.vertical = vertical != 0;
    std::uint16_t stops = 0;
    if (!readFont(in, r.font) || !readInt32(in, &r.faceColor) || !readInt32(in, &r.edgeColor) ||
        !readFont(in, r.rubyFont) || !readInt32(in, &r.rubyFaceColor) || !readInt32(in, &r.rubyEdgeColor) ||
        !readInt32(in, &r.wrapAlignment) || !readInt32(in, &r.minAscent) || !readInt32(in, &r.minDescent) ||
        !readInt32(in, &r.lineSpacing) || !readInt32(in, &r.alignment) || !readInt32(in, &r.itemAlignment) ||
        !readInt32(in, &r.indent) || !zolib2::readInt16(in, &stops))
        return false;
    r.tabStops.resize(stops);
    for (std::uint16_t& stop : r.tabStops)
        if (!zolib2::readInt16(in, &stop))
            return false;
    std::uint32_t active = 0;
    if (!readInt32(in, &active) || !readInt32(in, &r.savedIndent))
        return false;
    r.pageIndentActive = active != 0;
    return true;
}

// Once the record has been read, the order of the steps matters mainly around the indent: it is
// set with the other values, and the page indent's state follows at the very end.
bool TextFrame::load(zolib2::InputStream& in)
{
    Record r;
    if (!readRecord(in, xekReader_, r))
        return false;
    HistoryHold hold(*this);
    setFrame(r.x, r.y, r.rect.x, r.rect.y, r.rect.width, r.rect.height, r.background, SetAll);
    setVertical(r.vertical);
    setFont(r.font);
    setFaceColor(r.faceColor);
    setEdgeColor(r.edgeColor);
    setRubyFont(r.rubyFont);
    setRubyFaceColor(r.rubyFaceColor);
    setRubyEdgeColor(r.rubyEdgeColor);
    setWrapAlignment(r.wrapAlignment);
    setMinAscent(r.minAscent);
    setMinDescent(r.minDescent);
    setLineSpacing(r.lineSpacing);
    setAlignment(r.alignment);
    setItemAlignment(r.itemAlignment);
    setIndent(r.indent);
    clearTabStops();
    for (std::uint16_t stop : r.tabStops)
        addTabStop(stop);
    // The indent just loaded is the one to keep, whatever page indent was
    // active before.
    pageIndentActive_ = false;
    clearPage();
    // Set after clearPage, which would otherwise take a page indent marked active as finished,
    // replace the loaded indent with the saved one and clear the flag.
    pageIndentActive_ = r.pageIndentActive;
    savedIndent_ = r.savedIndent;
    return true;
}

} // namespace qor
