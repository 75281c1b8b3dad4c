#!/usr/bin/env bash
# Installs the Debian packages Quillfen builds, tests and runs with, but only those
# that are missing: a machine that has them all is left alone and needs no network.
# Usage: install-deps.sh [EXTRA_PACKAGE...]  (extras: what one make target alone needs)
set -euo pipefail

PACKAGES=(
  cmake make g++ clang clang-format pkg-config
  freeglut3-dev libgl-dev libgl1-mesa-dri libglu1-mesa-dev
  libgtest-dev libbenchmark-dev
  nlohmann-json3-dev libfast-float-dev python3
  xvfb xauth libx11-dev libxtst-dev zlib1g-dev
  emscripten node-acorn chromium chromium-driver python3-selenium
  "$@"
)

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
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
install_missing "libclang-rt-${clang_major}-dev"
