// The component that lays out and shows scenario text: Shift-JIS characters,
// ruby groups and choice texts are placed into lines inside a layout
// rectangle (columns right to left in vertical writing) with Japanese
// line-breaking rules, alignment and justification, indents and tab stops.
// Each character is drawn once into the area's canvas when it is placed;
// painting only copies the canvas and inverts highlighted choices.
#pragma once

#include "baselib/ui/InputableComponent.h"
#include "engine/stage/GlyphGenerator.h"
#include "engine/stage/TextAreaLine.h"
#include "engine/stage/TextAreaPaint.h"
#include "engine/stage/TextAreaRegion.h"
#include "engine/stage/TextAreaStyle.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zolib2 {
class Image;
class ImageBARGB;
} // namespace zolib2

namespace qor {

class TextAreaInline;

class TextArea : public zolib2::InputableComponent, public TextAreaPaint {
public:
    using LogFont = zolib2::CharacterGenerator2::LogFont;

    // Region ids wrap back to 1 when they reach this.
    static constexpr int RegionIdLimit = 0x10000;
    // The longest side of a canvas.
    static constexpr int MaxCanvasExtent = 4096;
    // Line spacing and the minimum ascent and descent are held within this,
    // and the pen within MaxPen, so that every sum of them fits an int
    // whatever a script or a save asks for.
    static constexpr int MaxLayoutValue = 1 << 20;
    static constexpr int MaxPen = 1 << 30;

    // Renders with the system fonts unless given another generator.
    explicit TextArea(std::unique_ptr<GlyphGenerator> generator = nullptr);
    // The message font: the proportional gothic face at this height.
    static LogFont defaultFont(int height);
    ~TextArea() override;

    void paint(zolib2::Image& target) override;

    // Stores the rectangle; relayout applies it.
    virtual void setLayoutRect(const zolib2::Rect& rect);
    // Takes effect at the next relayout and the next clearing.
    virtual void setBackgroundImage(std::shared_ptr<zolib2::Image> image);
    // Fits canvas and bounds to the layout rectangle and the background, then
    // starts an empty page.
    virtual void relayout();
    virtual const zolib2::Rect& getLayoutRect() const { return layoutRect_; }

    virtual void clearPage();
    virtual void newLine();
    virtual void addItem(std::shared_ptr<TextAreaInline> item);
    virtual void addCharacter(std::uint16_t code);
    // Control codes are skipped except line feeds.
    virtual void addString(const char* text);
    virtual void setVertical(bool vertical);

    // lineSpacing, alignment and itemAlignment also change the current line.
    virtual void setLineSpacing(int value);
    virtual void setAlignment(int value);
    virtual void setItemAlignment(int value);
    virtual void setMinAscent(int value) { minAscent_ = heldLayoutValue(value); }
    virtual void setMinDescent(int value) { minDescent_ = heldLayoutValue(value); }
    virtual void setWrapAlignment(int value) { wrapAlignment_ = value; }
    virtual void setIndent(int value) { indent_ = value; }
    virtual int getLineSpacing() const { return lineSpacing_; }
    virtual int getAlignment() const { return alignment_; }
    virtual int getItemAlignment() const { return itemAlignment_; }
    virtual int getMinAscent() const { return minAscent_; }
    virtual int getMinDescent() const { return minDescent_; }
    virtual int getWrapAlignment() const { return wrapAlignment_; }
    virtual int getIndent() const { return indent_; }

    virtual void setFont(const LogFont& font);
    virtual void setFaceColor(std::uint32_t rgb);
    virtual void setEdgeColor(std::uint32_t rgb);
    virtual const LogFont* getFont() const { return style_.font.get(); }
    virtual std::uint32_t getFaceColor() const { return style_.faceColor; }
    virtual std::uint32_t getEdgeColor() const { return style_.edgeColor; }
    // Used by the rubies made afterwards.
    virtual void setRubyFont(const LogFont& font);
    virtual void setRubyFaceColor(std::uint32_t rgb) { rubyStyle_.faceColor = rgb; }
    virtual void setRubyEdgeColor(std::uint32_t rgb) { rubyStyle_.edgeColor = rgb; }
    virtual const LogFont* getRubyFont() const { return rubyStyle_.font.get(); }
    virtual std::uint32_t getRubyFaceColor() const { return rubyStyle_.faceColor; }
    virtual std::uint32_t getRubyEdgeColor() const { return rubyStyle_.edgeColor; }

