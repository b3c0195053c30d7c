// The role dialog of the staff tab: the player's public id, one of six roles, grant or remove,
// the reason; confirmed before POST /admin/papeis, one request at a time, the same request id
// while the same body is retried.
#pragma once

#include "src/telas/admin/admin_comum.hpp"
#include "ui/kit/componentes.hpp"

#include <array>
#include <functional>
#include <vector>

class Jogo;

namespace admin {

// The roles offered, in order: gm, suporte, conteudo, leitura, financeiro, admin.
const std::array<const char*, 6>& papeisOferecidos();
// The body {jogador (trimmed), papel, motivo (trimmed), remover}.
Json corpoPapel(const QString& jogador, const QString& papel, const QString& motivo, bool remover);

// The role dialog's panel width.
inline constexpr int larguraPainelPapel = 520;

class PainelPapel final : public QWidget {
  Q_OBJECT

public:
  using Vars = Textos::Vars;
  // `fechar(true)` after the server accepted the change.
  PainelPapel(Jogo& jogo, Textos tx, std::function<void(bool)> fechar, QWidget* pai = nullptr);

  void escolher(const QString& papel);
  void definirRemover(bool remover);
  const QString& papel() const { return _papel; }
  bool ocupado() const { return _ocupado; }
  Json corpo() const;
  // Asks, then sends; a declined question sends nothing and keeps the input.
  QCoro::Task<> enviar();

private:
  void atualizar();

  Jogo& _jogo;
  Textos _tx;
  std::function<void(bool)> _fechar;
  CampoVorane* _jogador;
  CampoVorane* _motivo;
  AlternadorVorane* _remover;
  BotaoVorane* _confirmar;
  std::vector<OpcaoVorane*> _chips;
  QString _papel = QStringLiteral("gm");
  bool _removerLigado = false;
  bool _ocupado = false;
  IdPedido _idPedido;
};

// Opens the dialog (520 wide); after an accepted change the tab reloads with `recarregar`.
QCoro::Task<> darPapel(QWidget* contexto, Jogo& jogo, std::function<void()> recarregar);

}  // namespace admin
