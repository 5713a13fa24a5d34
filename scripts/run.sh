#!/usr/bin/env bash
# Installs what is needed, builds, prepares a program folder with a demo
# company database (embedded Firebird, no server needed) and starts the main
# program. Log in as SYSDBA with the password the login window proposes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${TARVEX_BUILD_DIR:-$root/build}"
prog="${TARVEX_PROGRAM_DIR:-$root/run}"
mkdir -p "$prog/DB"
cp -f "$build/core/TarvexDahua" "$prog/"
cp -f "$build/dbtool/app/TarvexDBFB" "$prog/" 2>/dev/null || cp -f "$build/dbtool/TarvexDBFB" "$prog/" 2>/dev/null || true

db="$prog/DB/TarvexDB.fdb"
dev="$build/tools/tarvex-dev/tarvex-dev"
# The embedded engine shares the database file with the device-server
# stand-in of ./scripts/terminales.sh.
. "$root/scripts/firebird_compartido.sh"
firebird_compartido "$prog"
if [ ! -f "$db" ] && [ -x "$dev" ]; then
  echo "Creando la base de datos de demostración en $db ..."
  if ! "$dev" mkdb --path "$db" --user SYSDBA --password masterkey >"$prog/mkdb.log" 2>&1; then
    echo "No se pudo crear la base de datos de demostración (ver $prog/mkdb.log)."
    rm -f "$db"
  else
    # Employees and a year of punches, through the engine. --carga: the
    # file writes asynchronously while it is filled and synchronously again
    # afterwards, as the creation itself does.
    echo "Cargando empleados y un año de checadas de demostración ..."
    if ! ISC_USER=SYSDBA ISC_PASSWORD=masterkey "$dev" scenario "$root/scripts/demo_asistencia.txt" --base "$db" --carga \
        >"$prog/demo.log" 2>&1; then
      echo "No se pudieron cargar los datos de demostración (ver $prog/demo.log)."
    fi
    # Terminals: a registered terminal, its unprocessed punches, its users
    # and scene photos, written as the device server writes them.
    if ! ISC_USER=SYSDBA ISC_PASSWORD=masterkey "$dev" scenario "$root/scripts/demo_terminales.txt" --base "$db" --carga \
        >"$prog/demo_terminales.log" 2>&1; then
      echo "No se pudieron cargar las terminales de demostración (ver $prog/demo_terminales.log)."
    fi
  fi
fi

# Tarvex.ini: the embedded engine ("embebido") on the demo database. With GP=1
# and no stored password the login window proposes its default password.
if [ ! -f "$prog/Tarvex.ini" ]; then
  printf '[Firebird]\r\nServer=embebido\r\nDataBase=%s\r\nUserName=SYSDBA\r\nPassword=\r\nGP=1\r\nPort=3050\r\n[Tarvex]\r\nSkin=Office2010Blue\r\nMarca=2\r\n' \
    "$db" >"$prog/Tarvex.ini"
fi

# Empresas.db: the company list the installer puts beside the program.
if [ ! -f "$prog/Empresas.db" ]; then
  stored=""
  if [ -x "$dev" ]; then
    # The database-password key text of this installation (shipped default
    # unless overridden the way the programs read it).
    stored="$("$dev" encripta "${TARVEX_CLAVEBASEDATOS:-B60C17}" masterkey 2>/dev/null || true)"
  fi
  python3 - "$prog/Empresas.db" "$db" "$stored" <<'PY'
import sqlite3, sys
path, db, stored = sys.argv[1], sys.argv[2], sys.argv[3]
con = sqlite3.connect(path)
con.execute("CREATE TABLE IF NOT EXISTS Empresas (ID INTEGER PRIMARY KEY, Empresa TEXT, Server TEXT, DB TEXT, UserName TEXT, Password TEXT)")
if stored:
    con.execute("INSERT INTO Empresas (ID, Empresa, Server, DB, UserName, Password) VALUES (1, 'Empresa de demostración', 'embebido', ?, 'SYSDBA', ?)", (db, stored))
con.commit()
con.close()
PY
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  echo "No hay pantalla disponible (DISPLAY vacío): el programa se preparó en $prog pero no se puede abrir aquí."
  echo "Ejecute en un escritorio, o bajo Xvfb: xvfb-run $prog/TarvexDahua"
  exit 0
fi
cd "$prog"
exec "$prog/TarvexDahua" "$@"
