/*
 * Collects rows from a damaged store in two passes and merges them by key. The first opens a
 * temporary copy through SQLite and resumes after scan errors. The second parses b-tree pages in
 * memory, from the main file and from the committed part of its log, and accepts a record only if
 * its CRC matches. SQLite's rows win over log rows, and log rows over those found in the main
 * file. The loss count is worked out last, because it depends on how many entries the merge kept.
 */
#include "engine/prefs/salvage.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <unistd.h>

#include "engine/prefs/prefs_schema.h"
#include "engine/prefs/row_check.h"
#include "engine/prefs/sqlite_handle.h"
#include "engine/prefs/store_file.h"
#include "engine/prefs/store_rows.h"

namespace eng::prefs {
namespace {

using Bytes = std::string;

// A file that cannot be opened yields an empty string, which is how a store without a log reaches
// the later steps.
Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeAll(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// ---- Through SQLite, on a scratch copy (recovering the WAL writes to the copy, not the file) ----

struct SqlPass {
    RowsRead rows;
    std::optional<int64_t> expected;  // the digest's row count, when it could be read
};

SqlPass readThroughSqlite(const std::string& copy) {
    SqlPass pass;
    DbHandle db;
    if (!openDb(copy, SQLITE_OPEN_READWRITE, db).ok()) return pass;
    configureConnection(db.get(), 0);
    int64_t version = 0;
    queryInt(db.get(), "PRAGMA user_version", version);
    // Rows of the version before checks can only be checked for their kind; later ones must
    // carry a matching check.
    RowFormat format = RowFormat::Checked;
    StmtHandle probe;
    if (!prepare(db.get(), kSelectAll, probe).ok()) {
        if (version > kOldSchemaVersion) return pass;
        format = RowFormat::Unchecked;
    }
    // Finalizes the probe, which only served to learn whether the statement compiles against this
    // schema.
    probe.reset();
    SqlStatus status = readRows(db.get(), format, pass.rows);
    // A damaged page ends a scan; the rows after it may still be reached by seeking past it.
    for (int resumes = 0; !status.ok() && !pass.rows.lastKey.empty() && resumes < 64; ++resumes) {
        // The smallest step past the last key read: after "ab" the next scan starts from "ab\x01".
        const std::string from = pass.rows.lastKey + '\x01';
        const std::string before = pass.rows.lastKey;
        status = readRows(db.get(), format, pass.rows, &from);
        // No new key was reached, so another attempt would start from the same place and stop
        // there again.
        if (pass.rows.lastKey == before) break;
    }
    TableDigest digest;
    bool present = false;
    // Left empty for unchecked rows or an unreadable digest, which makes salvageStore report the
    // loss as a floor.
    if (format == RowFormat::Checked && readDigest(db.get(), digest, present).ok() && present) pass.expected = digest.rows;
    return pass;
}

// ---- Page by page, for rows SQLite cannot reach ------------------------------------------------

struct Reader {
    // Bounded cursor over a byte string. Reading past end clears ok for good and returns 0, so
    // callers can decode first and test ok once afterwards.
    const Bytes& bytes;
    size_t pos;
    size_t end;
    bool ok = true;
    uint8_t byte() {
        if (pos >= end) {
            ok = false;
            return 0;
        }
        return static_cast<uint8_t>(bytes[pos++]);
    }
    // SQLite's variable-length integer: seven bits per byte, high bit set while more follow, and a
    // ninth byte that gives all eight bits. The bytes 0x81 0x00 give (1 << 7) | 0 = 128.
    uint64_t varint() {
        uint64_t v = 0;
        for (int i = 0; i < 9; ++i) {
            const uint8_t b = byte();
            if (i == 8) return (v << 8) | b;
            v = (v << 7) | (b & 0x7f);
            if (!(b & 0x80)) return v;
        }
        return v;
    }
};

// Does no bounds check: the caller must ensure that at + width lies within b. Widths above 4 would
// overflow the result.
uint32_t bigEndian(const Bytes& b, size_t at, int width) {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

struct Field {
    uint64_t type = 0;
    std::string text;
    int64_t number = 0;
};

// A record of exactly key, kind, value, check, decoded from `payload`.
std::optional<std::pair<std::string, PrefValue>> decodeRecord(const Bytes& payload) {
    Reader header{payload, 0, payload.size()};
    const uint64_t headerSize = header.varint();
    if (!header.ok || headerSize > payload.size() || headerSize < 2) return std::nullopt;
    header.end = static_cast<size_t>(headerSize);
    // Reading stops at a fifth type, which is enough to show that the record does not have exactly
    // four columns.
    std::vector<uint64_t> types;
    while (header.pos < header.end && types.size() < 5) types.push_back(header.varint());
    if (!header.ok || types.size() != 4) return std::nullopt;
    size_t at = static_cast<size_t>(headerSize);
    std::vector<Field> fields;
    for (uint64_t type : types) {
        Field f;
        f.type = type;
        // Width by serial type. It is not linear at the end: type 5 takes six bytes and type 6
        // takes eight.
        static const int kIntBytes[] = {0, 1, 2, 3, 4, 6, 8};
        if (type >= 1 && type <= 6) {
            const int n = kIntBytes[type];
            if (at + static_cast<size_t>(n) > payload.size()) return std::nullopt;
            uint64_t v = 0;
            for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<uint8_t>(payload[at + static_cast<size_t>(i)]);
            const int shift = 64 - 8 * n;
            // Moves the value's top bit to bit 63 and shifts back. The single byte 0xFF is shifted
            // by 56 both ways and becomes -1.
            f.number = static_cast<int64_t>(v << shift) >> shift;  // sign-extend
            at += static_cast<size_t>(n);
        } else if (type == 8 || type == 9) {
            // Types 8 and 9 stand for the constants 0 and 1 and occupy no bytes in the body, so at
            // does not move.
            f.number = type == 9 ? 1 : 0;
        } else if (type >= 13 && type % 2 == 1) {
            // Odd types from 13 up are text with the length folded in: type 19 means (19 - 13) / 2
            // = 3 bytes.
            const uint64_t n = (type - 13) / 2;
            // Compared with what remains rather than by adding to at, since a damaged length could
            // overflow the sum.
            if (n > payload.size() - at) return std::nullopt;
            f.text = payload.substr(at, static_cast<size_t>(n));
            at += static_cast<size_t>(n);
        } else {
            return std::nullopt;  // NULL, float or blob: none of our columns
        }
        fields.push_back(std::move(f));
    }
    auto isText = [](const Field& f) { return f.type >= 13; };
    if (!isText(fields[0]) || !isText(fields[1]) || isText(fields[3])) return std::nullopt;
    std::optional<PrefValue> value;
    if (fields[1].text == "int" && !isText(fields[2]) && fields[2].number >= INT32_MIN && fields[2].number <= INT32_MAX) {
        value = static_cast<int32_t>(fields[2].number);
    } else if (fields[1].text == "string" && isText(fields[2])) {
        value = fields[2].text;
    }
    // Bytes that merely look like a record are weeded out here: the stored CRC has to match one
    // computed afresh from the decoded key and value.
    if (!value || fields[3].number != static_cast<int64_t>(rowCheck(fields[0].text, *value))) return std::nullopt;
    return std::make_pair(fields[0].text, std::move(*value));
}

// Holds the main file by reference for following overflow chains, so those bytes must outlive the
// scanner.
class PageScanner {
public:
    PageScanner(const Bytes& file, size_t pageSize, size_t usable) : file_(file), pageSize_(pageSize), usable_(usable) {}

    /// Every checked row in one b-tree page of an index (a table without rowid).
    template <class Found>
    void scan(const Bytes& page, bool first, const Found& found) const {
        // Page 1 starts with the 100-byte database header, and its b-tree header follows that.
        // Cell offsets still count from the start of the page.
        const size_t h = first ? 100 : 0;
        if (page.size() < h + 12) return;
        const uint8_t type = static_cast<uint8_t>(page[h]);
        // 2 is an interior index page and 10 a leaf. Interior pages are read too because their
        // cells also carry whole rows, after a four-byte child page number.
        if (type != 2 && type != 10) return;
        const size_t headerBytes = type == 2 ? 12 : 8;
        const uint32_t cells = bigEndian(page, h + 3, 2);
        for (uint32_t i = 0; i < cells && h + headerBytes + 2 * i + 2 <= page.size(); ++i) {
            const size_t cell = bigEndian(page, h + headerBytes + 2 * i, 2);
            // A damaged pointer costs only its own cell; the loop goes on with the others.
            if (cell < h + headerBytes || cell >= usable_) continue;
            Bytes payload;
            if (!payloadOf(page, type == 2 ? cell + 4 : cell, payload)) continue;
            if (auto row = decodeRecord(payload)) found(std::move(*row));
        }
    }

private:
    // The cell's payload, following its overflow pages in the main file when it spills.
    bool payloadOf(const Bytes& page, size_t at, Bytes& payload) const {
        Reader r{page, at, std::min(page.size(), usable_)};
        const uint64_t size = r.varint();
        if (!r.ok || size > (1u << 24)) return false;
        const size_t u = usable_;
        // SQLite's limits for how much payload stays in the page. With u = 4096 they are 1002 and
        // 489. A payload of 5000 keeps 489 + 4511 % 4092 = 908 bytes here and leaves 4092, exactly
        // one overflow page. One of 1100 would come to 1100, above the limit, so it keeps 489.
        const size_t maxLocal = (u - 12) * 64 / 255 - 23, minLocal = (u - 12) * 32 / 255 - 23;
        size_t local = static_cast<size_t>(size);
        if (size > maxLocal) {
            local = minLocal + (static_cast<size_t>(size) - minLocal) % (u - 4);
            if (local > maxLocal) local = minLocal;
        }
        if (r.pos + local > r.end) return false;
        payload = page.substr(r.pos, local);
        if (local == size) return true;
        if (r.pos + local + 4 > page.size()) return false;
        uint32_t next = bigEndian(page, r.pos + local, 4);
        for (int hops = 0; payload.size() < size && hops < 100000; ++hops) {
            // Page numbers count from 1, and 0 ends the chain. Each overflow page begins with the
            // number of the next one, followed by up to u - 4 bytes of payload.
            const size_t start = (static_cast<size_t>(next) - 1) * pageSize_;
            if (next == 0 || start + pageSize_ > file_.size()) return false;
            const size_t take = std::min(u - 4, static_cast<size_t>(size) - payload.size());
            payload += file_.substr(start + 4, take);
            next = bigEndian(file_, start, 4);
        }
        return payload.size() == size;
    }

    const Bytes& file_;
    size_t pageSize_;
    size_t usable_;
};

size_t pageSizeOf(const Bytes& file) {
    if (file.size() < 100) return 4096;
    const uint32_t raw = bigEndian(file, 16, 2);
    // 65536 does not fit the two-byte field, so the format stores it as 1.
    const size_t size = raw == 1 ? 65536 : raw;
    const bool powerOfTwo = size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
    return powerOfTwo ? size : 4096;
}

struct RawPass {
    std::map<std::string, PrefValue> fromLog;                 // latest frame wins
    std::map<std::string, std::vector<PrefValue>> fromFile;  // every distinct copy
};

RawPass readPages(const Bytes& file, const Bytes& wal) {
    RawPass pass;
    const size_t pageSize = pageSizeOf(file);
    const size_t reserved = file.size() >= 100 ? static_cast<uint8_t>(file[20]) : 0;
    // Keeps the usable size above 480, so the subtractions in payloadOf cannot drop below zero.
    if (reserved >= pageSize - 480) return pass;
    const PageScanner scanner(file, pageSize, pageSize - reserved);
    for (size_t start = 0; start + pageSize <= file.size(); start += pageSize) {
        scanner.scan(file.substr(start, pageSize), start == 0, [&](std::pair<std::string, PrefValue> row) {
            auto& copies = pass.fromFile[row.first];
            // Equal copies count once: the same value on two pages leaves one entry, while two
            // different values leave two and salvageStore then skips the key.
            if (std::find(copies.begin(), copies.end(), row.second) == copies.end()) copies.push_back(std::move(row.second));
        });
    }
    // The log: a 32-byte header, then frames of a 24-byte header and a page. Only frames of the
    // log's present generation (matching salts) up to its last commit count.
    if (wal.size() < 32 || bigEndian(wal, 8, 4) != pageSize) return pass;
    const uint32_t salt1 = bigEndian(wal, 16, 4), salt2 = bigEndian(wal, 20, 4);
    std::vector<size_t> frames;
    size_t committed = 0;
    for (size_t at = 32; at + 24 + pageSize <= wal.size(); at += 24 + pageSize) {
        if (bigEndian(wal, at + 8, 4) != salt1 || bigEndian(wal, at + 12, 4) != salt2) break;
        frames.push_back(at);
        // A nonzero size field marks a commit frame. With five frames and the only commit on the
        // third, committed is 3 and the last two are ignored.
        if (bigEndian(wal, at + 4, 4) != 0) committed = frames.size();
    }
    for (size_t i = 0; i < committed; ++i) {
        const size_t at = frames[i];
        const bool first = bigEndian(wal, at, 4) == 1;
        scanner.scan(wal.substr(at + 24, pageSize), first,
                     [&](std::pair<std::string, PrefValue> row) { pass.fromLog[row.first] = std::move(row.second); });
    }
    return pass;
}

}  // namespace

Salvaged salvageStore(const std::string& file) {
    Salvaged out;
    const Bytes bytes = readAll(file), wal = readAll(file + "-wal");

    std::string copy = file + ".salvage-XXXXXX";
    SqlPass sql;
    // If no scratch file can be made, the SQLite pass stays empty and the page scan still runs on
    // the bytes in memory.
    if (const int fd = ::mkstemp(copy.data()); fd >= 0) {
        ::close(fd);
        if (writeAll(copy, bytes) && (wal.empty() || writeAll(copy + "-wal", wal))) sql = readThroughSqlite(copy);
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((copy + suffix).c_str());
    }
    out.values = std::move(sql.rows.values);

    const RawPass raw = readPages(bytes, wal);
    for (const auto& [key, value] : raw.fromLog) {
        // The log goes before the main file, because a page there may be older than its logged
        // version.
        if (!out.values.holdsKey(key)) out.values.set(key, value);
    }
    for (const auto& [key, copies] : raw.fromFile) {
        if (!out.values.holdsKey(key) && copies.size() == 1) out.values.set(key, copies.front());
    }
    const auto kept = static_cast<int64_t>(out.values.size());
    out.lostExact = sql.expected.has_value();
    // With 10 rows expected, 7 kept and 1 bad, lost is 3. If more were kept than expected the
    // difference is negative, and badRows, at least 0, takes its place.
    out.lost = std::max<int64_t>(out.lostExact ? *sql.expected - kept : 0, sql.rows.badRows);
    return out;
}

}  // namespace eng::prefs
