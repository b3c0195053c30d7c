// The mail tab: the announcement to every player (POST /admin/correio) and the update gift
// (POST /admin/presente-update, dry run or for real). Both ask before anything reaches every
// player, refuse an unreadable or negative amount of lumens locally, run one request at a time
// and keep the request id of an announcement or a real gift until the server accepts it.
#pragma once

#include "src/telas/admin/admin_comum.hpp"

#include <QPointer>

#include <array>
#include <optional>

#include <qcoro/qcorotask.h>

class BotaoVorane;
class CampoVorane;
class Jogo;

namespace admin {

// The body of an announcement without its request id: "para", "motivo", "titulo", "texto" and,
// only with lumens above 0, "recompensa" with one lumens entry.
Json corpoComunicado(const QString& motivo, const std::array<QString, 3>& titulos, const std::array<QString, 3>& textos, int lumens);

class Correio final : public QWidget {
  Q_OBJECT

public:
  Correio(Jogo& jogo, const Json& pode, const Textos& tx, QWidget* pai = nullptr);

  static constexpr std::array<const char*, 3> linguas{"pt", "en", "ja"};
  CampoVorane* titulo(int i) const { return _titulos[static_cast<std::size_t>(i)]; }
  CampoVorane* texto(int i) const { return _textos[static_cast<std::size_t>(i)]; }
  CampoVorane* lumens() const { return _lumens; }
  CampoVorane* motivo() const { return _motivo; }
  CampoVorane* versao() const { return _versao; }
  bool ocupado() const { return _ocupado; }
  const std::optional<QString>& resultado() const { return _resultado; }

  QCoro::Task<> comunicado();
  QCoro::Task<> presente(bool executar);

private:
  void atualizar();

  Jogo& _jogo;
  std::array<CampoVorane*, 3> _titulos{};
  std::array<CampoVorane*, 3> _textos{};
  CampoVorane* _lumens = nullptr;
  CampoVorane* _motivo = nullptr;
  CampoVorane* _versao = nullptr;
  BotaoVorane* _enviarTodos = nullptr;
  BotaoVorane* _ensaio = nullptr;
  BotaoVorane* _enviarPresente = nullptr;
  QWidget* _linhaResultado = nullptr;
  bool _ocupado = false;
  std::optional<QString> _resultado;
  IdPedido _idComunicado;
  IdPedido _idPresente;
};

}  // namespace admin
