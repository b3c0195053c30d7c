// Emotes of a match: the fixed set of emote ids with their pictures, the player's emote wheel
// (kept in the preferences), the emote button with its fan of bubbles, the emotes drawn above
// the heroes in the world, and one emote drawn in a square (its picture when the match art
// cache holds it, else a vector figure of its own, so an install without the art still shows
// every emote).
//
//   std::vector<QString> roda = Emotes::roda();                 // a copy of the wheel
//   co_await Emotes::gravarRoda({"gg", "fogo"});                 // the collection's edit
//   emotes_partida::desenharEmote(canvas, "gg", QRectF(0, 0, 48, 48), 1.0);
//   emotes_partida::pintarEmotes(canvas, estado, unidadesPorId, 1 / zoom);  // world painter
//
// An id that comes from outside (the server, the stored wheel, another player) becomes part of
// an asset path only when it is one of the 16 ids; any other id draws the default figure.
#pragma once

#include "src/partida/estado_cliente.hpp"
#include "src/partida/tela/hud_camada.hpp"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pintura {
class Canvas;
}

class Emotes {
public:
  Emotes() = delete;

  // The emote ids, in their fixed order.
  static constexpr std::array<std::string_view, 16> ids = {
      "oi",       "gg",      "rir",      "choro",   "bravo",  "coracao",  "joinha", "susto",
      "dormindo", "estrela", "pensando", "vitoria", "pipoca", "desculpa", "fogo",   "cristal"};
  // The preference that keeps the wheel.
  static constexpr const char* chaveRoda = "vq_emotes_roda";
  static constexpr std::size_t maxRoda = 6;

  static bool idValido(const QString& id);
  // "assets/art/emotes/emote_<id>.webp" for one of the ids; empty for anything else.
  static QString arte(const QString& id);
  // The 16 picture paths in the order of the ids (the match art preloads them).
  static std::vector<QString> arquivos();

  // A copy of the current wheel.
  static std::vector<QString> roda() { return _roda; }
  // The wheel becomes the first 6 known ids of `lista` at once (unknown ids are dropped; a list
  // with none leaves it), then it is stored; a failing preference store is ignored.
  static QCoro::Task<> gravarRoda(std::vector<QString> lista);
  // Reads the stored wheel: a present list with known ids replaces the wheel with its first 6;
  // a missing, empty or unreadable entry or a failing store leaves it. Gives the wheel.
  static QCoro::Task<std::vector<QString>> carregarRoda();

  // Tests: back to the wheel of a fresh install.
  static void _redefinir() { _roda = rodaInicial(); }
  static std::vector<QString> rodaInicial();

private:
  static std::vector<QString> _filtrar(const std::vector<QString>& lista);
  static inline std::vector<QString> _roda = rodaInicial();
};

namespace emotes_partida {

// The vector figure of an emote in `ret` at `opacidade` (0..1); an id outside the table draws
// the default figure. Not clipped to `ret`: props may reach beyond it.
void desenharFigura(pintura::Canvas& c, const QString& id, const QRectF& ret, double opacidade);
// One emote into `ret`: its picture when the match art cache holds it (this never loads), else
// its figure.
void desenharEmote(pintura::Canvas& c, const QString& id, const QRectF& ret, double opacidade);
// The emotes the heroes are showing, drawn in world units above each hero with a pop-in, held
// and faded out by 2 s; entries older than 2 s are dropped from `estado.emotes`. `unidades` are
// the frame's units by id; `dp` is one screen pixel in world units (1 / zoom).
void pintarEmotes(pintura::Canvas& c, EstadoCliente& estado, const std::map<int, UnidadeR>& unidades, double dp);
// The same over the frame's unit list.
void pintarEmotes(pintura::Canvas& c, EstadoCliente& estado, const std::vector<UnidadeR>& unidades, double dp);
// The same over the world painter's units by id.
void pintarEmotes(pintura::Canvas& c, EstadoCliente& estado, const std::unordered_map<int, const UnidadeR*>& porId,
                  double dp);

}  // namespace emotes_partida

// One emote in a square of `lado`: asks the match art loader for its picture and shows the
// figure until the picture is there (or for good when it is missing). Dimmed draws it at 40 %.
class EmoteVisual final : public QWidget {
  Q_OBJECT
public:
  EmoteVisual(QString id, double lado, bool esmaecido = false, QWidget* pai = nullptr);
  const QString& id() const { return _id; }
  double opacidade() const { return _esmaecido ? 0.4 : 1.0; }
  void definir(QString id, bool esmaecido);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void _carregar();
  QString _id;
  double _lado;
  bool _esmaecido;
};

// The emote button of the match screen: painted in the HUD layer as one element (`elemento`,
// refilled on every HUD tick), it opens the wheel, a fan of bubbles over `anfitriao`, toward the
// middle of the screen. A bubble sends its emote, at most one every 3 s of the client clock:
// online as {"t": "emote", "id"} through `enviar` (the emote shows on the server's echo), in a
// training match straight into the client state.
class BotaoEmotes final : public QObject {
  Q_OBJECT
public:
  BotaoEmotes(EstadoCliente& estado, std::function<void(const Json&)> enviar, bool online, QString rotulo,
              double opacidade, QWidget* anfitriao);
  ~BotaoEmotes() override;

  // The button's element, a 48 × 48 tap area centred at `centro` (coordinates of `anfitriao`).
  ElementoHud elemento(QPointF centro);
  void definirOpacidade(double opacidade) { _opacidade = opacidade; }

  // A tap on the button: opens the wheel, or closes an open one.
  void tocar();
  bool aberta() const { return static_cast<bool>(_roda); }
  // The open wheel's overlay (its bubbles are children named "emote_<id>"), or null.
  QWidget* roda() const { return _roda; }
  // Sends the emote (a bubble's tap); closes the wheel first.
  void mandar(const QString& id);
  void fechar();
  double ultimoEnvio() const { return _ultimo; }

private:
  void _abrir();
  EstadoCliente& _estado;
  std::function<void(const Json&)> _enviar;
  bool _online;
  QString _rotulo;
  double _opacidade;
  QPointer<QWidget> _anfitriao;
  QPointer<QWidget> _roda;
  std::optional<QRectF> _caixa;  // the button's last laid-out box
  double _ultimo = -99;
};
