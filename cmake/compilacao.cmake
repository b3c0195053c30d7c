# Compiler settings shared by every target.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# Linker: mold where the toolchain takes it, else lld, else the toolchain's own. The large test
# and benchmark programs link several times faster than with the GNU linker. VORANE_LIGADOR names
# one ("bfd" keeps the GNU linker); empty picks the first found.
set(VORANE_LIGADOR "" CACHE STRING "Linker for -fuse-ld (mold, lld, bfd; empty: the fastest found)")
include(CheckLinkerFlag)
if(VORANE_LIGADOR)
  set(candidatos ${VORANE_LIGADOR})
else()
  set(candidatos mold lld)
endif()
foreach(ligador IN LISTS candidatos)
  check_linker_flag(CXX "-fuse-ld=${ligador}" VORANE_LIGA_COM_${ligador})
  if(VORANE_LIGA_COM_${ligador})
    add_link_options(-fuse-ld=${ligador})
    break()
  elseif(VORANE_LIGADOR)
    message(FATAL_ERROR "VORANE_LIGADOR=${VORANE_LIGADOR}: the compiler does not take -fuse-ld=${ligador}")
  endif()
endforeach()

# The sanitizer tree (preset asan) is a Debug build with line tables only (-g1): file and line in
# every sanitizer report, at about a third of the compile time of full debug information; at -O0
# it also compiles about a fifth faster than at -O1. Its engine library alone is compiled at -O1
# (vorane_sim/CMakeLists.txt), since the engine tests play whole matches.
if(VORANE_SANITIZAR)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizer build makes no shared module, so its programs link position-dependent: a test
  # process then starts without relocating millions of pointers (the sanitizer's descriptor of
  # every global among them), which took seconds per process in the app's test program.
  set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
  include(CheckPIESupported)
  check_pie_supported()
endif()

# Position-independent code where a shared module needs it; OFF in the sanitizer build.
if(VORANE_SANITIZAR)
  set(VORANE_PIC OFF)
else()
  set(VORANE_PIC ON)
endif()

# Engine targets: results must be bit-identical on every machine, so no fused multiply-add
# contraction, no fast-math and no host-specific instruction sets.
function(vorane_motor_deterministico alvo)
  target_compile_options(${alvo} PRIVATE -ffp-contract=off -fno-fast-math)
endfunction()

# Source files of one folder per unity group of the app's libraries and test program (vorane_unidade).
set(VORANE_LOTE_UNIDADE 8 CACHE STRING "Source files per unity group of the app")

# Tests per process (whole suites are grouped up to about this many).
set(VORANE_LOTE_TESTES 40 CACHE STRING "Tests per test process")

# Registers a GoogleTest program's tests with CTest: whole suites are grouped into processes of
# about VORANE_LOTE_TESTES tests (cmake/lotes_gtest.cmake writes the list after each link), since
# a test process's start costs more than most tests' bodies: the app's test main makes the
# application, its fonts, theme and art list (about 0.25 s of CPU in the optimised tree), and in
# the sanitizer build the sanitizer registers and poisons every instrumented global at start and
# unregisters it at exit (seconds). AMBIENTE: the tests' environment, VAR=value items; FIXTURE: a
# CTest fixture every group of the program requires.
function(vorane_registrar_testes alvo)
  cmake_parse_arguments(R "" "FIXTURE" "AMBIENTE" ${ARGN})
  set(lotes "${CMAKE_CURRENT_BINARY_DIR}/${alvo}_lotes.cmake")
  set(incluir "${CMAKE_CURRENT_BINARY_DIR}/${alvo}_incluir.cmake")
  list(JOIN R_AMBIENTE "|" ambiente)
  add_custom_command(TARGET ${alvo} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env ${R_AMBIENTE}
            ${CMAKE_COMMAND} -DPROGRAMA=$<TARGET_FILE:${alvo}> -DSAIDA=${lotes} -DNOME=${alvo}
            -DLOTE=${VORANE_LOTE_TESTES} -DTEMPO=1800 -DAMBIENTE=${ambiente} -DFIXTURE=${R_FIXTURE}
            -P ${PROJECT_SOURCE_DIR}/cmake/lotes_gtest.cmake
    BYPRODUCTS ${lotes}
    VERBATIM)
  file(WRITE "${incluir}"
    "if(EXISTS [==[${lotes}]==])\n  include([==[${lotes}]==])\nelse()\n"
    "  add_test([==[${alvo}_NOT_BUILT]==] [==[${alvo}_NOT_BUILT]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${incluir}")
endfunction()

