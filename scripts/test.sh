#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. ctest ends with
# its summary line ("100% tests passed, 0 tests failed out of N").
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$here/build" --output-on-failure -j "$(nproc)"
