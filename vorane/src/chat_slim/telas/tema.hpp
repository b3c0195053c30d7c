// The chat's look: its colours, font family and a few sizes, and the text styles it draws with.
//
//   const TemaChatSlim& t = chat_social::temaChatVorane();
//   auto e = t.estilo({.tamanho = 12, .cor = t.textoSuave});
#pragma once

#include "ui/kit/glifos.hpp"
#include "ui/kit/tema.hpp"

#include <QColor>
#include <QString>

#include <optional>

struct TemaChatSlim {
  QColor fundoTopo;        // panel background gradient, top
  QColor fundoBase;        // panel background gradient, bottom
  QColor fundoAba;         // unselected tab, level badge, system line
  QColor superficie;       // tab strip, input field and send button, new-messages pill
  QColor contorno;         // outlines: tab strip, unselected tab, field, bars, others' bubbles
  QColor abaSelecionada;   // selected tab fill
  QColor contornoMinha;    // own bubble outline
  QColor acento;           // selected tab outline, focus, cursor, send label, icons, pill text
  QColor texto;            // main text
  QColor textoSuave;       // hints, times, separators, empty and read-only texts, excerpts
  QColor bolhaMinha;       // own bubble fill
  QColor bolhaOutro;       // another player's bubble fill
  QColor nome;             // author names, retry link
  QColor perigo;           // unread badge, new-messages separator, danger actions
  QString familia;         // font family
  double raioPainel = 12;  // corner radius of the panel and the tab strip
  double raioBolha = 8;    // corner radius of bubbles and tabs
  double larguraMinEnviar = 64;
  Gx iconeRecolher = Gx::baixo;  // collapse and pill icon

  struct OpcoesEstilo {
    double tamanho = 14;
    int peso = 600;
    std::optional<QColor> cor;      // the main text colour when absent
    std::optional<double> altura;   // line height (multiple of the size); the kit's when absent
  };
  // A text style in the theme's family (with the kit's Japanese fallback).
  tema::EstiloTexto estilo(const OpcoesEstilo& opcoes) const;
  tema::EstiloTexto estilo() const { return estilo(OpcoesEstilo{}); }
};
