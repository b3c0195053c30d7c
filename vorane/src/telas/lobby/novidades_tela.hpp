// The game's release notes on screen: the what's-new panel (after an update, and for one entry
// from a news card of the home page) and the news screen that lists every entry side by side.
// Both draw an entry with `CartaoNovidade`; the entries come from `Novidades` (servicos).
//
//   co_await novidades_tela::mostrarAvisoNovidades(this, entradas);   // until the panel closes
//   Nav::novidades(this);                                              // pushes TelaNovidades
#pragma once

#include "base.hpp"
#include "ui/kit/sob_demanda.hpp"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class TelaVorane;

class ImagemArte;

namespace novidades_tela {

inline constexpr char arteChave[] = "assets/art/telas/key_art.webp";
inline constexpr int larguraPainel = 620;
inline constexpr int larguraCartaoTela = 460;

// Opens the what's-new panel for `entradas` and completes when it closes.
QCoro::Task<> mostrarAvisoNovidades(QWidget* contexto, std::vector<Json> entradas);
// Where the panel is opened; none: the kit panel described above (tests give their own to
// record the call without showing it).
inline std::function<QCoro::Task<>(QWidget* contexto, std::vector<Json> entradas)> abrir;
// The entries each panel was opened with, in order (a record for tests and diagnostics).
inline std::vector<std::vector<Json>> avisosPedidos;

// A news image address may be fetched only over https from the game server's host, with no user
// information in it; anything else shows the key art. The address parsed, or none.
std::optional<QUrl> urlImagemPermitida(const QString& endereco, const QString& servidor);
// The caption: the version, then " · " and the date when the date is not empty.
QString legenda(const Json& entrada);

}  // namespace novidades_tela

// The picture of a news entry: the network image when its address is allowed and it loads,
// else the key art, else the plain ground. No session header goes with the request.
class ImagemNovidade final : public QWidget {
  Q_OBJECT
public:
  ImagemNovidade(const QString& endereco, bool conter, QWidget* pai = nullptr);
  bool mostraArteChave() const { return _imagem.isNull(); }
  bool pedida() const { return _pedida; }
  const QImage& imagem() const { return _imagem; }
  // Where network images come from (tests give their own).
  static inline std::function<QCoro::Task<QByteArray>(QUrl)> baixar;

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  static QCoro::Task<> _carregar(QPointer<ImagemNovidade> vivo, QUrl url);
  bool _conter;
  bool _pedida = false;
  QImage _imagem;
  ImagemArte* _arte;
};

// One entry: the 16:9 picture, the caption, the title, the phrase and the items with gold
// diamonds, in a panel clipped by the chamfer. In the panel form the picture is shorter and the
// card does not scroll; in the screen form picture and text scroll inside the card.
class CartaoNovidade final : public QWidget {
  Q_OBJECT
public:
  CartaoNovidade(Json entrada, QString lingua, bool noPainel, QWidget* pai = nullptr);
  const Json entrada;
  const QString lingua;
  const bool noPainel;
  ImagemNovidade* imagem() const { return _imagem; }
  // The texts shown, in order: caption, title, phrase, then the items.
  QStringList textos() const;

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  ImagemNovidade* _imagem;
  QWidget* _caixa;
  QStringList _textos;
};

// The news screen: every entry, in list order, in one sideways row.
class TelaNovidades final : public QWidget {
  Q_OBJECT
public:
  explicit TelaNovidades(QWidget* pai = nullptr);
  // The cards made so far (empty while loading or without entries): those near the visible part
  // of the row; scrolling makes the next ones.
  std::vector<CartaoNovidade*> cartoes() const;
  // The row of cards (none while loading or without entries).
  FileiraSobDemanda* fileira() const { return _fileira; }
  bool carregado() const { return _carregado; }

protected:
  // The title follows the language of the place the screen is shown in.
  void changeEvent(QEvent* e) override;

private:
  QCoro::Task<> _carregar();
  TelaVorane* _tela = nullptr;
  QWidget* _corpo;
  QPointer<FileiraSobDemanda> _fileira;
  bool _carregado = false;
};
