// The store kept as one text (the browser's localStorage): the same rules as the SQLite file,
// checked against a slot in memory that can refuse reads and writes and be damaged by hand.
#include "engine/prefs/text_prefs.h"
#include "engine/core/log.h"
#include "support/store_files.h"

#include <gtest/gtest.h>

namespace {

using testing_support::store::prefsLines;

/// What a localStorage origin holds: the slot's text and the copies set aside, shared by every
/// store opened on it (two tabs).
struct Storage {
    // Empty until the first accepted write, so a default Storage stands for an origin where
    // nothing was ever saved.
    std::optional<std::string> text;
    std::vector<std::string> aside;
    // The slots hold a reference to this struct, so flipping either flag during a test also
    // affects stores that are already open.
    bool readable = true;
    bool writable = true;
    int writes = 0;
};

// Stands where the browser's slot would: the store under test does its reads, writes and copies
// through these calls, and the test looks at the Storage behind them.
class MemorySlot final : public eng::TextSlot {
public:
    explicit MemorySlot(Storage& s) : s_(s) {}
    std::string describe() const override { return "the test slot"; }
    bool read(std::optional<std::string>& text) override {
        // A refusal leaves `text` untouched, which keeps "cannot be read" apart from a successful
        // read that finds nothing stored.
        if (!s_.readable) return false;
        text = s_.text;
        return true;
    }
    bool write(const std::string& text) override {
        // A refused write changes neither the text nor the count, so `writes` counts only the
        // writes that took effect.
        if (!s_.writable) return false;
        s_.text = text;
        ++s_.writes;
        return true;
    }
    std::string setAside(const std::string& text) override {
        // Pushed before the size is taken, so the numbers start at 1: the first copy is named
        // "copy 1", the name the damage test looks for in the log.
        s_.aside.push_back(text);
        return "copy " + std::to_string(s_.aside.size());
    }

private:
    // Not owned: the Storage has to outlive each store opened on it.
    Storage& s_;
};

// Every call makes a new slot over the same Storage. Two results alive at once act as two tabs;
// opening after the first has gone acts as a restart.
std::unique_ptr<eng::PrefStore> open(Storage& s) { return eng::openTextPrefs(std::make_unique<MemorySlot>(s)); }

class TextPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log().setCapture(true);
        // The tests count log lines exactly, so whatever was captured earlier has to go first.
        eng::log().clearCaptured();
    }
    Storage storage;
};

TEST_F(TextPrefsTest, KeepsEveryWriteAcrossReopeningWithTheSameKeys) {
    {
        // The inner scope destroys this store before the second open, so the values below can only
        // come from the slot.
        auto p = open(storage);
        p->setInt("TotalFare", 1234);
        p->setInt("Negative", INT32_MIN);
        // A letter outside ASCII, quotes and a line break: the last two need escaping in JSON and
        // have to come back unchanged.
        p->setString("PlayerName", "Zoë \"quoted\"\n");
        // Kept when it returns: the slot holds it already, before the store goes.
        EXPECT_NE(storage.text->find("TotalFare"), std::string::npos);
    }
    auto p = open(storage);
    EXPECT_EQ(p->getInt("TotalFare"), 1234);
    EXPECT_EQ(p->getInt("Negative"), INT32_MIN);
    EXPECT_EQ(p->getString("PlayerName"), "Zoë \"quoted\"\n");
    EXPECT_EQ(p->getInt("Missing", 7), 7);
    EXPECT_EQ(p->all().size(), 3u);
    EXPECT_TRUE(storage.aside.empty());
    EXPECT_TRUE(prefsLines().empty());
}

