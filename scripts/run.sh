#!/usr/bin/env bash
# Installs what is needed, builds, prepares the program folder and starts
# the main program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${TARVEX_BUILD_DIR:-$root/build}"
prog="${TARVEX_PROGRAM_DIR:-$root/run}"
mkdir -p "$prog"
cp -f "$build/core/TarvexDahua" "$prog/"
cp -f "$build/dbtool/TarvexDBFB" "$prog/"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  echo "No hay pantalla disponible (DISPLAY vacío): el programa se preparó en $prog pero no se puede abrir aquí."
  echo "Ejecute en un escritorio, o bajo Xvfb: xvfb-run $prog/TarvexDahua"
  exit 0
fi
cd "$prog"
exec "$prog/TarvexDahua" "$@"