# Test programs and their support code: glue around the libraries, where the behaviour under test
# lives. The optimised builds compile this code at -O1 (about 40 % less compile time than -O3, and
# most of the build is test code); the sanitizer build gives it AddressSanitizer only, as
# UndefinedBehaviorSanitizer's checks at -O0 made its compile time about three times longer. The
# libraries keep both sanitizers.
function(vorane_codigo_de_teste alvo)
  target_compile_options(${alvo} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>)
  if(VORANE_SANITIZAR)
    target_compile_options(${alvo} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()

# The app's test sources that this tree builds (docs/architecture.md, "Which suites run where").
# A test of the core alone (scripts/camadas --testes-do-nucleo: it includes nothing above the
# core layers, uses none of the screens' test support and saves no picture) runs in the
# sanitizer tree, which builds no screens (VORANE_TELAS OFF); every other test (screens, the kit,
# the match screens, the app's shell) runs in the optimised tree beside the pictures people look
# at. Support sources of the folder (no test of their own) go wherever they compile: the core's
# to both trees, the others to the optimised tree. FONTES: every source of the folder.
function(vorane_testes_app_da_arvore saida)
  cmake_parse_arguments(A "" "PASTA" "FONTES" ${ARGN})
  file(RELATIVE_PATH pasta ${PROJECT_SOURCE_DIR} ${A_PASTA})
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/camadas --testes-do-nucleo ${pasta}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE do_nucleo OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(fontes "")
  foreach(fonte IN LISTS A_FONTES)
    file(RELATIVE_PATH relativo ${PROJECT_SOURCE_DIR} ${fonte})
    if(relativo IN_LIST do_nucleo)
      set(nucleo ON)
    else()
      set(nucleo OFF)
    endif()
    file(STRINGS ${fonte} testes REGEX "^[ ]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
    if(NOT VORANE_TELAS AND nucleo)
      list(APPEND fontes ${fonte})
    elseif(VORANE_TELAS AND (NOT nucleo OR NOT testes))
      list(APPEND fontes ${fonte})
    endif()
  endforeach()
  set(${saida} ${fontes} PARENT_SCOPE)
endfunction()

# One test executable for a folder of GoogleTest sources.
function(vorane_testes nome)
  cmake_parse_arguments(T "" "" "FONTES;LIGA" ${ARGN})
  add_executable(${nome} ${T_FONTES})
  vorane_codigo_de_teste(${nome})
  target_link_libraries(${nome} PRIVATE ${T_LIGA} GTest::gtest GTest::gtest_main)
  vorane_registrar_testes(${nome})
endfunction()

# Fuzz build: every target carries coverage and sanitizers; the fuzz programs link libFuzzer.
if(VORANE_FUZZ)
  # A fuzz target stops at the first undefined-behaviour report, as at the first memory error.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Unity build of a target: its .cpp files are compiled in groups of up to LOTE files of one
# folder each, one translation unit per group, so the headers' parsing and the template
# instantiations that make up most of each file's compile time are shared by the group. A group
# never mixes folders: adding a file reshuffles only its own folder's groups. Names private to a
# file (its anonymous namespace) therefore must not clash with those of another file of the same
# folder; a clash shows as a redefinition or an ambiguity in the group's unity file. Sources with
# their own compile definitions are compiled alone (CMake leaves them out of unity files).
#
# SOZINHOS: regular expressions of source paths (relative to the repository) compiled alone.
function(vorane_unidade alvo lote)
  cmake_parse_arguments(U "" "" "SOZINHOS" ${ARGN})
  get_target_property(fontes ${alvo} SOURCES)
  get_target_property(base ${alvo} SOURCE_DIR)
  foreach(fonte IN LISTS fontes)
    if(NOT fonte MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(caminho ${fonte} ABSOLUTE BASE_DIR ${base})
    file(RELATIVE_PATH relativo ${PROJECT_SOURCE_DIR} ${caminho})
    set(sozinho OFF)
    foreach(padrao IN LISTS U_SOZINHOS)
      if(relativo MATCHES "${padrao}")
        set(sozinho ON)
      endif()
    endforeach()
    if(sozinho)
      continue()
    endif()
    get_filename_component(pasta ${caminho} DIRECTORY)
    file(RELATIVE_PATH chave ${PROJECT_SOURCE_DIR} ${pasta})
    string(MAKE_C_IDENTIFIER "${chave}" chave)
    if(NOT DEFINED n_${chave})
      set(n_${chave} 0)
    endif()
    math(EXPR grupo "${n_${chave}} / ${lote}")
    math(EXPR n_${chave} "${n_${chave}} + 1")
    set_property(SOURCE ${caminho} TARGET_DIRECTORY ${alvo} PROPERTY UNITY_GROUP "${chave}_${grupo}")
  endforeach()
  set_target_properties(${alvo} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # g++ takes a source included into a unity file for a header, and warns of every coroutine
  # frame that holds a type of the file's anonymous namespace (harmless: one translation unit).
  target_compile_options(${alvo} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
