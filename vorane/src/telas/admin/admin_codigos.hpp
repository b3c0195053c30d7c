// The redeem-codes tab of the staff console: the list of codes (GET /admin/codigos with the
// catalogue of GET /admin/codigos/catalogo) and, with "codigos_criar", the form that creates a
// code (POST /admin/codigos), saves one or ends it (POST /admin/codigos/<id>), each after the
// staff reason; ending is confirmed. The reward of a code can change only while nobody used it.
//
// The expiry, the limits and a currency amount are read here: a field left empty goes as null
// (no expiry, no limit), one that cannot be read is refused with a message and nothing is sent.
#pragma once

#include "base.hpp"
#include "src/l10n/textos.hpp"
#include "ui/kit/componentes.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <optional>
#include <variant>
#include <vector>

class CampoVorane;
class Jogo;
class LinhaVorane;
class TextoVorane;
class TituloSecao;

namespace admin_codigos {

// The reward types offered, in order.
inline constexpr std::array<const char*, 6> tiposRecompensa{"lumens", "prismas", "heroi", "skin", "avatar", "moldura"};
bool ehMoeda(const QString& tipo);

// An expiry typed by the staff member: empty (none), read (as UTC ISO-8601 text with "Z"), or
// unreadable. A text without a zone is local time.
struct Validade {
  enum Estado { vazia, lida, ilegivel };
  Estado estado = vazia;
  QString utc;
};
Validade lerValidade(const QString& texto);
// The current local time plus 30 days as ISO-8601 text without a zone.
QString validadePadrao();
// The row of a code: "<codigo> · <usos>/<max_total>" and "<validade> · <reward names>".
std::pair<QString, QString> linhaCodigo(const Textos& tx, const Json& codigo);

}  // namespace admin_codigos

class AdminCodigos205 final : public QWidget {
  Q_OBJECT

public:
  // `tx`: the console's texts (the element is built before it has a place on screen).
  AdminCodigos205(Jogo& jogo, bool podeCriar, Textos tx, QWidget* pai = nullptr);

  Jogo& jogo;
  const bool podeCriar;

  CarregaApi* carregador() const { return _carregador; }
  CampoVorane* campoCodigo() const { return _codigo; }
  CampoVorane* campoQuantidade() const { return _quantidade; }
  CampoVorane* campoValidade() const { return _validade; }
  CampoVorane* campoMaxTotal() const { return _maxTotal; }
  CampoVorane* campoMaxConta() const { return _maxConta; }
  QWidget* construtor() const { return _construtor; }
  const Json& recompensas() const { return _recompensas; }
  const std::optional<Json>& selecionado() const { return _selecionado; }
  const QString& tipo() const { return _tipo; }
  const QString& catalogoId() const { return _catalogoId; }
  bool ocupado() const { return _ocupado; }
  // The code rows made so far (a long list follows a batch per turn of the event loop).
  const std::vector<QPointer<LinhaVorane>>& linhas() const { return _linhas; }

  bool podeMudarRecompensa() const;
  void escolherTipo(const QString& tipo);
  void escolherCatalogo(const QString& id);
  void adicionar();
  void limparRecompensa();
  void selecionar(const Json& codigo);
  void limpar();
  QCoro::Task<> salvar(bool encerrar = false);

private:
  QWidget* construirLista(QWidget* contexto, const Json& doc);
  std::vector<Json> catalogoDoTipo() const;
  void atualizar();
  // Row `i` as the code `i` of the list and the current selection and rights.
  void definirLinha(std::size_t i);

  Textos _tx;
  CampoVorane* _codigo = nullptr;
  CampoVorane* _quantidade = nullptr;
  CampoVorane* _validade = nullptr;
  CampoVorane* _maxTotal = nullptr;
  CampoVorane* _maxConta = nullptr;
  QString _tipo = QStringLiteral("lumens");
  QString _catalogoId;
  Json _recompensas = Json::array();
  std::optional<Json> _selecionado;
  bool _ocupado = false;

  CarregaApi* _carregador = nullptr;
  TituloSecao* _tituloEditar = nullptr;
  QWidget* _construtor = nullptr;
  QWidget* _seletorTipo = nullptr;
  QWidget* _seletorCatalogo = nullptr;
  QWidget* _linhaQuantidade = nullptr;
  BotaoVorane* _adicionar = nullptr;
  BotaoVorane* _limparRecompensa = nullptr;
  TextoVorane* _nomesRecompensas = nullptr;
  BotaoVorane* _criar = nullptr;
  BotaoVorane* _cancelar = nullptr;
  BotaoVorane* _encerrar = nullptr;
  std::vector<QPointer<LinhaVorane>> _linhas;
  std::vector<Json> _codigosLinhas;
  int _geracaoLista = 0;  // the rows of an older list stop being made
};
