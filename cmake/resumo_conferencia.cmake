# Run as a CTest fixture around the screen tests: the look check writes one report per state it
# checks (telas/_conferencia/<picture>.txt, one line per finding, empty when the state passes).
#   -DACAO=inicio  clears the reports of an earlier run;
#   -DACAO=resumo  counts the states checked in this run and the findings by rule (waived ones
#                  apart), writes them to telas/conferencia.txt and prints them.
# Arguments (-D): PASTA (build/<preset>/telas), ACAO.

set(relatos "${PASTA}/_conferencia")
set(saida "${PASTA}/conferencia.txt")

if(ACAO STREQUAL "inicio")
  file(REMOVE_RECURSE "${relatos}")
  file(REMOVE "${saida}")
  return()
endif()

file(GLOB arquivos "${relatos}/*.txt")
list(LENGTH arquivos estados)
set(regras controle fundo corte sobreposicao chave)
foreach(r IN LISTS regras)
  set(falha_${r} 0)
  set(dispensa_${r} 0)
endforeach()
set(com_achados 0)
foreach(arquivo IN LISTS arquivos)
  file(STRINGS "${arquivo}" linhas)
  if(linhas)
    math(EXPR com_achados "${com_achados} + 1")
  endif()
  foreach(linha IN LISTS linhas)
    if(linha MATCHES "^([a-z]+)\t([^\t]+)\t")
      set(r "${CMAKE_MATCH_1}")
      if(CMAKE_MATCH_2 STREQUAL "dispensada")
        math(EXPR dispensa_${r} "${dispensa_${r}} + 1")
      else()
        math(EXPR falha_${r} "${falha_${r}} + 1")
      endif()
    endif()
  endforeach()
endforeach()

set(texto "look check: ${estados} states checked, ${com_achados} with findings\n")
foreach(r IN LISTS regras)
  string(APPEND texto "  ${r}: ${falha_${r}} failing, ${dispensa_${r}} waived\n")
endforeach()
file(WRITE "${saida}" "${texto}")
message("${texto}")
