# SPDX-License-Identifier: MIT
# Looks inside the built help file: every page is there, stored in GB2312, and the file says it is Chinese (PRC).
# Usage: cmake -DCHMLS=... -DCHM=... -DWORK=... -P CheckHelpChm.cmake
if(NOT EXISTS "${CHM}")
    message(FATAL_ERROR "no help file at ${CHM}")
endif()
execute_process(COMMAND "${CHMLS}" -p -n list "${CHM}" OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "chmls cannot read ${CHM}")
endif()
foreach(page /pages/index.html /pages/usage.html /pages/scriptpage.html /pages/layouts.html /pages/cli.html /pages/help.css /toc.hhc)
    string(FIND "${listing}" "${page}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${page} is missing from ${CHM}:\n${listing}")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${CHMLS}" extract "${CHM}" /pages/usage.html "${WORK}/usage.html" OUTPUT_QUIET)
execute_process(COMMAND "${CHMLS}" extract "${CHM}" "/#SYSTEM" "${WORK}/system" OUTPUT_QUIET)
file(READ "${WORK}/usage.html" page HEX)
file(READ "${WORK}/system" system HEX)
file(REMOVE_RECURSE "${WORK}")

# "charset=gb2312", and "加密" in GB2312 bytes rather than UTF-8.
foreach(expected 636861727365743d676232333132 bcd3c3dc)
    string(FIND "${page}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "usage.html is not stored as GB2312 (no ${expected})")
    endif()
endforeach()
# The language entry of #SYSTEM: code 4, length 36, LCID 0x0804.
string(FIND "${system}" "0400240004080000" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the help file does not carry the language 0x804")
endif()
message(STATUS "Help.chm holds every page, in GB2312, language 0x804")
