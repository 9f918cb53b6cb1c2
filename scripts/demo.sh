#!/usr/bin/env bash
# The one-command demo: the demo world, the development server on a free
# loopback port, and the client connected to it. Closing the client stops
# the server.
# Usage: scripts/demo.sh [build-dir]
# With a display the client opens its window and enters the game with the
# demo character at once (DEMO_WINDOWS=1 starts at the connect window
# instead, to log in or create characters by hand); without a display it
# runs headless for a few seconds and saves its last frame and its world.
set -euo pipefail

build="${1:-build}"
client="$build/quorvane"
server="$build/tools/devserver/quorvane-devserver"
data="$build/demo-data"
account=demo
character=Demo
# A second account with the game-master role, to try the staff panels
# (DEMO_GM=1 enters the game as it instead of as the player).
gm_account=guardia
gm_character=Guardian

for program in "$client" "$server"; do
  if [[ ! -x "$program" ]]; then
    echo "demo: $program is missing; build first (make build)" >&2
    exit 1
  fi
done
mkdir -p "$data"

# The demo world: a copy of the one the build wrote (the pristine one stays
# for installing), or written by the generator, when missing or older.
generator="$build/tools/demodata/quorvane-demodata"
built_world="$build/share/quorvane"
built_stamp="$build/demo-world.stamp"
if [[ -f "$built_stamp" && -d "$built_world" ]]; then
  if [[ ! -f "$data/INIT/Graficos.ind" || "$built_stamp" -nt "$data/INIT/Graficos.ind" ]]; then
    cp -a "$built_world/." "$data/"
    touch "$data/INIT/Graficos.ind"
  fi
elif [[ -x "$generator" && ( ! -f "$data/INIT/Graficos.ind" || "$generator" -nt "$data/INIT/Graficos.ind" ) ]]; then
  "$generator" "$data"
fi

# The demo accounts' passwords: made up on the first run and kept, readable
# only by this user, so the accounts in the server's database keep working.
secret_for() {
  local secret="$1"
  if [[ ! -s "$secret" ]]; then
    # A bounded read: `tr < /dev/urandom | head` ends tr by SIGPIPE, which
    # pipefail turns into a failed demo.
    local fresh
    fresh="$(head -c 4096 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9' | cut -c1-12)"
    if [[ ${#fresh} -ne 12 ]]; then
      echo "demo: could not make up a password for a demo account" >&2
      exit 1
    fi
    (umask 077; printf '%s' "$fresh" > "$secret")
  fi
  cat "$secret"
}
secret="$build/demo-account.secret"
gm_secret="$build/demo-gm-account.secret"
password="$(secret_for "$secret")"
gm_password="$(secret_for "$gm_secret")"

# The server writes its log itself (owner-only, rotated at its size cap);
# its standard error only says why it could not start.
log="$build/devserver.log"
portfile="$(mktemp)"
errfile="$(mktemp)"
QV_DEMO_PASSWORD="$password" QV_DEMO_GM_PASSWORD="$gm_password" "$server" --listen 127.0.0.1:0 --data-dir "$data" \
  --db "$build/demo-accounts.db" --log "$log" --demo-account "$account" --demo-character "$character" \
  --demo-tour --demo-gm-account "$gm_account" --demo-gm-character "$gm_character" > "$portfile" 2> "$errfile" &
server_pid=$!
cleanup() {
  kill "$server_pid" 2> /dev/null || true
  wait "$server_pid" 2> /dev/null || true
  rm -f "$portfile" "$errfile"
}
trap cleanup EXIT

port=""
for _ in $(seq 100); do
  port="$(sed -n 's/^listening on .*:\([0-9][0-9]*\)$/\1/p' "$portfile")"
  [[ -n "$port" ]] && break
  if ! kill -0 "$server_pid" 2> /dev/null; then break; fi
  sleep 0.1
done
if [[ -z "$port" ]]; then
  if grep -q "could not be made ready" "$log"; then
    echo "demo: the development server could not make the demo accounts '$account' and '$gm_account' ready with" >&2
    echo "demo: the passwords in $secret and $gm_secret (the database $build/demo-accounts.db has others)." >&2
    echo "demo: remove both files and the database to start the demo afresh." >&2
  else
    echo "demo: the development server did not start; see $log" >&2
    cat "$errfile" >&2
    [[ -f "$log" ]] && tail -n 20 "$log" >&2
  fi
  exit 1
fi

echo "demo: server on 127.0.0.1:$port (log in $log)"
echo "demo: account '$account', password '$password', character '$character'"
echo "demo: the same account's 'Fundador' can found a clan; README's \"What to try\" has the tour"
echo "demo: game master account '$gm_account', password '$gm_password', character '$gm_character'"

if [[ "${DEMO_GM:-0}" == 1 ]]; then
  account="$gm_account"
  character="$gm_character"
  password="$gm_password"
fi
login=(--login "$account" --character "$character")
if [[ "${DEMO_WINDOWS:-0}" == 1 ]]; then login=(); fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  QUORVANE_PASSWORD="$password" "$client" --data-dir "$data" --host 127.0.0.1 --port "$port" "${login[@]}"
  exit $?
fi

shot="$build/demo.png"
echo "demo: no display; running headless, last frame in $shot, world in $build/demo.json"
QUORVANE_PASSWORD="$password" "$client" --headless --seconds 5 --data-dir "$data" --host 127.0.0.1 --port "$port" \
  "${login[@]}" --screenshot "$shot" --dump "$build/demo.json"
