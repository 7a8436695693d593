/*
 * Stores the look table in four maps, one per kind of value, and fills it with the standard look.
 * The getters share one lookup that answers a missing key with an empty value. Borders, generators
 * and delegates are owned jointly with whoever holds a pointer to them, so replacing an entry does
 * not destroy an object still held elsewhere.
 */
#include "baselib/iui/IuiDefaults.h"

#include "baselib/iui/IuiButtonBorder.h"
#include "baselib/iui/IuiButtonUI.h"
#include "baselib/iui/IuiFrameBorder.h"
#include "baselib/iui/IuiFrameUI.h"
#include "baselib/iui/IuiRadioButtonUI.h"
#include "baselib/text/CharacterGenerator.h"
#include "baselib/text/Font.h"
#include "baselib/ui/WidgetLogFont.h"

namespace zolib2 {
namespace {

// Uses find because operator[] would insert the missing key and cannot be called on a const map.
// Value{} is 0 for a colour and a null pointer otherwise, so a stored 0 or null looks the same as
// a missing key.
template <typename Value> Value lookUp(const std::map<std::string, Value>& map, const std::string& key)
{
    auto it = map.find(key);
    return it == map.end() ? Value{} : it->second;
}

} // namespace

IuiDefaults& IuiDefaults::getInstance()
{
    // A function-local static is initialised exactly once, even when several threads make the
    // first call together.
    static IuiDefaults instance;
    return instance;
}

IuiDefaults::IuiDefaults() = default;
IuiDefaults::~IuiDefaults() = default;

void IuiDefaults::putColor(const std::string& key, std::uint32_t argb)
{
    colors_[key] = argb;
}

void IuiDefaults::putBorder(const std::string& key, std::shared_ptr<IuiBorder> border)
{
    borders_[key] = std::move(border);
}

void IuiDefaults::putCharGen(const std::string& key, std::shared_ptr<CharacterGenerator> generator)
{
    generators_[key] = std::move(generator);
}

void IuiDefaults::putComponentUI(const std::string& key, std::shared_ptr<IuiComponentUI> ui)
{
    componentUIs_[key] = std::move(ui);
}

std::uint32_t IuiDefaults::getColor(const std::string& key) const
{
    return lookUp(colors_, key);
}

std::shared_ptr<IuiBorder> IuiDefaults::getBorder(const std::string& key) const
{
    return lookUp(borders_, key);
}

std::shared_ptr<CharacterGenerator> IuiDefaults::getCharGen(const std::string& key) const
{
    return lookUp(generators_, key);
}

std::shared_ptr<IuiComponentUI> IuiDefaults::getComponentUI(const std::string& key) const
{
    return lookUp(componentUIs_, key);
}

void IuiDefaults::installStandardLook()
{
    IuiDefaults& table = getInstance();
    // The generator has to exist before the font, because the font is created at the size the
    // generator gives for 8 x 16 glyphs.
    auto generator = std::make_shared<CharacterGenerator>(256, 16, 4);
    TextSize fontSize = generator->fontSizeFor(8, 16);
    auto font = std::make_shared<Font>();
    font->create(gothicFace, fontSize.height, fontSize.width);
    generator->setFont(std::move(font));

    struct Group {
        const char* name;
        std::uint32_t foreground, background;
        std::shared_ptr<IuiComponentUI> ui;
        std::shared_ptr<IuiBorder> border;
    };
    // The top byte of a colour is its alpha: 0xD8 makes the frame background slightly translucent
    // (216 of 255), while the other colours here are opaque. The radio button's null border is
    // stored like the rest, and getBorder returns null for it.
    const Group groups[] = {
        {"IuiFrame", 0xFFFFFFFF, 0xD8101010, std::make_shared<IuiFrameUI>(),
         std::make_shared<IuiFrameBorder>()},
        {"IuiButton", 0xFFFFFFFF, 0xFF202020, std::make_shared<IuiButtonUI>(),
         std::make_shared<IuiButtonBorder>()},
        {"IuiToggleButton", 0xFFFFFFFF, 0xFF202020, std::make_shared<IuiButtonUI>(),
         std::make_shared<IuiButtonBorder>()},
        {"IuiRadioButton", 0xFFFFFFFF, 0xFF202020, std::make_shared<IuiRadioButtonUI>(), nullptr},
    };
    for (const Group& g : groups) {
        const std::string name = g.name;
        table.putColor(name + ".ForegroundColor", g.foreground);
        table.putColor(name + ".BackgroundColor", g.background);
        table.putComponentUI(name + ".ComponentUI", g.ui);
        table.putBorder(name + ".Border", g.border);
        table.putCharGen(name + ".CharGen", generator);
    }
    table.putColor("list.BackgroundColor", 0xFF000000);
    table.putColor("listitem.enabled.ForegroundColor", 0xFFFFFFFF);
    table.putColor("listitem.disabled.ForegroundColor", 0xFF808080);
    table.putColor("listitem.selected.ForegroundColor", 0xFFFFFFFF);
    table.putColor("listitem.selected.BackgroundColor", 0xFF0000FF);
    table.putColor("listitem.rollover.ForegroundColor", 0xFFFFFF00);
    table.putColor("listitem.rollover.BackgroundColor", 0xFFFFFF00);
}

} // namespace zolib2
