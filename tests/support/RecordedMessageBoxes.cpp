/*
 * Installs its own presenter for its lifetime and restores the previous one at the end, so nested
 * recorders must be destroyed in reverse order of creation.
 */
#include "tests/support/RecordedMessageBoxes.h"

namespace velto::test {

RecordedMessageBoxes::RecordedMessageBoxes(int answer) : answer_(answer)
{
    previous_ = zolib2::platform::setMessageBoxPresenter(
        [this](const std::string& text, const std::string& title, unsigned style,
               const std::vector<zolib2::platform::MessageBoxButton>& buttons) {
            boxes_.push_back({text, title, style, buttons});
            return answer_;
        });
}

RecordedMessageBoxes::~RecordedMessageBoxes()
{
    zolib2::platform::setMessageBoxPresenter(std::move(previous_));
}

} // namespace velto::test
