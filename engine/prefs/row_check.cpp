/*
 * Computes one CRC-32 for a preference row by feeding zlib a fixed sequence: key length, key
 * bytes, a kind letter, then the value. The running crc passes through both helpers, so any change
 * in order changes the result.
 */
#include "engine/prefs/row_check.h"

#include <algorithm>
#include <zlib.h>

namespace eng::prefs {
namespace {

uint32_t addBytes(uint32_t crc, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const Bytef*>(data);
    // Empty input leaves crc as it was; zlib would restart at 0 if handed a null pointer.
    while (size > 0) {
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = static_cast<uint32_t>(::crc32(crc, bytes, chunk));
        bytes += chunk;
        size -= chunk;
    }
    return crc;
}

uint32_t addNumber(uint32_t crc, uint64_t n) {
    unsigned char bytes[8];
    // Most significant byte first on every machine: 258 ends in the bytes 1, 2.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(n >> (56 - 8 * i));
    return addBytes(crc, bytes, sizeof bytes);
}

}  // namespace

uint32_t rowCheck(std::string_view key, const PrefValue& value) {
    // Lengths go in first so that moving bytes between key and value changes the check too.
    uint32_t crc = addNumber(0, key.size());
    crc = addBytes(crc, key.data(), key.size());
    if (const auto* number = std::get_if<int32_t>(&value)) {
        crc = addBytes(crc, "i", 1);
        return addNumber(crc, static_cast<uint64_t>(static_cast<int64_t>(*number)));
    }
    const auto& text = std::get<std::string>(value);
    crc = addBytes(crc, "s", 1);
    crc = addNumber(crc, text.size());
    return addBytes(crc, text.data(), text.size());
}

}  // namespace eng::prefs
