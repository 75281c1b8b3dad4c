#!/usr/bin/env bash
# Builds the npm package into a folder of its own (package.json at its root): the core
# in WebAssembly inside quillfen_wasm.js, index.js and index.d.ts. `npm pack` in that
# folder makes the tarball.
# Usage: build-npm.sh [BUILD_DIR [PACKAGE_DIR]]   (defaults: build-npm, BUILD_DIR/quillfen)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build-npm}
package_dir=${2:-$build_dir/quillfen}
mkdir -p "$package_dir"
package_dir=$(cd "$package_dir" && pwd)

# As for the page (build-web.sh): Debian's acorn for Emscripten's optimising link, and
# the package's own prebuilt system libraries.
node_modules=$(dpkg -L node-acorn 2>/dev/null | grep -m 1 '/node_modules$\|/nodejs$' || true)
export NODE_PATH="${node_modules:-/usr/share/nodejs}${NODE_PATH:+:$NODE_PATH}"
unset EM_CACHE

emcmake cmake -S . -B "$build_dir/cmake" -DCMAKE_BUILD_TYPE=Release -DQUILLFEN_WERROR=ON \
  -DQUILLFEN_NPM_DIR="$package_dir" > "$build_dir/configure.log" \
  || { cat "$build_dir/configure.log"; exit 1; }
cmake --build "$build_dir/cmake" -j "${JOBS:-2}" --target quillfen_npm
echo "build-npm: the package is in $package_dir"
