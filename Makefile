# The two commands of the README: `make play` and `make test`. Everything else is a helper.
JOBS ?= $(shell nproc)
# The build's own progress lines, without make announcing every folder it enters.
MAKEFLAGS += --no-print-directory
DEVSERVER := tools/telemetry-devserver

.PHONY: play test setup build-release build-debug bench fuzz node shots clean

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
test: build-debug node
	@cmake --preset fuzz -B build/fuzz-check -DCMAKE_BUILD_TYPE= >/dev/null
	@cmake --build build/fuzz-check --target fuzz_targets -j $(JOBS)
	@cd build/debug && ctest --output-on-failure -j $(JOBS) --timeout 600

# Every screen in one picture: build/shots/contact-sheet.png (and each screen beside it).
shots: build-release
	@xvfb-run -a -s "-screen 0 1280x1024x24" python3 scripts/shots.py

bench: build-release
	@for b in build/release/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j $(JOBS)

clean:
	rm -rf build
