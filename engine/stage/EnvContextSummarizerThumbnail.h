// The small picture of the stage in every save's summary, at the size the
// scenario asks for.
#pragma once

#include "engine/script/ContextManager.h"
#include "engine/script/ContextSummarizerThumbnail.h"
#include "engine/script/XekReader.h"
#include "engine/stage/ScreenArea.h"

#include <memory>

namespace qor {

template <class Below> class EnvContextSummarizerThumbnail : public Below {
public:
    bool initLayer()
    {
        const XekReader& reader = *this->xekReader;
        contextSummarizerThumbnail = std::make_shared<ContextSummarizerThumbnail>(
            this->screenArea.get(),
            reader.getOptionInt("SAVE_THUMBNAIL_SIZE_X", ContextSummarizerThumbnail::DefaultWidth),
            reader.getOptionInt("SAVE_THUMBNAIL_SIZE_Y", ContextSummarizerThumbnail::DefaultHeight));
        this->contextManager->addSummarizer(contextSummarizerThumbnail.get());
        return true;
    }

    std::shared_ptr<ContextSummarizerThumbnail> contextSummarizerThumbnail;
};

} // namespace qor
