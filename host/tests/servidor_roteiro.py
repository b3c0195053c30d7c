#!/usr/bin/env python3
"""A scripted stand-in of the game server on 127.0.0.1 for the host checks.

    servidor_roteiro.py <routes.json> <port file> [<request log>]

The routes file maps "METHOD /path" (relative to "/vorane/api/v1", query ignored) to the JSON
document answered with status 200, or to {"status": N, "corpo": ...} for another status. A
route that is not listed answers 404 {"codigo": "rota_desconhecida"}, as the game server does
for a path it does not know. The chosen port is written to the port file once the server
listens; each request is appended to the log as "METHOD target status".
"""
import http.server
import json
import sys
import urllib.parse

PREFIXO = "/vorane/api/v1"

with open(sys.argv[1], encoding="utf-8") as f:
    ROTAS = json.load(f)
REGISTRO = sys.argv[3] if len(sys.argv) > 3 else None


class Roteiro(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def responder(self):
        tamanho = int(self.headers.get("content-length") or 0)
        if tamanho > 0:
            self.rfile.read(tamanho)
        caminho = urllib.parse.urlsplit(self.path).path
        if caminho.startswith(PREFIXO):
            caminho = caminho[len(PREFIXO):] or "/"
        regra = ROTAS.get(f"{self.command} {caminho}")
        status, corpo = 404, {"codigo": "rota_desconhecida"}
        if regra is not None:
            if isinstance(regra, dict) and "status" in regra:
                status, corpo = int(regra["status"]), regra.get("corpo", {})
            else:
                status, corpo = 200, regra
        dados = json.dumps(corpo).encode()
        self.send_response(status)
        self.send_header("content-type", "application/json")
        self.send_header("content-length", str(len(dados)))
        self.end_headers()
        self.wfile.write(dados)
        if REGISTRO:
            with open(REGISTRO, "a", encoding="utf-8") as r:
                r.write(f"{self.command} {self.path} {status}\n")

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = responder

    def log_message(self, *args):
        pass


servidor = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Roteiro)
with open(sys.argv[2] + ".tmp", "w") as f:
    f.write(str(servidor.server_address[1]))
import os
os.replace(sys.argv[2] + ".tmp", sys.argv[2])
servidor.serve_forever()
