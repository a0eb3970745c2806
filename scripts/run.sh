#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
if [ -x "$here/build/bin/norvantis" ]; then
  exec "$here/build/bin/norvantis" "$@"
fi
if [ -x "$here/build/bin/norvantis-cli" ]; then
  exec "$here/build/bin/norvantis-cli" "${@:-list}"
fi
echo "The desktop program is not part of this build yet; the libraries and tests are." >&2
