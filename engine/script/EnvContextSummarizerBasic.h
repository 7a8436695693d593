// The chapter, comment and date of every save's summary; the chapter is
// also saved with the game.
#pragma once

#include "engine/script/ContextManager.h"
#include "engine/script/ContextSummarizerChapter.h"
#include "engine/script/ContextSummarizerComment.h"
#include "engine/script/ContextSummarizerDate.h"

#include <memory>

namespace qor {

// Makes three summarizers and lends them by raw pointer to the context manager, in the order date,
// chapter, comment, which differs from the order they are made in. The members here own them, and
// the context manager, kept by a lower layer, outlives them.
template <class Below> class EnvContextSummarizerBasic : public Below {
public:
    bool initLayer()
    {
        contextSummarizerChapter = std::make_shared<ContextSummarizerChapter>();
        contextSummarizerComment = std::make_shared<ContextSummarizerComment>();
        contextSummarizerDate = std::make_shared<ContextSummarizerDate>();
        ContextManager& contexts = *this->contextManager;
        contexts.addSummarizer(contextSummarizerDate.get());
        contexts.addSummarizer(contextSummarizerChapter.get());
        contexts.addSummarizer(contextSummarizerComment.get());
        contexts.getGameContext().add(contextSummarizerChapter.get());
        return true;
    }

    // EnvContextCmd hands this pointer to its executor, so that layer must be stacked above this
    // one.
    std::shared_ptr<ContextSummarizerChapter> contextSummarizerChapter;
    std::shared_ptr<ContextSummarizerComment> contextSummarizerComment;
    std::shared_ptr<ContextSummarizerDate> contextSummarizerDate;
};

} // namespace qor
