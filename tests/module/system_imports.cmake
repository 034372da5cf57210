# Fails unless every library that the DLL imports is one of Windows, so that the host's folder needs nothing of
# ours beside it: no run time of the compiler, which another program's copy could replace.
# usage: cmake -DOBJDUMP=PROGRAM -DLIBRARY=FILE -P system_imports.cmake
cmake_minimum_required(VERSION 3.25)

# The system's libraries that the build links, in lower case.
set(system_libraries
    advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll
    shlwapi.dll user32.dll version.dll winspool.drv)

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE description RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${description}")
if(NOT imports)
    message(FATAL_ERROR "${LIBRARY} imports nothing: not a DLL that objdump can read")
endif()
foreach(import ${imports})
    string(REGEX REPLACE "^DLL Name: " "" name "${import}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" lower)
    if(NOT lower IN_LIST system_libraries)
        message(SEND_ERROR "${LIBRARY} imports ${name}, which is no library of the system")
    endif()
endforeach()
