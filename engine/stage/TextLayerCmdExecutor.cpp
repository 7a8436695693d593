/*
 * Runs the script commands that make, remove and set up text layers, each finishing within the
 * same call. The setters read their parameters into locals with a flag for each, so a value the
 * script leaves out keeps what the layer has now. findTextLayer turns the id into a TextLayer or
 * null; with null a setter changes nothing but still finishes, so the script goes on. Text, font
 * and layout changes are gathered on the layer's text image first and drawn by one closing
 * renderText. No layer pointer is kept between commands; each command asks the LayerManager again.
 */
#include "engine/stage/TextLayerCmdExecutor.h"

#include "baselib/platform/ShiftJis.h"
#include "engine/script/CommandParameters.h"
#include "engine/stage/LayerManager.h"
#include "engine/stage/TextLayer.h"

#include <optional>

namespace qor {
namespace {

// The first `count` characters of a Shift-JIS string.
std::string firstCharacters(const std::string& text, int count)
{
    std::size_t end = 0;
    // Counts characters, not bytes, so the cut never splits a two-byte character: a count of 30
    // can give up to 60 bytes. A text shorter than the count comes back whole, and a count of 0 or
    // less gives an empty string.
    for (int i = 0; i < count && end < text.size(); ++i) {
        const bool lead = zolib2::platform::isShiftJisLeadByte(static_cast<std::uint8_t>(text[end]));
        // A lead byte that is the last byte of the text has no partner and counts as one, which
        // keeps end from passing the size.
        end += lead && end + 1 < text.size() ? 2 : 1;
    }
    return text.substr(0, end);
}

// Along the line: 1 centre, 2 end; any other value is the start.
int alignment(int value)
{
    return value == 1 || value == 2 ? value : 0;
}

} // namespace

// The header declares this array without a size, so the last row, with id 0 and no handler, marks
// the end and must stay last.
const TextLayerCmdExecutor::Command TextLayerCmdExecutor::commandTable[] = {
    {224, false, &TextLayerCmdExecutor::createTextLayerCommand},
    {225, false, &TextLayerCmdExecutor::removeTextLayersCommand},
    {226, false, &TextLayerCmdExecutor::setTextCommand},
    {227, false, &TextLayerCmdExecutor::setFontCommand},
    {228, false, &TextLayerCmdExecutor::setLayoutCommand},
    {229, false, &TextLayerCmdExecutor::setScaleCommand},
    {0, false, nullptr},
};

TextLayerCmdExecutor::TextLayerCmdExecutor(LayerManager* layers) : layers_(layers) {}

TextLayer* TextLayerCmdExecutor::findTextLayer(int id) const
{
    // The cast gives null both for an id without a layer and for a layer of another kind, so
    // callers need one test. The pointer does not own the layer and is meant for the current
    // command.
    return dynamic_cast<TextLayer*>(layers_->getLayer(id).get());
}

void TextLayerCmdExecutor::createTextLayerCommand()
{
    // Without parameter 1 the new layer goes under the graph layer.
    int layerId = 0, parentId = LayerManager::GraphLayerId;
    bool hasId = false;
    CommandParameters().integer(0, &layerId, &hasId).integer(1, &parentId).read(*reader_);
    if (hasId) {
        // The new layer is made before the old one with this id is removed, so a failed creation
        // leaves the old one in place. The removal must still come before addScriptLayer, which
        // needs the id free for the new layer.
        if (std::shared_ptr<ManagedLayer> layer = layers_->createLayerOfType(TextLayer::TypeName)) {
            layers_->removeLayer(layerId, true);
            // Attaching needs a registered layer and a parent that has a component. With an
            // unknown parent the layer stays registered under its id but is attached to nothing.
            if (layers_->addScriptLayer(layerId, layer) && layers_->getLayerComponent(parentId))
                layers_->attachToLayer(layer->getComponent(), parentId);
        }
    }
    finishCommand(true);
}

void TextLayerCmdExecutor::removeTextLayersCommand()
{
    // Walked by hand because id 0 may come several times, each removing one layer; the ids 0, 0, 1
    // remove two layers by number and then, if the flag is true, those of this type.
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0)
            layers_->removeLayer(reader_->readInt(), true);
        else if (id == 1) {
            // The flag is read even when it turns out false, since its value has to be consumed
            // before the next parameter id.
            if (reader_->readBool())
                layers_->removeByType(TextLayer::TypeName, true);
        } else
            reader_->skipParamValue();
    }
    finishCommand(true);
}

