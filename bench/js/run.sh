#!/usr/bin/env bash
# The JavaScript benchmark (make bench): installs bezier-js, its one dev dependency,
# into a folder of the benchmark's build tree and runs bench.mjs there.
# Usage: run.sh BENCH_BUILD_DIR PACKAGE_DIR SCENES_JSON
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=$1/js
package_dir=$(cd "$2" && pwd)
scenes=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")

mkdir -p "$build_dir"
cp bench/js/package.json bench/js/bench.mjs "$build_dir/"
# npm comes with Node on some machines; Debian's own Node needs its npm package.
command -v npm > /dev/null || bash scripts/install-deps.sh npm-cli
if [[ ! -f $build_dir/node_modules/bezier-js/package.json ]]; then
  (cd "$build_dir" && npm install --no-audit --no-fund --loglevel=error)
fi
node "$build_dir/bench.mjs" "$package_dir" "$scenes"
