#!/usr/bin/env bash
# The Debian package as a player meets it: built from the install rules,
# unpacked into a scratch root (dpkg-deb -x), its files in their places and
# valid, and then played: the installed development server on the installed
# demo world, and the installed client, headless, logging in as an
# unprivileged user whose game folder is the installed read-only one. That
# run must write nothing into the game folder and leave its settings, trace
# and a screenshot in the XDG folders; the same run from a writable copy of
# the folder keeps everything inside it, as before.
# Usage: package_test.sh SOURCE-DIR BUILD-DIR
set -uo pipefail
source_dir="$1"
build_dir="$2"

for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" > /dev/null; then echo "skip: $tool is not installed"; exit 77; fi
done

scratch="$(mktemp -d)"
chmod 755 "$scratch"
server_pid=""
cleanup() {
  if [[ -n "$server_pid" ]]; then kill "$server_pid" 2> /dev/null; wait "$server_pid" 2> /dev/null; fi
  chmod -R u+w "$scratch" 2> /dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
passed=0
check() {  # check NAME COMMAND...
  local name="$1"; shift
  if "$@"; then echo "ok   $name"; passed=$((passed + 1)); else echo "FAIL $name"; failures=$((failures + 1)); fi
}
finish() {
  echo "$passed passed, $failures failed"
  [[ $failures -eq 0 ]]
  exit
}

# --- The package -----------------------------------------------------------
if ! (cd "$build_dir" && cpack -G DEB -B "$scratch/pkg" > "$scratch/cpack.log" 2>&1); then
  cat "$scratch/cpack.log"
  echo "FAIL the package builds"
  exit 1
fi
deb="$(find "$scratch/pkg" -name "*.deb" | head -1)"
root="$scratch/root"
if [[ -z "$deb" ]] || ! dpkg-deb -x "$deb" "$root"; then
  cat "$scratch/cpack.log"
  echo "FAIL the package is built and unpacks"
  exit 1
fi
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
check "its dependencies name the SDL, SQLite and sodium libraries" \
  bash -c '[[ $1 == *libsdl2-2.0-0* && $1 == *libsqlite3-0* && $1 == *libsodium23* ]]' _ "$depends"

usr="$root/usr"
for file in bin/quorvane bin/quorvane-devserver bin/quorvane-demodata bin/kvpack \
            share/quorvane/INIT/Graficos.ind share/quorvane/RECURSOS/Graficos.KV \
            share/applications/example.quorvane.Quorvane.desktop \
            share/metainfo/example.quorvane.Quorvane.metainfo.xml \
            share/man/man6/quorvane.6.gz share/man/man6/quorvane-devserver.6.gz \
            lib/systemd/system/quorvane-devserver.service lib/sysusers.d/quorvane.conf; do
  check "installs $file" test -s "$usr/$file"
done
for size in 16 24 32 48 64 128 256; do
  check "an icon of ${size}x${size}" bash -c \
    'file=$1/share/icons/hicolor/$2x$2/apps/quorvane.png; [[ $(head -c 8 "$file" | od -An -tx1 | tr -d " \n") == 89504e470d0a1a0a ]] &&
     [[ $(od -An -tx1 -j16 -N8 "$file" | tr -d " \n") == $(printf "%08x%08x" "$2" "$2") ]]' _ "$usr" "$size"
done
check "the version is the build's" bash -c '[[ $("$1/bin/quorvane" --version) == "quorvane $2" ]]' _ "$usr" \
  "$(sed -n 's/^project(quorvane VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
# The manual page lists every option --help does.
check "the client's manual page has every option of its --help" bash -c '
  options="$("$1/bin/quorvane" --help | grep -o "^  --[a-z-]*")" && [[ -n $options ]] || exit 1
  for option in $options; do
    zgrep -q -- "${option//-/\\\\-}" "$1/share/man/man6/quorvane.6.gz" || { echo "missing $option"; exit 1; }
  done' _ "$usr"
if command -v desktop-file-validate > /dev/null; then
  check "the desktop entry validates" desktop-file-validate "$usr/share/applications/example.quorvane.Quorvane.desktop"
fi
if command -v appstreamcli > /dev/null; then
  check "the AppStream file validates" appstreamcli validate --no-net \
    "$usr/share/metainfo/example.quorvane.Quorvane.metainfo.xml"
fi
unit="$usr/lib/systemd/system/quorvane-devserver.service"
check "the unit runs the installed server as quorvane with its state and log folders" bash -c '
  grep -qx "User=quorvane" "$1" && grep -qx "StateDirectory=quorvane" "$1" && grep -qx "LogsDirectory=quorvane" "$1" &&
  grep -q "^ExecStart=/usr/bin/quorvane-devserver .*--db /var/lib/quorvane/.* --log /var/log/quorvane/" "$1"' _ "$unit"
if command -v systemd-analyze > /dev/null; then
  # Verified where the scratch root holds the programs and manual pages.
  sed "s|^ExecStart=/usr/|ExecStart=$usr/|" "$unit" > "$scratch/quorvane-devserver.service"
  check "systemd-analyze verify passes" env MANPATH="$usr/share/man" systemd-analyze verify \
    "$scratch/quorvane-devserver.service"
fi

# --- Playing the installed game ---------------------------------------------
# Root may write anywhere, so the player is `nobody`; a test run as another
# user plays as itself with the installed files made read-only.
if [[ $(id -u) -eq 0 ]]; then
  player() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
  player_owns() { chown -R nobody:nogroup "$@"; }
else
  player() { "$@"; }
  player_owns() { :; }
  chmod -R a-w "$usr/share/quorvane"
fi

password="$(head -c 64 /dev/urandom | od -An -tx1 | tr -d ' \n' | cut -c1-16)"
QV_DEMO_PASSWORD="$password" "$usr/bin/quorvane-devserver" --listen 127.0.0.1:0 --data-dir "$usr/share/quorvane" \
  --db "$scratch/accounts.db" --demo-account demo --demo-character Demo > "$scratch/port" 2> "$scratch/server.log" &
server_pid=$!
port=""
# Waits for the server's "listening on" line, or for its end.
while true; do
  port="$(sed -n 's/^listening on .*:\([0-9][0-9]*\)$/\1/p' "$scratch/port")"
  [[ -n "$port" ]] || ! kill -0 "$server_pid" 2> /dev/null && break
  sleep 0.1
done
if [[ -z "$port" ]]; then
  cat "$scratch/server.log"
  echo "FAIL the installed development server starts"
  exit 1
fi

# Enter the world, take a screenshot with the key, leave.
cat > "$scratch/play.script" << 'SCRIPT'
0 wait text Bienvenido a Quorvane, Demo. 120000
+0 key 123
+0 wait text Screen Capturada! 60000
+0 quit
SCRIPT
chmod 644 "$scratch/play.script"

play() {  # play HOME [client options...]; the client's status
  local home="$1"; shift
  mkdir -p "$home"
  player_owns "$home"
  player env -i HOME="$home" PATH=/usr/bin:/bin SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software \
    SDL_AUDIODRIVER=dummy QUORVANE_PASSWORD="$password" "$usr/bin/quorvane" --headless --host 127.0.0.1 \
    --port "$port" --login demo --character Demo --script "$scratch/play.script" --trace net \
    --dump "$home/world.json" "$@" > "$home/client.out" 2>&1
}
listing() { find "$1" -printf '%p %s %T@ %m\n' | sort; }

# The installed, shared, read-only folder: found beside the program, also when
# the folder used last is gone.
home="$scratch/home-installed"
mkdir -p "$home/.config/quorvane"
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' > "$home/.config/user-dirs.dirs"
printf '[CorvalisOnlineCliente\\Init]\nPath=%s/gone/\n' "$scratch" > "$home/.config/quorvane/settings.ini"
listing "$usr/share/quorvane" > "$scratch/before"
play "$home"; status=$?
check "the installed client enters the world" bash -c '[[ $1 -eq 0 ]] && grep -q "\"name\": \"Demo\"" "$2"' _ \
  "$status" "$home/world.json" || { cat "$home/client.out"; tail -20 "$scratch/server.log"; }
listing "$usr/share/quorvane" > "$scratch/after"
check "it writes nothing into the installed game folder" diff "$scratch/before" "$scratch/after"
check "its settings are in XDG_CONFIG_HOME" test -s "$home/.config/quorvane/kv.dat"
check "its net trace is in XDG_DATA_HOME" test -s "$home/.local/share/quorvane/Traza_Red.log"
check "its screenshot is in the pictures folder" bash -c 'ls "$1"/Bilder/quorvane/*.jpg > /dev/null' _ "$home"
player env -i HOME="$home" "$usr/bin/quorvane" --paths > "$scratch/paths" 2>&1
check "--paths says so" grep -qx "screenshots: $home/Bilder/quorvane" "$scratch/paths"
check "the game folder was the installed one" grep -qx "game folder: $usr/share/quorvane" "$scratch/paths"
check "and the gone folder was not made again" test ! -e "$scratch/gone"

# A writable game folder of the player's own keeps today's layout.
own="$scratch/own-folder"
cp -a "$usr/share/quorvane" "$own"
chmod -R u+w "$own"
player_owns "$own"
home="$scratch/home-own"
play "$home" --data-dir "$own"; status=$?
check "the client enters the world from its own folder" bash -c '[[ $1 -eq 0 ]] && grep -q "\"name\": \"Demo\"" "$2"' _ \
  "$status" "$home/world.json" || cat "$home/client.out"
check "its settings stay in the game folder" bash -c '[[ $(find "$1" -iname kv.dat -newer "$2") ]]' _ "$own" \
  "$scratch/before"
check "its net trace stays in the game folder" test -s "$own/Traza_Red.log"
check "its screenshot stays in the game folder" bash -c 'ls "$1"/Screenshots/*.jpg > /dev/null' _ "$own"
check "and nothing goes to the XDG folders" bash -c '[[ ! -e $1/.local/share/quorvane && ! -e $1/.config/quorvane/kv.dat ]]' \
  _ "$home"
finish
