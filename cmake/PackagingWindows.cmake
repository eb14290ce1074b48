# SPDX-License-Identifier: MIT
# The Windows build ships as a zip and as an installer made from the same files (scripts/windows.sh package):
#   cpack -G ZIP --config <build>/CPackConfig.cmake   ->   vantrell-VERSION-win64.zip
# holding vantrell.exe (the window), vantrell-cli.exe, Help.chm where the build makes one, docs/companion.md as
# README-vantrell-cli.txt, the program's licence (LICENSE*) and the licence notices of what is linked in.
if(TARGET vantrell)
    install(TARGETS vantrell RUNTIME DESTINATION .)
endif()
# F1 looks for it beside the program.
if(VANTRELL_HELP_CHM)
    install(FILES ${VANTRELL_HELP_CHM} DESTINATION .)
endif()
file(GLOB licence_files ${PROJECT_SOURCE_DIR}/LICENSE*)
foreach(licence IN LISTS licence_files)
    # Windows Notepad shows a file with no extension only through "Open with".
    get_filename_component(name ${licence} NAME)
    if(NOT name MATCHES "\\.")
        set(name ${name}.txt)
    endif()
    install(FILES ${licence} DESTINATION . RENAME ${name})
endforeach()

# The companion's page of the docs, with Windows line ends so that every editor shows it.
file(READ ${PROJECT_SOURCE_DIR}/docs/companion.md companion)
string(STRIP "${companion}" companion)
# Told as a Windows user meets it: the browser Windows has, the processors it may use, and the pages linked from
# there, which the zip does not hold, named where the help has them (tests/windows/check-package.sh checks).
string(REPLACE "Debian's `chromium` (`apt install chromium`; `VANTRELL_CHROMIUM` names another program)"
    "Microsoft Edge, which Windows 10 and 11 have, or Google Chrome, found where Windows installs them for all users or for one (`VANTRELL_CHROMIUM` names another program)"
    companion "${companion}")
# Windows gives a program no network of its own: said as it is there.
string(REPLACE "in a network namespace and a user namespace of its own: no packet a page sends leaves
the browser (WebRTC's included), and its sandbox stays on when verify runs as root; its environment holds no
password. Where the system makes no namespace, pages without a password are checked with a warning and locked
pages are not checked (exit 2)"
    "but Windows gives it no network of its own: only the blocked addresses and a resolver that finds no name
stand between a page and the network, which verify warns of; its environment holds no password, and locked
pages are not checked (exit 2) rather than their password typed into it"
    companion "${companion}")
string(REPLACE "`taskset` or a container's CPU set counts" "a processor affinity (`start /affinity`) counts"
    companion "${companion}")
string(REGEX REPLACE "\\[([^]]*)\\]\\([^)]*\\.md\\)" "\\1, in Help.chm" companion "${companion}")
string(REPLACE "\n" "\r\n" companion "vantrell-cli ${PROJECT_VERSION}\n\n${companion}\n")
file(WRITE ${PROJECT_BINARY_DIR}/README-vantrell-cli.txt "${companion}")
install(FILES ${PROJECT_BINARY_DIR}/README-vantrell-cli.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/NOTICES.txt DESTINATION .)

# Statically linked: the MinGW-w64 C runtime and winpthreads, GCC's libstdc++ and libgcc (GPL with the GCC
# Runtime Library Exception), and CLI11 (header-only). Debian's copyright files carry each licence in full.
set(notices
    "mingw-w64-runtime-and-winpthreads.txt|/usr/share/doc/mingw-w64-x86-64-dev/copyright"
    "gcc-libstdc++-libgcc.txt|/usr/share/doc/gcc-mingw-w64-base/copyright"
    "CLI11.txt|/usr/share/doc/libcli11-dev/copyright")
foreach(notice IN LISTS notices)
    string(REPLACE "|" ";" notice "${notice}")
    list(GET notice 0 name)
    list(GET notice 1 source)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "licence notice ${source} is missing (scripts/install-deps.sh windows installs it)")
    endif()
    install(FILES ${source} DESTINATION licences RENAME ${name})
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vantrell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME vantrell-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
