#!/bin/sh
# Drives the real program on a virtual X display with X test input (xdotool), signed in against a
# scripted stand-in of the game server (servidor_roteiro.py over roteiro_online.json), through the
# online lobby's screens, and keeps a picture of each:
#   lobby -> friends -> shop -> heroes -> a hero's sheet.
# The program names the screens it shows on the standard error (VORANE_TELAS); the clicks are
# placed for the window's default size (1280 x 720 on a 1600 x 900 display).
#   online_xvfb.sh <program> <folder of pictures>
# A step that does not appear fails the check with its name; the display at that moment is kept
# in the folder (xvfb_online_falha.png), with the requests the server answered.
set -eu
programa=$1
destino=$2
aqui=$(cd "$(dirname "$0")" && pwd)

pasta=$(mktemp -d)
pid=
xvfb=
servidor=
encerrar() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  if [ -n "$servidor" ]; then kill "$servidor" 2>/dev/null || true; wait "$servidor" 2>/dev/null || true; fi
  rm -rf "$pasta"
}
trap encerrar EXIT
trap 'exit 1' INT TERM
registro=$pasta/registro.txt
pedidos=$pasta/pedidos.txt
falha=$destino/xvfb_online_falha.png
mkdir -p "$destino"
rm -f "$falha" "$destino"/xvfb_online_*.png

falhar() {
  echo "online_xvfb: $1" >&2
  import -window root "$falha" 2>/dev/null && echo "online_xvfb: tela no momento: $falha" >&2
  echo "online_xvfb: saída do programa:" >&2
  tail -n 30 "$registro" >&2 || true
  echo "online_xvfb: pedidos atendidos:" >&2
  tail -n 30 "$pedidos" >&2 || true
  exit 1
}

# The scripted game server on a free loopback port.
: > "$pedidos"
python3 "$aqui/servidor_roteiro.py" "$aqui/roteiro_online.json" "$pasta/porta" "$pedidos" 2> "$pasta/servidor.txt" &
servidor=$!
inicio=$(date +%s)
until [ -s "$pasta/porta" ]; do
  kill -0 "$servidor" 2>/dev/null || { cat "$pasta/servidor.txt" >&2; echo "online_xvfb: o servidor não iniciou" >&2; exit 1; }
  [ $(($(date +%s) - inicio)) -lt 30 ] || { echo "online_xvfb: o servidor não iniciou em 30 s" >&2; exit 1; }
  sleep 0.1
done
porta=$(cat "$pasta/porta")

# A virtual display of its own: the server picks a free display number and writes it (no race
# with other checks starting displays at the same time).
: > "$registro"
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3> "$pasta/tela" 2> "$pasta/xvfb.txt" &
xvfb=$!
inicio=$(date +%s)
until [ -s "$pasta/tela" ]; do
  kill -0 "$xvfb" 2>/dev/null || { cat "$pasta/xvfb.txt" >&2; echo "online_xvfb: o Xvfb não iniciou" >&2; exit 1; }
  [ $(($(date +%s) - inicio)) -lt 30 ] || { echo "online_xvfb: o Xvfb não iniciou em 30 s" >&2; exit 1; }
  sleep 0.2
done
DISPLAY=:$(head -n 1 "$pasta/tela")
export DISPLAY

# A home of its own: a session token in the plain preferences (the program moves it into its
# secure store) and the first-run guide already seen, as for a returning player; fixed language
# through the locale.
mkdir -p "$pasta/casa/.local/share/vorane" "$pasta/execucao"
chmod 700 "$pasta/execucao"
printf '[General]\nvq_token=sessao-de-teste\nvq_tutorial=true\n' > "$pasta/casa/.local/share/vorane/preferencias.ini"
unset LANGUAGE LC_MESSAGES || true
HOME=$pasta/casa XDG_CONFIG_HOME=$pasta/casa/.config XDG_DATA_HOME=$pasta/casa/.local/share \
  XDG_CACHE_HOME=$pasta/casa/.cache XDG_RUNTIME_DIR=$pasta/execucao LC_ALL=C.UTF-8 LANG=C.UTF-8 \
  VORANE_SERVIDOR=http://127.0.0.1:$porta VORANE_TAVREL=http://127.0.0.1:$porta QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
  VORANE_TELAS=Lobby,TelaAmigos,TelaLoja,TelaHerois,TelaHeroi,TelaConfiguracoes,TavrelChat \
  "$programa" > "$registro" 2>&1 &
