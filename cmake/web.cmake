# The browser build (emscripten): the libraries come from the prefix that scripts/web_setup.sh builds
# (FIREPOST_WEB_PREFIX), the header-only ones from Debian's own headers. Each is an imported target under the
# same name the desktop build finds, so the rest of the build does not know which one it is.
set(FIREPOST_WEB_PREFIX "$ENV{FIREPOST_WEB_PREFIX}" CACHE PATH "Prefix of the web libraries (scripts/web_setup.sh)")
if(NOT EXISTS "${FIREPOST_WEB_PREFIX}/.done")
  message(FATAL_ERROR "FIREPOST_WEB_PREFIX (${FIREPOST_WEB_PREFIX}) holds no web libraries: run scripts/web_setup.sh")
endif()

function(fp_web_library name)
  cmake_parse_arguments(PARSE_ARGV 1 L "" "" "INCLUDES;LIBS;OPTIONS")
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}")
  if(L_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${L_LIBS}")
  endif()
  if(L_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_OPTIONS "${L_OPTIONS}")
  endif()
endfunction()

set(P ${FIREPOST_WEB_PREFIX})
# Debian's headers, outside emscripten's sysroot (the toolchain would search only there). SYSTEM, so their
# warnings stay out of the warnings-as-errors build.
add_library(fp_debian_include INTERFACE)
target_include_directories(fp_debian_include SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/debian-include)
# Only the header-only libraries are mirrored, so no native header of another library is ever picked up.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/debian-include)
include_directories(SYSTEM ${CMAKE_BINARY_DIR}/debian-include)
foreach(dir glm nlohmann stb)
  file(CREATE_LINK /usr/include/${dir} ${CMAKE_BINARY_DIR}/debian-include/${dir} SYMBOLIC)
endforeach()
fp_web_library(glm::glm LIBS fp_debian_include)
fp_web_library(nlohmann_json::nlohmann_json LIBS fp_debian_include)
fp_web_library(PkgConfig::FP_STB INCLUDES ${CMAKE_BINARY_DIR}/debian-include/stb LIBS fp_debian_include)
fp_web_library(SQLite::SQLite3 INCLUDES ${P}/include LIBS ${P}/lib/libsqlite3.a)
fp_web_library(GTest::gtest INCLUDES ${P}/include LIBS ${P}/lib/libgtest.a)
fp_web_library(GTest::gtest_main LIBS ${P}/lib/libgtest_main.a GTest::gtest)
fp_web_library(GTest::gmock INCLUDES ${P}/include LIBS ${P}/lib/libgmock.a GTest::gtest)

# Content files are parsed with exceptions caught at the parser's edge; libc++'s JS-based catching is the one
# this emscripten ships prebuilt.
add_compile_options(-sDISABLE_EXCEPTION_CATCHING=0)
# clang 14 finds the coroutine types under std::experimental (libc++ 13) and says that it will stop doing so.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-sDISABLE_EXCEPTION_CATCHING=0 -sALLOW_MEMORY_GROWTH=1)

# Test programs run in node. Node 18 and later have a global fetch, which this emscripten's loader would use on a
# file path: switch it off so the loader reads the wasm file itself.
find_program(FP_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${FP_NODE};--no-experimental-fetch")
