#!/usr/bin/env bash
# Builds everything and runs every test headless (no display or sound device needed).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/setup.sh"
cd "$root/build"
SDL_AUDIODRIVER=dummy ctest --output-on-failure -j "$(nproc)" "$@"
