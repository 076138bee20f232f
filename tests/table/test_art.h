// Card images and a logo made in memory, for tests that need a set with a known content or
// with a piece missing.
#pragma once

#include "platform/resource.h"

#include <string>

// A resource table with all 3 x 53 card images, 16 colours, at the sizes of the classes,
// each card with a pattern of its own, and a 216 x 260 patterned logo. `missing` names one
// resource to leave out ("card317", "logo"); empty leaves nothing out. Each table stays
// valid for the whole run.
const ResourceTable* GeneratedArt(const std::string& missing = "");
