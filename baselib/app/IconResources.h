// The icons the program carries, by the resource names that window classes
// ask for them by. The program adds its own at start-up.
#pragma once

#include "baselib/platform/WindowSystem.h"

#include <memory>
#include <string>

namespace zolib2 {

// Adds or replaces.
void addIconResource(const std::string& name, std::shared_ptr<const platform::IconPicture> icon);
// Null for a name never added.
std::shared_ptr<const platform::IconPicture> findIconResource(const std::string& name);

} // namespace zolib2
