#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/setup.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "no display found: starting on a virtual one (xvfb-run); run from a desktop session to see the window" >&2
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$root/build/ledgefire" "$@"
fi
exec "$root/build/ledgefire" "$@"