void TextLayerCmdExecutor::setTextCommand()
{
    int layerId = 0, x = 0, y = 0, depth = 0, background = -1, width = 0, height = 0;
    bool visible = false;
    std::string text;
    bool hasId = false, hasX = false, hasY = false, hasDepth = false, hasVisible = false,
         hasBackground = false, hasText = false, hasWidth = false, hasHeight = false;
    CommandParameters()
        .integer(0, &layerId, &hasId)
        .integer(1, &x, &hasX)
        .integer(2, &y, &hasY)
        .integer(3, &depth, &hasDepth)
        .boolean(4, &visible, &hasVisible)
        .integer(5, &background, &hasBackground)
        .string(6, &text, &hasText)
        .integer(7, &width, &hasWidth)
        .integer(8, &height, &hasHeight)
        .read(*reader_);
    // The lookup follows the read, so the parameters are consumed even when the layer does not
    // exist.
    if (TextLayer* layer = hasId ? findTextLayer(layerId) : nullptr) {
        if (hasDepth)
            layer->setDepth(depth);
        // Location is set as a pair, so a coordinate not given is filled from the layer: x 50
        // alone on a layer at 10, 20 moves it to 50, 20.
        if (hasX || hasY)
            layer->setLocation(hasX ? zolib2::clampCoordinate(x) : layer->getX(),
                               hasY ? zolib2::clampCoordinate(y) : layer->getY());
        if (hasVisible)
            layer->setVisible(visible);
        // Comes before the layout size, because a new background makes the text image size itself
        // again and would override a width or height given in the same command.
        if (hasBackground)
            layer->setBackground(background);
        zolib2::TextImageComponentImpl& image = layer->getTextImage();
        if (hasText)
            image.setText(std::move(text));
        if (hasWidth || hasHeight) {
            // Read after the background change, so a side left out keeps the size in force now:
            // width 300 alone on a 200 by 80 layout gives 300 by 80.
            const zolib2::Rect& r = image.getLayoutRect();
            layer->setLayoutSize(hasWidth ? width : r.width, hasHeight ? height : r.height);
        }
        // The layout is brought up to date before drawing, once for the text, background and size
        // together.
        image.validateLayout();
        image.renderText();
    }
    finishCommand(true);
}

void TextLayerCmdExecutor::setFontCommand()
{
    int layerId = 0, width = 0, height = 0, scale = 0, faceColor = 0, edgeColor = 0;
    std::string face;
    bool vertical = false, italic = false, underline = false, strikeOut = false, bold = false, edge1 = false,
         edge2 = false;
    bool hasId = false, hasWidth = false, hasHeight = false, hasFace = false, hasVertical = false,
         hasItalic = false, hasUnderline = false, hasStrikeOut = false, hasBold = false, hasScale = false,
         hasEdge1 = false, hasEdge2 = false, hasFaceColor = false, hasEdgeColor = false;
    CommandParameters()
        .integer(0, &layerId, &hasId)
        .integer(1, &width, &hasWidth)
        .integer(2, &height, &hasHeight)
        .string(3, &face, &hasFace)
        .boolean(4, &vertical, &hasVertical)
        .boolean(5, &italic, &hasItalic)
        .boolean(6, &underline, &hasUnderline)
        .boolean(7, &strikeOut, &hasStrikeOut)
        .boolean(8, &bold, &hasBold)
        .integer(9, &scale, &hasScale)
        .boolean(10, &edge1, &hasEdge1)
        .boolean(11, &edge2, &hasEdge2)
        .integer(12, &faceColor, &hasFaceColor)
        .integer(13, &edgeColor, &hasEdgeColor)
        .read(*reader_);
    TextLayer* layer = hasId ? findTextLayer(layerId) : nullptr;
    if (!layer) {
        finishCommand(true);
        return;
    }
    zolib2::TextImageComponentImpl& image = layer->getTextImage();
    // A command that brings colours alone skips the font and leaves it as it is.
    if (hasWidth || hasHeight || hasFace || hasVertical || hasItalic || hasUnderline || hasStrikeOut ||
        hasBold || hasScale || hasEdge1 || hasEdge2) {
        // Works on a copy of the current font, so fields not given survive, and hands it back in
        // one setLogFont instead of one change per field.
        zolib2::CharacterGenerator2::LogFont font = image.getGenerator().logFont;
        if (hasWidth)
            font.width = width;
        if (hasHeight)
            font.height = height;
        if (hasFace)
            font.setFace(firstCharacters(face, MaxFaceCharacters));
        if (hasVertical)
            font.vertical = vertical ? 1 : 0;
        if (hasItalic)
            font.italic = italic ? 1 : 0;
        if (hasUnderline)
            font.underline = underline ? 1 : 0;
        if (hasStrikeOut)
            font.strikeOut = strikeOut ? 1 : 0;
        // 700 and 400 are the customary bold and normal font weights.
        if (hasBold)
            font.weight = bold ? 700 : 400;
        if (hasScale)
            font.scale = scale;
        if (hasEdge1)
            font.edgeMode = edge1 ? 1 : 0;
        // Both edge flags write the same field and this one is applied last: edge1 true alone
        // gives 1, edge2 true gives 2 whatever edge1 was, and edge2 false gives 0 even after edge1
        // true.
        if (hasEdge2)
            font.edgeMode = edge2 ? 2 : 0;
        image.setLogFont(font);
    }
    // Set through the layer and not on the image, because the layer keeps the colour for its save
    // record. The cast keeps the bits of the script's integer.
    if (hasFaceColor)
        layer->setFaceColor(static_cast<std::uint32_t>(faceColor));
    if (hasEdgeColor)
        layer->setEdgeColor(static_cast<std::uint32_t>(edgeColor));
    // Drawn after the colours as well as the font, so one rendering shows both.
    image.renderText();
    finishCommand(true);
}

