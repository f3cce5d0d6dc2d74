# tolv_layer(NAME [DEPENDS layers...] [SOURCES extra...] [LIBRARIES libs...])
# Makes the object library tolv_NAME from every .cpp file of the calling folder (and the extra
# sources given), so that adding a file to a layer needs no edit here. A folder without sources
# makes no target.
#
# DEPENDS names the layers whose headers this one includes: the lower floors it stands on. The
# layer gets their usage requirements (include folders, and the libraries they link, such as
# ICU for the platform layer), so the build graph is the floor plan; scripts/check_floors.py
# checks that every include of another layer's header is covered by these links and that each
# goes down a floor. Object libraries linked to one another pass on usage requirements only,
# never their objects: each library and program still links every layer it holds directly
# (tolv_link_layers), so no object is linked twice.
function(tolv_layer name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES;LIBRARIES" ${ARGN})
  file(GLOB layer_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND layer_sources ${ARG_SOURCES})
  if(NOT layer_sources)
    return()
  endif()
  add_library(tolv_${name} OBJECT ${layer_sources})
  target_link_libraries(tolv_${name} PUBLIC tolv_options ${ARG_LIBRARIES})
  foreach(layer IN LISTS ARG_DEPENDS)
    target_link_libraries(tolv_${name} PUBLIC tolv_${layer})
  endforeach()
endfunction()

# The environment of every test that converts: a parse deadline a thousand times the usual,
# so that no result depends on how fast the build runs (the suite also runs under the
# sanitizers). Tests of the deadline give their parses a budget that has passed.
set(TOLV_TEST_ENVIRONMENT "TOLV_PARSE_TIME_FACTOR=1000")

# tolv_test_suite(AREA [LIBRARIES libs...])
# One test executable per folder under tests/, from all its .cpp files, registered with ctest.
function(tolv_test_suite area)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  file(GLOB suite_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND suite_sources ${ARG_SOURCES})
  if(NOT suite_sources)
    return()
  endif()
  add_executable(tolv_tests_${area} ${suite_sources})
  target_link_libraries(tolv_tests_${area} PRIVATE tolv_core tolv_document_services GTest::gtest GTest::gtest_main
                        ${ARG_LIBRARIES})
  target_compile_definitions(tolv_tests_${area} PRIVATE
    TOLV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TOLV_BINARY_DIR="${PROJECT_BINARY_DIR}"
    TOLV_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(tolv_tests_${area} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                       DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${TOLV_TEST_ENVIRONMENT}")
endfunction()
