// The live-ops agenda tab of the staff console (GET /admin/liveops/agenda): the events as the
// server sends them, the end panel, and the event editor that builds an event from its form,
// checks it here, asks the server for a preview and applies only the server's validated event.
//
//   auto* aba = new AdminAgendaJ11(jogo);       // the tab's content
//   agenda::dataLocal(Json("2026-03-05T14:07:00Z"));   // "2026-03-05 11:07" three hours behind UTC
//
// Every write goes to POST /admin/liveops/agenda with an "acao"; editing needs "pode_editar"
// exactly true in the document, and the server decides again.
#pragma once

#include "src/telas/admin/admin_moldes.hpp"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class OpcaoVorane;
template <typename T>
class SeletorVorane;

namespace agenda {

// A localized value in `lingua`: an object gives its entry for the language, else its "pt"
// entry (null: the empty text); any other value its text form.
QString localizado(const Json& valor, const QString& lingua);
// An ISO-8601 instant in local time as "YYYY-MM-DD HH:mm"; the empty text when it does not parse.
QString dataLocal(const Json& valor);
// The instant of a date field: the stored text when the field still shows it; else a typed
// local "YYYY-MM-DD HH:mm" that exists (no 30 February, 24:00 or time skipped by a clock
// change) as UTC "YYYY-MM-DDTHH:mm:00.000Z"; none otherwise.
std::optional<QString> dataIso(const QString& campo, const Json& armazenado);

}  // namespace agenda

// The end panel (500 wide): the reason, then {acao: "encerrar", id, motivo}.
class _EncerrarAgenda final : public admin::EditorAdmin {
  Q_OBJECT
public:
  _EncerrarAgenda(Textos tx, Jogo& jogo, Json evento, std::function<void()> fechar, QWidget* pai = nullptr);

  QCoro::Task<> _encerrar();
  CampoVorane* motivo() const { return _motivo; }
  BotaoVorane* botao() const { return _botao; }

private:
  void atualizar() override;

  Json _evento;
  CampoVorane* _motivo;
  BotaoVorane* _botao;
};

// The event editor (680 wide) for a new event (`evento` null) or one of the agenda.
class _EditorAgenda final : public admin::EditorAdmin {
  Q_OBJECT
public:
  _EditorAgenda(Textos tx, Jogo& jogo, Json agenda, Json evento, std::function<void()> fechar, QWidget* pai = nullptr);

  // Preview (false) or create/edit with the validated event (true).
  QCoro::Task<> _enviar(bool aplicar);
  // The event from the form, or none when it is invalid.
  std::optional<Json> _evento() const;

  // What the selectors and chips do.
  void escolherSegmento(const QString& tipo);
  void escolherOperacao(const QString& efeito, const QString& op);
  void alternarEfeitos();
  void alternarPresente();

  const std::optional<Json>& validado() const { return _validado; }
  const QString& segmento() const { return _segmento; }
  std::vector<QString> opcoesSegmento() const;
  CampoVorane* titulo(int i) const { return _titulos[static_cast<std::size_t>(i)]; }
  CampoVorane* texto(int i) const { return _textos[static_cast<std::size_t>(i)]; }
  CampoVorane* inicio() const { return _inicio; }
  CampoVorane* fim() const { return _fim; }
  CampoVorane* imagem() const { return _imagem; }
  CampoVorane* segValor() const { return _segValor; }
  CampoVorane* efeito(const QString& chave) const;
  CampoVorane* presente(const QString& chave) const;
  CampoVorane* motivo() const { return _motivo; }
  BotaoVorane* botaoPrevia() const { return _previa; }
  BotaoVorane* botaoAplicar() const { return _aplicar; }
  QWidget* painelValidado() const { return _painelValidado; }
  QWidget* secaoEfeitos() const { return _secaoEfeitos; }
  QWidget* secaoPresente() const { return _secaoPresente; }

private:
  void _alterou();
  void atualizar() override;

  Json _agenda;
  Json _ev;  // the edited event (an empty object for a new one)
  QString _lingua;
  Json _originalInicio, _originalFim;
  QString _segmento;
  std::vector<Json> _efeitos, _recursos;
  std::map<QString, QString> _efeitoOperacao;
  std::optional<Json> _validado;
  bool _efeitosAbertos = false;
  bool _presenteAberto = false;

  std::array<CampoVorane*, 3> _titulos{};
  std::array<CampoVorane*, 3> _textos{};
  CampoVorane* _inicio = nullptr;
  CampoVorane* _fim = nullptr;
  CampoVorane* _imagem = nullptr;
  SeletorVorane<QString>* _seletorSegmento = nullptr;
  CampoVorane* _segValor = nullptr;
  OpcaoVorane* _chipEfeitos = nullptr;
  OpcaoVorane* _chipPresente = nullptr;
  QWidget* _secaoEfeitos = nullptr;
  QWidget* _secaoPresente = nullptr;
  std::map<QString, CampoVorane*> _camposEfeito;
  std::map<QString, SeletorVorane<QString>*> _seletoresOp;
  std::map<QString, CampoVorane*> _camposPresente;
  CampoVorane* _motivo = nullptr;
  QWidget* _painelValidado = nullptr;
  TextoVorane* _textoValidado = nullptr;
  BotaoVorane* _previa = nullptr;
  BotaoVorane* _aplicar = nullptr;
};

class AdminAgendaJ11 final : public QWidget {
  Q_OBJECT
public:
  explicit AdminAgendaJ11(Jogo& jogo, QWidget* pai = nullptr);
  CarregaApi* carregador() const { return _carregador; }

  // Open the editor or the end panel; after a change the toast "agenda_feito" and a reload.
  QCoro::Task<> _editar(Json agenda, std::function<void()> recarregar, Json evento = Json());
  QCoro::Task<> _encerrar(Json evento, std::function<void()> recarregar);

private:
  QWidget* construir(QWidget* contexto, const Json& documento, std::function<void()> recarregar);

  Jogo& _jogo;
  CarregaApi* _carregador;
};
