/*
 * Reads one page of slot summaries into plain records that the slot screen draws and searches
 * without touching the files again.
 */
#include "game/screens/SaveSlotPage.h"

#include "engine/script/ContextManager.h"
#include "engine/script/ContextSummary.h"
#include "game/screens/SaveDate.h"

namespace velto {

void SaveSlotInfo::show(const qor::ContextSummary& summary)
{
    hasData = true;
    if (auto* item = dynamic_cast<const qor::ContextSummaryString*>(summary.find("chapter")))
        chapter = item->text;
    formatSaveDate(dynamic_cast<const qor::ContextSummaryDate*>(summary.find("date")), date);
    if (auto* item = dynamic_cast<const qor::ContextSummaryString*>(summary.find("comment")))
        comment = item->text;
    if (auto* item = dynamic_cast<const qor::ContextSummaryImage*>(summary.find("thumbnail")))
        thumbnail = item->image;
}

void SaveSlotPage::load(qor::ContextManager& contexts, int number)
{
    // Set before the loop because firstSlot() reads it: page 3 covers slots 24 to 31.
    page = number;
    for (int i = 0; i < SlotsPerPage; ++i) {
        SaveSlotInfo& info = slots[static_cast<std::size_t>(i)];
        // Cleared first, since show() skips absent items and would leave the previous page's text
        // or picture behind.
        info = SaveSlotInfo{};
        info.slot = firstSlot() + i;
        if (std::shared_ptr<qor::ContextSummary> summary = contexts.readSlotSummary(info.slot))
            info.show(*summary);
    }
}

const SaveSlotInfo* SaveSlotPage::find(int slot) const
{
    // On page 3, slot 27 is record 3; slot 32 gives null.
    return holds(slot) ? &slots[static_cast<std::size_t>(slot - firstSlot())] : nullptr;
}

} // namespace velto
