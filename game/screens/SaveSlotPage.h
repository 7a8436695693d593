// What the save and load screen shows of its slots: one page of eight, each
// slot's number and the summary read from its file.
#pragma once

#include <array>
#include <memory>
#include <string>

namespace zolib2 {
class Image;
} // namespace zolib2

namespace qor {
class ContextManager;
class ContextSummary;
} // namespace qor

namespace velto {

struct SaveSlotInfo {
    // A summary could be read from the slot's file.
    bool hasData = false;
    int slot = 0;
    std::shared_ptr<zolib2::Image> thumbnail;
    // Code page 932; the date in the form the save screens show.
    std::string date;
    std::string chapter;
    std::string comment;

    // Each item taken only when present and of its kind.
    void show(const qor::ContextSummary& summary);
};

struct SaveSlotPage {
    static constexpr int SlotCount = 80;
    static constexpr int SlotsPerPage = 8;
    static constexpr int PageCount = SlotCount / SlotsPerPage;

    std::array<SaveSlotInfo, SlotsPerPage> slots;
    int page = 0;

    // Fresh records for the slots of `page`, each read from its file now.
    void load(qor::ContextManager& contexts, int page);
    int firstSlot() const { return page * SlotsPerPage; }
    bool holds(int slot) const { return slot >= firstSlot() && slot < firstSlot() + SlotsPerPage; }
    // The record of a slot of this page, or null.
    const SaveSlotInfo* find(int slot) const;
};

} // namespace velto