TEST_F(TextPrefsTest, DamageIsSetAsideAndWhatPassesItsChecksIsCarriedOver) {
    // Built by the real formatter, so the damaged texts below each differ from a good store by one
    // known change.
    const std::string sound =
        eng::prefs::formatTextStore({{"A", int32_t{1}}, {"B", std::string("two")}, {"C", int32_t{3}}});
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> kept;
    };
    std::string flipped = sound;
    // One letter changes case and the length stays at five characters, so the text still parses
    // and only row B can fail its check.
    flipped.replace(flipped.find("\"two\""), 5, "\"twO\"");
    std::string changedNumber = sound;
    changedNumber.replace(changedNumber.find("\"C\",\"int\",3"), 11, "\"C\",\"int\",4");
    std::string rowGone = sound;
    const size_t b = rowGone.find("[\"B\"");
    // Erases from the row's opening bracket through its closing one and the comma after it (the
    // +2), which leaves valid JSON. A and C are intact, yet the loss must still count as damage.
    rowGone.erase(b, rowGone.find(']', b) + 2 - b);
    const std::vector<Case> cases = {
        {"cut short", sound.substr(0, sound.size() / 2), {}},
        {"not JSON", "\x01\x02garbage", {}},
        {"another program's JSON", R"({"volume": 3})", {}},
        {"an older form", R"({"format":"taxi-prefs","version":1,"rows":[]})", {}},
        {"a flipped letter", flipped, {"A", "C"}},
        {"a changed number", changedNumber, {"A", "B"}},
        {"a row gone", rowGone, {"A", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Storage s;
        s.text = c.text;
        eng::log().clearCaptured();
        auto p = open(s);
        std::vector<std::string> keys;
        for (const auto& e : p->all()) keys.push_back(e.key);
        EXPECT_EQ(keys, c.kept);
        ASSERT_EQ(s.aside.size(), 1u);
        EXPECT_EQ(s.aside[0], c.text);  // the damaged text is kept as it was
        ASSERT_EQ(prefsLines().size(), 1u);
        EXPECT_NE(prefsLines()[0].find("kept a copy as copy 1"), std::string::npos) << prefsLines()[0];
        // The slot now holds a sound store: the next start finds no damage.
        eng::log().clearCaptured();
        // `p` is still open here; the repaired text must already be in the slot without waiting
        // for it to close.
        auto again = open(s);
        EXPECT_EQ(again->all().size(), c.kept.size());
        EXPECT_EQ(s.aside.size(), 1u);
        EXPECT_TRUE(prefsLines().empty());
    }
}

TEST_F(TextPrefsTest, ANewerBuildsStoreIsReadAndNeverWritten) {
    const std::string good = eng::prefs::formatTextStore({{"TotalFare", int32_t{50}}});
    std::string newer = good;
    // Only the version digit changes and the row stays as written, so the fare can still be read
    // as 50.
    newer.replace(newer.find("\"version\":2"), 11, "\"version\":9");
    storage.text = newer;
    auto p = open(storage);
    EXPECT_EQ(p->getInt("TotalFare"), 50);
    p->setInt("TotalFare", 60);
    EXPECT_EQ(p->getInt("TotalFare"), 60);  // this run plays on with it
    EXPECT_EQ(storage.text, newer);
    EXPECT_EQ(storage.writes, 0);
    EXPECT_TRUE(storage.aside.empty());
}

TEST_F(TextPrefsTest, ARefusedWriteWaitsInMemoryAndGoesWithTheNextOne) {
    auto p = open(storage);
    p->setInt("A", 1);
    storage.writable = false;  // storage full
    // The slot refuses this one. B then lives only in the store's memory until the write of C
    // takes it along.
    p->setInt("B", 2);
    EXPECT_EQ(p->getInt("B"), 2);
    storage.writable = true;
    p->setInt("C", 3);
    auto reopened = open(storage);
    EXPECT_EQ(reopened->getInt("A"), 1);
    EXPECT_EQ(reopened->getInt("B"), 2);
    EXPECT_EQ(reopened->getInt("C"), 3);
    const auto lines = prefsLines();
    // One line for the refusal and one for the recovery; the ordinary writes add none.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("could not save"), std::string::npos);
    EXPECT_NE(lines[1].find("takes writes again"), std::string::npos);
}

TEST_F(TextPrefsTest, TwoTabsSeeEachOthersWritesAndAddFaresTogether) {
    // Both open on an empty slot, so neither has loaded the other's key when the writes begin.
    auto a = open(storage), b = open(storage);
    a->setInt("OnlyA", 1);
    b->setString("OnlyB", "b");
    EXPECT_EQ(a->getString("OnlyB"), "b");
    EXPECT_EQ(b->getInt("OnlyA"), 1);  // b's write did not drop a's key
    // Each update has to start from the other tab's last result: 10, 11, 21, 22 and so on up to 5
    // * (10 + 1) = 55. A tab adding to its own stale value would end lower.
    for (int i = 0; i < 5; ++i) {
        a->updateInt("TotalFare", 0, [](int32_t v) { return v + 10; });
        b->updateInt("TotalFare", 0, [](int32_t v) { return v + 1; });
    }
    EXPECT_EQ(open(storage)->getInt("TotalFare"), 55);
}

TEST_F(TextPrefsTest, StorageThatCannotBeReadIsNeverOverwritten) {
    storage.text = eng::prefs::formatTextStore({{"TotalFare", int32_t{900}}});
    storage.readable = false;
    auto p = open(storage);
    // The store could not see the 900, so writing now would replace a fare it knows nothing of;
    // the new value stays in memory.
    p->setInt("TotalFare", 1);
    EXPECT_EQ(p->getInt("TotalFare"), 1);
    EXPECT_EQ(storage.writes, 0);
    storage.readable = true;
    EXPECT_EQ(open(storage)->getInt("TotalFare"), 900);
}

}  // namespace
