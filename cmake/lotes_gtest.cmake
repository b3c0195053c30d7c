# Run as a script after a test program links: lists its GoogleTest tests and writes a CTest file
# with one test per group of whole suites, each group running in one process.
#
# Both trees use this instead of one process per test: a test program's start and exit cost more
# than most tests' bodies (in the sanitizer build seconds, as the sanitizer registers and poisons
# every instrumented global, then unregisters it; in the optimised build a quarter of a second of
# the app's test main), so thousands of processes spent the run starting.
#
# Arguments (-D): PROGRAMA (the test program), SAIDA (the CTest file to write), NOME (prefix of
# the test names), LOTE (tests per group; a suite is never split, so a group of one suite may
# hold more), TEMPO (timeout of a group in seconds), AMBIENTE (environment, |-separated), FIXTURE
# (a CTest fixture every group requires; may be empty).

execute_process(COMMAND "${PROGRAMA}" --gtest_list_tests
                OUTPUT_VARIABLE lista ERROR_VARIABLE erros RESULT_VARIABLE rc TIMEOUT 300)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAMA} --gtest_list_tests falhou (${rc}):\n${erros}")
endif()

# Lines "Suite." open a suite (parameterised ones carry "  # TypeParam = ..."); lines
# "  Test" (with "  # GetParam() = ..." at times) are its tests. Brackets and semicolons of those
# comments never reach a CMake list: each line is cut at its first space or '#'.
string(REPLACE ";" "," lista "${lista}")
string(REPLACE "\n" ";" linhas "${lista}")
set(suites "")
set(suite "")
foreach(linha IN LISTS linhas)
  if(linha MATCHES "^([^ #]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("n_${suite}" 0)
  elseif(linha MATCHES "^  [^ #]" AND NOT suite STREQUAL "")
    math(EXPR "n_${suite}" "${n_${suite}} + 1")
  endif()
endforeach()

string(REPLACE "|" ";" AMBIENTE "${AMBIENTE}")
set(conteudo "# Written by lotes_gtest.cmake from ${PROGRAMA} --gtest_list_tests.\n")
set(grupo "")
set(filtro "")
set(contagem 0)
set(numero 0)
macro(fechar_grupo)
  if(NOT filtro STREQUAL "")
    math(EXPR numero "${numero} + 1")
    string(LENGTH "${numero}" largura)
    set(rotulo "${numero}")
    if(largura EQUAL 1)
      set(rotulo "00${numero}")
    elseif(largura EQUAL 2)
      set(rotulo "0${numero}")
    endif()
    set(nome "${NOME}.${rotulo}.${grupo}")
    string(APPEND conteudo
      "add_test([==[${nome}]==] [==[${PROGRAMA}]==] [==[--gtest_filter=${filtro}]==])\n"
      "set_tests_properties([==[${nome}]==] PROPERTIES TIMEOUT ${TEMPO}")
    if(NOT AMBIENTE STREQUAL "")
      string(APPEND conteudo " ENVIRONMENT [==[${AMBIENTE}]==]")
    endif()
    if(NOT FIXTURE STREQUAL "")
      string(APPEND conteudo " FIXTURES_REQUIRED [==[${FIXTURE}]==]")
    endif()
    string(APPEND conteudo ")\n")
    set(grupo "")
    set(filtro "")
    set(contagem 0)
  endif()
endmacro()
foreach(s IN LISTS suites)
  if(contagem GREATER 0)
    math(EXPR junto "${contagem} + ${n_${s}}")
    if(junto GREATER LOTE)
      fechar_grupo()
    endif()
  endif()
  if(filtro STREQUAL "")
    set(filtro "${s}.*")
    string(REPLACE "/" "_" grupo "${s}")
  else()
    string(APPEND filtro ":${s}.*")
  endif()
  math(EXPR contagem "${contagem} + ${n_${s}}")
endforeach()
fechar_grupo()

file(WRITE "${SAIDA}" "${conteudo}")
