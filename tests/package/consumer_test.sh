#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, then builds and runs a separate
# project against it twice: through find_package(Quillfen) and through pkg-config.
# Also checks that the installed libraries define nothing outside namespace quillfen.
# Usage: consumer_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" > /dev/null

expected_sample='sample (-84.375, 84.375) t 0.5 distance 106.94990065446531 after 19 expansions'
check_output() {
  local output=$1
  printf '%s\n' "$output"
  [[ $(head -n 1 <<< "$output") == "$expected_sample" ]] || { echo "FAIL: unexpected sample line"; exit 1; }
  [[ $(sed -n 2p <<< "$output") == exact* ]] || { echo "FAIL: no exact line"; exit 1; }
}

echo "== find_package(Quillfen)"
cmake -S "$source/tests/package/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix" > /dev/null
cmake --build "$work/consumer" > /dev/null
check_output "$("$work/consumer/consumer")"

echo "== pkg-config quillfen"
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig:$work/prefix/lib/$(gcc -print-multiarch)/pkgconfig"
read -r -a flags <<< "$(pkg-config --cflags --libs quillfen)"
c++ -o "$work/consumer-pc" "$source/tests/package/consumer/main.cpp" "${flags[@]}"
check_output "$("$work/consumer-pc")"

echo "== symbols of the installed libraries"
# Every symbol a library defines (upper-case types are the global ones) must be the
# project's own in namespace quillfen, the standard library's inline code, or the
# compiler's reference to the exception personality routine. A function template's
# instance demangles with its return type first ("void quillfen::f<true>(...)", or
# "int* std::__unguarded_partition_pivot<...>(...)" from a std::sort).
strays=$(find "$work/prefix" -name 'libquillfen_*.a' -print0 | xargs -0 nm -C --defined-only \
  | awk '$2 ~ /^[A-Z]$/ { $1 = ""; $2 = ""; print substr($0, 3) }' \
  | grep -v -E '^((void|bool|int|double)\*? )?(quillfen::|std::)' \
  | grep -v -E '^((typeinfo|typeinfo name|vtable|guard variable) for quillfen::|DW\.ref\.__gxx_personality_v0$)' || true)
if [[ -n "$strays" ]]; then
  echo "FAIL: symbols outside namespace quillfen:"
  printf '%s\n' "$strays"
  exit 1
fi
echo "consumer test passed"
