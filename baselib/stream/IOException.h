// Raised by files and memory streams when a transfer fails; the loaders of
// scenarios, archives and saves catch it and report a failed load.
#pragma once

#include <exception>

namespace zolib2 {

class IOException : public std::exception {
public:
    const char* what() const noexcept override { return "zolib2::IOException"; }
};

} // namespace zolib2
