// The boost-events tab of the staff console (`abaEventos`): GET /admin/eventos as a list with
// the end action for running and scheduled events, and the form that starts a new event.
//
// Both writes keep one busy flag, so a double press sends one request; the start carries a
// request id kept with the same body until the server accepts it; hours and values that cannot
// be read, or that pass the role's limits, are refused before anything is sent.
#pragma once

#include "src/telas/admin/admin_moldes.hpp"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class OpcaoVorane;

namespace admin {

// The role's limits of an events document: horas_max (a whole number from 1, else 72) and
// mult_max when it is a number (shown as received).
struct LimitesEventos {
  int horasMax = 72;
  std::optional<double> multMax;
  QString multMaxTexto;
};
LimitesEventos limitesEventos(const Json& documento);

// The three lines of an event panel: "<label> · <state>", "<start> → <end> · <who>" and the
// effects "<key> <value>" joined with ", ".
struct LinhasEvento {
  QString titulo, periodo, efeitos;
};
LinhasEvento linhasEvento(const Json& evento, const QString& lingua);
// Whether the end button is offered: pode_encerrar is true and the state "ativo" or "agendado".
bool encerravel(const Json& documento, const Json& evento);

// The form of a new event (560 wide).
class FormEvento final : public EditorAdmin {
  Q_OBJECT
public:
  FormEvento(Textos tx, Jogo& jogo, Json documento, std::function<void()> fechar, QWidget* pai = nullptr);

  // Opens the form when the document lists effects; after a start the tab reloads.
  static QCoro::Task<> _novo(QWidget* contexto, Jogo& jogo, Json documento, std::function<void()> recarregar);

  // Reads the form and posts it; refuses unreadable or out-of-limit numbers with a message.
  QCoro::Task<> ligar();
  // The body the form would send now, or the refusal text.
  struct Leitura {
    std::optional<Json> corpo;
    QString recusa;
  };
  Leitura ler() const;

  const QString& efeito() const { return _efeito; }
  CampoVorane* titulo() const { return _titulo; }
  CampoVorane* valor() const { return _valor; }
  CampoVorane* horas() const { return _horas; }
  CampoVorane* motivo() const { return _motivo; }
  BotaoVorane* botao() const { return _botao; }
  std::vector<OpcaoVorane*> efeitos() const { return _opcoes; }

private:
  void atualizar() override;

  Json _doc;
  LimitesEventos _limites;
  QString _efeito;
  IdPedido _idPedido;  // kept with the body until the server accepts it
  CampoVorane* _titulo;
  CampoVorane* _valor;
  CampoVorane* _horas;
  CampoVorane* _motivo;
  BotaoVorane* _botao;
  std::vector<OpcaoVorane*> _opcoes;
};

class Eventos final : public QWidget {
  Q_OBJECT
public:
  explicit Eventos(Jogo& jogo, QWidget* pai = nullptr);
  CarregaApi* carregador() const { return _carregador; }
  // Asks the reason and ends the event; the tab reloads after an accepted end.
  QCoro::Task<> encerrar(Json evento, std::function<void()> recarregar);
  bool ocupado() const { return _ocupado; }

private:
  QWidget* construir(QWidget* contexto, const Json& documento, std::function<void()> recarregar);
  void atualizarBotoes();

  Jogo& _jogo;
  CarregaApi* _carregador;
  bool _ocupado = false;
};

}  // namespace admin
