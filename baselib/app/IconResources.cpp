/*
 * Keeps a table of shared icons by name, which window creation searches for the class icon.
 */
#include "baselib/app/IconResources.h"

#include <map>

namespace zolib2 {
namespace {

std::map<std::string, std::shared_ptr<const platform::IconPicture>>& icons()
{
    // Built on first use, so it is ready even for calls made during static initialisation.
    static std::map<std::string, std::shared_ptr<const platform::IconPicture>> table;
    return table;
}

} // namespace

void addIconResource(const std::string& name, std::shared_ptr<const platform::IconPicture> icon)
{
    icons()[name] = std::move(icon);
}

std::shared_ptr<const platform::IconPicture> findIconResource(const std::string& name)
{
    auto it = icons().find(name);
    return it == icons().end() ? nullptr : it->second;
}

} // namespace zolib2
