// The preference store of a desktop or headless run: the SQLite file (the browser build keeps
// its own, see app/web_runner.cpp).
#include "app/run_setup.h"

std::unique_ptr<eng::PrefStore> openRunPrefs(const AppOptions& o) { return eng::openSqlitePrefs(prefsPathOf(o)); }
