#!/bin/sh
# Starts the program with its app module on a virtual X display with SDL's disk audio driver and
# checks that the sound it wrote while the opening and sign-in screens showed is not silent (the
# lobby music plays from the start).
#   som_xvfb.sh <program>
set -eu
programa=$1
pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
saida=$pasta/som.raw
VORANE_CAPTURA=$pasta/captura.png VORANE_CAPTURA_ESPERA_MS=${VORANE_SOM_ESPERA_MS:-4000} QT_QPA_PLATFORM=xcb \
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$saida \
  timeout 90 xvfb-run -a -s "-screen 0 1600x900x24" "$programa"
test -s "$saida"
# Signed 16-bit samples (the mixer's format): count those clearly above silence.
od -An -v -t d2 "$saida" | awk '
  { for (i = 1; i <= NF; i++) { n++; v = $i < 0 ? -$i : $i; if (v > 600) altas++ } }
  END {
    printf "amostras: %d, audiveis: %d\n", n, altas
    exit !(altas > 22050)
  }'
