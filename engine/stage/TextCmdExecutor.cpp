/*
 * Runs the script commands that shape the message text by turning their parameters into calls on
 * the TextFrame. commandTable maps a command code to a method, which reads any parameters from
 * reader_ up to the end mark, changes the frame and ends with finishCommand(true). Font commands
 * copy the frame's current font, edit the copy and hand it back, while pushFont and popFont keep
 * whole font states on a bounded stack. That stack, the snapshot flag and the last move and indent
 * values outlive a command, so reset, save and load cover them.
 */
#include "engine/stage/TextCmdExecutor.h"

#include "baselib/stream/StreamHelpers.h"
#include "engine/script/CommandParameters.h"
#include "engine/script/ContextManager.h"
#include "engine/stage/TextFrame.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace qor {

namespace {

// Values for LogFont::edgeMode. setRubyFont accepts a script's value by the range PlainEdge to
// OutlineEdge, so these must stay consecutive, with those two as the ends.
constexpr std::int32_t PlainEdge = 0;
constexpr std::int32_t ShadowEdge = 1;
constexpr std::int32_t OutlineEdge = 2;
// Counted in steps of 64 scale units: largerFont stops at 16 * 64 = 1024, while a level given to
// pushFont may go past that.
constexpr int MaxScaleStep = 16;

// The face field takes at most MaxFaceNameLength bytes of a script's name.
void setFace(TextArea::LogFont& font, const std::string& name)
{
    // Going through c_str() ends the name at its first zero byte; substr takes a shorter name
    // whole, so no length check is needed.
    font.setFace(std::string_view(name.c_str()).substr(0, TextCmdExecutor::MaxFaceNameLength));
}

// Script order start, centre, end, justified as the frame's codes
// start 0, end 1, centre 2, justified 3.
constexpr int frameAlignment[] = {0, 2, 1, 3};

// The text padded to the width's magnitude, with spaces on the right, or
// with zeros on the left after the sign, then cut at the limit as a
// formatted print cuts it. The padding never goes further than the cut.
std::string pad(std::string text, long long width, bool zeros)
{
    const std::size_t limit = TextCmdExecutor::MaxPrintedLength;
    // The text's own size is added to the limit so that zeros can push the digits wholly past the
    // cut, as a full-width print would. For "-5" at width 5000, wanted is 1023 + 2 = 1025, and the
    // cut leaves the sign and 1022 zeros. llabs on the widened value also copes with the smallest
    // int.
    std::size_t wanted = static_cast<std::size_t>(
        std::min<long long>(std::llabs(width), static_cast<long long>(limit + text.size())));
    // A text already as long as the width is left alone. Zeros go in after a minus sign: "-5" at
    // width 4 has a fill of 2 and becomes "-005".
    if (text.size() < wanted) {
        std::size_t fill = wanted - text.size();
        if (!zeros)
            text.append(fill, ' ');
        else
            text.insert(text.empty() || text[0] != '-' ? 0 : 1, fill, '0');
    }
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

} // namespace

// The flag is false exactly for the methods that read parameters through reader_, so a method that
// starts or stops reading them needs its row changed too. Codes 145 and 147 share plainEdge, since
// leaving the shadow and leaving the outline both end in the plain edge. The row with a null
// method closes the table and must stay last.
const TextCmdExecutor::Command TextCmdExecutor::commandTable[] = {
    {128, false, &TextCmdExecutor::setGeometry},
    {129, true, &TextCmdExecutor::newPage},
    {130, true, &TextCmdExecutor::newLine},
    {131, false, &TextCmdExecutor::newPageWithSnapshotFlag},
    {132, false, &TextCmdExecutor::pushFont},
    {133, true, &TextCmdExecutor::popFont},
    {134, true, &TextCmdExecutor::largerFont},
    {135, true, &TextCmdExecutor::smallerFont},
    {136, true, &TextCmdExecutor::italicOn},
    {137, true, &TextCmdExecutor::italicOff},
    {138, true, &TextCmdExecutor::boldOn},
    {139, true, &TextCmdExecutor::boldOff},
    {140, true, &TextCmdExecutor::underlineOn},
    {141, true, &TextCmdExecutor::underlineOff},
    {142, true, &TextCmdExecutor::strikeOutOn},
    {143, true, &TextCmdExecutor::strikeOutOff},
    {144, true, &TextCmdExecutor::shadowEdge},
    {145, true, &TextCmdExecutor::plainEdge},
    {146, true, &TextCmdExecutor::outlineEdge},
    {147, true, &TextCmdExecutor::plainEdge},
    {148, false, &TextCmdExecutor::printValues},
    {149, false, &TextCmdExecutor::setTabStops},
    {150, true, &TextCmdExecutor::clearTabStops},
    {151, true, &TextCmdExecutor::tab},
    {152, false, &TextCmdExecutor::setLayout},
    {153, true, &TextCmdExecutor::alignCentre},
    {154, true, &TextCmdExecutor::alignStart},
    {155, false, &TextCmdExecutor::addRuby},
    {156, false, &TextCmdExecutor::setRubyFont},
    {157, false, &TextCmdExecutor::moveAndIndent},
    {0, false, nullptr},
};

// The frame is used without a null check by the commands, so it must exist and outlive this
// object. The field initialisers give the same state as reset, so a new executor needs no reset
// first.
TextCmdExecutor::TextCmdExecutor(TextFrame* frame, ContextManager* contextManager)
    : frame_(frame), contextManager_(contextManager)
{
}

void TextCmdExecutor::takeSnapshot()
{
    if (contextManager_)
        contextManager_->takeSnapshot();
}

// Edits a copy, because the frame gives its font out for reading and takes a change through
// setFont. It also finishes the command, so a method built on it must not call finishCommand
// again.
template <typename Change> void TextCmdExecutor::changeFont(Change change)
{
    LogFont font = *frame_->getFont();
    change(font);
    frame_->setFont(font);
    finishCommand(true);
}

// Collects the parameters first and applies them in one setFrame call; the mask tells the frame
// which values were given, and the others stay as they are.
void TextCmdExecutor::setGeometry()
{
    int frameX = 0, frameY = 0, textX = 0, textY = 0, width = 0, height = 0, image = -1;
    bool vertical = false, verticalGiven = false;
    std::uint32_t mask = 0;
    for (int id = reader_->readParamId(); id != CodeReader::EndOfParams; id = reader_->readParamId()) {
        switch (id) {
        // Codes 0 and 1 move the frame and also put the text back to offset 0 on that axis, while
        // 6 to 9 set one value each. Order therefore matters: 0 with 100 and then 8 with 20 gives
        // frame x 100 and text x 20, but the reverse order leaves text x at 0.
        case 0:
            frameX = reader_->readInt();
            textX = 0;
            mask |= TextFrame::SetX | TextFrame::SetRectX;
            break;
        case 1:
            frameY = reader_->readInt();
            textY = 0;
            mask |= TextFrame::SetY | TextFrame::SetRectY;
            break;
        case 2:
            width = reader_->readInt();
            mask |= TextFrame::SetRectWidth;
            break;
        case 3:
            height = reader_->readInt();
            mask |= TextFrame::SetRectHeight;
            break;
        case 4:
            image = reader_->readInt();
            mask |= TextFrame::SetBackground;
            break;
        case 5:
            vertical = reader_->readBool();
            verticalGiven = true;
            break;
        case 6:
            frameX = reader_->readInt();
            mask |= TextFrame::SetX;
            break;
        case 7:
            frameY = reader_->readInt();
            mask |= TextFrame::SetY;
            break;
        case 8:
            textX = reader_->readInt();
            mask |= TextFrame::SetRectX;
            break;
        case 9:
            textY = reader_->readInt();
            mask |= TextFrame::SetRectY;
            break;
        default:
            reader_->skipParamValue();
            break;
        }
    }
    if (mask != 0)
        frame_->setFrame(frameX, frameY, textX, textY, width, height, image, mask);
    if (verticalGiven)
        frame_->setVertical(vertical);
    // The page is cleared even when no parameter was given; unlike newPage, this takes no
    // snapshot.
    frame_->clearPage();
    finishCommand(true);
}

// Clearing comes before the snapshot, so the snapshot sees the empty page with any page indent
// already undone. snapshotOnPage_ is not consulted here.
void TextCmdExecutor::newPage()
{
    frame_->clearPage();
    takeSnapshot();
    finishCommand(true);
}

void TextCmdExecutor::newLine()
{
    frame_->newLine();
    finishCommand(true);
}

// Sets whether this command takes a snapshot from now on, then starts a page.
void TextCmdExecutor::newPageWithSnapshotFlag()
{
    // The old flag counts as well as the new one: going from true to false still takes a snapshot
    // on this page, and the next page started with false takes none.
    bool before = snapshotOnPage_;
    CommandParameters().boolean(0, &snapshotOnPage_).read(*reader_);
    frame_->clearPage();
    if (before || snapshotOnPage_)
        takeSnapshot();
    finishCommand(true);
}

// Saves the frame's font and both colours, then applies what the command gives over them. A push
// without parameters just saves the state for a later popFont.
void TextCmdExecutor::pushFont()
{
    FontState current{*frame_->getFont(), frame_->getFaceColor(), frame_->getEdgeColor()};
    // At 64 entries the oldest is dropped, so a push still goes through and the stack never
    // outgrows what load accepts. The outermost pops then find nothing to restore.
    if (fontStack_.size() >= MaxFontDepth)
        fontStack_.erase(fontStack_.begin());
    fontStack_.push_back(current);

    std::string face;
    int level = 0, width = 0, height = 0, faceColor = 0, edgeColor = 0;
    bool faceGiven = false, levelGiven = false, widthGiven = false, heightGiven = false;
    bool faceColorGiven = false, edgeColorGiven = false;
    CommandParameters()
        .string(0, &face, &faceGiven)
        .integer(1, &level, &levelGiven)
        .integer(2, &width, &widthGiven)
        .integer(3, &height, &heightGiven)
        .integer(4, &faceColor, &faceColorGiven)
        .integer(5, &edgeColor, &edgeColorGiven)
        .read(*reader_);
    LogFont font = current.font;
    if (faceGiven)
        setFace(font, face);
    // Level 0 gives a scale of 64 and level 1 gives 128. The product is made in long long and
    // clamped, since a script's level may be any int.
    if (levelGiven)
        font.scale = static_cast<std::int32_t>(
            std::clamp<long long>((static_cast<long long>(level) + 1) * 64, INT32_MIN, INT32_MAX));
    if (widthGiven)
        font.width = width;
    if (heightGiven)
        font.height = height;
    // A push that gives colours alone leaves the frame's font untouched.
    if (faceGiven || levelGiven || widthGiven || heightGiven)
        frame_->setFont(font);
    if (faceColorGiven)
        frame_->setFaceColor(static_cast<std::uint32_t>(faceColor));
    if (edgeColorGiven)
        frame_->setEdgeColor(static_cast<std::uint32_t>(edgeColor));
    finishCommand(true);
}

// Puts back the newest saved font and colours; with an empty stack the frame keeps its look and
// the command still finishes.
void TextCmdExecutor::popFont()
{
    if (!fontStack_.empty()) {
        // A reference into the stack, so the entry may be removed only after its last use.
        const FontState& newest = fontStack_.back();
        frame_->setFont(newest.font);
        frame_->setFaceColor(newest.faceColor);
        frame_->setEdgeColor(newest.edgeColor);
        fontStack_.pop_back();
    }
    finishCommand(true);
}

// Moves to the next multiple of 64: the division drops any remainder, so 64 becomes 128 and 100
// also becomes 128. From step 16 upwards the font stays as it is.
void TextCmdExecutor::largerFont()
{
    LogFont font = *frame_->getFont();
    int step = font.scale / 64;
    if (step < MaxScaleStep) {
        font.scale = (step + 1) * 64;
        frame_->setFont(font);
    }
    finishCommand(true);
}

// The counterpart of largerFont, which never goes below 64: 150 counts as step 2 and becomes 64,
// while anything under 128 is left unchanged.
void TextCmdExecutor::smallerFont()
{
    LogFont font = *frame_->getFont();
    int step = font.scale / 64;
    if (step >= 2) {
        font.scale = (step - 1) * 64;
        frame_->setFont(font);
    }
    finishCommand(true);
}

void TextCmdExecutor::italicOn()
{
    changeFont([](LogFont& f) { f.italic = 1; });
}

void TextCmdExecutor::italicOff()
{
    changeFont([](LogFont& f) { f.italic = 0; });
}

void TextCmdExecutor::boldOn()
{
    changeFont([](LogFont& f) { f.weight = 700; });
}

void TextCmdExecutor::boldOff()
{
    changeFont([](LogFont& f) { f.weight = 400; });
}

void TextCmdExecutor::underlineOn()
{
    changeFont([](LogFont& f) { f.underline = 1; });
}

void TextCmdExecutor::underlineOff()
{
    changeFont([](LogFont& f) { f.underline = 0; });
}

void TextCmdExecutor::strikeOutOn()
{
    changeFont([](LogFont& f) { f.strikeOut = 1; });
}

void TextCmdExecutor::strikeOutOff()
{
    changeFont([](LogFont& f) { f.strikeOut = 0; });
}

void TextCmdExecutor::shadowEdge()
{
    changeFont([](LogFont& f) { f.edgeMode = ShadowEdge; });
}

void TextCmdExecutor::plainEdge()
{
    changeFont([](LogFont& f) { f.edgeMode = PlainEdge; });
}

void TextCmdExecutor::outlineEdge()
{
    changeFont([](LogFont& f) { f.edgeMode = OutlineEdge; });
}

// The sign of the width picks the padding: 7 at width 3 gives "007", at -3 it gives "7" and two
// spaces. Width 0 skips pad altogether.
std::string TextCmdExecutor::formatInteger(int value, int width)
{
    std::string digits = std::to_string(value);
    return width == 0 ? digits : pad(std::move(digits), width, width > 0);
}

// The sign of the width makes no difference here, as pad uses its magnitude and the fill is spaces
// on the right either way.
std::string TextCmdExecutor::formatString(const std::string& text, int width)
{
    return pad(std::string(text.c_str()), width, false);
}

// Works through the parameters in order and adds each enabled value to the text as it is met, so
// one command can mix numbers, strings and widths.
void TextCmdExecutor::printValues()
{
    // Width and the enabled flag apply to the values that follow them.
    int width = 0;
    bool enabled = true;
    for (int id = reader_->readParamId(); id != CodeReader::EndOfParams; id = reader_->readParamId()) {
        // A disabled value must still be consumed, or the reader would take its bytes for the next
        // parameter id.
        if ((id == 0 || id == 1) && !enabled) {
            reader_->skipParamValue();
        } else if (id == 0) {
            frame_->addString(formatInteger(reader_->readInt(), width).c_str());
        } else if (id == 1) {
            std::string text;
            reader_->readString(text);
            frame_->addString(formatString(text, width).c_str());
        } else if (id == 2) {
            width = reader_->readInt();
        } else if (id == 3) {
            enabled = reader_->readBool();
        } else {
            reader_->skipParamValue();
        }
    }
    finishCommand(true);
}

// Replaces the whole set of stops: the new ones are read first, then the old ones go. Without any
// stop given, the frame ends up with none.
void TextCmdExecutor::setTabStops()
{
    std::vector<int> stops;
    for (int id = reader_->readParamId(); id != CodeReader::EndOfParams; id = reader_->readParamId()) {
        if (id == 0)
            stops.push_back(reader_->readInt());
        else
            reader_->skipParamValue();
    }
    frame_->clearTabStops();
    for (int stop : stops)
        frame_->addTabStop(stop);
    finishCommand(true);
}

void TextCmdExecutor::clearTabStops()
{
    frame_->clearTabStops();
    finishCommand(true);
}

void TextCmdExecutor::tab()
{
    frame_->tab();
    finishCommand(true);
}

// Applies each layout value as it is read, so when a code is repeated the last one holds.
void TextCmdExecutor::setLayout()
{
    for (int id = reader_->readParamId(); id != CodeReader::EndOfParams; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            frame_->setLineSpacing(reader_->readInt());
            break;
        // The script's order differs from the frame's: 1 (centre) becomes 2 and 2 (end) becomes 1.
        // A value outside 0 to 3 falls back to start.
        case 1: {
            int value = reader_->readInt();
            frame_->setAlignment(frameAlignment[value >= 0 && value <= 3 ? value : 0]);
            break;
        }
        // Item alignment goes through without the table; a value outside 0 to 3 becomes 0.
        case 2: {
            int value = reader_->readInt();
            frame_->setItemAlignment(value >= 0 && value <= 3 ? value : 0);
            break;
        }
        case 3:
            frame_->setMinAscent(reader_->readInt());
            break;
        case 4:
            frame_->setMinDescent(reader_->readInt());
            break;
        // Here the fallback is justified, not start: 0 to 2 go through the table and anything else
        // takes its entry 3.
        case 5: {
            int value = reader_->readInt();
            frame_->setWrapAlignment(frameAlignment[value >= 0 && value <= 2 ? value : 3]);
            break;
        }
        default:
            reader_->skipParamValue();
            break;
        }
    }
    finishCommand(true);
}