    // The base characters are kept on one line, widened when the ruby is wider.
    virtual void addRubyText(const std::string& base, const std::string& ruby);
    // Lays the text out like any text; returns the new region's id, -1 for
    // an empty text.
    virtual int addChoiceText(const std::string& text);
    // Area coordinates; the id of the first region holding the point, or -1.
    virtual int hitTestRegion(int x, int y);
    virtual void setRegionHighlight(int id, bool on);
    virtual void clearRegions();

    virtual void clearTabStops() { tabStops_.clear(); }
    // Kept in the order added, duplicates too.
    virtual void addTabStop(int position) { tabStops_.push_back(position); }
    virtual void tab();
    virtual int getTabStopCount() const { return static_cast<int>(tabStops_.size()); }
    virtual int getTabStop(int index) const;
    // Moves the pen forward to `position` along the current line.
    virtual void advanceTo(int position);
    virtual void addSpace(int width);

    // Where text stands, for the click-wait mark and the text commands.
    int getLineCount() const { return static_cast<int>(lines_.size()); }
    int getCurrentLineExtent() const;
    int getLineStartOffset(int index) const;
    int getLineEndSpace(int index) const;
    int getLineAcrossOffset(int index) const;
    int getLineAlignment(int index) const;

    // TextAreaPaint
    const std::shared_ptr<zolib2::ImageBARGB>& getCanvas() override { return canvas_; }
    GlyphGenerator& getGenerator() override { return *generator_; }
    bool isVertical() const override { return vertical_; }
    void clearRect(int x, int y, int w, int h) override;
    void applyStyle(const TextAreaStyle& style) override;

    const std::vector<std::shared_ptr<TextAreaLine>>& getLines() const { return lines_; }
    const std::vector<TextAreaRegion>& getRegions() const { return regions_; }
    int getRegionIdBase() const { return regionIdBase_; }
    const zolib2::Rect& getCanvasRect() const { return canvasRect_; }
    const std::shared_ptr<zolib2::Image>& getBackgroundImage() const { return backgroundImage_; }

private:
    static int heldLayoutValue(int value) { return std::clamp(value, -MaxLayoutValue, MaxLayoutValue); }
    // Layout extent along a line: the rectangle's width, or its height in
    // vertical writing.
    int lineLength() const { return vertical_ ? layoutRect_.height : layoutRect_.width; }
    TextAreaLine& currentLine() { return *lines_.back(); }
    // Moves what may not be parted from `incoming` to a new line.
    void breakLine(TextAreaInline& incoming);
    void clearCanvas();
    void repaintDirty(TextAreaLine& line);
    void relayoutCurrentLine();

    std::shared_ptr<zolib2::Image> backgroundImage_;
    std::shared_ptr<zolib2::ImageBARGB> canvas_;
    std::unique_ptr<GlyphGenerator> generator_;
    zolib2::Rect layoutRect_;
    zolib2::Rect canvasRect_;
    bool vertical_ = false;
    int lineSpacing_ = 4;
    int alignment_ = 0;
    int itemAlignment_ = 0;
    int minAscent_ = 0;
    int minDescent_ = 0;
    int wrapAlignment_ = 3;
    int indent_ = 0;
    int penX_ = 0;
    int penY_ = 0;
    // What the generator draws with now; colours outside 0x00RRGGBB stand
    // for nothing applied yet.
    std::shared_ptr<const LogFont> appliedFont_;
    std::uint32_t appliedFaceColor_ = 0xFFFFFFFF;
    std::uint32_t appliedEdgeColor_ = 0xFFFFFFFF;
    TextAreaStyle style_;
    TextAreaStyle rubyStyle_;
    std::vector<std::shared_ptr<TextAreaLine>> lines_;
    int regionIdBase_ = 1;
    std::vector<TextAreaRegion> regions_;
    std::vector<int> tabStops_;
};

} // namespace qor
