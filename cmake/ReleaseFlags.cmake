# Flags of the release configurations (RelWithDebInfo, Release, MinSizeRel),
# the ones the installed programs and the Debian package are built with:
#
# - the distribution's hardening: fortified C library calls (they need the
#   optimisation these configurations have), stack protector and stack-clash
#   protection, control-flow protection where the target has it, format
#   strings checked, and a read-only relocation table bound at start-up
#   (RELRO with immediate binding);
# - reproducibility: the source and build folders are mapped to relative
#   names in `__FILE__`, the debugging information and everything else the
#   compiler writes, so the binaries hold no absolute path of the machine
#   that built them, and two builds of one commit in different folders give
#   the same bytes; `__DATE__` and `__TIME__` are warned about.
#
# The sanitizer build and the fuzzers (a release configuration with the
# sanitizers) go without the hardening: fortified calls would bypass the
# sanitizers' own checks of the same functions.
include(CheckCXXCompilerFlag)

set(mivo_release "$<CONFIG:RelWithDebInfo,Release,MinSizeRel>")

set(mivo_hardening_flags
  -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2
  -fstack-protector-strong
  -Wformat -Werror=format-security
  -Wdate-time)
foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "mivo_has${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  if(${has_flag})
    list(APPEND mivo_hardening_flags ${flag})
  endif()
endforeach()

# The last matching map wins, so the build folder (often inside the source
# folder) comes after the source folder. A compiler cache with a base
# folder hands the compiler the sources by their path from the build folder
# ("../../model/Xml.cpp"); that path is mapped to the same name too, so the
# file names a program holds are the same with the cache and without it.
# (The cache's shortened include paths still change the debugging
# information and so the build identifier: packages are compared between
# builds that both go without the cache, packaging/tests/reproducible.sh.)
set(mivo_prefix_maps
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
  -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
file(RELATIVE_PATH source_from_build ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
if(source_from_build MATCHES "^(\\.\\./)*\\.\\.$")
  string(APPEND source_from_build "/")
endif()
if(source_from_build MATCHES "^(\\.\\./)+$")
  list(APPEND mivo_prefix_maps -ffile-prefix-map=${source_from_build}=./)
endif()

if(NOT MIVO_FUZZ)
  add_compile_options("$<${mivo_release}:${mivo_hardening_flags}>")
  add_link_options("$<${mivo_release}:-Wl,-z,relro;-Wl,-z,now>")
endif()
add_compile_options("$<${mivo_release}:${mivo_prefix_maps}>")
