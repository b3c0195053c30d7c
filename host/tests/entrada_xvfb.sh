#!/bin/sh
# Starts the program with its app module on a virtual X display against a loopback stand-in of
# the game server that refuses every request with 401 ("sessao_invalida"), waits past the studio
# vignette and the intro, and keeps the picture of the window (the sign-in screen).
#   entrada_xvfb.sh <program> <picture.png>
set -eu
programa=$1
saida=$2
pasta=$(mktemp -d)
porta_arq=$pasta/porta
python3 - "$porta_arq" <<'PY' &
import http.server, json, sys
class Recusa(http.server.BaseHTTPRequestHandler):
    def responder(self):
        corpo = json.dumps({"codigo": "sessao_invalida"}).encode()
        self.send_response(401)
        self.send_header("content-type", "application/json")
        self.send_header("content-length", str(len(corpo)))
        self.end_headers()
        self.wfile.write(corpo)
    do_GET = do_POST = do_PUT = do_DELETE = responder
    def log_message(self, *a):
        pass
s = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Recusa)
open(sys.argv[1], "w").write(str(s.server_address[1]))
s.serve_forever()
PY
servidor=$!
trap 'kill $servidor 2>/dev/null; rm -rf "$pasta"' EXIT
for _ in $(seq 50); do [ -s "$porta_arq" ] && break; sleep 0.1; done
origem=http://127.0.0.1:$(cat "$porta_arq")
rm -f "$saida"
VORANE_SERVIDOR=$origem VORANE_LINGUAS=$origem VORANE_LOGIN_SOCIAL=$origem \
  VORANE_CAPTURA=$saida VORANE_CAPTURA_ESPERA_MS=${VORANE_ENTRADA_ESPERA_MS:-10000} QT_QPA_PLATFORM=xcb \
  timeout 90 xvfb-run -a -s "-screen 0 1600x900x24" "$programa"
test -s "$saida"
echo "captura: $saida"
