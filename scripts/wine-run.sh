#!/usr/bin/env bash
# Runs a Windows program under Wine without a display, in a Wine prefix of
# its own (made on first use), so that nothing of the user's Wine setup is
# read or changed. Used as the cross build's emulator by ctest.
#   QUORVEX_WINEPREFIX  the prefix (default: /tmp/quorvex-wine-$UID)
set -euo pipefail
export WINEPREFIX="${QUORVEX_WINEPREFIX:-${TMPDIR:-/tmp}/quorvex-wine-$(id -u)}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
wine=/usr/lib/wine/wine64
[[ -x "$wine" ]] || wine=$(command -v wine64 || command -v wine)
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1 || true
fi
exec "$wine" "$@"
