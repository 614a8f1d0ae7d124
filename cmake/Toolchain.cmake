# Compiler settings shared by every target: warnings, ccache, sanitizers, precompiled Qt headers.

find_program(VELMORA_CCACHE ccache)
if(VELMORA_CCACHE)
  # Precompiled headers need these sloppiness settings or ccache never hits.
  # The base folder makes paths relative, so a fresh clone elsewhere (CI's) hits the same cache.
  set(_launcher ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}"
      ${VELMORA_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

add_compile_options(-Wall -Wextra -Wpedantic -Winvalid-pch)
# CI builds with warnings as errors; a developer's build only shows them.
option(VELMORA_WERROR "Treat warnings as errors" OFF)
if(VELMORA_WERROR)
  add_compile_options(-Werror)
endif()
add_compile_definitions(QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER QT_NO_CAST_FROM_BYTEARRAY)

if(VELMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VELMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELMORA_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The programs allocate through mimalloc when it is installed: the SQL front end and the result
# fetching make and free many small strings and nodes, which the C library's allocator serves
# markedly slower. Linked as a shared library it takes the place of malloc for the whole process
# (Qt and SQLite included). Left out under the sanitizers, which bring their own allocator.
find_library(VELMORA_MIMALLOC NAMES mimalloc)
function(velmora_use_allocator target)
  if(VELMORA_MIMALLOC AND NOT VELMORA_SANITIZE AND NOT VELMORA_FUZZ)
    target_link_libraries(${target} PRIVATE -Wl,--push-state,--no-as-needed ${VELMORA_MIMALLOC} -Wl,--pop-state)
  endif()
endfunction()

# Two precompiled headers, each compiled once and reused by every target of its kind: src/pch.h
# (the standard library and Qt Core) for the libraries and programs, tests/common/TestPch.h (the
# same plus GoogleTest) for the test programs. A target that reuses one must compile with the same
# flags; the definitions the Qt modules add (QT_GUI_LIB ...) do not touch these headers, and
# -Winvalid-pch says so if that ever changes.
function(velmora_reuse_pch target)
  if(NOT TARGET velmora_pch)
    add_library(velmora_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
    target_link_libraries(velmora_pch PRIVATE Qt6::Core)
    target_precompile_headers(velmora_pch PRIVATE ${PROJECT_SOURCE_DIR}/src/pch.h)
  endif()
  target_precompile_headers(${target} REUSE_FROM velmora_pch)
endfunction()

function(velmora_reuse_test_pch target)
  if(NOT TARGET velmora_test_pch)
    add_library(velmora_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
    target_link_libraries(velmora_test_pch PRIVATE Qt6::Core GTest::gtest GTest::gmock)
    target_precompile_headers(velmora_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/tests/common/TestPch.h)
  endif()
  target_precompile_headers(${target} REUSE_FROM velmora_test_pch)
endfunction()

# velmora_layer(<name> DIR <folder> [EXCLUDE <regex>] DEPS <libs...>): one static library per
# source folder (sub-folders included), sources globbed.
function(velmora_layer name)
  cmake_parse_arguments(L "" "DIR;EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${L_DIR}/*.cpp ${PROJECT_SOURCE_DIR}/src/${L_DIR}/*.h
       ${PROJECT_SOURCE_DIR}/src/${L_DIR}/*.c ${PROJECT_SOURCE_DIR}/src/${L_DIR}/*.qrc)
  if(L_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_DEPS})
  velmora_reuse_pch(${name})
endfunction()

# velmora_test(<name> DIR <folder> APP core|gui|widgets [EXCLUDE <regex>] DEPS <libs...>): one GoogleTest program per
# layer; its main starts the Qt application object the layer needs (widgets offscreen).
function(velmora_test name)
  cmake_parse_arguments(T "" "DIR;APP;EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/tests/${T_DIR}/*.cpp ${PROJECT_SOURCE_DIR}/tests/${T_DIR}/*.h)
  if(T_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "${T_EXCLUDE}")
  endif()
  add_executable(${name} ${_src} ${PROJECT_SOURCE_DIR}/tests/common/TestMain.cpp
                 ${PROJECT_SOURCE_DIR}/tests/common/TestSupport.h)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  string(TOUPPER "${T_APP}" _app)
  target_compile_definitions(${name} PRIVATE VELMORA_TEST_APP_${_app}
                             VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock)
  velmora_use_allocator(${name})
  velmora_reuse_test_pch(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
