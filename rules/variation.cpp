// The variation in force; the shell replaces it from the settings file at start-up.
#include "rules/variation.h"

// Tollvane is the rule a player gets when nothing has been chosen yet.
Variation variation = 1;
