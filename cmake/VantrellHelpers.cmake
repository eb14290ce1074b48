# SPDX-License-Identifier: MIT
# Language level, warnings and sanitizers for every target of ours.
function(vantrell_target_defaults target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
        if(VANTRELL_WERROR)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    endif()
endfunction()

if(VANTRELL_SANITIZE)
    # -O1, as the sanitizers' own guides advise, and line tables only: reports still name each frame's file and
    # line, and the build takes about half the time of -O2 -g, most of CI's cost on a small machine.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-O1 -g1)
    endif()
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# One place that registers a test executable.
#   vantrell_add_test(NAME n SOURCES ... LIBS ... [GTEST] [GUI] [NOT_ON_WINDOWS case-pattern...])
# GTEST links GoogleTest's main and lists each case to ctest; GUI runs the test on the offscreen platform.
# NOT_ON_WINDOWS names GoogleTest cases that need POSIX ground (a tmpfs mount, say) and are left out there.
function(vantrell_add_test)
    cmake_parse_arguments(T "GTEST;GUI" "NAME" "SOURCES;LIBS;NOT_ON_WINDOWS" ${ARGN})
    set(filter "")
    if(WIN32 AND T_NOT_ON_WINDOWS)
        list(JOIN T_NOT_ON_WINDOWS ":" excluded)
        set(filter TEST_FILTER "-${excluded}")
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    vantrell_target_defaults(${T_NAME})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
    if(T_GTEST)
        if(NOT TARGET GTest::gtest)
            find_package(GTest REQUIRED)
        endif()
        include(GoogleTest)
        target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
        gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${filter}
            PROPERTIES TIMEOUT 300)
    else()
        add_test(NAME ${T_NAME} COMMAND ${T_NAME})
        set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 300)
        if(T_GUI)
            set_tests_properties(${T_NAME} PROPERTIES
                ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
        endif()
    endif()
endfunction()
