# Allocations fail on a test's request, as in the stand-in's own tests.
target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/devhost/failing_allocations.cpp)
