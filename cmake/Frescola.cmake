# frescola_library(<target> [DEPS <targets>...])
# A static library from every source under the current folder. A folder that has no sources yet
# becomes an interface library so that targets above it can link it already.
function(frescola_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# frescola_test(<target> <folder> [DEPS <targets>...])
# One test executable for the .cpp files of a folder of tests, with the shared test main.
function(frescola_test name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE frescola_test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# frescola_runtime_folder(<folder>)
# Lets programs in <folder> find the libraries the engine binds by name at run time: a link to the
# system's libtiff (never linked at build time) and one to the JPEG 2000 plug-in.
function(frescola_runtime_folder folder)
  file(MAKE_DIRECTORY ${folder})
  if(FRESCOLA_LIBTIFF)
    file(CREATE_LINK ${FRESCOLA_LIBTIFF} ${folder}/libtiff.so.6 SYMBOLIC)
  endif()
  file(CREATE_LINK ${PROJECT_BINARY_DIR}/plugins/jp2/JasPerLib.so ${folder}/JasPerLib.so SYMBOLIC)
endfunction()