void TextCmdExecutor::alignCentre()
{
    frame_->setAlignment(frameAlignment[1]);
    finishCommand(true);
}

void TextCmdExecutor::alignStart()
{
    frame_->setAlignment(frameAlignment[0]);
    finishCommand(true);
}

// An empty base adds nothing, even if a ruby was given; an empty ruby turns the base into ordinary
// text.
void TextCmdExecutor::addRuby()
{
    std::string base, ruby;
    CommandParameters().string(0, &base).string(1, &ruby).read(*reader_);
    if (!base.empty()) {
        if (ruby.empty())
            frame_->addString(base.c_str());
        else
            frame_->addRubyText(base, ruby);
    }
    finishCommand(true);
}

// Like pushFont but for the ruby style, and with nothing saved: values that are not given keep
// their present setting.
void TextCmdExecutor::setRubyFont()
{
    std::string face;
    int width = 0, height = 0, faceColor = 0, edgeColor = 0, edgeMode = 0;
    bool faceGiven = false, widthGiven = false, heightGiven = false;
    bool faceColorGiven = false, edgeColorGiven = false, edgeModeGiven = false;
    CommandParameters()
        .string(0, &face, &faceGiven)
        .integer(1, &width, &widthGiven)
        .integer(2, &height, &heightGiven)
        .integer(3, &faceColor, &faceColorGiven)
        .integer(4, &edgeColor, &edgeColorGiven)
        .integer(5, &edgeMode, &edgeModeGiven)
        .read(*reader_);
    LogFont font = *frame_->getRubyFont();
    if (faceGiven)
        setFace(font, face);
    if (widthGiven)
        font.width = width;
    if (heightGiven)
        font.height = height;
    // An edge mode outside the known range is ignored and the old one stays.
    if (edgeModeGiven && edgeMode >= PlainEdge && edgeMode <= OutlineEdge)
        font.edgeMode = edgeMode;
    if (faceGiven || widthGiven || heightGiven || edgeModeGiven)
        frame_->setRubyFont(font);
    if (faceColorGiven)
        frame_->setRubyFaceColor(static_cast<std::uint32_t>(faceColor));
    if (edgeColorGiven)
        frame_->setRubyEdgeColor(static_cast<std::uint32_t>(edgeColor));
    finishCommand(true);
}

