/*
 * Carries the chapter text through the game snapshot, separately from the copy that the inherited
 * write puts in the slot summary.
 */
#include "engine/script/ContextSummarizerChapter.h"

#include "baselib/stream/StreamHelpers.h"

namespace qor {

bool ContextSummarizerChapter::reset()
{
    text_.clear();
    return true;
}

void ContextSummarizerChapter::save(zolib2::OutputStream& out)
{
    zolib2::writeString(out, text_);
}

bool ContextSummarizerChapter::load(zolib2::InputStream& in)
{
    zolib2::readString(in, &text_, zolib2::MaxSavedStringLength);
    return true;
}

} // namespace qor
