// Linked into the test programs that run in node (--pre-js): they see the host's environment as a native program
// does, ctest's GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX and FIREPOST_SOURCE_DIR among it. Without this, emscripten
// hands the program a fixed environment of its own, and every shard ran every test.
// TERM stays out: the program's standard output looks like a terminal to it, and gtest would colour its log.
Module["preRun"] = [].concat(Module["preRun"] || [], function () {
  if (typeof process !== "object" || !process.env) return;
  const { TERM, ...host } = process.env;
  Object.assign(ENV, host);
});
