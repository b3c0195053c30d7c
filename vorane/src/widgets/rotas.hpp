// Lanes: the lane ids with their names, colours and icons (a painted fallback while the icon art
// is missing), the stored preference `RotasPreferidas`, the lane chooser and the profile's lane
// panel with its editor of the lanes shown on the profile.
//
//   auto par = co_await RotasPreferidas::carregar(jogo);        // "vq_rotas", then GET /rotas
//   if (auto escolha = co_await rotas::escolherRotas(this))
//     co_await RotasPreferidas::salvar(jogo, escolha->first, escolha->second);
//   layout->addWidget(new IconeRota("meio", 24));
//   layout->addWidget(new PainelRotasPerfil(jogo, idDoJogador));  // none: own profile
#pragma once

#include "base.hpp"

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>
#include <vector>

class Jogo;
class Textos;
class QHBoxLayout;

namespace rotas {

// The lane ids in the order every chooser lists them.
const QStringList& ids();
// The localized name: the text of "rota_" + id (an id that is not plain reads as "qualquer").
QString nomeRota(const Textos& textos, const QString& id);
// The lane's colour; teal for an id outside the table.
QColor corRota(const QString& id);
// True for an id that may become part of an asset path (`^[a-z0-9_]+$`).
bool idSeguro(const QString& id);
// "assets/art/ui/rotas/rota_<id>.webp"; empty for an id that is not plain.
QString caminhoIcone(const QString& id);

// The painted fallback of a lane icon on a canvas of `tamanho`.
void pintarReserva(QPainter& p, const QString& id, const QSizeF& tamanho);
// The grey filter of a disabled icon: each of red, green and blue becomes 0.3 x their sum.
QImage acinzentar(const QImage& imagem);

// The chooser's working pair and its tile rules.
struct EscolhaRotas {
  QString principal = QStringLiteral("qualquer");
  QString secundaria = QStringLiteral("qualquer");
  // A tile of the main row: that lane becomes the main one; the second becomes "qualquer"
  // when it was that lane.
  void tocarPrincipal(const QString& id);
  // A tile of the second row reacts unless it is the main lane (other than "qualquer").
  bool secundariaAtiva(const QString& id) const;
  void tocarSecundaria(const QString& id);
};

// Opens the lane chooser from `RotasPreferidas::atual`; the chosen pair, or none when closed
// without saving. It neither loads nor saves.
QCoro::Task<std::optional<std::pair<QString, QString>>> escolherRotas(QWidget* contexto);

// One lane entry of the server's lane document.
struct EntradaRota {
  QString id;
  qint64 nivel = 0, pontos = 0, partidas = 0, vitorias = 0;
};
// The map entries of "rotas" (numbers that are not whole or out of range read as 0).
std::vector<EntradaRota> entradas(const Json& documento);
// The ids of "exibidas" (texts through the server-text rule).
QStringList exibidas(const Json& documento);
// The lanes the profile shows: those in "exibidas" in the order of "rotas"; else those with
// matches by points, high to low (equal points keep the server's order), the first 2.
std::vector<EntradaRota> mostradas(const Json& documento);
// The editor's tap: removes a listed id; with 2 listed, [the second, id]; else appends.
QStringList alternarExibida(QStringList lista, const QString& id);

}  // namespace rotas

// The drawing `rotas::pintarReserva`, painted again only when the id or the size changes.
class _RotaReserva final : public QWidget {
  Q_OBJECT
public:
  _RotaReserva(QString rota, double tamanho, QWidget* pai = nullptr);
  const QString rota;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  double _tamanho;
  QImage _cache;
  QString _cacheId;
};

// The grey filter of a disabled lane icon at opacity 0.45.
class FiltroCinzaRota final : public QGraphicsEffect {
  Q_OBJECT
public:
  using QGraphicsEffect::QGraphicsEffect;

protected:
  void draw(QPainter* p) override;
};

// The lane icon: the art fitted and centred in a square of `tamanho`, the painted fallback while
// the art is not there; greyed with `apagado`.
class IconeRota final : public QWidget {
  Q_OBJECT
public:
  IconeRota(QString rota, double tamanho, bool apagado = false, QWidget* pai = nullptr);
  const QString rota;
  // The art path ("assets/art/ui/rotas/rota_<id>.webp"); empty for an id that is not plain.
  QString caminho() const { return rotas::caminhoIcone(rota); }
  bool apagado() const { return _apagado; }
  QSize sizeHint() const override;

private:
  double _tamanho;
  bool _apagado;
};

// The preferred lanes (main, second), shared by every screen of the run.
class RotasPreferidas {
public:
  static inline std::pair<QString, QString> atual{QStringLiteral("qualquer"), QStringLiteral("qualquer")};
  // The stored "vq_rotas" (only with exactly two items), then the server's "preferidas"; any
  // failure leaves the value as it was. Gives `atual`.
  static QCoro::Task<std::pair<QString, QString>> carregar(Jogo& jogo);
  // Takes the pair at once (the same lane twice makes the second "qualquer"), stores it and
  // posts it; a failed post reaches the caller as `ApiErro`, the pair stays.
  static QCoro::Task<> salvar(Jogo& jogo, QString principal, QString secundaria);
};

// The profile's lane panel: loads the player's lane document when first shown (again when the
// viewed player changes) and shows the lanes picked for the profile; the own profile edits them.
class PainelRotasPerfil final : public QWidget {
  Q_OBJECT
public:
  PainelRotasPerfil(Jogo& jogo, std::optional<QString> jogador = std::nullopt, QWidget* pai = nullptr);
  Jogo& jogo;
  const std::optional<QString>& jogador() const { return _jogador; }
  // Another viewed player: the panel forgets the former one's lanes and loads again.
  void definirJogador(std::optional<QString> jogador);

  const std::optional<Json>& documento() const { return _documento; }
  bool erro() const { return _erro; }
  // The edit button (null when not offered).
  QWidget* botaoEditar() const { return _editar; }

  QCoro::Task<> _carregar();
  QCoro::Task<> _editarExibidas();

protected:
  void showEvent(QShowEvent* e) override;

private:
  void _montar();

  std::optional<QString> _jogador;
  std::optional<Json> _documento;
  bool _erro = false;
  bool _carregou = false;
  int _pedido = 0;
  QWidget* _conteudo = nullptr;
  QWidget* _editar = nullptr;
  QHBoxLayout* _linha = nullptr;
};
