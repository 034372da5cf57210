# The damage program's own helpers are tested where they live, in the program's sources.
target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/damage/heap_count.cpp)
