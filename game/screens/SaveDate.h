// How the save screens show the date of a save.
#pragma once

#include <string>

namespace qor {
class ContextSummaryDate;
} // namespace qor

namespace velto {

// The dash form, for a save without a date.
inline constexpr const char* NoSaveDate = "----/--/-- --:--:--";

// "%04d/%02d/%02d %02d:%02d:%02d" of the item's file time in local time;
// the dash form for no item and for a time no calendar date stands for
// (a damaged file), so nothing made up is ever shown.
void formatSaveDate(const qor::ContextSummaryDate* date, std::string& out);

} // namespace velto
