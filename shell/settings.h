// The one setting the game keeps between runs: the Variation, in "deckery.ini".
#pragma once

#include "rules/variation.h"

Variation ReadVariationSetting();
void WriteVariationSetting(Variation value);
