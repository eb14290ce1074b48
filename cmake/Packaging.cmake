# SPDX-License-Identifier: MIT
# Installing like a desktop program, and the Debian package built from that by CPack.
#   cmake --install <build> [--prefix /usr/local]      cpack --config <build>/CPackConfig.cmake
# (The command-line companion installs itself from cli/.)
if(WIN32)
    include(PackagingWindows)
    return()
endif()
if(TARGET vantrell)
    install(TARGETS vantrell RUNTIME DESTINATION bin)
    # Where the program looks for its help after the current folder and its own folder.
    if(VANTRELL_HELP_CHM)
        install(FILES ${VANTRELL_HELP_CHM} DESTINATION share/vantrell)
    endif()
    install(FILES ${PROJECT_SOURCE_DIR}/resources/vantrell.desktop DESTINATION share/applications)
    install(FILES ${PROJECT_BINARY_DIR}/resources/vantrell.png DESTINATION share/icons/hicolor/32x32/apps)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrell)
set(CPACK_PACKAGE_VENDOR "Vantrell 开发组")
set(CPACK_PACKAGE_CONTACT "Vantrell 开发组 <vantrell@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "web page code encryptor and decryptor (网页代码加密解密工具)")
set(CPACK_PACKAGE_DESCRIPTION "Vantrell rewrites HTML files and whole site folders as script pages, and\n\
turns such pages back into the files they were made from. The classic and\n\
modern layouts hide the source from casual viewing only: they are an encoding,\n\
not encryption. The locked layout encrypts each page (AES-256-GCM, the key\n\
derived from a password); a browser shows it once given the password. A\n\
folder's tree is kept and its version-control folders are skipped; vantrell-cli\n\
verify shows which pages a browser shows differently from their originals.\n\
The companion refuses a page whose server-side code its script page would\n\
show to every visitor, and exits 0 done, 1 failed, 2 usage error, 130\n\
interrupted.\n\
Includes the desktop program (Simplified Chinese) and the vantrell-cli\n\
companion.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt libraries come from dpkg-shlibdeps; the platform plugin is loaded at run time, so no linker sees it, and
# without it no window opens.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The viewers are started through sensible-browser and sensible-editor when the desktop names none.
# libcrypto (the locked layout) comes from dpkg-shlibdeps too, as libssl3, whatever the release names it.
# libuchardet0, the detector of an undeclared page's set, is named as well as found, so the package says why.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, sensible-utils, libuchardet0")
# Without a CJK font every Chinese character is a box; `vantrell-cli verify` shows the pages in Chromium; the help
# file wants a viewer of compiled help.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, chromium")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xchm | kchmviewer")

include(CPack)
