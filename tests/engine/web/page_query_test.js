// The browser page's reading of its address (engine/web/page/query.js): only the listed
// settings reach the game, each in its form, none able to turn into another flag.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("node:path");
const { taxiArgsFromQuery, TAXI_SCRIPT_FILE } = require(path.join(__dirname, "../../../engine/web/page/query.js"));

test("the listed settings become flags in the --flag=value form", () => {
  const q = taxiArgsFromQuery("?scene=Level1&seed=7&set=TotalFare=-30&set=Level=3&set-str=Name=Zo%C3%AB%3Dx&autopilot=1");
  assert.deepStrictEqual(q.args, ["--scene=Level1", "--seed=7", "--set=TotalFare=-30", "--set=Level=3",
                                  "--set-str=Name=Zoë=x", "--autopilot"]);
  assert.deepStrictEqual(q.ignored, []);
  assert.strictEqual(q.script, null);
});

test("what does not fit its form, or is not listed, never reaches the game", () => {
  const cases = [
    ["?prefs=/etc/passwd&log=/dev/sda&content=/&dump=x&headless=1&screenshot=a.png", 0],
    ["?seed=1e9&seed=-1", 2],                       // not a plain number; a second seed
    ["?set=Bad=x&set==5&set=K=99999999999", 3],
    ["?set-str=Name=a%0Ab&set-str=Name=a%7Fb", 2],  // control characters
    ["?scene=../../etc&scene=Level1", 2],           // a path; and a second scene
    ["?autopilot=yes&hide-ui=true", 0],
  ];
  for (const [search, ignored] of cases) {
    const q = taxiArgsFromQuery(search);
    assert.deepStrictEqual(q.args, [], search);
    assert.strictEqual(q.ignored.length, ignored, search + ": " + q.ignored.join("; "));
  }
});

test("a value that looks like a flag stays a value", () => {
  // CLI11 reads "--scene=--help" as the scene "--help", which the game does not have.
  assert.deepStrictEqual(taxiArgsFromQuery("?scene=--help").args, ["--scene=--help"]);
});

test("a script is handed over as a file, up to 64 KiB", () => {
  const q = taxiArgsFromQuery("?script=" + encodeURIComponent("1 tap 100 200\n30 key Up down"));
  assert.deepStrictEqual(q.args, ["--script=" + TAXI_SCRIPT_FILE]);
  assert.strictEqual(q.script, "1 tap 100 200\n30 key Up down");
  const long = taxiArgsFromQuery("?script=" + "x".repeat(65537));
  assert.deepStrictEqual(long.args, []);
  assert.strictEqual(long.script, null);
});
