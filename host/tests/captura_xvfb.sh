#!/bin/sh
# Starts the program on a virtual X display (xvfb-run) and keeps the picture of its window
# that the program saves after its first frame (VORANE_CAPTURA); fails when it saves none.
# While the window is open, its icon as the window system sees it (_NET_WM_ICON, read with
# xdotool and xprop when installed) must hold the program's icon sizes.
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
  espera=1000  # long enough to read the window's icon
fi
rm -f "$saida"
icone=$(mktemp)
VORANE_CAPTURA=$saida VORANE_CAPTURA_ESPERA_MS=$espera QT_QPA_PLATFORM=xcb \
  timeout 90 xvfb-run -a -s "-screen 0 1600x900x24" sh -c '
    "$1" &
    pid=$!
    if command -v xdotool >/dev/null 2>&1 && command -v xprop >/dev/null 2>&1; then
      janela=""
      i=0
      while [ -z "$janela" ] && [ $i -lt 600 ] && kill -0 $pid 2>/dev/null; do
        janela=$(xdotool search --name "^Vorane" 2>/dev/null | head -n 1 || true)
        [ -n "$janela" ] || sleep 0.1
        i=$((i + 1))
      done
      if [ -n "$janela" ]; then
        xprop -id "$janela" _NET_WM_ICON 2>/dev/null | grep -o "Icon ([0-9]* x [0-9]*)" > "$2" || true
      else
        echo "sem janela" > "$2"
      fi
    else
      echo "sem xprop" > "$2"
    fi
    wait $pid
  ' sh "$programa" "$icone"
test -s "$saida"
echo "captura: $saida"
if grep -q "sem xprop" "$icone"; then
  echo "ícone: xprop ou xdotool ausente, não conferido"
else
  cat "$icone"
  for lado in 16 32 48; do
    grep -q "Icon ($lado x $lado)" "$icone" || { echo "ícone da janela sem $lado x $lado"; rm -f "$icone"; exit 1; }
  done
fi
rm -f "$icone"
