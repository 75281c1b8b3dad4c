#!/usr/bin/env bash
# Installs the Debian packages Quillfen builds, tests and runs with, but only those
# that are missing: a machine that has them all is left alone and needs no network.
#
# Usage: install-deps.sh [GROUP...]   (no GROUP: all, every package below)
#   viewer   configure the native build and build the viewer (make run)
#   bench    the benchmarks and the peer they are measured against (make bench)
#   web      build and serve the browser edition (make web, make web-build)
#   npm      build the npm package (make npm)
#   python   build the Python module (make python)
#   bench-web  the page's frame cost in headless Chromium (make bench-web)
#   fuzz     the libFuzzer targets (make fuzz)
#   format   clang-format (make format, make format-check)
#   test, all  every package below (make test, make sanitize, make build)
#
# Each package sits in one list below, so adding one is a one-line edit; NEEDS says
# which lists each group takes.
set -euo pipefail

# Configuring the native build at all: every program, the viewer's GL and GLUT
# included, is found at configure time.
NATIVE_PACKAGES=(
  cmake make g++ pkg-config
  nlohmann-json3-dev libfast-float-dev
  freeglut3-dev libgl-dev libgl1-mesa-dri libglu1-mesa-dev
)
# The test suite: unit tests, the real viewer under a private X server, the command
# lines driven from Python.
TEST_PACKAGES=(
  libgtest-dev
  python3
  xvfb xauth libx11-dev libxtst-dev zlib1g-dev
)
# The browser edition: Emscripten, whose optimising link needs Debian's acorn, and
# Python for serving the page.
WEB_PACKAGES=(
  cmake make libfast-float-dev
  emscripten node-acorn
  python3
)
# The npm package: built with Emscripten as the page is, tested under Node and type
# checked with TypeScript.
NPM_PACKAGES=(
  cmake make
  emscripten node-acorn nodejs
)
# npm itself, for the JavaScript benchmark's dev dependency, only where Node came without
# it (bench/js/run.sh asks): Node from other sources brings its own and conflicts with it.
NPM_CLI_PACKAGES=(
  npm
)
TYPESCRIPT_PACKAGES=(
  node-typescript
)
# The Python module, for Debian's own python3: pybind11, NumPy, and pytest for its tests.
PYTHON_PACKAGES=(
  python3 python3-dev pybind11-dev python3-pybind11 python3-numpy python3-pytest
)
# A headless browser to drive the page (the web.page test, make bench-web).
BROWSER_PACKAGES=(
  chromium chromium-driver python3-selenium
)
# The benchmarks; lib2geom (whose headers need Boost) is the peer they are timed against.
BENCH_PACKAGES=(
  libbenchmark-dev
  lib2geom-dev libboost-dev
  # The path benchmark's glyph outlines come from these fonts, read by fontTools when
  # its fixtures are made again (bench/make_path_fixtures.py).
  fonts-urw-base35 fonts-dejavu-core python3-fonttools
)
# The fuzz targets build with clang; its libFuzzer and sanitizer runtimes are added
# below, for whichever clang version is installed.
FUZZ_PACKAGES=(
  clang
)
FORMAT_PACKAGES=(
  clang-format
)

declare -A NEEDS=(
  [viewer]="NATIVE"
  [bench]="NATIVE BENCH"
  [web]="WEB"
  [npm]="NPM"
  [npm-cli]="NPM_CLI"
  [python]="NATIVE PYTHON"
  [bench-web]="WEB BROWSER"
  [fuzz]="NATIVE FUZZ"
  [format]="FORMAT"
  [test]="NATIVE TEST WEB NPM TYPESCRIPT PYTHON BROWSER BENCH FUZZ FORMAT"
  [all]="NATIVE TEST WEB NPM TYPESCRIPT PYTHON BROWSER BENCH FUZZ FORMAT"
)

usage() {
  sed -n '/^# Usage:/,/^#$/{/^#$/q;s/^# \{0,1\}//p}' "$0" >&2
}

(($# > 0)) || set -- all
lists=()
for group in "$@"; do
  if [[ -z ${NEEDS[$group]+set} ]]; then
    echo "install-deps: unknown group '$group'" >&2
    usage
    exit 2
  fi
  for list in ${NEEDS[$group]}; do lists+=("$list"); done
done

PACKAGES=()
with_clang=false
for list in "${lists[@]}"; do
  declare -n members="${list}_PACKAGES"
  PACKAGES+=("${members[@]}")
  unset -n members
  [[ $list == FUZZ ]] && with_clang=true
done

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
updated=false

# Installs those of the named packages that are not installed yet.
install_missing() {
  local missing=() pkg status
  for pkg in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
  done
  # A package named by two groups is asked for once.
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk 'NF && !seen[$0]++')
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "install-deps: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  # Another apt run (unattended upgrades, a parallel build) holds the locks for a while:
  # wait for it rather than fail.
  local wait=(-o DPkg::Lock::Timeout=900)
  if ! $updated; then
    "${sudo[@]}" apt-get "${wait[@]}" update -q
    updated=true
  fi
  "${sudo[@]}" apt-get "${wait[@]}" install -y -q --no-install-recommends "${missing[@]}"
}

install_missing "${PACKAGES[@]}"

# The sanitizer and libFuzzer runtimes of the clang that is installed, whichever
# version the distribution's clang package brings.
if $with_clang; then
  clang_major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
  install_missing "libclang-rt-${clang_major}-dev"
fi
