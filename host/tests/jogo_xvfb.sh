#!/bin/sh
# Drives the real program on a virtual X display with X test input (xdotool) from its home to a
# training match against bots, saves a picture of the match screen and plays it as a new player:
#   offline lobby -> TRAINING -> "bots and dummies" -> START TRAINING -> hero select (LOCK IN)
#   -> loadout (READY!) -> loading screen -> match screen;
#   then Escape without a click first opens the pause menu and closes it again, P opens the shop
#   and the Vigor flask is bought (the shop stays drawn), a right-click on the minimap walks the
#   hero toward that map point (its dot on the minimap moves there), and the objectives chip
#   reads a time.
# No game server is reachable and a session token is stored, so the home is the offline lobby.
# The program names the screens it shows on the standard error (VORANE_TELAS); the clicks are
# placed for the window's default size (1280 x 720 on a 1600 x 900 display).
#   jogo_xvfb.sh <program> <picture.png>
# A step that does not appear fails the check with its name; the display at that moment is kept
# beside the picture (<picture>_falha.png).
set -eu
programa=$1
saida=$2

pasta=$(mktemp -d)
pid=
xvfb=
encerrar() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$pasta"
}
trap encerrar EXIT
trap 'exit 1' INT TERM
registro=$pasta/registro.txt
falha="${saida%.png}_falha.png"
mkdir -p "$(dirname "$saida")"
rm -f "$saida" "$falha"

falhar() {
  echo "jogo_xvfb: $1" >&2
  import -window root "$falha" 2>/dev/null && echo "jogo_xvfb: tela no momento: $falha" >&2
  echo "jogo_xvfb: saída do programa:" >&2
  tail -n 30 "$registro" >&2 || true
  exit 1
}

# A virtual display of its own: the server picks a free display number and writes it (no race
# with other checks starting displays at the same time).
: > "$registro"
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3> "$pasta/tela" 2> "$pasta/xvfb.txt" &
xvfb=$!
inicio=$(date +%s)
until [ -s "$pasta/tela" ]; do
  kill -0 "$xvfb" 2>/dev/null || { cat "$pasta/xvfb.txt" >&2; echo "jogo_xvfb: o Xvfb não iniciou" >&2; exit 1; }
  [ $(($(date +%s) - inicio)) -lt 30 ] || { echo "jogo_xvfb: o Xvfb não iniciou em 30 s" >&2; exit 1; }
  sleep 0.2
done
DISPLAY=:$(head -n 1 "$pasta/tela")
export DISPLAY

# A home of its own: a session token in the plain preferences (the program moves it into its
# secure store), fixed language through the locale.
mkdir -p "$pasta/casa/.local/share/vorane" "$pasta/execucao"
chmod 700 "$pasta/execucao"
printf '[General]\nvq_token=sessao-de-teste\n' > "$pasta/casa/.local/share/vorane/preferencias.ini"
unset LANGUAGE LC_MESSAGES || true
HOME=$pasta/casa XDG_CONFIG_HOME=$pasta/casa/.config XDG_DATA_HOME=$pasta/casa/.local/share \
  XDG_CACHE_HOME=$pasta/casa/.cache XDG_RUNTIME_DIR=$pasta/execucao LC_ALL=C.UTF-8 LANG=C.UTF-8 \
  VORANE_SERVIDOR=http://127.0.0.1:9 QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
  VORANE_TELAS=LobbyOffline,TelaTreino,EscolhaTela,FaseLoadout,CarregamentoTela,JogoTela,PainelConfigPartida,LojaPartida \
  VORANE_HUD=hud_objetivo,tatica_frasco \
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
  echo "jogo_xvfb: $classe"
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

# The opening: a click skips it; the home is the offline lobby.
esperar LobbyOffline 60 640 360 3
# The lobby's training shortcut (its entrance animation settles first).
sleep 1
esperar TelaTreino 40 639 294 8

# "Bots and dummies" in the opposition row: its chip turns teal when chosen.
sleep 1
inicio=$(date +%s)
while :; do
  xdotool mousemove --window "$janela" 806 341 click 1
  sleep 1
  set -- $(cor 738 341)
  [ $(($2 - $1)) -gt 60 ] && break
  [ $(($(date +%s) - inicio)) -lt 30 ] || falhar "a escolha de bots não ficou marcada (cor $*)"
done
echo "jogo_xvfb: bots"

esperar EscolhaTela 40 639 683 8
sleep 1
esperar FaseLoadout 40 1172 686 8
sleep 1
esperar CarregamentoTela 40 1206 32 8
esperar JogoTela 90

