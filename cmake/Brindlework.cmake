# Build helpers shared by every layer. A layer is one folder of src/ compiled
# into one static library; its sources are found by globbing so that adding a
# file needs no edit here.

set(BW_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# bw_add_layer(<name> [QT <components>] [DEPENDS <targets>])
# Creates target bw_<name> from src/<name>/**/*.cpp|*.h|*.qrc|*.ui.
function(bw_add_layer name)
    cmake_parse_arguments(ARG "" "" "DEPENDS;QT;LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(NOT sources)
        # A layer whose folder holds no code yet still carries its links.
        add_library(bw_${name} INTERFACE)
        target_include_directories(bw_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        foreach(component IN LISTS ARG_QT)
            target_link_libraries(bw_${name} INTERFACE Qt6::${component})
        endforeach()
        target_link_libraries(bw_${name} INTERFACE ${ARG_DEPENDS} ${ARG_LIBS})
        return()
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc
        ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
    add_library(bw_${name} STATIC ${sources})
    target_include_directories(bw_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(bw_${name} PRIVATE ${BW_WARNINGS})
    target_compile_definitions(bw_${name} PUBLIC
        QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER
        BW_VERSION="${PROJECT_VERSION}")
    foreach(component IN LISTS ARG_QT)
        target_link_libraries(bw_${name} PUBLIC Qt6::${component})
    endforeach()
    target_link_libraries(bw_${name} PUBLIC ${ARG_DEPENDS} ${ARG_LIBS})
endfunction()

# bw_add_tests(<layer> [DESKTOP] [LIBS <targets>] [FIXTURES <names>])
# One executable per tests/<layer>/tst_*.cpp, each linked to the layer
# library (when there is one) and the shared test support, run by CTest
# off screen. DESKTOP tests run instead on a desktop of their own: an X
# server with a window manager, started and stopped around each test by
# scripts/desktop-session.sh (label "desktop"). FIXTURES names CTest
# fixtures the tests need.
function(bw_add_tests layer)
    cmake_parse_arguments(ARG "DESKTOP" "" "LIBS;FIXTURES" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    set(environment "QT_QPA_PLATFORM=offscreen;BW_SOURCE_DIR=${PROJECT_SOURCE_DIR};BW_BINARY_DIR=${PROJECT_BINARY_DIR}")
    foreach(test_source IN LISTS tests)
        get_filename_component(test_name ${test_source} NAME_WE)
        set(target ${layer}_${test_name})
        add_executable(${target} ${test_source})
        target_compile_options(${target} PRIVATE ${BW_WARNINGS})
        if(TARGET bw_${layer})
            target_link_libraries(${target} PRIVATE bw_${layer})
        endif()
        target_link_libraries(${target} PRIVATE bw_testsupport Qt6::Test ${ARG_LIBS})
        if(ARG_DESKTOP)
            add_test(NAME ${layer}/${test_name}
                     COMMAND ${PROJECT_SOURCE_DIR}/scripts/desktop-session.sh $<TARGET_FILE:${target}>)
            # Alone on the machine: a window manager starved by a full parallel run
            # misses the moments these tests measure.
            set_tests_properties(${layer}/${test_name} PROPERTIES LABELS desktop RUN_SERIAL TRUE)
        else()
            add_test(NAME ${layer}/${test_name} COMMAND ${target})
        endif()
        # The user's configuration folder (the last working folder is kept
        # there) is the test's own, not the real user's.
        set_tests_properties(${layer}/${test_name} PROPERTIES
            ENVIRONMENT "${environment};XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test-config/${target}"
            TIMEOUT 600)
        if(ARG_FIXTURES)
            set_tests_properties(${layer}/${test_name} PROPERTIES FIXTURES_REQUIRED "${ARG_FIXTURES}")
        endif()
    endforeach()
endfunction()

# bw_add_test_helper(<layer> <name> <source> LIBS <targets>)
# Another copy of a screen that the tests of <layer> start as a real
# process (bw_<name>, beside the tests); every test of the layer is built
# after it. Called after bw_add_tests.
function(bw_add_test_helper layer name source)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(bw_${name} ${source})
    target_compile_options(bw_${name} PRIVATE ${BW_WARNINGS})
    target_include_directories(bw_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(bw_${name} PRIVATE ${ARG_LIBS})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    foreach(test_source IN LISTS tests)
        get_filename_component(test_name ${test_source} NAME_WE)
        add_dependencies(${layer}_${test_name} bw_${name})
    endforeach()
endfunction()
