# SPDX-License-Identifier: MIT
# The version stands once, in project(); every program that shows it includes the header made from it here.
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${PROJECT_BINARY_DIR}/generated/Version.h @ONLY)
add_library(vantrell_version INTERFACE)
target_include_directories(vantrell_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
