// The program's resource table and the pieces it is made of.
#pragma once

#include "platform/resource.h"

#include <cstddef>

extern const BinaryResource artFiles[];      // generated from resources/art
extern const std::size_t artFileCount;
extern const MenuTemplate programMenus[];    // resources/menus.cpp
extern const std::size_t programMenuCount;
extern const DialogTemplate programDialogs[];  // resources/dialogs.cpp
extern const std::size_t programDialogCount;

extern const ResourceTable programResources;
