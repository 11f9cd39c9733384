#pragma once
// Checks that let the store tell a damaged entry from a sound one: a CRC-32 per row over its key,
// kind and value, and a digest over the whole table (row count and the XOR of the row CRCs), kept
// up to date in the same transaction as every write. A flipped bit in a value, a key or a kind
// fails its row's check; a row that vanished or came back from an old page fails the digest.
#include <cstdint>
#include <string_view>

#include "engine/prefs/prefs.h"

namespace eng::prefs {

uint32_t rowCheck(std::string_view key, const PrefValue& value);

struct TableDigest {
    int64_t rows = 0;
    uint32_t bits = 0;
    void add(uint32_t check) {
        ++rows;
        bits ^= check;
    }
    void remove(uint32_t check) {
        --rows;
        bits ^= check;
    }
    bool operator==(const TableDigest&) const = default;
};

}  // namespace eng::prefs
