// The friends screen: the player's own friend code, search or add by code or name, the friends
// with team invitations, daily gifts and removal, incoming and sent friend requests, and
// suggestions; with shortcuts to the party room, the custom rooms and the invite postcard.
//
//   Nav::amigos(this, jogo);
//
// Everything comes from one document, GET /amigos, loaded when the screen opens, again when the
// display language changes and after every action. Actions: POST /amigos/adicionar {codigo} or
// {id}, /amigos/responder {id, aceitar}, /amigos/remover {id}, /amigos/presente {id}; one at a
// time (one busy flag), an error leaves the lists as they were. A name search is
// GET /amigos/buscar?q=<text>; of overlapping searches only the newest one's answer is shown.
#pragma once

#include "base.hpp"
#include "src/telas/social/amigos/linha_jogador.hpp"
#include "src/widgets/corpo_listas.hpp"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class BotaoVorane;
class CampoVorane;
class CarregaApi;
class Jogo;
class QScrollArea;

namespace amigos {

// The player objects of a list of the friends document (non-objects skipped; missing: none),
// at most `kMaxJogadores` of them (a bound no real list reaches; the rest dropped and logged).
inline constexpr std::size_t kMaxJogadores = 500;
std::vector<Json> listaDe(const Json& documento, const char* chave);
// Whether a typed text is a friend code: 6 to 10 ASCII letters or digits and no lower case.
bool ehCodigo(const QString& texto);

// The own-code card: "My code", the code in teal with the copy glyph; a tap copies it.
class CartaoCodigo final : public ControleVorane {
  Q_OBJECT
public:
  CartaoCodigo(QString codigo, QString rotulo, QString copiar, std::function<void()> aoTocar, QWidget* pai = nullptr);
  const QString codigo;  // as shown ("—" when the document has none)
  bool ativo() const override { return static_cast<bool>(_aoTocar); }
  QString nomeAcessivel() const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;

private:
  QString _rotulo;
  QString _copiar;
  std::function<void()> _aoTocar;
};

}  // namespace amigos

class TelaAmigos final : public QWidget {
  Q_OBJECT
public:
  static constexpr int larguraEsquerda = 250;

  explicit TelaAmigos(Jogo& jogo);
  ~TelaAmigos() override;
  Jogo& jogo;

  // For tests and pictures.
  CarregaApi* carregador() const { return _carregador; }
  CampoVorane* campoBusca() const { return _campo; }
  int aba() const { return _aba; }
  bool ocupado() const { return _ocupado; }
  const std::vector<Json>& resultados() const { return _resultados; }
  // The rows on screen: the search results of the left column, and those of the tab.
  std::vector<amigos::LinhaJogador*> linhasResultados() const;
  std::vector<amigos::LinhaJogador*> linhasAba() const;
  // A rebuild is waiting for the current event to end.
  bool reconstrucaoPendente() const { return _reconstrucao.pendente(); }

  void escolherAba(int aba);
  // Search or add by code with the search field's text.
  QCoro::Task<> _buscar();
  // Posts one friendship action and reloads; `ok` is the key of the success message.
  QCoro::Task<> _acao(QString caminho, Json corpo, std::optional<QString> ok = std::nullopt);
  // Copies the document's code to the clipboard.
  void _copiarCodigo();
  QCoro::Task<> _remover(Json jogador);
  QCoro::Task<> _convidar(Json jogador);

private:
  QWidget* _construir(const Json& documento);
  // Taps rebuild from inside the tapped button's own event: the rebuild waits for it to end.
  void _reconstruir() { _reconstrucao.pedir(); }
  void _preencher();
  QWidget* _colunaEsquerda();
  QWidget* _lista();
  amigos::BotaoMini* _mini(Gx glifo, const QString& rotulo, QRgb cor, const QString& chave, std::function<void()> f);

  CarregaApi* _carregador = nullptr;
  CampoVorane* _campo = nullptr;  // owned by the screen; moved into each rebuilt column
  BotaoVorane* _botaoBuscar = nullptr;
  QPointer<CorpoListas> _corpo;
  QPointer<QScrollArea> _rolagemEsquerda;
  QPointer<QScrollArea> _rolagemLista;
  Json _documento;
  int _aba = 0;
  std::vector<Json> _resultados;
  bool _ocupado = false;
  QString _emCurso;  // which button's action runs (path and id), for its spinner
  std::uint64_t _busca = 0;  // number of the newest name search
  ReconstrucaoAdiada _reconstrucao{this, [this] { _preencher(); }};
};
