// The public profile card of another player, opened wherever a player is shown, with the social
// actions on them (profile, report, block, invite or add, and reporting the chat message the card
// was opened from).
//
//   const bool bloqueou = co_await amigos::abrirPerfilPublico(this, jogo, id, [this] { denunciarMensagem(); });
#pragma once

#include "base.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BotaoVorane;
class Jogo;

namespace amigos {

// Opens the card of `id` (the document of GET /jogadores/<id>); true only when the player was
// blocked from it. Nothing opens for an empty id or the own one (false).
QCoro::Task<bool> abrirPerfilPublico(QWidget* contexto, Jogo& jogo, QString id, std::function<void()> denunciarFala = {});
// Asks (danger style) and blocks; true when the player was blocked.
QCoro::Task<bool> _bloquear(QWidget* contexto, Jogo& jogo, QString id, QString nome);
// The report panel for the player, outside any match.
QCoro::Task<> denunciar(QWidget* contexto, Jogo& jogo, QString id, QString nome);

// A whole number read leniently: a finite number in 0..2^31-1 (fraction dropped); anything else
// (missing, text, out of range) is absent.
std::optional<int> inteiroDe(const Json& objeto, const char* chave);
// A text field (an id that arrived as a number gives its digits); absent otherwise.
std::optional<QString> textoDe(const Json& objeto, const char* chave);

// The card's content over its loader. `fechar` closes the card with a code (1 blocked, 2 close
// and then invite to the team) and the player's name.
class CartaoPerfilPublico : public QWidget {
  Q_OBJECT
public:
  CartaoPerfilPublico(Jogo& jogo, QString id, std::function<void()> denunciarFala, std::function<void(int, const QString&)> fechar,
                      QWidget* pai = nullptr);

  // The loader (its view is the content once the document arrived).
  QWidget* carregador() const { return _carregador; }
  // The action buttons in order (empty until loaded).
  const std::vector<QPointer<BotaoVorane>>& botoes() const { return _botoes; }
  bool ocupado() const { return _ocupado; }
  const QString& nome() const { return _nome; }

private:
  QWidget* _construir(const Json& dados);
  QCoro::Task<> _adicionar(QPointer<BotaoVorane> botao);
  QCoro::Task<> _bloquearDoCartao(QPointer<BotaoVorane> botao);

  Jogo& _jogo;
  QString _id;
  QString _nome;
  std::function<void()> _denunciarFala;
  std::function<void(int, const QString&)> _fechar;
  QWidget* _carregador;
  std::vector<QPointer<BotaoVorane>> _botoes;
  bool _ocupado = false;
};

}  // namespace amigos
