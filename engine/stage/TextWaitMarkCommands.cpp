/*
 * Turns script parameters into calls on a wait mark, which it changes without showing or moving
 * it; new settings take effect at the mark's next show.
 */
#include "engine/stage/TextWaitMarkCommands.h"

#include "engine/script/CodeReader.h"
#include "engine/script/CommandParameters.h"
#include "engine/stage/TextWaitMark.h"

namespace qor {

void readWaitMarkFrames(CodeReader& reader, TextWaitMark& mark)
{
    mark.clearFrames();
    // The ids repeat and their order matters, so the list is walked by hand.
    std::uint32_t duration = 500;
    // The duration holds until the next id 0: picture A, duration 200, pictures B and C give A 500
    // ms and B and C 200 each.
    for (int id = reader.readParamId(); id != CodeReader::EndOfParams; id = reader.readParamId()) {
        if (id == 0)
            duration = static_cast<std::uint32_t>(reader.readInt());
        else if (id == 1)
            mark.addFrame(reader.readInt(), duration);
        else
            reader.skipParamValue();
    }
}

void readWaitMarkPosition(CodeReader& reader, TextWaitMark& mark)
{
    // Mode starts at -1, which matches neither branch below, so a list without a mode changes
    // nothing.
    int mode = -1, x = 0, y = 0, anchor = 2, alignment = 0, across = 0, along = 0;
    CommandParameters()
        .integer(0, &mode)
        .integer(1, &x)
        .integer(2, &y)
        .integer(3, &anchor)
        .integer(4, &alignment)
        .integer(5, &across)
        .integer(6, &along)
        .read(reader);
    // Bounded here because setRelativePosition stores what it gets.
    if (anchor < 0 || anchor > 4)
        anchor = 2;
    if (alignment < 0 || alignment > 3)
        alignment = 0;
    if (mode == TextWaitMark::Absolute)
        mark.setAbsolutePosition(x, y);
    else if (mode == TextWaitMark::RelativeToText)
        mark.setRelativePosition(anchor, alignment, across, along);
}

} // namespace qor
