# SPDX-License-Identifier: MIT
# Copies one help source (kept in UTF-8 in the repository) into the GB2312 form that compiled help viewers expect
# for Language=0x804.  Usage: cmake -DICONV=... -DIN=... -DOUT=... [-DWINDOWS_PATHS=ON] -P ToGb2312.cmake
# With WINDOWS_PATHS, the paths a page marks (class="path") are shown with the system's backslashes.
file(READ "${IN}" text)
if(WINDOWS_PATHS)
    string(REGEX MATCHALL "class=\"path\">[^<]*<" marked "${text}")
    foreach(path IN LISTS marked)
        string(REPLACE "/" "\\" native "${path}")
        string(REPLACE "${path}" "${native}" text "${text}")
    endforeach()
endif()
string(REPLACE "charset=utf-8" "charset=gb2312" text "${text}")
get_filename_component(dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
file(WRITE "${OUT}.utf8" "${text}")
execute_process(COMMAND "${ICONV}" -f UTF-8 -t GB2312 -o "${OUT}" "${OUT}.utf8" RESULT_VARIABLE failed)
file(REMOVE "${OUT}.utf8")
if(failed)
    file(REMOVE "${OUT}")
    message(FATAL_ERROR "${IN} has a character that GB2312 lacks")
endif()
