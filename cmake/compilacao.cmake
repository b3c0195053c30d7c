# Compiler settings shared by every target.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

if(VORANE_SANITIZAR)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Engine targets: results must be bit-identical on every machine, so no fused multiply-add
# contraction, no fast-math and no host-specific instruction sets.
function(vorane_motor_deterministico alvo)
  target_compile_options(${alvo} PRIVATE -ffp-contract=off -fno-fast-math)
endfunction()

# One test executable for a folder of GoogleTest sources.
function(vorane_testes nome)
  cmake_parse_arguments(T "" "" "FONTES;LIGA" ${ARGN})
  add_executable(${nome} ${T_FONTES})
  target_link_libraries(${nome} PRIVATE ${T_LIGA} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${nome} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# Fuzz build: every target carries coverage and sanitizers; the fuzz programs link libFuzzer.
if(VORANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
