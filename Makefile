# The two commands of the README: `make play` and `make test`. Everything else is a helper.
JOBS ?= $(shell nproc)
# The build's own progress lines, without make announcing every folder it enters.
MAKEFLAGS += --no-print-directory
DEVSERVER := tools/telemetry-devserver

WEBDIR := tools/web
# Debian's emscripten finds its optimiser's modules (acorn) among Debian's node packages.
export NODE_PATH ?= /usr/share/nodejs

.PHONY: play test setup build-release build-debug bench fuzz node shots clean web build-web test-web

setup:
	@bash scripts/setup.sh

node: setup
	@if [ -f $(DEVSERVER)/package-lock.json ]; then cd $(DEVSERVER) && npm ci --no-audit --no-fund --loglevel=error; fi

build-release: setup
	@cmake --preset release >/dev/null
	@cmake --build build/release -j $(JOBS)

build-debug: setup
	@cmake --preset debug >/dev/null
	@cmake --build build/debug -j $(JOBS)

play: build-release
	@./build/release/src/app/roadhold $(ARGS)

# The fuzz targets are compiled too (clang, only they and what they link), so they never rot; this
# check build has no optimisation or debug info, which keeps it short on a 2-core machine.
# The release preset (the program, benchmarks and the atlas baker) is compiled as well.
test: build-debug node
	@cmake --preset fuzz -B build/fuzz-check -DCMAKE_BUILD_TYPE= >/dev/null
	@cmake --build build/fuzz-check --target fuzz_targets -j $(JOBS)
	@cmake --preset release >/dev/null
	@cmake --build build/release -j $(JOBS)
	@cd build/debug && ctest --output-on-failure -j $(JOBS) --timeout 600
	@$(MAKE) --no-print-directory test-web

# The browser build: the native build bakes the glyph atlas, emscripten builds build/web/.
build-web:
	@bash scripts/setup.sh --web
	@cmake --preset release >/dev/null
	@cmake --build build/release -j $(JOBS) --target bake_glyphs
	@mkdir -p build/glyphs
	@./build/release/tools/web/atlas/bake_glyphs build/glyphs/glyphs.bin content src
	@cmake --preset web >/dev/null
	@cmake --build build/web-cmake -j $(JOBS)

web: build-web
	@node $(WEBDIR)/serve.js build/web $(if $(PORT),--port $(PORT))

# Headless Chromium against build/web; skipped, saying why, where the packages cannot be had.
test-web:
	@if ! bash scripts/setup.sh --web || ! command -v emcc >/dev/null || { [ -z "$$ROADHOLD_CHROMIUM" ] && ! command -v chromium >/dev/null; }; then \
	  echo "browser tests SKIPPED: emscripten or chromium cannot be installed here"; \
	else \
	  $(MAKE) --no-print-directory build-web && \
	  (cd $(WEBDIR) && npm ci --no-audit --no-fund --loglevel=error) && \
	  node --test --test-concurrency=1 $(WEBDIR)/test/; \
	fi

# Every screen in one picture: build/shots/contact-sheet.png (and each screen beside it), and the
# browser build at phone sizes in build/shots/phone-contact-sheet.png.
shots: build-release
	@xvfb-run -a -s "-screen 0 1280x1024x24" python3 scripts/shots.py
	@$(MAKE) --no-print-directory build-web && (cd $(WEBDIR) && npm ci --no-audit --no-fund --loglevel=error) && node $(WEBDIR)/shots.js

# BENCH_ARGS go to every suite, e.g. BENCH_ARGS="--benchmark_repetitions=3 --benchmark_filter=Frame".
bench: build-release
	@for b in build/release/bench/*/bench_*; do [ -x "$$b" ] && "$$b" $(BENCH_ARGS); done

fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j $(JOBS)

clean:
	rm -rf build