void TextLayerCmdExecutor::setLayoutCommand()
{
    int layerId = 0, horizontal = 0, vertical = 0, lineSpacing = 0, charSpacing = 0;
    bool singleLine = false;
    bool hasId = false, hasSingleLine = false, hasHorizontal = false, hasVertical = false,
         hasLineSpacing = false, hasCharSpacing = false;
    CommandParameters()
        .integer(0, &layerId, &hasId)
        .boolean(1, &singleLine, &hasSingleLine)
        .integer(2, &horizontal, &hasHorizontal)
        .integer(3, &vertical, &hasVertical)
        .integer(4, &lineSpacing, &hasLineSpacing)
        .integer(5, &charSpacing, &hasCharSpacing)
        .read(*reader_);
    if (TextLayer* layer = hasId ? findTextLayer(layerId) : nullptr) {
        zolib2::TextImageComponentImpl& image = layer->getTextImage();
        if (hasSingleLine)
            image.setSingleLine(singleLine);
        if (hasHorizontal)
            image.setHorizontalAlign(alignment(horizontal));
        if (hasVertical)
            image.setVerticalAlign(alignment(vertical));
        if (hasLineSpacing)
            image.setLineSpacing(lineSpacing);
        if (hasCharSpacing)
            image.setCharSpacing(charSpacing);
        // One rendering for the whole command, after the last setting has reached the image.
        image.renderText();
    }
    finishCommand(true);
}

void TextLayerCmdExecutor::setScaleCommand()
{
    int layerId = 0, scaleX = 0, scaleY = 0, centreX = 0, centreY = 0, alpha = 0;
    bool hasId = false, hasScaleX = false, hasScaleY = false, hasCentreX = false, hasCentreY = false,
         hasAlpha = false;
    CommandParameters()
        .integer(0, &layerId, &hasId)
        .integer(1, &scaleX, &hasScaleX)
        .integer(2, &scaleY, &hasScaleY)
        .integer(3, &centreX, &hasCentreX)
        .integer(4, &centreY, &hasCentreY)
        .integer(5, &alpha, &hasAlpha)
        .read(*reader_);
    if (TextLayer* layer = hasId ? findTextLayer(layerId) : nullptr) {
        zolib2::TextImageComponentImpl& image = layer->getTextImage();
        // Scale and centre are set in pairs, so the half not given is read back from the image:
        // scaleX alone leaves scaleY as it was. Unlike the other setters, this command does not
        // call renderText.
        if (hasScaleX || hasScaleY)
            image.setScale(hasScaleX ? scaleX : image.getScaleX(), hasScaleY ? scaleY : image.getScaleY());
        if (hasCentreX || hasCentreY)
            image.setScaleCenter(hasCentreX ? centreX : image.getScaleCenterX(),
                                 hasCentreY ? centreY : image.getScaleCenterY());
        if (hasAlpha)
            image.setAlpha(alpha);
    }
    finishCommand(true);
}

} // namespace qor
