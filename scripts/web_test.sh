#!/usr/bin/env bash
# The browser version's tests: the engine and game suites in node, then the page in headless Chromium (against
# the desktop build beside it, for the state hash). Skips, saying why, what cannot be installed or run here.
set -uo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
if ! scripts/web_setup.sh --browser >/dev/null; then
  echo "web: SKIPPED: the web toolchain cannot be installed here (scripts/web_setup.sh --browser says why above)"
  exit 0
fi
scripts/web_build.sh || exit 1
source scripts/web_env.sh
echo "web: the engine and game suites in node"
ctest --preset web --parallel "$(nproc)" || exit 1
web/icons.sh --check || exit 1
echo "web: the page in headless Chromium"
if ! (cd web && npm install --no-audit --no-fund --no-package-lock --silent); then
  echo "web: SKIPPED the page's tests: puppeteer-core cannot be installed (npm install failed)"
  exit 0
fi
(cd web && node --test tests/) || exit 1
echo "web: done in $((SECONDS - start)) s"
