# Sourced by run.sh and terminales.sh. The embedded engine of the demo's
# program folder runs in a mode that lets several local processes open the
# same database file at once (the main program and the device-server
# stand-in): a Firebird root of the folder's own with ServerMode SuperClassic
# and a lock folder the processes share, named by FIREBIRD and FIREBIRD_LOCK.
firebird_compartido() {
  local prog="$1" paquete="" d
  for d in /usr/lib/*/firebird/3.0; do
    if [ -d "$d/plugins" ] && [ -f "$d/firebird.msg" ]; then paquete="$d"; break; fi
  done
  if [ -z "$paquete" ]; then
    echo "No se encontró la carpeta del motor Firebird 3.0 (paquete firebird3.0-server-core)." >&2
    return 1
  fi
  local raiz="$prog/firebird"
  mkdir -p "$raiz/lock" "$raiz/intl"
  for d in plugins lib UDF firebird.msg plugins.conf; do
    [ -e "$paquete/$d" ] && ln -sfn "$paquete/$d" "$raiz/$d"
  done
  # The engine refuses its character-set module through a symbolic link.
  for d in "$paquete"/intl/*; do
    [ -e "$raiz/intl/$(basename "$d")" ] || cp -L "$d" "$raiz/intl/"
  done
  printf 'ServerMode = SuperClassic\n' >"$raiz/firebird.conf"
  export FIREBIRD="$raiz" FIREBIRD_LOCK="$raiz/lock"
}
