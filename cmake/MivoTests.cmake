# mivo_add_tests(<dir> <libraries...>)
# Every <dir>/*_test.cpp becomes its own test program, so one broken test
# file never hides the others; tests see the shared fixtures folder through
# MIVO_TEST_DATA. Every program starts from tests/support/ScratchMain.cpp:
# its tests write into a temporary folder of their own.
function(mivo_add_tests dir)
  if(NOT MIVO_BUILD_TESTS)
    return()
  endif()
  if(NOT TARGET mivo_test_main)
    add_library(mivo_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/ScratchMain.cpp)
    target_include_directories(mivo_test_main PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(mivo_test_main PUBLIC GTest::gtest)
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(src IN LISTS test_sources)
    get_filename_component(name ${src} NAME_WE)
    get_filename_component(folder ${dir} DIRECTORY)
    get_filename_component(folder ${folder} NAME)
    set(target ${folder}_${name})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARGN} mivo_test_main)
    target_compile_definitions(${target} PRIVATE
      MIVO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
      MIVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      MIVO_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
