# SPDX-License-Identifier: MIT
# Copies one help source (kept in UTF-8 in the repository) into the GB2312 form that compiled help viewers expect
# for Language=0x804.  Usage: cmake -DICONV=... -DIN=... -DOUT=... -P ToGb2312.cmake
file(READ "${IN}" text)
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
