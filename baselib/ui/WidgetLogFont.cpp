/*
 * Builds the widgets' starting font record: the caller chooses the face, and the other fields set
 * here are constants.
 */
#include "baselib/ui/WidgetLogFont.h"

namespace zolib2 {

CharacterGenerator2::LogFont widgetLogFont(std::string_view face)
{
    CharacterGenerator2::LogFont lf;
    lf.height = 16;
    lf.width = 0;
    lf.weight = 400;
    lf.charSet = 1;
    lf.outPrecision = 7;
    lf.setFace(face);
    lf.edgeMode = 0;
    lf.scale = 256;
    lf.vertical = 0;
    return lf;
}

} // namespace zolib2
