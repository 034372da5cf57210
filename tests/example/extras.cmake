# The example's own helpers are tested where they live, in the example's sources.
target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/example/replaced_files.cpp
                                 ${PROJECT_SOURCE_DIR}/example/table_view.cpp)
