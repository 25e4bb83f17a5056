// Checks of custom ids and statistics; display names normalised, checked and keyed through ICU.
#include "server/validation.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>

#include <optional>
#include <stdexcept>

namespace server {

namespace {

// Decides which custom ids, statistics and display names are accepted. A name passes through
// NameRules::check, which decodes it, normalises it to NFKC, refuses unwanted characters, trims it
// and measures it, in that order. The result carries both the name to show and a key under which
// look-alike names meet. Bad input comes back as a message for the caller, while failures of ICU
// itself are thrown.
constexpr std::size_t kMinCustomId = 10;
constexpr std::size_t kMaxCustomId = 128;
constexpr int32_t kMinName = 3;
constexpr int32_t kMaxName = 25;
constexpr int kMaxMarksPerLetter = 2;

// The text as UTF-16, or nullopt when it is not well-formed UTF-8.
std::optional<icu::UnicodeString> from_utf8(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // A first pass without a buffer only measures. For text that isn't empty it reports an
    // overflow even when all is well, so that status isn't a failure here.
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return std::nullopt;
    }
    icu::UnicodeString out;
    status = U_ZERO_ERROR;
    UChar* buffer = out.getBuffer(length);
    u_strFromUTF8(buffer, length, nullptr, text.data(), static_cast<int32_t>(text.size()), &status);
    // getBuffer leaves the string unusable until releaseBuffer is called, so this runs on failure
    // too, with length 0.
    out.releaseBuffer(U_SUCCESS(status) ? length : 0);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return out;
}

std::string to_utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The normalizer belongs to ICU and must not be deleted.
const icu::Normalizer2& nfkc() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status) || normalizer == nullptr) {
        throw std::runtime_error(std::string("ICU has no NFKC data: ") + u_errorName(status));
    }
    return *normalizer;
}

// Why the character may not stand in a name, or null.
const char* refusal_of(UChar32 c) {
    const auto category = static_cast<UCharCategory>(u_charType(c));
    if (category == U_CONTROL_CHAR) {
        return "display_name must not hold control characters";
    }
    if (category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR) {
        return "display_name must not hold line or paragraph separators";
    }
    // Tested before the invisible characters because direction marks such as U+200E are both, and
    // this message is the more exact one.
    if (u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL)) {
        return "display_name must not hold text-direction controls";
    }
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
        return "display_name must not hold invisible characters";
    }
    return nullptr;
}

// The mask covers all three mark categories: nonspacing, spacing and enclosing.
bool is_mark(UChar32 c) {
    return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

}  // namespace

bool is_valid_custom_id(std::string_view custom_id) {
    if (custom_id.size() < kMinCustomId || custom_id.size() > kMaxCustomId) {
        return false;
    }
    for (char c : custom_id) {
        // Leaves printable ASCII without the space. Bytes from 0x80 up fail either way: they are
        // negative where char is signed, and above '~' where it isn't.
        if (c <= ' ' || c > '~') {
            return false;
        }
    }
    return true;
}

// The pointer leads into `declared`, so it lasts only while that vector is alive and unchanged.
const DeclaredStatistic* find_statistic(const std::vector<DeclaredStatistic>& declared,
                                        std::string_view name) {
    for (const DeclaredStatistic& statistic : declared) {
        if (statistic.name == name) {
            return &statistic;
        }
    }
    return nullptr;
}

NameRules::NameRules() {
    // Called for its check alone, so that missing normalisation data stops construction and not
    // the first name.
    nfkc();
    UErrorCode status = U_ZERO_ERROR;
    spoof_ = uspoof_open(&status);
    if (U_SUCCESS(status)) {
        uspoof_setChecks(spoof_, USPOOF_CONFUSABLE, &status);
    }
    if (U_FAILURE(status)) {
        // The destructor doesn't run when a constructor throws, so the checker is closed here.
        uspoof_close(spoof_);
        throw std::runtime_error(std::string("ICU's look-alike data cannot be loaded: ") +
                                 u_errorName(status));
    }
}

NameRules::~NameRules() {
    uspoof_close(spoof_);
}

std::variant<DisplayName, std::string> NameRules::check(std::string_view raw) const {
    const auto text = from_utf8(raw);
    if (!text) {
        return std::string("display_name must be valid UTF-8");
    }
    UErrorCode status = U_ZERO_ERROR;
    // Normalising comes before the checks so that they see the characters that will be kept. An
    // "e" followed by a combining acute becomes one letter and doesn't count as a mark.
    const icu::UnicodeString normal = nfkc().normalize(*text, status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("NFKC failed: ") + u_errorName(status));
    }
    int marks = 0;
    // Steps by code point, since a character outside the BMP takes two UTF-16 units.
    for (int32_t i = 0; i < normal.length(); i = normal.moveIndex32(i, 1)) {
        const UChar32 c = normal.char32At(i);
        if (const char* refusal = refusal_of(c)) {
            return std::string(refusal);
        }
        // Any character that isn't a mark starts the count again, so the limit is per run and not
        // per name.
        marks = is_mark(c) ? marks + 1 : 0;
        if (marks > kMaxMarksPerLetter) {
            return std::string("display_name must not stack more than 2 marks on one letter");
        }
    }
    int32_t begin = 0;
    int32_t end = normal.length();
    // Control characters were refused above, so a tab at either end fails the name instead of
    // being trimmed.
    while (begin < end && u_isUWhiteSpace(normal.char32At(begin))) {
        begin = normal.moveIndex32(begin, 1);
    }
    while (end > begin && u_isUWhiteSpace(normal.char32At(normal.moveIndex32(end, -1)))) {
        end = normal.moveIndex32(end, -1);
    }
    if (begin == end) {
        return std::string("display_name must not be blank");
    }
    // This shares the buffer of `normal`, which must stay alive and unchanged while `trimmed` is
    // used.
    const icu::UnicodeString trimmed = normal.tempSubStringBetween(begin, end);
    // Counts code points, not bytes or UTF-16 units.
    const int32_t length = trimmed.countChar32();
    if (length < kMinName || length > kMaxName) {
        return std::string("display_name must be 3 to 25 characters once trimmed");
    }
    const std::string name = to_utf8(trimmed);
    return DisplayName{name, key(name)};
}

// Folds case, takes ICU's look-alike skeleton and folds again: "Mom" becomes "mom", then "rnorn".
// Text that isn't valid UTF-8 still gets a key, with its bad bytes replaced by U+FFFD. The key is
// for comparing only, not for showing.
std::string NameRules::key(std::string_view name) const {
    // Case is folded before the skeleton as well, so that letters whose capital and small forms
    // have different look-alikes ("M" and "m", which looks like "rn") still meet.
    icu::UnicodeString folded = from_utf8(name).value_or(icu::UnicodeString::fromUTF8(name));
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString skeleton;
    uspoof_getSkeletonUnicodeString(spoof_, 0, folded, skeleton, &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU's look-alike skeleton failed: ") +
                                 u_errorName(status));
    }
    // Keeps the key caseless even where a look-alike's replacement is a capital.
    skeleton.foldCase(U_FOLD_CASE_DEFAULT);
    return to_utf8(skeleton);
}

}  // namespace server