# The match screen's picture once its world is drawn (a picture of one colour is not).
inicio=$(date +%s)
while :; do
  sleep 1
  import -window "$janela" "$saida"
  desvio=$(convert "$saida" -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info:)
  [ "$desvio" -gt 30 ] && break
  [ $(($(date +%s) - inicio)) -lt 30 ] || falhar "a tela da partida ficou sem imagem (desvio $desvio)"
done
vivo || falhar "o programa terminou na tela da partida"
echo "captura: $saida"

# ---- The match with the keys and the mouse, as a new player plays it ----
quantas() { grep -c "^$1: $2\$" "$registro" || true; }
# Waits up to $3 seconds for the line "$1: $2" to appear once more than $4 times.
esperarLinha() {
  inicio=$(date +%s)
  while [ "$(quantas "$1" "$2")" -le "$4" ]; do
    vivo || falhar "o programa terminou antes de $1 $2"
    [ $(($(date +%s) - inicio)) -lt "$3" ] || falhar "$1 $2 não veio em $3 s"
    sleep 0.2
  done
}

# Escape opens the pause menu with no click into the world first; Escape closes it again.
xdotool key Escape
esperarLinha tela PainelConfigPartida 10 0
echo "jogo_xvfb: Esc abre o menu"
sleep 0.5
xdotool key Escape
esperarLinha fechada PainelConfigPartida 10 0
echo "jogo_xvfb: Esc fecha o menu"

# P opens the shop at the base; the Vigor flask is bought with its button (the flask then shows
# in the match's tactics row) and the shop stays drawn through the purchase.
xdotool key p
esperarLinha tela LojaPartida 10 0
sleep 0.5
import -window "$janela" "${saida%.png}_loja.png"
xdotool mousemove --window "$janela" 300 126 click 1
inicio=$(date +%s)
while ! grep -q "^hud: tatica_frasco: ." "$registro"; do
  vivo || falhar "o programa terminou na compra"
  [ $(($(date +%s) - inicio)) -lt 10 ] || falhar "o frasco comprado não apareceu"
  sleep 0.1
done
for vez in 1 2 3; do
  import -window "$janela" "${saida%.png}_compra.png"
  desvio=$(convert "${saida%.png}_compra.png" -crop 900x600+20+60 -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info:)
  [ "$desvio" -gt 30 ] || falhar "a loja ficou em branco depois da compra (desvio $desvio)"
  sleep 0.3
done
echo "jogo_xvfb: compra ($(grep "^hud: tatica_frasco: " "$registro" | tail -n 1))"
xdotool key Escape
esperarLinha fechada LojaPartida 10 0

# The own hero's dot on the minimap (gold, at the top left): its centre as "x y n" (n pixels).
mapaX=8 mapaY=6 mapaL=196 mapaA=84
pontoHeroi() {
  import -window "$janela" png:- |
    convert png:- -crop "${mapaL}x${mapaA}+${mapaX}+${mapaY}" +repage -fuzz 6% -fill black +opaque '#FFC65C' \
      -fill white +opaque black txt:- |
    awk -F'[,: ]+' '/#FFFFFF/ { x += $1; y += $2; n++ } END { if (n) printf "%d %d %d\n", x / n, y / n, n; else print "-1 -1 0" }'
}
set -- $(pontoHeroi)
[ "$3" -gt 0 ] || falhar "o herói não aparece no minimapa"
antesX=$1 antesY=$2
# A right-click on the minimap three quarters of the way along, on the middle line.
alvoX=$((mapaL * 3 / 4)) alvoY=$((mapaA / 2))
xdotool mousemove --window "$janela" $((mapaX + alvoX)) $((mapaY + alvoY)) click 3
inicio=$(date +%s)
while :; do
  sleep 1
  set -- $(pontoHeroi)
  # Nearer the clicked point by a third of the way at least.
  if [ "$3" -gt 0 ]; then
    longe=$(( (antesX - alvoX) * (antesX - alvoX) + (antesY - alvoY) * (antesY - alvoY) ))
    agora=$(( ($1 - alvoX) * ($1 - alvoX) + ($2 - alvoY) * ($2 - alvoY) ))
    [ $((agora * 9)) -lt $((longe * 4)) ] && break
  fi
  [ $(($(date +%s) - inicio)) -lt 20 ] || falhar "o herói não andou para o ponto do minimapa ($antesX,$antesY -> $1,$2, alvo $alvoX,$alvoY)"
done
echo "jogo_xvfb: minimapa ($antesX,$antesY -> $1,$2)"
xdotool mousemove --window "$janela" 640 400

# The objectives chip: before the first objective comes, it counts down to it.
linha=$(grep "^hud: hud_objetivo: " "$registro" | tail -n 1)
echo "jogo_xvfb: $linha"
echo "$linha" | grep -Eq ' in [0-9]+:[0-5][0-9]\.' || falhar "o marcador de objetivos não mostra o tempo: $linha"
