// The game's command line from the page address's query: only the settings listed here, each
// checked against its form and handed over as "--flag=value" (so a value starting with "-" stays
// a value). index.html loads it before page.js; tests/engine/web/page_query_test.js runs it in
// node.
"use strict";

// name in the query -> the game's flag, what its value must look like, and whether it may come
// more than once (else the first counts)
const TAXI_QUERY_SETTINGS = [
  ["scene", "--scene", /^[\w .\-]{1,64}$/, false],
  ["seed", "--seed", /^\d{1,10}$/, false],
  ["set", "--set", /^[\w.\-]{1,64}=-?\d{1,10}$/, true],
  ["set-str", "--set-str", /^[\w.\-]{1,64}=[^\u0000-\u001f\u007f]{0,1024}$/, true],
];
const TAXI_SCRIPT_LIMIT = 65536;
const TAXI_SCRIPT_FILE = "/tmp/page.script";

/// {args: the command line, script: the text for TAXI_SCRIPT_FILE or null, ignored: why what
/// was left out was left out}
function taxiArgsFromQuery(search) {
  const query = new URLSearchParams(search);
  const out = { args: [], script: null, ignored: [] };
  for (const [name, flag, form, repeats] of TAXI_QUERY_SETTINGS) {
    const values = query.getAll(name);
    values.forEach((value, i) => {
      if (i > 0 && !repeats) out.ignored.push("?" + name + " more than once: the first counts");
      else if (form.test(value)) out.args.push(flag + "=" + value);
      else out.ignored.push("?" + name + "=" + JSON.stringify(value) + ": not of the form " + form);
    });
  }
  for (const name of ["autopilot", "hide-ui"]) {
    if (query.get(name) === "1") out.args.push("--" + name);
  }
  const script = query.get("script");
  if (script !== null && script.length > TAXI_SCRIPT_LIMIT) {
    out.ignored.push("?script: longer than 64 KiB");
  } else if (script !== null) {
    out.script = script;
    out.args.push("--script=" + TAXI_SCRIPT_FILE);
  }
  return out;
}

if (typeof module !== "undefined") module.exports = { taxiArgsFromQuery, TAXI_SCRIPT_FILE };
