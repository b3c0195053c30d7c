#!/usr/bin/env python3
"""Lists the keys of the built-in text tables that no code reads.

A key counts as read when some source outside the tables holds it as a string literal, or when
a literal builds it at run time: a prefix ("tut_" + id), a "%1" pattern ("dica_%1") or the error
prefix of Textos::erro ("e_" + server code). Each table is searched in the code that reads it:
the app's tables in the whole client, the account package's in its own folder and its callers,
the reports assistant's in its own folder.

    scripts/textos_sem_leitura.py            # one key a line: "<table> <key>"
"""
import os
import re
import sys

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def chaves(caminho, padrao):
    texto = open(os.path.join(RAIZ, caminho), encoding='utf-8').read()
    return [m.group(1) for m in re.finditer(padrao, texto, re.M)]


def literais(pastas, fora):
    r = set()
    for pasta in pastas:
        for d, _, arquivos in os.walk(os.path.join(RAIZ, pasta)):
            for a in arquivos:
                c = os.path.relpath(os.path.join(d, a), RAIZ)
                if c in fora or not a.endswith(('.cpp', '.hpp', '.h', '.json')):
                    continue
                for m in LITERAL.finditer(open(os.path.join(RAIZ, c), encoding='utf-8', errors='replace').read()):
                    r.add(m.group(1))
    return r


def lida(chave, lits, prefixos, modelos):
    return chave in lits or any(chave.startswith(p) for p in prefixos) or any(m.match(chave) for m in modelos)


def main():
    tabelas_app = ['vorane/src/l10n/tabela_base_%d.cpp' % i for i in (1, 2, 3)]
    conta = 'vorane/src/conta_jogo/textos_conta.cpp'
    assistente = 'vorane/tavrel/textos_tabela.hpp'
    todas = set(tabelas_app + [conta, assistente])
    cliente = ['vorane/src', 'vorane/ui', 'vorane/tavrel', 'vorane/zorq_marcas', 'zorq_cosmeticos', 'zorq_cenario_vivo',
               'vorane/assets']
    grupos = [
        ('app', [k for t in tabelas_app for k in chaves(t, r'^    \{"([^"]+)",')], cliente),
        ('conta', chaves(conta, r'^    \{"([^"]+)",'), ['vorane/src/conta_jogo', 'vorane/src/telas', 'vorane/src/raiz']),
        ('assistente', chaves(assistente, r'^    \{"([^"]+)",'), ['vorane/tavrel', 'vorane/src/servicos', 'vorane/src/telas']),
    ]

    for nome, lista, pastas in grupos:
        lits = literais(pastas, todas)
        prefixos = {l for l in lits if re.fullmatch(r'[a-z][a-z0-9_]*_', l)} | {'e_'}
        modelos = [re.compile('^' + re.sub(r'%[1-9]', '.+', l) + '$') for l in lits
                   if re.fullmatch(r'[a-z][a-z0-9_]{2,}%[1-9][a-z0-9_%]*', l)]
        for k in lista:
            if not lida(k, lits, prefixos, modelos):
                print(nome, k)

    return 0


if __name__ == '__main__':
    sys.exit(main())
