// The hero preparation screen: the spark and the resonance with one of its two talents that the
// account takes into matches by default. It loads the choices and what is unlocked with
// "GET /ressonancias", saves each tap at once with "POST /pre" (one save at a time) and copies
// the server's answer into the app state (`Jogo::aplicar`). Locked choices only show when they
// unlock; they never call the server.
//
//   co_await Nav::preparo(this, jogo, "kael");   // pushes TelaPreparo(jogo, "kael")
#pragma once

#include "base.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <map>
#include <optional>

class CarregaApi;
class Jogo;

class TelaPreparo final : public QWidget {
  Q_OBJECT
public:
  TelaPreparo(Jogo& jogo, QString heroi, QWidget* pai = nullptr);

  Jogo& jogo;
  const QString heroi;

  // What the server says is unlocked: the entries of "centelhas" and "ressonancias" by id.
  struct Liberacoes {
    std::map<QString, Json> centelhas;
    std::map<QString, Json> ressonancias;
  };
  // Reads a "GET /ressonancias" answer. A "pre", "centelhas" or "ressonancias" of the wrong type
  // throws std::invalid_argument; list items that are not objects, or have no text "id", are
  // skipped.
  static Liberacoes ler(const Json& resposta);
  // The unlock level of a spark entry as shown: its "nivel" as written, "?" without one.
  static QString nivelDe(const std::optional<Json>& entrada);

  // The choices shown ("spell", "ress", "talento").
  const Json& pre() const { return _pre; }
  bool salvando() const { return _salvando; }
  CarregaApi* carregador() const { return _carrega; }

  // The one save routine: posts `corpo` to "/pre" unless a save is running; the answer's "pre"
  // becomes the screen's and the app state's choices. A refusal shows an error banner and
  // changes nothing.
  QCoro::Task<> _salvar(Json corpo);

private:
  static QCoro::Task<Json> _carregar(QPointer<TelaPreparo> tela);
  QWidget* _construir(const Json& dados);
  void _montar();

  Json _pre = Json::object();
  bool _salvando = false;
  std::optional<Liberacoes> _liberacoes;
  CarregaApi* _carrega = nullptr;
  QPointer<QWidget> _corpo;  // the loaded content, filled again after every save
};
