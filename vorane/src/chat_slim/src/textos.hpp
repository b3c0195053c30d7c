// The chat's own texts, in Portuguese, English and Japanese (any other language reads English).
//
//   const TextosChatSlim& tx = TextosChatSlim::de(jogo.lingua);
//   tx.novasAbaixo(3);   // "3 novas"
#pragma once

#include <QString>

#include <functional>

struct TextosChatSlim {
  QString idioma;  // also the reader language of translations and of day separators
  QString titulo;
  QString recolher;
  QString escreva;
  QString enviar;
  QString hoje;
  QString ontem;
  QString novasMensagens;
  std::function<QString(int)> novasAbaixo;  // the pill counting n new messages below
  QString vazio;
  QString semConexao;
  QString tentarDeNovo;
  QString verOriginal;
  QString verTraducao;
  QString traduzido;
  QString somenteLeitura;
  QString verPerfil;
  QString adicionarAmigo;
  QString denunciarMensagem;
  QString denunciarJogador;
  QString bloquear;
  QString nivelCurto;

  // The table of "pt" or "ja", and the English one for any other code; each made once, shared.
  static const TextosChatSlim& de(const QString& idioma);
  static const TextosChatSlim& pt();
  static const TextosChatSlim& en();
  static const TextosChatSlim& ja();
};
