#!/bin/sh
# Runs a command inside a private D-Bus session with an unlocked Secret Service (gnome-keyring),
# in throw-away runtime and home folders: the secure-storage adapter's tests use it.
#   dbus-run-session -- tests/apoio/com_chaveiro.sh <program> [arguments]
set -e
XDG_RUNTIME_DIR=$(mktemp -d)
HOME=$(mktemp -d)
export XDG_RUNTIME_DIR HOME
trap 'rm -rf "$XDG_RUNTIME_DIR" "$HOME"' EXIT
printf 'vorane-testes' | gnome-keyring-daemon --unlock --components=secrets >/dev/null
VORANE_TESTE_CHAVEIRO=1 "$@"
