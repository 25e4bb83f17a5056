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

const icu::Normalizer2& nfd() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || normalizer == nullptr) {
        throw std::runtime_error(std::string("ICU has no NFD data: ") + u_errorName(status));
    }
    return *normalizer;
}

// Characters that draw nothing at all yet are neither white space nor default-ignorable: a name
// of them shows as an empty one.
bool looks_blank(UChar32 c) {
    return c == 0x2800;  // Braille pattern blank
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
    if (u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL)) {
        return "display_name must not hold text-direction controls";
    }
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
        return "display_name must not hold invisible characters";
    }
    if (looks_blank(c)) {
        return "display_name must not hold characters that show as blank";
    }
    if (category == U_PRIVATE_USE_CHAR) {
        return "display_name must not hold private-use characters";
    }
    if (category == U_UNASSIGNED) {
        return "display_name must not hold unassigned code points";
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
    const icu::UnicodeString normal = nfkc().normalize(*text, status);
    const icu::UnicodeString decomposed = nfd().normalize(normal, status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("normalisation failed: ") + u_errorName(status));
    }
    for (int32_t i = 0; i < normal.length(); i = normal.moveIndex32(i, 1)) {
        if (const char* refusal = refusal_of(normal.char32At(i))) {
            return std::string(refusal);
        }
    }
    // Counted on the decomposed form: composing may fold a mark into its letter and hide it.
    int marks = 0;
    for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
        marks = is_mark(decomposed.char32At(i)) ? marks + 1 : 0;
        if (marks > kMaxMarksPerLetter) {
            return std::string("display_name must not stack more than 2 marks on one letter");
        }
    }
    // Trimmed, and each run of white space inside made one space, so that names differing
    // only in their spacing are one name.
    icu::UnicodeString collapsed;
    bool space = false;
    for (int32_t i = 0; i < normal.length(); i = normal.moveIndex32(i, 1)) {
        const UChar32 c = normal.char32At(i);
        if (u_isUWhiteSpace(c)) {
            space = !collapsed.isEmpty();
            continue;
        }
        if (space) {
            collapsed.append(static_cast<UChar>(0x20));
            space = false;
        }
        collapsed.append(c);
    }
    if (collapsed.isEmpty()) {
        return std::string("display_name must not be blank");
    }
    if (is_mark(collapsed.char32At(0))) {
        return std::string("display_name must not start with a combining mark");
    }
    const int32_t length = collapsed.countChar32();
    if (length < kMinName || length > kMaxName) {
        return std::string("display_name must be 3 to 25 characters once trimmed");
    }
    const std::string name = to_utf8(collapsed);
    return DisplayName{name, key(name), unfolded_key(name)};
}

namespace {

// The case fold of the look-alike skeleton of `text`.
std::string folded_skeleton(const USpoofChecker* spoof, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString skeleton;
    uspoof_getSkeletonUnicodeString(spoof, 0, text, skeleton, &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU's look-alike skeleton failed: ") +
                                 u_errorName(status));
    }
    skeleton.foldCase(U_FOLD_CASE_DEFAULT);
    return to_utf8(skeleton);
}

}  // namespace

std::string NameRules::key(std::string_view name) const {
    // Case is folded before the skeleton as well, so that letters whose capital and small forms
    // have different look-alikes ("M" and "m", which looks like "rn") still meet.
    icu::UnicodeString folded = from_utf8(name).value_or(icu::UnicodeString::fromUTF8(name));
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    return folded_skeleton(spoof_, folded);
}

std::string NameRules::unfolded_key(std::string_view name) const {
    // Folding first would turn a capital I into an i, which no longer meets the l it looks like.
    return folded_skeleton(spoof_, from_utf8(name).value_or(icu::UnicodeString::fromUTF8(name)));
}

}  // namespace server
