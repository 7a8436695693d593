// The process-wide look table of the toolkit: colours, borders, glyph
// generators and look delegates by key ("IuiButton.Border" and so on),
// filled once at start-up before any window exists.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace zolib2 {

class CharacterGenerator;
class IuiBorder;
class IuiComponentUI;

class IuiDefaults {
public:
    // Made on first use, destroyed at exit.
    static IuiDefaults& getInstance();

    // Fills the table with the program's look: the "IuiFrame", "IuiButton",
    // "IuiToggleButton", "IuiRadioButton" and list groups, all sharing one
    // generator of 8 x 16 glyphs.
    static void installStandardLook();

    IuiDefaults(const IuiDefaults&) = delete;
    IuiDefaults& operator=(const IuiDefaults&) = delete;

    // Each inserts or replaces.
    void putColor(const std::string& key, std::uint32_t argb);
    void putBorder(const std::string& key, std::shared_ptr<IuiBorder> border);
    void putCharGen(const std::string& key, std::shared_ptr<CharacterGenerator> generator);
    void putComponentUI(const std::string& key, std::shared_ptr<IuiComponentUI> ui);

    // 0 or none for a missing key.
    std::uint32_t getColor(const std::string& key) const;
    std::shared_ptr<IuiBorder> getBorder(const std::string& key) const;
    std::shared_ptr<CharacterGenerator> getCharGen(const std::string& key) const;
    std::shared_ptr<IuiComponentUI> getComponentUI(const std::string& key) const;

private:
    IuiDefaults();
    ~IuiDefaults();

    std::map<std::string, std::uint32_t> colors_;
    std::map<std::string, std::shared_ptr<IuiBorder>> borders_;
    std::map<std::string, std::shared_ptr<CharacterGenerator>> generators_;
    std::map<std::string, std::shared_ptr<IuiComponentUI>> componentUIs_;
};

} // namespace zolib2
