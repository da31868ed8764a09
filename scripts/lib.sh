# Shared set-up for scripts/run and scripts/test: packages, the project's own
# Wine prefix and a virtual display. Every step is idempotent, so a second run
# only checks and moves on.
#
# Sourced, not executed: it defines functions and exports the environment that
# Wine runs need.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build/mingw}
NATIVE_BUILD_DIR=${NATIVE_BUILD_DIR:-$ROOT/build/native-sanitize}
export WINEPREFIX=${WINEPREFIX:-$ROOT/build/wineprefix}
# A second prefix without the Chinese font mapping, for the font fallbacks.
PLAIN_WINEPREFIX=${PLAIN_WINEPREFIX:-$ROOT/build/wineprefix-plain}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko prompt: without a network they would hang the first start.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Wine runs with this locale, so the ANSI code page is 936 as on the systems
# the program is made for. Only Wine gets it (see with_wine_locale); the
# compiler keeps speaking the user's language.
WINE_LOCALE=zh_CN.UTF-8

with_wine_locale() { LC_ALL=$WINE_LOCALE "$@"; }

log() { printf '== %s\n' "$*" >&2; }

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Packages the build, the tests and the screenshots need. A package is only
# installed when dpkg does not list it yet, so a second run does no apt work.
PACKAGES=(
  cmake make g++ g++-mingw-w64-i686 googletest
  wine wine32:i386 libgnutls30:i386 fonts-wine fonts-wqy-microhei
  xvfb xauth x11-utils xdotool imagemagick locales python3 ccache
  clang libclang-rt-14-dev libpcre2-dev nlohmann-json3-dev icoutils zip unzip
)

missing_packages() {
  local p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

install_packages() {
  local missing
  missing=$(missing_packages)
  [ -z "$missing" ] && return 0
  log "installing: $(echo $missing)"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  # shellcheck disable=SC2086
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

ensure_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^zh_CN.utf8$'; then
    log "generating the zh_CN.UTF-8 locale"
    if ! grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
      echo 'zh_CN.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    fi
    as_root locale-gen >/dev/null
  fi
}

wine_cmd() {
  if command -v wine >/dev/null; then echo wine; else echo /usr/lib/wine/wine; fi
}

# The prefixes are the project's own (never ~/.wine). A prefix is marked
# ready only after every setting is in, so an interrupted set-up is redone.
#
#   make_wineprefix DIR test      for tests: font replacements, so that 宋体 and
#                                 SimSun resolve to an installed Chinese font,
#                                 and windows not managed by a window manager
#   make_wineprefix DIR plain     for the font-fallback tests: no replacements
#   make_wineprefix DIR desktop   for running the program on a real display:
#                                 font replacements, windows managed as usual
#
# Unmanaged windows matter on a bare Xvfb: without a window manager, Wine
# waits two seconds for focus events whenever an active window is destroyed.
make_wineprefix() {
  local prefix=$1 kind=$2
  local stamp="$prefix/.qavlux-ready-4"
  [ -f "$stamp" ] && return 0
  log "creating the Wine prefix $prefix ($kind)"
  mkdir -p "$prefix"
  local wine; wine=$(wine_cmd)
  WINEPREFIX=$prefix with_wine_locale $wine wineboot -i >/dev/null 2>&1 || true
  local reg="$prefix/qavlux-setup.reg"
  {
    printf '%s\r\n' 'REGEDIT4' '' \
      '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' \
      '"ShowCrashDialog"=dword:00000000' ''
    if [ "$kind" != desktop ]; then
      printf '%s\r\n' '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' '"Managed"="N"' ''
    fi
    if [ "$kind" != plain ]; then
      printf '%s\r\n' \
        '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
        '"SimSun"="WenQuanYi Micro Hei"' \
        '"NSimSun"="WenQuanYi Micro Hei"' \
        '"SimHei"="WenQuanYi Micro Hei"' \
        '"Microsoft YaHei"="WenQuanYi Micro Hei"' \
        '"宋体"="WenQuanYi Micro Hei"' \
        '"新宋体"="WenQuanYi Micro Hei"' \
        '"黑体"="WenQuanYi Micro Hei"' ''
    fi
  } | iconv -f UTF-8 -t GBK > "$reg"
  # regedit reads a Windows path; a Unix path would look like a switch.
  WINEPREFIX=$prefix with_wine_locale $wine regedit "Z:${reg//\//\\}" >/dev/null 2>&1
  WINEPREFIX=$prefix $wine wineserver -w 2>/dev/null || WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
  touch "$stamp"
}

ensure_wineprefix() {
  make_wineprefix "$WINEPREFIX" test
  make_wineprefix "$PLAIN_WINEPREFIX" plain
}

# scripts/run on the user's own display uses a prefix of its own.
DESKTOP_WINEPREFIX=${DESKTOP_WINEPREFIX:-$ROOT/build/wineprefix-desktop}
ensure_desktop_wineprefix() { make_wineprefix "$DESKTOP_WINEPREFIX" desktop; }

# True when display :n belongs to a running X server. The lock file of a
# server that was killed stays behind; it and its socket are removed, so
# crashed or killed test runs do not use up the displays one by one.
display_taken() {
  local lock="/tmp/.X$1-lock" pid
  [ -e "$lock" ] || return 1
  pid=$(tr -d ' \n' <"$lock" 2>/dev/null)
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then return 0; fi
  rm -f "$lock" "/tmp/.X11-unix/X$1" 2>/dev/null || return 0
  [ -e "$lock" ]
}

# Starts Xvfb on a free display when none is set and exports DISPLAY.
XVFB_PID=
ensure_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local n
  for n in $(seq 91 140); do
    display_taken "$n" && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && return 0
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
  done
  log "could not start Xvfb"
  return 1
}

stop_display() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}

# ccache keeps repeated builds (and builds of other checkouts of the same
# tree) short; paths are hashed relative to the checkout's parent folder.
compiler_launcher() {
  if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$ROOT")}
    echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  fi
}

configure_and_build() {
  log "building (mingw-w64 i686) in $BUILD_DIR"
  cmake -S "$ROOT" -B "$BUILD_DIR" $(compiler_launcher) \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-i686.cmake" \
    -DQAVLUX_PLAIN_WINEPREFIX="$PLAIN_WINEPREFIX" \
    -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
  cmake --build "$BUILD_DIR" -j"$(nproc)"
}

# The helpers that need no Windows, built with the host compiler under
# AddressSanitizer and UndefinedBehaviorSanitizer.
configure_and_build_native() {
  log "building the platform-free helpers natively with sanitizers in $NATIVE_BUILD_DIR"
  cmake -S "$ROOT" -B "$NATIVE_BUILD_DIR" $(compiler_launcher) -DQAVLUX_PURE_ONLY=ON -DQAVLUX_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$NATIVE_BUILD_DIR" -j"$(nproc)"
}

# Runs a command with the environment Wine programs need.
run_wine_env() { with_wine_locale "$@"; }

setup_all() {
  install_packages
  ensure_locale
  ensure_wineprefix
}

# Prints the X window id of the first visible window whose name contains
# $1, waiting up to $2 seconds; fails when none appears.
wait_for_window() {
  local name=$1 limit=${2:-20} id i
  for i in $(seq 1 $((limit * 10))); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

# Saves the screen area around the main window (which stands at 50, 50,
# 438 x 328) with a margin for its shadow, or the area given as WxH+X+Y.
shoot_window_area() {
  local file=$1 area=${2:-470x360+34+34}
  import -window root -crop "$area" +repage "$file"
}
