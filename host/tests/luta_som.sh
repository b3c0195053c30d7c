#!/bin/sh
# Records a scripted fight (vorane_luta_som) with SDL's disk audio driver and counts the samples
# at full scale: a fight must never clip. The recording must hold at least 20 s of the fight
# (after the first second of music alone).
#   luta_som.sh <program> [seconds]
set -eu
programa=$1
segundos=${2:-25}
pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
saida=$pasta/luta.raw
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$saida QT_QPA_PLATFORM=offscreen timeout 120 "$programa" "$segundos"
test -s "$saida"
# Signed 16-bit stereo at 44.1 kHz (the mixer's format): the full-scale samples, in how many
# separate seconds, and the loudest sample.
od -An -v -t d2 "$saida" | awk '
  { for (i = 1; i <= NF; i++) {
      v = $i < 0 ? -$i : $i; if (v > pico) pico = v
      if (v >= 32767) { cheias++; s = int(n / 88200); if (!(s in visto)) { visto[s] = 1; segundos++ } }
      if (v > 600) audiveis++
      n++ } }
  END {
    printf "amostras: %d (%.1f s), audiveis: %d, pico: %d, saturadas: %d em %d segundos\n", n, n / 88200, audiveis, pico, cheias, segundos
    exit !(cheias == 0 && audiveis > 88200 * 5 && n >= 88200 * 21)
  }'
