#!/usr/bin/env bash
# Starts the device-server stand-in of the demo beside the running main
# program: it holds the demo's simulated terminals (scripts/demo_terminales.txt)
# and answers the orders the windows queue ("Iniciar Lectura", "Leer
# Usuarios", "Registrar", ...) every second until it is stopped (Ctrl+C).
# Run ./scripts/run.sh first: it builds the tools and the demo database.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVEX_BUILD_DIR:-$root/build}"
prog="${TARVEX_PROGRAM_DIR:-$root/run}"
db="$prog/DB/TarvexDB.fdb"
if [ ! -f "$db" ] || [ ! -x "$build/tools/tarvex-dev/tarvex-dev" ]; then
  echo "Primero ejecute ./scripts/run.sh: prepara el programa y la base de demostración."
  exit 1
fi
. "$root/scripts/firebird_compartido.sh"
firebird_compartido "$prog"
ISC_USER=SYSDBA ISC_PASSWORD=masterkey exec "$build/tools/tarvex-dev/tarvex-dev" dispositivos \
  --base "$db" "$root/scripts/demo_terminales.txt" "$@"