// Moves the pen along the line and sets the indent for the rest of the page. Mode, position and
// wrap offset are members, so a parameter left out keeps its value from the previous such command,
// even across a save and load.
void TextCmdExecutor::moveAndIndent()
{
    // Codes 0 and 1 write the same position and differ only in what it is measured from; if both
    // are given, the later one wins.
    for (int id = reader_->readParamId(); id != CodeReader::EndOfParams; id = reader_->readParamId()) {
        if (id == 0) {
            positionMode_ = RelativeToPen;
            position_ = reader_->readInt();
        } else if (id == 1) {
            positionMode_ = Absolute;
            position_ = reader_->readInt();
        } else if (id == 2) {
            wrapOffset_ = reader_->readInt();
        } else {
            reader_->skipParamValue();
        }
    }
    // Script values: summed wide and held within the frame's reach.
    auto held = [](long long v) {
        return static_cast<int>(
            std::clamp<long long>(v, -TextFrame::MaxCoordinate, TextFrame::MaxCoordinate));
    };
    // With the pen at 120, a relative position of 30 gives 150; in absolute mode the target is 30
    // itself.
    int target = held(static_cast<long long>(position_) +
                      (positionMode_ == RelativeToPen ? frame_->getCurrentLineExtent() : 0));
    frame_->advanceTo(target);
    // The indent is measured from the clamped target: a wrap offset of 10 after a target of 150
    // gives 160. It lasts until the frame's page is cleared.
    frame_->setPageIndent(held(static_cast<long long>(wrapOffset_) + target));
    finishCommand(true);
}

