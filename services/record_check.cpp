// The check each saved record carries: a digest of its key, type and value, written with it.
#include "services/record_check.h"

#include <sqlite3.h>

#include <cstring>

namespace {

// The starting state and multiplier of 64-bit FNV-1a. Checksums already in saved files were made
// with both, so changing either would make every existing record fail its check.
constexpr uint64_t kOffset = 14695981039346656037ull;
constexpr uint64_t kPrime = 1099511628211ull;

// The xor comes before the multiplication, as FNV-1a requires, and the product wraps modulo 2^64,
// which is well defined for unsigned numbers.
uint64_t mix_byte(uint64_t hash, unsigned char byte) {
    return (hash ^ byte) * kPrime;
}

// Shifts take the lowest byte first whatever the machine's own byte order, so 258 goes in as 2, 1
// and six zeros everywhere.
uint64_t mix_number(uint64_t hash, uint64_t number) {
    for (int i = 0; i < 8; ++i) {
        hash = mix_byte(hash, static_cast<unsigned char>(number >> (8 * i)));
    }
    return hash;
}

// The length first, so that bytes moved from one part to the next change the digest.
uint64_t mix_part(uint64_t hash, std::string_view bytes) {
    // Without this, key "ab" with type "c" would feed the same bytes as key "a" with type "bc".
    hash = mix_number(hash, bytes.size());
    for (const char c : bytes) {
        hash = mix_byte(hash, static_cast<unsigned char>(c));
    }
    return hash;
}

std::string_view text_column(sqlite3_stmt* row, int column) {
    // The text is fetched before its size, since the fetch may convert the value and so change its
    // byte count. The view points into SQLite's memory and must be used before the statement steps
    // or resets.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text
               ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column)))
               : std::string_view();
}

// The storage classes as the digest takes them, fixed here so that a file's checks never
// depend on SQLite's own numbering.
enum class Storage : unsigned char { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };

// `foreign` marks a key or type that the file holds as something other than text: SQLite
// compares such a key with no text, so the record would silently read as absent.
int64_t digest(std::string_view key, std::string_view type, Storage storage, std::string_view bytes,
               unsigned char foreign = 0) {
    uint64_t hash = kOffset;
    hash = mix_byte(hash, foreign);
    hash = mix_part(hash, key);
    hash = mix_part(hash, type);
    hash = mix_byte(hash, static_cast<unsigned char>(storage));
    hash = mix_part(hash, bytes);
    // The bits are kept as they are, so a digest of 2^63 or more comes out negative, which an
    // SQLite INTEGER can hold.
    int64_t check = 0;
    std::memcpy(&check, &hash, sizeof check);
    return check;
}

int64_t digest_number(std::string_view key, std::string_view type, Storage storage, uint64_t bits) {
    char bytes[8];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<char>(bits >> (8 * i));
    }
    return digest(key, type, storage, {bytes, sizeof bytes});
}

}  // namespace

// A negative value is sign-extended, so -1 is hashed as eight 0xff bytes, just as the row's 64-bit
// integer is when read back.
int64_t record_check_integer(std::string_view key, std::string_view type, int64_t value) {
    return digest_number(key, type, Storage::Integer, static_cast<uint64_t>(value));
}

int64_t record_check_real(std::string_view key, std::string_view type, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return digest_number(key, type, Storage::Real, bits);
}

int64_t record_check_text(std::string_view key, std::string_view type, std::string_view value) {
    return digest(key, type, Storage::Text, value);
}

int64_t record_check_blob(std::string_view key, std::string_view type, std::string_view value) {
    return digest(key, type, Storage::Blob, value);
}

// Recomputes the digest from what the file holds, so each branch must feed the same bytes as the
// function for that kind of value.
int64_t record_check_of_row(sqlite3_stmt* row, int key_column, int type_column, int value_column) {
    // Types are asked for before any text is fetched, because a conversion leaves the column's
    // type undefined. A foreign key gives 1, a foreign type 2, both 3; the writers' digests use 0.
    const auto foreign =
        static_cast<unsigned char>((sqlite3_column_type(row, key_column) != SQLITE_TEXT ? 1 : 0) |
                                   (sqlite3_column_type(row, type_column) != SQLITE_TEXT ? 2 : 0));
    const std::string_view key = text_column(row, key_column);
    const std::string_view type = text_column(row, type_column);
    Storage storage = Storage::Null;
    std::string_view bytes;
    // Declared outside the switch because bytes may still point into it when the digest is taken.
    char number[8];
    const auto eight_bytes = [&number](uint64_t bits) {
        for (int i = 0; i < 8; ++i) {
            number[i] = static_cast<char>(bits >> (8 * i));
        }
        return std::string_view(number, sizeof number);
    };
    switch (sqlite3_column_type(row, value_column)) {
        case SQLITE_INTEGER:
            storage = Storage::Integer;
            bytes = eight_bytes(static_cast<uint64_t>(sqlite3_column_int64(row, value_column)));
            break;
        case SQLITE_FLOAT: {
            storage = Storage::Real;
            const double value = sqlite3_column_double(row, value_column);
            uint64_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            bytes = eight_bytes(bits);
            break;
        }
        case SQLITE_TEXT:
            storage = Storage::Text;
            bytes = text_column(row, value_column);
            break;
        case SQLITE_BLOB: {
            storage = Storage::Blob;
            const auto* blob = static_cast<const char*>(sqlite3_column_blob(row, value_column));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(row, value_column));
            // SQLite returns a null pointer for a blob of no length.
            bytes = blob ? std::string_view(blob, size) : std::string_view();
            break;
        }
        // NULL keeps empty bytes, and its storage class alone tells it from an empty text or blob.
        default:
            break;
    }
    return digest(key, type, storage, bytes, foreign);
}
