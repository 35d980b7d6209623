# The two set-up commands: `make run` and `make test`.
BUILD_DIR ?= build
DEB_DIR ?= build-deb
JOBS ?= $(shell nproc)
SAMPLE ?= samples/torus.3ds

.PHONY: all deps configure build programs run test deb clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Everything: the programs, the tests, the benchmarks.
build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what a user runs (the `programs` target of app/CMakeLists.txt).
programs: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target programs

run: programs
	$(BUILD_DIR)/app/brandlow $(wildcard $(SAMPLE))

test: build
	scripts/run-tests $(BUILD_DIR)

# The Debian package, from a build without the tests: $(DEB_DIR)/brandlow_VERSION_amd64.deb.
deb: deps
	cmake -S . -B $(DEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(DEB_DIR) -j $(JOBS)
	cd $(DEB_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) $(DEB_DIR)
