#pragma once
// Saved progress in the browser: the preference store (engine/prefs/text_prefs.h) kept in one
// localStorage item of the page's origin. localStorage is written before setItem returns, so a
// write is kept when it returns, as in the SQLite file; it survives a reload and a closed tab.
#include <memory>
#include <string>

#include "engine/prefs/prefs.h"

namespace eng {

/// The item the store is kept in; a damaged one is set aside as ITEM.damaged-TIME.
inline constexpr const char* kBrowserPrefsItem = "taxi-game.prefs";

/// The store in localStorage item `item`. Without localStorage (switched off, a private window
/// that refuses it) the run keeps its values in memory and says so in the log.
std::unique_ptr<PrefStore> openBrowserPrefs(const std::string& item = kBrowserPrefsItem);

}  // namespace eng
