# Quillfen: thin make front over CMake. Every target first installs the missing Debian
# packages of its own group (scripts/install-deps.sh GROUP), then configures and builds
# what it needs.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ARGS ?=
PATH_ARGS ?=

.PHONY: all build test run bench deps clean format format-check web web-build bench-web npm python

all: build

deps:
	@bash scripts/install-deps.sh all

# Configures $(BUILD) with the flags in $(1), printing CMake's report only the first time.
configure = cmake -S . -B $(BUILD) $(1) $(CMAKE_FLAGS) $(if $(wildcard $(BUILD)/CMakeCache.txt),> /dev/null)

build: deps
	$(call configure,-DQUILLFEN_BUILD_TESTS=ON)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The viewer alone: its packages and its target. A new build tree leaves the tests out
# (their packages may not be there); one that has them keeps them for make test.
run:
	@bash scripts/install-deps.sh viewer
	$(call configure,$(if $(wildcard $(BUILD)/CMakeCache.txt),,-DQUILLFEN_BUILD_TESTS=OFF))
	cmake --build $(BUILD) -j $(JOBS) --target quillfen
	$(BUILD)/src/app/quillfen $(ARGS)

# Benchmarks: built as users build (-O2, no -march=native), in a tree of their own.
# The C++ ones first (ARGS go to quillfen-bench, PATH_ARGS to quillfen-path-bench),
# then the npm package against bezier-js on the same random curves, which
# quillfen-bench-scenes writes out for it, then the Python module against the C++ batch
# call it wraps.
.PHONY: bench-build bench-cpp bench-js bench-python
bench:
	$(MAKE) --no-print-directory bench-cpp
	$(MAKE) --no-print-directory bench-js
	$(MAKE) --no-print-directory bench-python

bench-build:
	@bash scripts/install-deps.sh bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLFEN_BUILD_TESTS=OFF -DQUILLFEN_BUILD_BENCH=ON $(CMAKE_FLAGS) > /dev/null
	cmake --build build-bench -j $(JOBS) --target quillfen-bench quillfen-bench-scenes quillfen-path-bench
	build-bench/bench/quillfen-bench-scenes build-bench/random-scenes.json

bench-cpp: bench-build
	build-bench/bench/quillfen-bench $(ARGS)
	build-bench/bench/quillfen-path-bench $(PATH_ARGS)

bench-js: bench-build npm
	bash bench/js/run.sh build-bench $(NPM_BUILD)/quillfen build-bench/random-scenes.json

bench-python: bench-build python
	PYTHONPATH=$(PYTHON_BUILD)/site /usr/bin/python3 bench/python/bench.py build-bench/random-scenes.json

# The browser edition: built into build-web/site (self-contained: copy it to any
# static host, or open its index.html), then served on 127.0.0.1.
WEB_BUILD ?= build-web
web: web-build
	python3 scripts/serve-web.py $(WEB_BUILD)/site $(PORT)

web-build:
	@bash scripts/install-deps.sh web
	JOBS=$(JOBS) bash scripts/build-web.sh $(WEB_BUILD)

# The npm package, built into build-npm/quillfen (package.json at its root): `npm pack`
# there makes the tarball.
NPM_BUILD ?= build-npm
npm:
	@bash scripts/install-deps.sh npm
	JOBS=$(JOBS) bash scripts/build-npm.sh $(NPM_BUILD)

# The Python module for Debian's /usr/bin/python3, built into build-python/site:
# PYTHONPATH=build-python/site /usr/bin/python3 -c 'import quillfen'
PYTHON_BUILD ?= build-python
python:
	@bash scripts/install-deps.sh python
	cmake -S . -B $(PYTHON_BUILD) -DQUILLFEN_BUILD_TESTS=OFF -DQUILLFEN_BUILD_PYTHON=ON $(CMAKE_FLAGS) > /dev/null
	cmake --build $(PYTHON_BUILD) -j $(JOBS) --target quillfen_python

# The page's frame cost in headless Chromium: default scene and the two worst known,
# stepping through the worst, and the whole effort map of the default scene.
bench-web: web-build
	@bash scripts/install-deps.sh bench-web
	/usr/bin/python3 bench/web_frame_bench.py $(WEB_BUILD)/site $(ARGS)

clean:
	rm -rf build build-*

FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h')
format:
	@bash scripts/install-deps.sh format
	clang-format -i $(FORMAT_FILES)
format-check:
	@bash scripts/install-deps.sh format
	clang-format --dry-run --Werror $(FORMAT_FILES)

# The whole suite under AddressSanitizer and UBSan (every UB report is fatal), with
# leak checking on; the end-to-end harness turns it off for the viewer alone, whose
# GL driver keeps memory to the end.
SANITIZE_ASAN_OPTIONS ?= detect_leaks=1:check_initialization_order=1:strict_init_order=1
.PHONY: sanitize
sanitize: deps
	cmake -S . -B build-sanitize -DQUILLFEN_SANITIZE=ON -DQUILLFEN_WERROR=ON $(CMAKE_FLAGS) > /dev/null
	cmake --build build-sanitize -j $(JOBS)
	ASAN_OPTIONS=$(SANITIZE_ASAN_OPTIONS) UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# libFuzzer targets, FUZZ_SECONDS each, on a copy of the committed seeds in
# build-fuzz/corpus (what they learn stays there). A crash fails the target and leaves
# the input in build-fuzz/artifacts; replay it with `build-fuzz/tests/fuzz/TARGET FILE`.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= fuzz_search fuzz_scene_parser fuzz_exact fuzz_path_data
.PHONY: fuzz
fuzz:
	@bash scripts/install-deps.sh fuzz
	CXX=clang++ cmake -S . -B build-fuzz -DQUILLFEN_BUILD_FUZZ=ON -DQUILLFEN_BUILD_TESTS=OFF -DQUILLFEN_WERROR=ON $(CMAKE_FLAGS) > /dev/null
	cmake --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	@set -e; for target in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$target build-fuzz/artifacts; \
	  cp -R tests/fuzz/corpus/$$target/. build-fuzz/corpus/$$target/; \
	  dict=; [ -f tests/fuzz/$$target.dict ] && dict=-dict=tests/fuzz/$$target.dict; \
	  echo "fuzz: $$target for $(FUZZ_SECONDS) s"; \
	  build-fuzz/tests/fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 \
	    -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/$$target- $$dict \
	    build-fuzz/corpus/$$target 2>build-fuzz/$$target.log \
	  || { tail -n 60 build-fuzz/$$target.log; echo "fuzz: $$target failed (log: build-fuzz/$$target.log)"; exit 1; }; \
	  grep -E "^(Done|stat::number_of_executed_units)" build-fuzz/$$target.log || true; \
	done
