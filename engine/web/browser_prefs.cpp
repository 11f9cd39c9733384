/*
 * Keeps the preference store's text in one localStorage item. LocalStorageSlot does the reading,
 * writing, setting aside and change check, and openTextPrefs receives it to make the store. The
 * JavaScript read and write turn exceptions into status codes, and a flag per item on Module
 * records changes made by other tabs.
 */
#include "engine/web/browser_prefs.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>

#include "engine/prefs/text_prefs.h"

// clang-format off
// Reading localStorage itself may throw (storage switched off): every call catches.
// Returns a malloc'ed copy of the item, "" + flag via *state: 0 missing, 1 present, -1 unreadable.
EM_JS(char*, taxi_storage_read, (const char* item, int* state), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(item));
        // Only null means missing; an empty string is a present item and still gets a one-byte
        // copy, so the caller can tell the two apart.
        if (text === null) {
            HEAP32[state >> 2] = 0;
            return 0;
        }
        HEAP32[state >> 2] = 1;
        // Counts UTF-8 bytes, not characters, plus the terminating zero: "é" needs 2 + 1 = 3.
        var size = lengthBytesUTF8(text) + 1;
        var out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        HEAP32[state >> 2] = -1;
        return 0;
    }
});

EM_JS(int, taxi_storage_write, (const char* item, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(item), UTF8ToString(text));
        return 1;
    } catch (e) {  // QuotaExceededError, or storage switched off
        console.warn("[prefs] localStorage refused the write: " + e);
        return 0;
    }
});

// Another tab's write shows here as a "storage" event for the item.
EM_JS(void, taxi_storage_watch, (const char* item), {
    var name = UTF8ToString(item);
    Module.taxiStorageChanged = Module.taxiStorageChanged || {};
    Module.taxiStorageChanged[name] = true;
    window.addEventListener("storage", function(e) {
        // A null key means the whole storage was cleared, which removes this item too.
        if (e.key === name || e.key === null) Module.taxiStorageChanged[name] = true;
    });
});

// Reading the flag also clears it, so each change is reported once. The watch sets it at the
// start, so the first call returns 1.
EM_JS(int, taxi_storage_changed, (const char* item), {
    var name = UTF8ToString(item), changed = Module.taxiStorageChanged[name];
    Module.taxiStorageChanged[name] = false;
    return changed ? 1 : 0;
});
// clang-format on

namespace eng {
namespace {

class LocalStorageSlot final : public TextSlot {
public:
    explicit LocalStorageSlot(std::string item) : item_(std::move(item)) { taxi_storage_watch(item_.c_str()); }

    std::string describe() const override { return "localStorage \"" + item_ + "\""; }

    bool read(std::optional<std::string>& text) override {
        int state = 0;
        char* raw = taxi_storage_read(item_.c_str(), &state);
        // Unreadable storage returns before `text` is touched; a missing item is a successful read
        // that leaves `text` empty.
        if (state < 0) return false;
        text.reset();
        if (raw) {
            text = std::string(raw);
            std::free(raw);
        }
        return true;
    }

    bool write(const std::string& text) override { return taxi_storage_write(item_.c_str(), text.c_str()) != 0; }

    std::string setAside(const std::string& text) override {
        // The time in milliseconds keeps copies set aside at different moments under separate
        // names.
        const std::string name = item_ + ".damaged-" + std::to_string(static_cast<long long>(emscripten_date_now()));
        return taxi_storage_write(name.c_str(), text.c_str()) ? name : "";
    }

    bool mayHaveChanged() override { return taxi_storage_changed(item_.c_str()) != 0; }

private:
    std::string item_;
};

}  // namespace

std::unique_ptr<PrefStore> openBrowserPrefs(const std::string& item) {
    return openTextPrefs(std::make_unique<LocalStorageSlot>(item));
}

}  // namespace eng
