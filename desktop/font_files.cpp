// Looks the game's typeface up through fontconfig.
#include "desktop/font_files.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace desktop {

namespace {

// Lets the unique_ptr below own both the query and the match, so each is destroyed on either way
// out of the lookup.
struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

}  // namespace

std::string find_font_file(bool bold, std::string& error) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        error = "fontconfig could not load its configuration";
        return {};
    }
    std::string file;
    Pattern wanted(FcPatternCreate());
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    // The weight is part of the query, so regular and bold are looked up separately and may
    // resolve to different files.
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(wanted.get(), FC_SCALABLE, FcTrue);
    // The configuration's rules and then the defaults complete the pattern; FcFontMatch expects
    // both to have run, in this order, before it compares faces.
    FcConfigSubstitute(config, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    const Pattern found(FcFontMatch(config, wanted.get(), &result));
    FcChar8* path = nullptr;
    if (found && FcPatternGetString(found.get(), FC_FILE, 0, &path) == FcResultMatch &&
        path != nullptr) {
        // The path belongs to the matched pattern, so it is copied before `found` is destroyed at
        // the end of the function.
        file = reinterpret_cast<const char*>(path);
    } else {
        error = "fontconfig knows no sans-serif face (install fonts-dejavu-core)";
    }
    FcConfigDestroy(config);
    return file;
}

}  // namespace desktop
