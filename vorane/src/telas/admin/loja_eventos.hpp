// The shop-events tab of the staff console (`abaLojaEventos`): GET /admin/loja/eventos as one
// panel per pack, and the raw-JSON editor of one pack saved with
// PUT /admin/loja/eventos/<sku> {evento, motivo}.
//
// The write goes to the pack's own sku, as one percent-encoded path segment; an edited text
// whose "sku" differs from it is refused here, so typed text never chooses the endpoint.
#pragma once

#include "src/telas/admin/admin_moldes.hpp"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QPlainTextEdit;

namespace admin {

// The editor's text of a pack: the nine fields (sku, edicao, ativo, nome, inicio, fim, art,
// limite, entrega) in that order, missing ones as null, indented by two blanks.
QString jsonPacote(const Json& pacote);
// The title of a pack: nome's entry for the language, else the sku.
QString tituloPacote(const Json& pacote, const QString& lingua);
// The edited object when `texto` is a JSON object whose "sku" equals the pack's; none for
// malformed JSON, a value that is not an object, or another sku.
std::optional<Json> pacoteEditado(const QString& texto, const Json& skuOriginal);

class EditorPacote final : public EditorAdmin {
  Q_OBJECT
public:
  EditorPacote(Textos tx, Jogo& jogo, Json pacote, std::function<void()> fechar, QWidget* pai = nullptr);

  static QCoro::Task<> editar(QWidget* contexto, Jogo& jogo, Json pacote, std::function<void()> recarregar);

  QCoro::Task<> salvar();
  QPlainTextEdit* json() const { return _json; }
  CampoVorane* motivo() const { return _motivo; }
  BotaoVorane* botao() const { return _botao; }

private:
  void atualizar() override;

  Json _sku;
  QPlainTextEdit* _json;
  CampoVorane* _motivo;
  BotaoVorane* _botao;
};

class LojaEventos final : public QWidget {
  Q_OBJECT
public:
  explicit LojaEventos(Jogo& jogo, QWidget* pai = nullptr);
  CarregaApi* carregador() const { return _carregador; }

private:
  QWidget* construir(QWidget* contexto, const Json& documento, std::function<void()> recarregar);

  Jogo& _jogo;
  CarregaApi* _carregador;
};

}  // namespace admin
