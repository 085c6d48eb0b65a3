# The two commands of the README: `make play` and `make test`. Everything else is a helper.
JOBS ?= $(shell nproc)
# The build's own progress lines, without make announcing every folder it enters.
MAKEFLAGS += --no-print-directory
DEVSERVER := tools/telemetry-devserver

.PHONY: play test setup build-release build-debug bench fuzz node clean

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

test: build-debug node
	@cd build/debug && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build-release
	@for b in build/release/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j $(JOBS)

clean:
	rm -rf build