// Restores this executor's own state alone; the frame is not touched.
bool TextCmdExecutor::reset()
{
    snapshotOnPage_ = true;
    fontStack_.clear();
    positionMode_ = RelativeToPen;
    position_ = 0;
    wrapOffset_ = 0;
    return true;
}

// The order and widths written here must match load field by field.
void TextCmdExecutor::save(zolib2::OutputStream& out)
{
    out.writeByte(snapshotOnPage_ ? 1 : 0);
    zolib2::writeInt32(out, static_cast<std::uint32_t>(fontStack_.size()));
    for (const FontState& state : fontStack_) {
        auto bytes = state.font.toBytes();
        out.write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        zolib2::writeInt32(out, state.faceColor);
        zolib2::writeInt32(out, state.edgeColor);
    }
    for (std::int32_t v : {positionMode_, position_, wrapOffset_})
        zolib2::writeInt32(out, static_cast<std::uint32_t>(v));
}

// Reads everything into locals and assigns the members only after the last read has succeeded, so
// a refused record leaves the state whole.
bool TextCmdExecutor::load(zolib2::InputStream& in)
{
    int flag = in.readByte();
    std::uint32_t count = 0;
    // A negative byte means the stream has ended. The count is tested before the vector is sized
    // by it.
    if (flag < 0 || !zolib2::readInt32(in, &count) || count > MaxFontDepth)
        return false;
    std::vector<FontState> stack(count);
    for (FontState& state : stack) {
        std::uint8_t bytes[LogFont::size];
        if (in.read(bytes, sizeof bytes) != sizeof bytes || !zolib2::readInt32(in, &state.faceColor) ||
            !zolib2::readInt32(in, &state.edgeColor))
            return false;
        state.font = LogFont::fromBytes(bytes);
        // The face is handed on as a C string.
        state.font.faceName[LogFont::faceNameSize - 1] = 0;
    }
    std::int32_t mode = 0, position = 0, wrapOffset = 0;
    if (!zolib2::readInt32(in, &mode) || !zolib2::readInt32(in, &position) ||
        !zolib2::readInt32(in, &wrapOffset))
        return false;
    snapshotOnPage_ = flag != 0;
    fontStack_ = std::move(stack);
    positionMode_ = mode;
    position_ = position;
    wrapOffset_ = wrapOffset;
    return true;
}

} // namespace qor
