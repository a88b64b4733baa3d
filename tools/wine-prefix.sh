#!/usr/bin/env bash
# Prepares the 64-bit Wine prefix used to run the program and its tests
# (kept in the cache and reused). Windows version: Windows 10, where desktop
# composition is on; a test that needs the classic look sets "win7" for itself.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/env.sh"
ZV_WINVER=win10
stamp="$WINEPREFIX/.zentrova-ready-$ZV_WINVER"
# Wine does not find the fonts of fonts-wine where Debian puts them: link
# Tahoma and Marlett into the prefix's font folder, where it scans at start.
link_wine_fonts() {
  local dir="$WINEPREFIX/drive_c/windows/Fonts" f
  [ -d "$dir" ] || return 0
  for f in tahoma.ttf tahomabd.ttf marlett.ttf; do
    [ -e "$dir/$f" ] || [ ! -f "/usr/share/wine/fonts/$f" ] || ln -s "/usr/share/wine/fonts/$f" "$dir/$f"
  done
}
# Loggers that mount as a drive: R: and S: are floppies (they read as
# removable) mapped to folders of the prefix. Wine reads its drive letters
# when its server starts, so they are declared before any test runs.
declare_fake_drives() {
  local l
  for l in r s; do
    mkdir -p "$WINEPREFIX/zv-drives/$l"
    [ -L "$WINEPREFIX/dosdevices/$l:" ] || ln -s "../zv-drives/$l" "$WINEPREFIX/dosdevices/$l:"
  done
  grep -q '^"s:"="floppy"' "$WINEPREFIX/system.reg" 2>/dev/null && return 0
  for l in r s; do
    LANG=en_US.UTF-8 /usr/lib/wine/wine64 reg add 'HKLM\Software\Wine\Drives' /v "$l:" /d floppy /f </dev/null >/dev/null 2>&1
  done
  /usr/lib/wine/wineserver -w
}
[ -f "$stamp" ] && { link_wine_fonts; declare_fake_drives; exit 0; }
mkdir -p "$WINEPREFIX"
echo "== preparing Wine prefix $WINEPREFIX"
LANG=en_US.UTF-8 /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -w
w() { LANG=en_US.UTF-8 /usr/lib/wine/wine64 "$@" >/dev/null 2>&1; }
w reg add 'HKCU\Software\Wine' /v Version /d "$ZV_WINVER" /f
w reg add 'HKCU\Control Panel\International' /v LocaleName /d en-US /f
w reg add 'HKCU\Control Panel\International' /v sDecimal /d . /f
# No crash dialogs in unattended runs.
w reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
/usr/lib/wine/wineserver -w
link_wine_fonts
declare_fake_drives
touch "$stamp"
