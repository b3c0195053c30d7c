// The player portrait of every screen that shows a player.
//
// `AvatarJogador` is the circle: the player's photo, else a packaged image, else the initial on
// the player's colour. `AvatarVorane` sets it at 76 % inside the player's frame (the frame image,
// or the painted ring) and, with `acervo`, hands both to the account-collection portrait.
//
//   auto* a = new AvatarVorane({.id = j["id"], .nome = nome, .fotoUrl = foto,
//                               .cabecalhos = jogo.api.cabecalhosFoto(), .base = jogo.api.base, .tamanho = 72});
//
// Photos: a path starting with "/" is fetched from the API base with the caller's headers; an
// absolute URL only over https (http only to the loopback host), without headers, credentials,
// cookies or redirects, at most 4 MiB; anything else shows the fallback. Every picture is
// decoded at the displayed pixel size. Ids from other players become asset paths only when they
// are plain ("^[a-z0-9_]+$").
#pragma once

#include "src/api.hpp"

#include <QCache>
#include <QColor>
#include <QImage>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <map>
#include <optional>

namespace avatar_jogador {

inline constexpr std::array<QRgb, 10> paleta{0xFF7C4DFF, 0xFF26A69A, 0xFFEF6C00, 0xFF5C6BC0, 0xFFD81B60,
                                              0xFF00897B, 0xFF8D6E63, 0xFF43A047, 0xFF1E88E5, 0xFFF4511E};

// h = (h * 31 + c) & 0x7FFFFFFF over the UTF-16 units of the id; the palette index h mod 10.
int indiceDaCor(const QString& id);
QColor corDoJogador(const QString& id);
// The trimmed name's first character as a whole grapheme (an emoji or a letter with its marks
// stays whole), in upper case; "?" for an empty or blank name.
QString inicialDe(const QString& nome);
// The painted ring's colour for a frame id (the empty id gives the default teal).
QColor corDoAro(const QString& moldura);
// "assets/art/colecao/<id>.png" for a plain id; "" for an empty or unsafe one.
QString caminhoColecao(const QString& id);

// Where a player photo is fetched from.
struct FotoResolvida {
  QUrl url;
  bool comCabecalhos = false;  // a path under the game API: the photo headers go with it
};
// A "/" path joined to `base` (it must stay under the base's path), or an absolute https URL
// (http only to the loopback host) without user info; none for anything else.
std::optional<FotoResolvida> resolverFoto(const QString& base, const QString& fotoUrl);
// An absolute URL that may be fetched without headers.
bool urlAbsolutaAceita(const QUrl& url);

// Decodes `bytes` cropped to cover a square of `lado` physical pixels, reading them at that size
// (never at full resolution); a null image when they are not an image or are bigger than
// `limiteLado` on a side.
QImage decodificarCobrindo(const QByteArray& bytes, int lado);

// The app-wide photo cache: decoded pictures by URL and pixel size.
class CacheFotos : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 limiteBytes = 4 * 1024 * 1024;
  static constexpr int limiteLado = 8192;
  static constexpr int prazoMs = 20000;

  static CacheFotos& app();

  // The picture kept for `url` at `lado`, or a null image.
  QImage emCache(const QUrl& url, int lado) const;
  // Fetches and decodes; `pronto` gets the picture (null on any failure) unless `dono` is gone.
  void obter(const QUrl& url, const Api::Cabecalhos& cabecalhos, int lado, QObject* dono,
             std::function<void(QImage)> pronto);
  void esquecer() { _imagens.clear(); }
  QNetworkAccessManager& rede() { return _rede; }

private:
  CacheFotos();
  static QString chave(const QUrl& url, int lado);
  QNetworkAccessManager _rede;
  QCache<QString, QImage> _imagens;
};

}  // namespace avatar_jogador

struct ParamsAvatarJogador {
  QString id;
  QString nome;
  QString fotoUrl;  // absolute URL; empty for none
  QString asset;    // packaged image path ("assets/..."); empty for none
  double tamanho = 40;
  Api::Cabecalhos cabecalhos;
};

// The circular player picture.
class AvatarJogador : public QWidget {
  Q_OBJECT
public:
  enum class Mostra { reserva, foto, asset };

  explicit AvatarJogador(ParamsAvatarJogador params, QWidget* pai = nullptr);
  // New arguments; a new photo URL keeps the picture on screen until the new one is ready.
  void definir(ParamsAvatarJogador params);
  const ParamsAvatarJogador& params() const { return _params; }

  Mostra mostra() const { return _mostra; }
  const QImage& imagem() const { return _imagem; }
  // The decode size in physical pixels.
  int ladoFisico() const;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void _carregar();
  void _carregarAsset(int geracao);
  static QCoro::Task<> _lerAsset(QPointer<AvatarJogador> vivo, QString caminho, int lado, int geracao);
  void _reserva();

  ParamsAvatarJogador _params;
  Mostra _mostra = Mostra::reserva;
  QImage _imagem;
  int _geracao = 0;
  // The round picture as last painted, and what it showed.
  QImage _pintado;
  QString _chavePintado;
};

// The letter fallback: a diagonal gradient from the colour to 35 % toward black, the initial in
// white.
void pintarReservaAvatar(QPainter& p, const QRectF& r, const QString& nome, const QColor& cor);
// The painted frame ring: a square inset 1 px with the top-left and bottom-right corners cut.
void pintarAroReserva(QPainter& p, const QSizeF& tamanho, const QString& moldura);

// The frame layer: the frame image fitted inside, else the painted ring of the frame id.
class AroAvatar : public QWidget {
  Q_OBJECT
public:
  AroAvatar(QString moldura, double tamanho, QWidget* pai = nullptr);
  bool mostraImagem() const { return !_imagem.isNull(); }
  const QString& moldura() const { return _moldura; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  static QCoro::Task<> _ler(QPointer<AroAvatar> vivo, QString caminho, int fisico);
  QString _moldura;
  QImage _imagem;
};

struct ParamsAvatarVorane {
  QString id;
  QString nome;
  QString avatar;   // in-game avatar id
  QString moldura;  // in-game frame id
  QString fotoUrl;  // "/..." under the API, or an absolute URL
  Api::Cabecalhos cabecalhos;  // sent only with a "/" path
  QString base;     // the game API's base address ("" = the build's setting)
  double tamanho = 48;
  bool acervo = true;
};

// The framed player avatar, one image for accessibility labelled with the name.
class AvatarVorane : public QWidget {
  Q_OBJECT
public:
  explicit AvatarVorane(ParamsAvatarVorane params, QWidget* pai = nullptr);
  const ParamsAvatarVorane& params() const { return _params; }
  AvatarJogador* retrato() const { return _retrato; }
  AroAvatar* aro() const { return _aro; }
  // The account-collection portrait (null with `acervo` off).
  QWidget* camadas() const { return _camadas; }

private:
  ParamsAvatarVorane _params;
  AvatarJogador* _retrato;
  AroAvatar* _aro;
  QWidget* _camadas = nullptr;
};
