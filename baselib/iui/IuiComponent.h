// A toolkit component: an input component with a pluggable look delegate, a
// border, a glyph generator and two colours, all taken by key from the look
// table for its class name.
#pragma once

#include "baselib/iui/IuiBorder.h"
#include "baselib/ui/InputableComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zolib2 {

class CharacterGenerator;
class IuiComponentUI;

class IuiComponent : public InputableComponent {
public:
    IuiComponent();
    ~IuiComponent() override;

    // Takes className + ".ComponentUI", ".Border", ".CharGen",
    // ".ForegroundColor" and ".BackgroundColor" from the look table; a
    // missing key leaves none (or 0).
    void installDefaults(const std::string& className);
    // Uninstalls the old delegate and installs the new one.
    void setUI(std::shared_ptr<IuiComponentUI> ui);
    void setBorder(std::shared_ptr<IuiBorder> border) { border_ = std::move(border); }
    void setCharGen(std::shared_ptr<CharacterGenerator> generator) { generator_ = std::move(generator); }
    // 0xAARRGGBB.
    void setForeground(std::uint32_t argb) { foreground_ = argb; }
    void setBackground(std::uint32_t argb) { background_ = argb; }

    // All 0 without a border.
    IuiInsets getBorderInsets() const;
    // The bounds minus the border.
    Rect getContentRect() const;
    // Fills the content with a colour blended by its alpha byte.
    void fillContent(Image& target, std::uint32_t argb) const;

    virtual void fitSize();
    virtual void paintComponent(Image& target);
    virtual void paintBorder(Image& target);
    // The look, then the border.
    void paint(Image& target) override;

    const std::shared_ptr<IuiComponentUI>& getUI() const { return ui_; }
    const std::shared_ptr<IuiBorder>& getBorder() const { return border_; }
    const std::shared_ptr<CharacterGenerator>& getCharGen() const { return generator_; }
    std::uint32_t getForeground() const { return foreground_; }
    std::uint32_t getBackground() const { return background_; }

private:
    std::shared_ptr<IuiBorder> border_;
    std::shared_ptr<IuiComponentUI> ui_;
    std::shared_ptr<CharacterGenerator> generator_;
    std::uint32_t foreground_ = 0;
    std::uint32_t background_ = 0;
};

} // namespace zolib2
