# zlib and minizip compiled from the Debian source packages of the installed
# versions (scripts/fuzz fetches and unpacks them into build-fuzz/debian-src),
# with the fuzz build's instrumentation: libFuzzer then sees the branches inside
# inflate and the unzip code, and the sanitizers check them. Only the parts the
# program uses are built. libpng (the screenshot writer) keeps the system's
# shared zlib; the two copies share no state.
set(zlib_src "${VARNEL_FUZZ_ZLIB_SOURCES}/zlib")
set(minizip_src "${VARNEL_FUZZ_ZLIB_SOURCES}/minizip")
foreach(needed "${zlib_src}/inflate.c" "${minizip_src}/unzip.c")
  if(NOT EXISTS "${needed}")
    message(FATAL_ERROR "VARNEL_FUZZ_ZLIB_SOURCES: ${needed} is missing")
  endif()
endforeach()

add_library(varnel_fuzz_zlib STATIC
  ${zlib_src}/adler32.c ${zlib_src}/crc32.c ${zlib_src}/inflate.c ${zlib_src}/inffast.c
  ${zlib_src}/inftrees.c ${zlib_src}/zutil.c ${zlib_src}/deflate.c ${zlib_src}/trees.c
  ${zlib_src}/compress.c ${zlib_src}/uncompr.c)
target_include_directories(varnel_fuzz_zlib PUBLIC "${zlib_src}")
target_compile_definitions(varnel_fuzz_zlib PUBLIC _LARGEFILE64_SOURCE=1)
# Their warnings are not ours to fix (and -Werror must not stop the build).
target_compile_options(varnel_fuzz_zlib PRIVATE -w)

add_library(varnel_fuzz_minizip STATIC ${minizip_src}/ioapi.c ${minizip_src}/unzip.c ${minizip_src}/zip.c)
target_include_directories(varnel_fuzz_minizip PUBLIC "${minizip_src}")
target_compile_options(varnel_fuzz_minizip PRIVATE -w)
target_link_libraries(varnel_fuzz_minizip PUBLIC varnel_fuzz_zlib)

set(VARNEL_ZIP_LIBRARIES varnel_fuzz_minizip varnel_fuzz_zlib)
