#!/usr/bin/env bash
# Builds the browser edition into a folder of its own: index.html, style.css, page.js,
# samples.js (the path mode's glyphs) and quillfen.js (the WebAssembly module inside it). Copy that folder to any static
# host, or open its index.html directly.
# Usage: build-web.sh [BUILD_DIR [SITE_DIR]]   (defaults: build-web, BUILD_DIR/site)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build-web}
site_dir=${2:-$build_dir/site}
mkdir -p "$site_dir"
site_dir=$(cd "$site_dir" && pwd)

# Emscripten's optimising link runs a Node script that needs Debian's acorn; the node
# first on PATH may not look where Debian keeps its modules.
node_modules=$(dpkg -L node-acorn 2>/dev/null | grep -m 1 '/node_modules$\|/nodejs$' || true)
export NODE_PATH="${node_modules:-/usr/share/nodejs}${NODE_PATH:+:$NODE_PATH}"
# The package's system libraries are a frozen, prebuilt cache: never point EM_CACHE
# elsewhere, or the link looks for libraries that are not there.
unset EM_CACHE

emcmake cmake -S . -B "$build_dir/cmake" -DCMAKE_BUILD_TYPE=Release -DQUILLFEN_WERROR=ON \
  -DQUILLFEN_WEB_SITE_DIR="$site_dir" > "$build_dir/configure.log" \
  || { cat "$build_dir/configure.log"; exit 1; }
cmake --build "$build_dir/cmake" -j "${JOBS:-2}"
echo "build-web: the page is in $site_dir"
