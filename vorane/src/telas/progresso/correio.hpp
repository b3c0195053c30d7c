// The player's mailbox: letters from the game (gifts, notices, receipts, friend news) read one at
// a time, with gifts claimed one by one or all at once.
//
//   Nav::correio(this, jogo);          // the inbox
//   Nav::correio(this, jogo, 42);      // with letter 42 open at once
//
// The document is `GET /correio` {"cartas", "naoLidas"}. The inbox holds the letters that are
// not done (a receipt, or a claimed gift, is done and goes to the history). Reading a new letter,
// claiming and claiming all post to the server and then reload the document and the app state;
// nothing is marked locally. A change of the app state's mail badge reloads the list too.
#pragma once

#include "base.hpp"
#include "src/widgets/corpo_listas.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/glifos.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <cstddef>
#include <vector>

class CarregaApi;
class Jogo;
class QScrollArea;
class Textos;

namespace correio {

// The short local date and time of an ISO-8601 date-time: "dd/MM HH:mm", in English "MM/dd
// HH:mm", in Japanese "M/d HH:mm"; "" when the value is missing or not a date-time.
QString dataCurta(const Textos& textos, const Json& valor);
// The glyph of a letter's kind ("icone").
Gx iconeCarta(const QString& tipo);

// Views of one letter map; each tolerates missing and mistyped fields.
// Its id as a decimal integer; none for anything else (such a letter is listed but inert).
std::optional<int> idCarta(const Json& carta);
bool nova(const Json& carta);
bool resgatada(const Json& carta);
// It carries a gift ("presente" is a list).
bool temPresente(const Json& carta);
// Letters read from a document and rewards read from a gift: far more than a real one holds;
// the rest are dropped and logged.
inline constexpr std::size_t kMaxCartas = 200;
inline constexpr std::size_t kMaxPresente = 50;
// The gift's rewards (empty when there is none), at most `kMaxPresente`.
Json presente(const Json& carta);
// A receipt, or a claimed gift: it belongs to the history.
bool feita(const Json& carta);
// A gift that can still be claimed: not claimed and not expired.
bool pendente(const Json& carta);
// How a row marks its gift: there is one and it is not claimed.
bool presenteAberto(const Json& carta);

// The letters of a document (its "cartas" that are maps, of its first `kMaxCartas`, in order) and
// its unread count.
std::vector<Json> cartas(const Json& documento);
int naoLidas(const Json& documento);

// A claimed-all reward list for display: rewards without "id" whose "qtd" is a number are summed
// per kind into one {"tipo", "qtd"} each (in the order the kinds first appear), followed by every
// other reward unchanged; entries that are not maps are dropped.
Json somar(const Json& recompensas);

// One letter's row: the bar (pink when new, else gold when its gift is open), the glyph, the
// title and the short date, a pink dot for a new letter. A button for accessibility.
class ItemCarta final : public ControleVorane {
  Q_OBJECT
public:
  ItemCarta(Json carta, bool selecionada, std::function<void()> aoTocar, QWidget* pai = nullptr);
  const Json carta;
  const bool selecionada;
  bool ativo() const override { return static_cast<bool>(_aoTocar); }
  QString nomeAcessivel() const override;
  void estadoAcessivel(QAccessible::State& estado) const override;
  QColor corBarra() const;
  QColor corGlifo() const;
  QString data() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;

private:
  std::function<void()> _aoTocar;
};

// The open letter: glyph and title, date, the body, the gift, and a bottom row with the validity,
// the friends button, the claim button or the claimed mark.
class Carta final : public QWidget {
  Q_OBJECT
public:
  Carta(Json carta, bool ocupado, std::function<void()> aoResgatar, std::function<void(const QString&)> aoLink,
        QWidget* pai = nullptr);
  const Json carta;
  // The texts shown, in order (title, date, body, then the bottom row's texts).
  QStringList textos() const { return _textos; }

private:
  QStringList _textos;
};

}  // namespace correio

class TelaCorreio final : public QWidget {
  Q_OBJECT
public:
  TelaCorreio(Jogo& jogo, std::optional<int> mailId);
  ~TelaCorreio() override;
  Jogo& jogo;
  const std::optional<int> mailId;

  // For tests and pictures.
  CarregaApi* carregador() const { return _carregador; }
  int aba() const { return _aba; }
  std::optional<int> selecionada() const { return _selecionada; }
  bool ocupado() const { return _ocupado; }
  std::vector<correio::ItemCarta*> itens() const;
  correio::Carta* aberta() const;
  QWidget* resgatarTudo() const;
  // A rebuild is waiting for the current event to end.
  bool reconstrucaoPendente() const { return _reconstrucao.pendente(); }

  // The operations of the screen (the rows and the letter call them).
  void escolherAba(int aba);
  QCoro::Task<> _ler(Json carta);
  QCoro::Task<> _resgatar(Json carta);
  QCoro::Task<> _resgatarTudo();

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  QWidget* _construir(const Json& documento);
  // Builds the two columns again from the last document, once the current event has ended (taps
  // rebuild from inside the tapped row's own event).
  void _reconstruir() { _reconstrucao.pedir(); }
  void _preencher();
  void _recarregar();
  void _jogoMudou();
  int _larguraEsquerda() const;

  CarregaApi* _carregador = nullptr;
  QPointer<CorpoListas> _corpo;  // the loaded content, rebuilt in place
  QPointer<QWidget> _esquerda;
  QPointer<QScrollArea> _rolagem;
  QPointer<correio::Carta> _aberta;
  Json _documento;
  int _aba = 0;
  std::optional<int> _selecionada;
  bool _ocupado = false;
  int _ultimoBadge = -1;
  ReconstrucaoAdiada _reconstrucao{this, [this] { _preencher(); }};
};
