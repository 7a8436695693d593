/*
 * Writes the text as a 0-terminated string and reads it back as a string item; "abc" takes 4
 * bytes, as dataSize() says. A failed read clears out, so no stale item survives.
 */
#include "engine/script/ContextSummarizerText.h"

#include "baselib/stream/StreamHelpers.h"
#include "engine/script/ContextSummary.h"

namespace qor {

void ContextSummarizerText::write(zolib2::OutputStream& out)
{
    zolib2::writeCString(out, text_);
}

void ContextSummarizerText::readItem(std::shared_ptr<ContextSummaryItem>& out, zolib2::InputStream& in)
{
    std::string text;
    if (zolib2::readCString(in, text))
        out = std::make_shared<ContextSummaryString>(std::move(text));
    else
        out.reset();
}

std::shared_ptr<ContextSummaryItem> ContextSummarizerText::currentItem()
{
    return std::make_shared<ContextSummaryString>(text_);
}

} // namespace qor
