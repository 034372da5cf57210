# The kinds of targets. Sources are found by their folder: adding a file needs no list.

# Precompiles `headers` in a target of their own, for others to reuse. Only system headers belong here, so
# that no edit of ours rebuilds everything. `libraries` are those that provide them.
function(corvant_precompile name headers libraries)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "")
    add_library(${name} OBJECT ${source})
    target_link_libraries(${name} PRIVATE ${libraries})
    list(TRANSFORM headers REPLACE "(.+)" "<\\1>")
    target_precompile_headers(${name} PRIVATE ${headers})
    # The compiled form is large and differs from run to run; ccache identifies it by this file instead.
    file(CONFIGURE OUTPUT CMakeFiles/${name}.dir/cmake_pch.hxx.gch.sum CONTENT "${headers}")
endfunction()

set(CORVANT_SYSTEM_HEADERS
    windows.h ole2.h ocidl.h olectl.h commctrl.h wrl/client.h
    algorithm array cmath cstddef cstdint cstring functional list map memory optional set span string
    string_view unordered_map unordered_set utility variant vector)
corvant_precompile(system_headers "${CORVANT_SYSTEM_HEADERS}" "")

# Sets `result` to the C++ sources under the given folders. A sub-folder with a CMakeLists.txt builds itself
# and is left out.
function(corvant_glob result)
    set(all)
    foreach(folder ${ARGN})
        get_filename_component(folder ${folder} ABSOLUTE)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
        corvant_self_built_folders(apart ${folder})
        foreach(other ${apart})
            file(GLOB_RECURSE theirs ${other}/*.cpp)
            list(REMOVE_ITEM sources "" ${theirs})
        endforeach()
        list(APPEND all ${sources})
    endforeach()
    set(${result} ${all} PARENT_SCOPE)
endfunction()

# Sets `result` to the folders below `folder` that have a CMakeLists.txt.
function(corvant_self_built_folders result folder)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${folder}/CMakeLists.txt)
    list(REMOVE_ITEM lists ${folder}/CMakeLists.txt)
    list(TRANSFORM lists REPLACE "/CMakeLists.txt$" "")
    set(${result} ${lists} PARENT_SCOPE)
endfunction()

function(corvant_add_library name)
    if(ARGN)
        add_library(${name} STATIC ${ARGN})
        target_precompile_headers(${name} REUSE_FROM system_headers)
    else()
        add_library(${name} STATIC ${PROJECT_BINARY_DIR}/system_headers.cpp)
    endif()
endfunction()

# bin/<name>.dll from sources, resource scripts and a .def file that names its exports.
function(corvant_add_dll name)
    add_library(${name} MODULE ${ARGN})
    # With CMake's usual <name>_EXPORTS the precompiled header would not fit.
    set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
    target_link_options(${name} PRIVATE -Wl,--kill-at -Wl,--exclude-all-symbols)
    if(ARGN MATCHES "\\.cpp")
        target_precompile_headers(${name} REUSE_FROM system_headers)
    else()
        set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
    endif()
endfunction()

# bin/<name>.exe
function(corvant_add_program name)
    add_executable(${name} ${ARGN})
    target_precompile_headers(${name} REUSE_FROM system_headers)
endfunction()
