#!/bin/sh
# Starts the program on a virtual X display (xvfb-run) and keeps the picture of its window
# that the program saves after its first frame (VORANE_CAPTURA); fails when it saves none.
#   captura_xvfb.sh <program> <stand-in module> <picture.png>
# With the app module beside the program it runs the app; without it, a copy of the program in
# a folder of its own with the stand-in module.
set -eu
programa=$1
modulo=$2
saida=$3
espera=${VORANE_CAPTURA_ESPERA_MS:-1500}
if [ ! -f "$(dirname "$programa")/libapp.so" ]; then
  pasta=$(mktemp -d)
  trap 'rm -rf "$pasta"' EXIT
  cp "$programa" "$pasta/vorane"
  cp "$modulo" "$pasta/libapp.so"
  programa=$pasta/vorane
  espera=0
fi
rm -f "$saida"
VORANE_CAPTURA=$saida VORANE_CAPTURA_ESPERA_MS=$espera QT_QPA_PLATFORM=xcb \
  timeout 90 xvfb-run -a -s "-screen 0 1600x900x24" "$programa"
test -s "$saida"
echo "captura: $saida"
