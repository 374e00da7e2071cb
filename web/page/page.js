// The page around the game's WebAssembly: turns the address's parameters into the game's flags, keeps the
// store's folder in the browser's persistent storage, shows the loading progress and hands the page's
// visibility to the game as the application's pause.
"use strict";

(function () {
  const statusText = document.getElementById("status");
  const fill = document.getElementById("fill");
  const message = document.getElementById("message");
  const canvas = document.getElementById("canvas");

  // Development flags as address parameters, e.g. index.html?seed=3&level=2&script=run.txt&frames=600. Only
  // these names, and only whole numbers for the numeric ones: nothing else from the address reaches the game.
  const params = new URLSearchParams(window.location.search);
  const args = ["--content-dir", "/content", "--data-dir", "/data"];
  const numeric = { seed: "--seed", level: "--level", frames: "--frames", now: "--now", autoplay: "--autoplay" };
  for (const [name, flag] of Object.entries(numeric)) {
    const value = params.get(name);
    if (value !== null && /^-?\d{1,12}$/.test(value)) args.push(flag, value);
  }
  const switches = { "state-hash": "--state-hash", trace: "--trace", "fixed-step": "--fixed-step", "dump-ui": "--dump-ui" };
  // Measuring (?bench) times the first frame of each scene, which needs the scene lines.
  if (params.has("bench") && !params.has("trace")) args.push("--trace");
  for (const [name, flag] of Object.entries(switches)) if (params.has(name)) args.push(flag);
  // A script is a file beside the page (same origin, a plain relative name): fetched and handed over as a file.
  const script = params.get("script");
  const scriptOk = script !== null && /^[A-Za-z0-9_\-\/]+\.txt$/.test(script) && !script.includes("..");
  if (scriptOk) args.push("--script", "/tmp/script.txt");
  // ?record: the run's input is kept as a script (window.firepost.recorded once the game ends).
  if (params.has("record")) args.push("--record", "/tmp/record.txt");

  const lines = [];
  // frames: [logic ms, draw ms, scene] per frame (?bench); firstFrame: when each scene's first frame was drawn.
  window.firepost = { lines, ended: null, recorded: null, pauses: [], frames: [], firstFrame: {},
    // What a test reads of the running game (the scene, the targets, the buttons): app/web/page_probe.h.
    probe: () => (Module._fp_page_probe ? JSON.parse(Module.UTF8ToString(Module._fp_page_probe())) : null),
    // True when everything the store wrote is in IndexedDB (no save under way, no change since the last).
    storeSaved: () => !syncing && typeof FS !== "undefined" && look() === savedLook };
  let scene = "", sceneDrawn = true;
  const print = (text) => {
    lines.push(text);
    console.log(text);
    if (text.startsWith("scene ")) { scene = text.slice(6); sceneDrawn = false; }
  };

  // The store's folder lives in IndexedDB: read before the game starts, and saved after every frame that
  // changed a file in it (a level's result, a purchase: whatever the game stored), so that a tab closed a moment
  // later loses nothing the player was shown. Before a save the store folds its log into its file, which keeps
  // what is written to IndexedDB small. The folder's look (each file's time and size) tells a change, as it
  // tells IndexedDB's own copy which files to write.
  const storeDir = "/data";
  let syncing = false, syncAgain = false, savedLook = null, retryAt = 0, failing = false;
  const waiting = [];
  function look() {
    return FS.readdir(storeDir).filter((n) => n !== "." && n !== "..").map((n) => {
      const s = FS.stat(storeDir + "/" + n);
      return n + ":" + s.mtime.getTime() + ":" + s.size;
    }).join(" ");
  }
  function save(done) {
    if (done) waiting.push(done);
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    if (Module._fp_page_store_sync) Module._fp_page_store_sync();
    savedLook = look();
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) {
        // Tried again a little later (not every frame), and said once until a save works again.
        if (!failing) print("firepost: the store could not be saved in the browser (" + error + "); trying again");
        failing = true;
        savedLook = null;
        retryAt = performance.now() + 3000;
      } else if (failing) {
        failing = false;
        print("firepost: the store is saved in the browser again");
      }
      if (syncAgain) { syncAgain = false; save(); return; }
      for (const d of waiting.splice(0)) d();
    });
  }
  function saveIfChanged() {
    if (syncing || performance.now() < retryAt || look() === savedLook) return;
    save();
  }

  window.Module = {
    arguments: args,
    canvas,
    print,
    printErr: print,
    preRun: [function () {
      FS.mkdir("/data");
      FS.mount(IDBFS, {}, "/data");
      Module.addRunDependency("store");
      FS.syncfs(true, (error) => {
        if (error) print("firepost: the stored progress could not be read (" + error + "); starting afresh");
        Module.removeRunDependency("store");
      });
      if (scriptOk) {
        Module.addRunDependency("script");
        fetch(script).then((r) => (r.ok ? r.text() : Promise.reject(r.status))).then((text) => {
          FS.writeFile("/tmp/script.txt", text);
        }).catch((why) => print("firepost: the script " + script + " could not be loaded (" + why + ")"))
          .finally(() => Module.removeRunDependency("script"));
      }
    }],
    measuring: params.has("bench"),
    onFrameTime(logicMs, drawMs) {
      saveIfChanged();
      if (!sceneDrawn) { sceneDrawn = true; window.firepost.firstFrame[scene] = performance.now(); }
      if (this.measuring) window.firepost.frames.push([logicMs, drawMs, scene]);
    },
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + "%";
      if (text) statusText.textContent = text.replace(/\(.*\)/, "").trim() || "Loading";
    },
    onRuntimeInitialized() {
      document.getElementById("loading").style.display = "none";
      savedLook = look();
    },
    onGameEnded(code) {
      if (params.has("record")) {
        try { window.firepost.recorded = FS.readFile("/tmp/record.txt", { encoding: "utf8" }); } catch (e) { /* nothing recorded */ }
      }
      save(() => {
        window.firepost.ended = code;
        document.body.dataset.ended = String(code);
      });
    },
  };

  // Hidden or left: the game pauses (the store makes everything durable), then the folder is saved.
  function paused(value) {
    window.firepost.pauses.push(value);
    if (Module._fp_page_paused) Module._fp_page_paused(value ? 1 : 0);
    if (value && typeof FS !== "undefined") save();
  }
  document.addEventListener("visibilitychange", () => paused(document.visibilityState === "hidden"));
  window.addEventListener("pagehide", () => paused(true));

  // No scrolling, pinch zoom or context menu over the game.
  for (const type of ["touchmove", "gesturestart", "contextmenu"]) {
    canvas.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  }
  document.addEventListener("dblclick", (e) => e.preventDefault());

  // Progress survives the browser's clean-ups where it agrees to keep the storage.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
  if ("serviceWorker" in navigator && window.isSecureContext) {
    navigator.serviceWorker.register("sw.js").catch((why) => print("firepost: no offline play (" + why + ")"));
  }
  message.textContent = "";
})();
