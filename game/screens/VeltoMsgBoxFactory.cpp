/*
 * Builds message boxes with a shared reader and audio manager and hands their ownership to the
 * caller.
 */
#include "game/screens/VeltoMsgBoxFactory.h"

#include "game/screens/VeltoMsgBox.h"

namespace velto {

VeltoMsgBoxFactory::VeltoMsgBoxFactory(zolib2::Component* defaultParent, qor::XekReader* reader,
                                       qor::AudioManager* audio)
    : defaultParent_(defaultParent), reader_(reader), audio_(audio)
{
}

std::unique_ptr<qor::MessageBoxBase> VeltoMsgBoxFactory::create(zolib2::Component* parent, const char* text,
                                                                int style)
{
    auto box = std::make_unique<VeltoMsgBox>(parent, text, style, reader_, audio_);
    // The pictures are loaded during construction, so failure is known before show(); the failed
    // box is destroyed on return.
    if (box->getWindow().isFailed())
        return nullptr;
    return box;
}

std::unique_ptr<qor::MessageBoxBase> VeltoMsgBoxFactory::create(const char* text, int style)
{
    // Goes through the other overload, so the failure test applies here too.
    return create(defaultParent_, text, style);
}

} // namespace velto
