# The gallery keeps its pictures in the documentation of the tree it was built from.
target_compile_definitions(${target} PRIVATE CORVANT_GALLERY_FOLDER="Z:${PROJECT_SOURCE_DIR}/docs/windows")
