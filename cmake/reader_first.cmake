# The first configuration of a build tree by scripts/setup.sh: the reader and
# its tools only, so that their packages are all it needs. A tree configured
# before keeps its settings; scripts/test.sh turns the tests on.
set(ZOQDOX_TESTS OFF CACHE BOOL "Build the tests")
set(ZOQDOX_BENCH OFF CACHE BOOL "Build the benchmarks")
