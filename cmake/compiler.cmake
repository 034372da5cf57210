# How everything is compiled and linked.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_SHARED_MODULE_PREFIX "")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
# Libraries never hold up the compilation of their users.
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

set(CMAKE_CXX_FLAGS_CHECKED "-O0 -D_GLIBCXX_ASSERTIONS")
set(CMAKE_CXX_FLAGS_RELEASE "-O2")
set(CMAKE_RC_FLAGS "-c 65001")

# Records are read and written through casts, hence no strict aliasing. No contraction and no x87 arithmetic:
# both builds must round alike.
set(cxx_options
    -pipe -fexec-charset=CP1251 -fno-strict-aliasing -ffp-contract=off -Wa,-mbig-obj
    -Wall -Wextra -Wsuggest-override -Wno-missing-field-initializers -Werror)
if(CORVANT_ARCH STREQUAL "i686")
    # Windows keeps the stack aligned to 4 bytes only, so a caller owes us no more.
    list(APPEND cxx_options -msse2 -mfpmath=sse -mincoming-stack-boundary=2)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${cxx_options}>")
add_compile_definitions(NOMINMAX)
include_directories(${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})

# Portable headers are seen through links, so that no Linux header beside them can be found.
set(linked_headers ${PROJECT_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${linked_headers})
foreach(header boost firebird ibase.h iberror.h)
    file(CREATE_LINK /usr/include/${header} ${linked_headers}/${header} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${linked_headers})
# Paths in response files would be absolute, which ccache could not share between checkouts.
set(CMAKE_CXX_USE_RESPONSE_FILE_FOR_INCLUDES OFF)

find_program(CCACHE ccache REQUIRED)
set(CMAKE_CXX_COMPILER_LAUNCHER
    env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_PCH_EXTSUM=1
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime,locale ${CCACHE})

# GNU ld needs minutes for a large Windows image, lld a second. This compiler ignores -fuse-ld.
add_link_options(-B${PROJECT_SOURCE_DIR}/scripts/linker -fno-use-linker-plugin -shared-libgcc)
if(CORVANT_ALLOW_UNRESOLVED)
    add_link_options(-Wl,-Xlink=-force:unresolved)
endif()
link_libraries(ole32 oleaut32 uuid comctl32 comdlg32 shlwapi version)

# Thin archives only name their objects.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcsT <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qsT <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_FINISH "")

# The programs, the tests and the stand-ins share the C++ run time, which lies beside them in bin/: exceptions
# cross between them only so. The module links its own (src/module) and needs none of these.
foreach(library libstdc++-6.dll libgcc_s_seh-1.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE ${path})
        file(COPY ${path} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} FOLLOW_SYMLINK_CHAIN)
    endif()
endforeach()
