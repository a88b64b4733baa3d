# Test slots (sourced by tools/test.sh). A slot is an Xvfb display and a copy
# of the prepared Wine prefix with a wineserver of its own: tests that need
# the screen, the input focus or the registry alone take a slot each and run
# side by side, and no test touches the prefix tools/run.sh starts the
# program in. The build lists the slots its tests name (zv-test-slots.txt).

zv_free_display() {
  local n=$1
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n+1)); done
  echo "$n"
}

zv_slots_stop() {
  local env
  for env in "${ZV_TEST_SLOTS:-/nonexistent}"/*.env; do
    [ -f "$env" ] || continue
    ( . "$env"; /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true )
  done
  [ -n "${ZV_SLOT_XVFB_PIDS:-}" ] && kill $ZV_SLOT_XVFB_PIDS >/dev/null 2>&1
  return 0
}

# The test programs tools/test-unmanaged.txt lists keep their windows
# unmanaged in every slot (the registry file is written before its server starts).
zv_slots_unmanage() {
  local root="$1" name exe list="$ZV_ROOT/tools/test-unmanaged.txt"
  shift
  for name in "$@"; do
    while read -r exe; do
      case "$exe" in ''|'#'*) continue ;; esac
      printf '\n[Software\\\\Wine\\\\AppDefaults\\\\%s\\\\X11 Driver] 1700000000\n"Managed"="N"\n' "$exe"
    done <"$list" >>"$root/$name/user.reg"
  done
}

# zv_slot_copy FROM TO: a prefix's copy whose programs, libraries and
# language tables are hard links to the prepared prefix's (Wine only reads
# them; eleven whole copies fill a small disk). Every other file, such as the
# registry and the ini files Wine rewrites in place, is a copy of its own.
zv_slot_copy() {
  if ! cp -al "$1" "$2" 2>/dev/null; then
    rm -rf "$2"
    cp -a "$1" "$2"
    return
  fi
  local to
  to="$(cd "$2" && pwd)"
  (
    cd "$1"
    find . -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' -o -iname '*.sys' \
      -o -iname '*.acm' -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.tlb' -o -iname '*.ds' \
      -o -iname '*.nls' \) -exec cp -p --remove-destination {} "$to/{}" \;
  )
}

# Wine brings a prefix up to its own version at its first start, rewriting
# the libraries in place: linked slots would all rewrite the same files at
# once. After an upgrade of Wine the prepared prefix is brought up first.
zv_prefix_update() {
  local inf=/usr/share/wine/wine.inf stamp
  [ -f "$inf" ] && [ -f "$1/.update-timestamp" ] || return 0
  stamp="$(tr -d '\r\n' <"$1/.update-timestamp")"
  case "$stamp" in disable* | "$(stat -c %Y "$inf")") return 0 ;; esac
  (
    export WINEPREFIX="$1"
    /usr/lib/wine/wine64 wineboot -u </dev/null >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w
  )
}

# zv_slots_start DIR NAME...: a fresh slot for every name, under DIR; the
# displays are the first free ones from ZV_TEST_DISPLAY_BASE (150) on.
zv_slots_start() {
  local root="$1" name n="${ZV_TEST_DISPLAY_BASE:-150}" pids="" xpids=""
  shift
  export ZV_TEST_SLOTS="$root"
  rm -rf "$root"
  mkdir -p "$root"
  trap zv_slots_stop EXIT
  zv_prefix_update "$WINEPREFIX"
  for name in "$@"; do
    n=$(zv_free_display "$n")
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xpids="$xpids $!"
    printf 'export DISPLAY=:%s WINEPREFIX=%s\n' "$n" "$root/$name" >"$root/$name.env"
    zv_slot_copy "$WINEPREFIX" "$root/$name" &
    pids="$pids $!"
    n=$((n+1))
  done
  ZV_SLOT_XVFB_PIDS="$xpids"
  wait $pids
  zv_slots_unmanage "$root" "$@"
  # Each prefix gets its own server, kept running for the whole run, and
  # Wine's services started with no pipes attached (CTest would wait for them).
  pids=""
  for name in "$@"; do
    (
      . "$root/$name.env"
      for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.05; done
      # The server's own output goes to a file: it writes its whole object
      # list on SIGHUP, and a pipe read slowly would stall every client.
      /usr/lib/wine/wineserver -p 2>"$root/$name.server.log"
      /usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1 || true
      # Wine closes a slot's desktop a moment after its last program ends,
      # and a program that meets the desktop while it closes cannot make a
      # window, or exits at once with nothing printed. Every slot's desktop
      # is started here and kept for the whole run by a program that waits
      # for it (a shell reading a pipe it holds both ends of), started first
      # so that no test's output is handed to either.
      mkfifo "$root/$name.keep"
      /usr/lib/wine/wine64 cmd.exe 0<>"$root/$name.keep" >/dev/null 2>&1 &
      for _ in $(seq 100); do
        grep -qi 'cmd\.exe' "/proc/$!/cmdline" 2>/dev/null && break
        sleep 0.05
      done
      /usr/lib/wine/wine64 explorer.exe /desktop </dev/null >/dev/null 2>&1 &
    ) &
    pids="$pids $!"
  done
  wait $pids
}
