# Sets `variable` to the C++ sources of the current folder and the folders below it.
function(doorphone_folder_sources variable)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# Compiles the current folder into `target`. Further arguments are the libraries that the folder calls.
function(doorphone_add_folder target)
    doorphone_folder_sources(sources)
    target_sources(${target} PRIVATE ${sources})
    target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# Adds every subfolder that has a CMakeLists.txt.
function(doorphone_add_subfolders)
    file(GLOB lists CONFIGURE_DEPENDS */CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# Sets `variable` to a test's time limit of `seconds`, stretched by DOORPHONE_TIMEOUT_FACTOR.
function(doorphone_timeout variable seconds)
    math(EXPR stretched "${seconds} * ${DOORPHONE_TIMEOUT_FACTOR}")
    set(${variable} ${stretched} PARENT_SCOPE)
endfunction()

# Builds the current folder as the program `<folder>-tests`. Each of its tests runs in a process of its own, under
# the name `<folder>.<Suite>.<Test>`. The arguments are further libraries to link.
function(doorphone_add_tests)
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME folder)
    doorphone_folder_sources(sources)
    add_executable(${folder}-tests ${sources})
    target_link_libraries(${folder}-tests PRIVATE test-support GTest::gmock_main ${ARGN})
    target_compile_options(${folder}-tests PRIVATE -O0)  # Optimising test macros takes longer than running them.
    target_precompile_headers(${folder}-tests REUSE_FROM test-headers)
    doorphone_timeout(discovery 60)
    doorphone_timeout(timeout 180)
    gtest_discover_tests(${folder}-tests TEST_PREFIX ${folder}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${discovery}
                         NO_PRETTY_VALUES PROPERTIES TIMEOUT ${timeout})
endfunction()
