// Reads and writes the Variation in the settings file "deckery.ini".
#include "shell/settings.h"

#include "platform/platform.h"

namespace {

const char SETTINGS_FILE[] = "deckery.ini";
const char SETTINGS_SECTION[] = "tollva_f";
const char VARIATION_KEY[] = "Variation";

// The Tollvane rule with foundation cards staying put, for a first run.
constexpr int DEFAULT_VARIATION = 1;
// Only the rule and the foundation option are kept; any higher bits are dropped.
constexpr UINT VARIATION_BITS = 7;

}  // namespace

Variation ReadVariationSetting() {
    // A value that is not a number reads as its leading digits, and as the default when
    // it has none ("abc" gives 1, "6x" gives 6).
    const UINT stored =
        GetPrivateProfileInt(SETTINGS_SECTION, VARIATION_KEY, DEFAULT_VARIATION, SETTINGS_FILE);
    return static_cast<Variation>(stored & VARIATION_BITS);
}

void WriteVariationSetting(Variation value) {
    char text[8];
    wsprintf(text, "%d", static_cast<int>(value));
    // A settings file that cannot be written costs only the choice at the next start.
    WritePrivateProfileString(SETTINGS_SECTION, VARIATION_KEY, text, SETTINGS_FILE);
}
