// The fast-forward state: whether it is on, and whether the script and the
// skip-mode setting allow it at this point. Saved with the game; a load
// keeps the allowed flag and turns fast-forward off.
#pragma once

#include "engine/script/ContextHolder.h"
#include "engine/script/ExecSpeedListener.h"

#include <vector>

namespace qor {

class ExecSpeed : public ContextHolder {
public:
    ExecSpeed() = default;
    ExecSpeed(const ExecSpeed&) = delete;
    ExecSpeed& operator=(const ExecSpeed&) = delete;

    bool isFast() const { return fast_; }
    bool isAllowed() const { return allowed_; }

    // Ignored while not allowed.
    void setFast(bool on);
    // Forbidding turns fast-forward off first, so its event comes first.
    void setAllowed(bool on);

    // Appended unless null or present.
    void addListener(ExecSpeedListener* listener);
    void removeListener(ExecSpeedListener* listener);

    // Record without a tag: one byte, the allowed flag.
    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    bool load(zolib2::InputStream& in) override;

private:
    void post(ExecSpeedEvent::Kind kind);

    bool fast_ = false;
    bool allowed_ = true;
    std::vector<ExecSpeedListener*> listeners_;
};

} // namespace qor
