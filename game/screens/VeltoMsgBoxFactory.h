// The one message-box factory of the game: boxes skinned with the system
// pictures, opening on the screen component unless the caller names
// another parent.
#pragma once

#include "engine/script/MessageBoxFactory.h"

namespace qor {
class AudioManager;
class XekReader;
} // namespace qor

namespace velto {

class VeltoMsgBoxFactory : public qor::MessageBoxFactory {
public:
    // The pictures come from the archive beside reader's scenario; the
    // interface sounds are played on audio (may be null).
    VeltoMsgBoxFactory(zolib2::Component* defaultParent, qor::XekReader* reader, qor::AudioManager* audio);

    // Null when the box's pictures cannot be loaded (the failure has been
    // reported): callers take it as not confirmed.
    std::unique_ptr<qor::MessageBoxBase> create(zolib2::Component* parent, const char* text,
                                                int style) override;
    std::unique_ptr<qor::MessageBoxBase> create(const char* text, int style) override;

private:
    zolib2::Component* defaultParent_;
    qor::XekReader* reader_;
    qor::AudioManager* audio_;
};

} // namespace velto
