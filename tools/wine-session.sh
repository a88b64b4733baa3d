# Starts Xvfb with a window manager (when there is no display) and one
# persistent wineserver for a run, and stops them when the calling script
# exits (sourced).
zv_session_stop() {
  [ "${ZV_OWN_WINESERVER:-}" = 1 ] && { /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true; }
  [ -n "${ZV_WM_PID:-}" ] && kill "$ZV_WM_PID" >/dev/null 2>&1 || true
  [ -n "${ZV_XVFB_PID:-}" ] && kill "$ZV_XVFB_PID" >/dev/null 2>&1 || true
  [ -n "${ZV_COM_PID:-}" ] && kill "$ZV_COM_PID" >/dev/null 2>&1 || true
}
zv_session_start() {
  if [ -z "${DISPLAY:-}" ] || [ "${ZV_FORCE_XVFB:-}" = 1 ]; then
    local n=90
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n+1)); done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    ZV_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    # Wine leaves the captions and frames of its windows to a window manager:
    # without one they have none and cannot be moved.
    if command -v openbox >/dev/null; then
      openbox --sm-disable </dev/null >/dev/null 2>&1 &
      ZV_WM_PID=$!
    fi
  fi
  trap zv_session_stop EXIT
  # A wineserver already serving this prefix (a developer's) is used and left running.
  if /usr/lib/wine/wineserver -p >/dev/null 2>&1; then ZV_OWN_WINESERVER=1; fi
  # Start Wine's own services with no pipes attached, or CTest would wait for
  # them to close the test's output.
  /usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1 || true
}
