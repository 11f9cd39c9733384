// The page around the game: hands it the command line its address asks for (query.js), shows
// loading and failures, and gives scripts on the page (the browser tests) the game's state
// through window.taxi. See docs/web.md.
"use strict";

(function () {
  const fromQuery = taxiArgsFromQuery(window.location.search);  // query.js
  const args = fromQuery.args;
  const scriptText = fromQuery.script;
  for (const why of fromQuery.ignored) console.warn("[page] ignored " + why);

  const loading = document.getElementById("loading");
  const bar = loading.querySelector(".bar div");
  const started = performance.now();
  let readyResolve;
  const state = {
    frame: 0,
    firstFrameMs: null, // ms from the navigation's start to the first frame drawn
    fps: 0,             // frames a second over the last second
    gameMs: 0,          // ms of the game's own work a frame (update and GL calls), over the last second
    failed: null,
  };
  let fpsFrom = 0, fpsFrames = 0, fpsGameMs = 0;

  window.taxi = {
    /// The command line the query gave.
    args,
    stats: state,
    /// True once the first frame is drawn.
    ready: false,
    /// Resolves with the stats once the first frame is drawn.
    started: new Promise((resolve) => { readyResolve = resolve; }),
    /// ms from the navigation's start to the first frame drawn (null before).
    get firstFrameMs() { return state.firstFrameMs; },
    /// The game's frame count.
    frame() { return state.frame; },
    /// The game's state as `taxi --dump` writes it: JSON text (state) or the object (dump).
    state() { return Module.ccall("taxi_dump", "string", [], []); },
    dump() {
      const text = this.state();
      return text ? JSON.parse(text) : null;
    },
    /// Plays --script lines, frames counted from the next frame; "" or what is wrong.
    run(text) { return Module.ccall("taxi_run", "string", ["string"], [text]); },
    /// Hands the taxi on screen to the level autopilot; false when there is none to drive.
    autopilot() { return !!Module.ccall("taxi_autopilot", "number", [], []); },
  };

  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: args,
    preRun: [function () {
      if (scriptText !== null) (window.Module.FS || FS).writeFile(TAXI_SCRIPT_FILE, scriptText);
    }],
    print(text) { console.log(text); },
    // The game's log goes to stderr; only its warnings and errors are the console's too.
    printErr(text) {
      // "taxi: error: ..." is the game giving up before its first frame (bad arguments, no scene)
      if (/^taxi: error: /.test(text) && !window.taxi.ready) window.Module.onTaxiFailed(text.slice(13));
      if (/\] error: |^taxi: error: /.test(text)) console.error(text);
      else if (/\] warning: /.test(text)) console.warn(text);
      else console.log(text);
    },
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) bar.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + "%";
    },
    onTaxiFrame(frame, gameMs) {
      const now = performance.now();
      state.frame = frame;
      if (state.firstFrameMs === null) {
        state.firstFrameMs = Math.round(now);  // performance.now() counts from the navigation
        state.scriptToFirstFrameMs = Math.round(now - started);
        loading.style.display = "none";
        fpsFrom = now;
        window.taxi.ready = true;
        readyResolve(state);
      }
      ++fpsFrames;
      fpsGameMs += gameMs;
      if (now - fpsFrom >= 1000) {
        state.fps = Math.round((1000 * fpsFrames / (now - fpsFrom)) * 10) / 10;
        state.gameMs = Math.round((fpsGameMs / fpsFrames) * 10) / 10;
        fpsFrom = now;
        fpsFrames = 0;
        fpsGameMs = 0;
      }
    },
    onTaxiFailed(message) {
      state.failed = message;
      loading.style.display = "none";
      document.getElementById("failed").style.display = "flex";
      document.getElementById("failed-why").textContent = message;
    },
    onAbort(what) { window.Module.onTaxiFailed("the game stopped: " + what); },
    /// A link the browser would not open in a new tab by itself: the player taps it.
    offerLink(address) {
      const box = document.getElementById("link"), a = box.querySelector("a");
      a.href = address;
      a.textContent = address;
      box.style.display = "block";
    },
  };

  const linkBox = document.getElementById("link");
  linkBox.querySelector("a").addEventListener("click", () => { linkBox.style.display = "none"; });
  linkBox.querySelector("button").addEventListener("click", () => { linkBox.style.display = "none"; });

  // A phone may take the GPU back from a page in the background. The game's pictures and
  // models live on the GPU, so the page starts again once it can draw (saved progress is kept).
  const canvas = document.getElementById("canvas");
  canvas.addEventListener("webglcontextlost", (e) => {
    console.warn("[page] the browser took the WebGL context away; waiting to get it back");
    e.preventDefault();
  });
  canvas.addEventListener("webglcontextrestored", () => window.location.reload());
})();