pid=$!

vivo() { kill -0 "$pid" 2>/dev/null; }
mostrada() { grep -q "^tela: $1\$" "$registro"; }

# Waits up to $2 seconds for the screen $1, clicking at ($3, $4) of the window every $5 seconds
# when a point is given.
esperar() {
  classe=$1 limite=$2 x=${3:-} y=${4:-} a_cada=${5:-0}
  inicio=$(date +%s)
  ultimo=0
  while ! mostrada "$classe"; do
    vivo || falhar "o programa terminou antes de $classe"
    agora=$(date +%s)
    [ $((agora - inicio)) -lt "$limite" ] || falhar "$classe não apareceu em ${limite} s"
    if [ -n "$x" ] && [ $((agora - ultimo)) -ge "$a_cada" ]; then
      xdotool mousemove --window "$janela" "$x" "$y" click 1
      ultimo=$agora
    fi
    sleep 0.3
  done
  echo "online_xvfb: $classe"
}

# The program's window: the visible one at 1280 x 720 (the clicks are placed for that size).
janela=
inicio=$(date +%s)
while [ -z "$janela" ]; do
  vivo || falhar "o programa terminou antes de abrir a janela"
  [ $(($(date +%s) - inicio)) -lt 60 ] || falhar "nenhuma janela de 1280 x 720 em 60 s"
  for w in $(xdotool search --onlyvisible --name Vorane 2>/dev/null || true); do
    WIDTH= HEIGHT=
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null || true)"
    if [ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 720 ]; then janela=$w; fi
  done
  [ -n "$janela" ] || sleep 0.5
done

# The channels of the window's pixel at (x, y), as "r g b" from 0 to 255.
cor() {
  import -window "$janela" png:- | convert png:- -crop "1x1+$1+$2" -depth 8 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}

# Keeps a picture of the window as xvfb_online_<name>.png once it has settled and is not of one
# colour (a screen still fading in is not kept).
capturar() {
  saida=$destino/xvfb_online_$1.png
  inicio=$(date +%s)
  while :; do
    sleep 1.5
    import -window "$janela" "$saida"
    desvio=$(convert "$saida" -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info:)
    [ "$desvio" -gt 30 ] && break
    [ $(($(date +%s) - inicio)) -lt 30 ] || falhar "a tela $1 ficou sem imagem (desvio $desvio)"
  done
  echo "captura: $saida"
}

# The server answered the request "$1" (method and path below the API prefix).
atendido() {
  grep -q "^$1 /vorane/api/v1$2[ ?].* 200\$" "$pedidos" || grep -q "^$1 /vorane/api/v1$2 200\$" "$pedidos" ||
    falhar "o servidor não atendeu $1 $2"
}

# The opening: a click skips it; with the stored session the home is the online lobby.
esperar Lobby 60 640 360 3
atendido GET /estado
# The entry notices of a new device (the fair-play rules) close with Escape.
sleep 2
xdotool key --window "$janela" Escape
sleep 1

# The social column's friends entry opens the friends screen over the lobby.
esperar TelaAmigos 40 1046 267 4
atendido GET /amigos
capturar amigos

# Back to the lobby, then the shop page of the top bar.
xdotool mousemove --window "$janela" 28 26 click 1
sleep 1.5
esperar TelaLoja 40 777 33 4
atendido GET /loja
capturar loja

# Home, then the hero list from the featured hero's shortcut, then the first hero's sheet.
xdotool mousemove --window "$janela" 378 33 click 1
sleep 1.5
esperar TelaHerois 40 57 444 4
atendido GET /herois
capturar herois
esperar TelaHeroi 40 90 335 4
capturar heroi

# Back to the hero list under the top bar, then the settings of its gear, their help section and
# the support row: the reports assistant's panel at the right edge.
xdotool mousemove --window "$janela" 28 26 click 1
sleep 1.5
esperar TelaConfiguracoes 40 1202 33 4
sleep 1
xdotool mousemove --window "$janela" 110 359 click 1
sleep 1.5
esperar TavrelChat 40 317 427 4
capturar relatos

vivo || falhar "o programa terminou"
