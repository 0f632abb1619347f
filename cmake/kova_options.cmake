# One place sets warnings, language level and sanitizers for every target.
if(KOVA_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "KOVA_FUZZ needs clang++ (libFuzzer): configure with the fuzz preset")
endif()

# 32-bit targets: 64-bit file offsets and inode numbers. Without them
# readdir fails with EOVERFLOW on file systems with 64-bit directory cookies.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_compile_definitions(_FILE_OFFSET_BITS=64)
endif()

# How the program links the C and C++ runtime (kova_link_program below):
#   shared          the system's shared libraries (the default)
#   static-runtime  libstdc++ and libgcc linked in, the C library shared
#   static          fully static: no shared library and no dynamic loader
set(KOVA_LINK shared CACHE STRING "How the program links the runtime: shared, static-runtime or static")
set_property(CACHE KOVA_LINK PROPERTY STRINGS shared static-runtime static)
if(NOT KOVA_LINK MATCHES "^(shared|static-runtime|static)$")
  message(FATAL_ERROR "KOVA_LINK is '${KOVA_LINK}'; use shared, static-runtime or static")
endif()
if(KOVA_SANITIZE AND NOT KOVA_LINK STREQUAL "shared")
  message(FATAL_ERROR "KOVA_SANITIZE needs KOVA_LINK=shared: the sanitizer runtimes are shared libraries")
endif()

# Links the executable <target> as KOVA_LINK says. The tests keep the
# default: their libraries (libvterm) may exist only as shared objects.
function(kova_link_program target)
  if(KOVA_LINK STREQUAL "static-runtime")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  elseif(KOVA_LINK STREQUAL "static")
    # --gc-sections drops the functions and data nothing calls (each in a
    # section of its own, see kova_set_options).
    #
    # Not -static-pie. A static program registers its frame table with the
    # unwinder, which sorts all of it at the first throw (5.2 million
    # instructions here); -static-pie finds the table through its sorted
    # index instead (a throw costs some 18 thousand), but its relocations
    # add 78 KB to the packaged amd64 program (1,119,048 bytes stripped
    # against 1,040,680), which is to stay under 1 MiB, and are applied at
    # every start. F1, F2 and ESC
    # are results, not exceptions (console/step_boundary.h), so only a fatal
    # stop, which ends the program, throws.
    target_link_options(${target} PRIVATE -static LINKER:--gc-sections)
    if(KOVA_WERROR)
      # The C library warns at link time about each function that would load
      # its shared parts at run time (user and host lookups, iconv, dlopen);
      # such a call has no place in a static program.
      target_link_options(${target} PRIVATE LINKER:--fatal-warnings)
    endif()
  endif()
endfunction()

function(kova_set_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports a false overlap in std::string's _M_replace when it is
    # inlined at -O2 and above (GCC bug 105329, fixed in GCC 13).
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  # File names of call sites (__builtin_FILE) relative to the source tree: a
  # build does not depend on where the tree lies, so a package is the same
  # from every checkout.
  target_compile_options(${target} PRIVATE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "arm")
    # GCC notes that 32-bit ARM passes some arguments unlike GCC before 7.1;
    # all code of a build comes from the one compiler.
    target_compile_options(${target} PRIVATE -Wno-psabi)
  endif()
  if(KOVA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(KOVA_LINK STREQUAL "static")
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
  endif()
  if(KOVA_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer
                                            -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
  if(KOVA_FUZZ)
    # Coverage feedback for libFuzzer from the libraries too; the fuzz
    # targets add -fsanitize=fuzzer, which brings the fuzzer's main.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# kova_add_library(<target> DEPENDS <library>... [EXCLUDE <file>...])
# Builds every .cpp of the calling folder into <target>, with those of its
# platform folder: posix/ on every system but Windows, windows/ on Windows.
# Files under EXCLUDE (paths from the folder, e.g. posix/main.cpp) are left
# out. Its headers are exported through an include root that holds this
# folder alone, so a target sees its own headers and those of the libraries
# it depends on, and nothing else: an include of a higher layer's header
# does not compile.
function(kova_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  if(WIN32)
    set(platform windows)
  else()
    set(platform posix)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/${platform}/*.cpp)
  foreach(file ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  add_library(${target} ${sources})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  kova_set_options(${target})
endfunction()
