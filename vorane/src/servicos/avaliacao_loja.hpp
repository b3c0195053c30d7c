// The store-review prompt. On the store editions it asks for a rating at good moments; on the
// desktop the store channel is `site`, where the prompt never starts: it counts nothing, asks
// nothing and sends nothing. It still exists once per signed-in player (the app state builds
// it) and keeps its match counter and the time of the last bad moment, so that the callers
// keep one shape on every edition.
#pragma once

#include "base.hpp"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string_view>

// The store channel of a build, in declaration order.
enum class CanalLoja { googlePlay, appStore, site };

// The prompt's transport to the endpoints under "/avaliacao-loja/": posts `corpo` to `caminho`
// and gives the reply body for status 200, else none.
using ApiAvaliacaoLoja = std::function<QCoro::Task<std::optional<Json>>(QString caminho, Json corpo)>;

class AvaliacaoLoja {
public:
  // Opens the game's page in the platform's store (review service of the store platforms);
  // none on the desktop.
  using AbrirNaLoja = std::function<QCoro::Task<>(CanalLoja canal)>;
  static inline AbrirNaLoja abrirNaLoja;

  AvaliacaoLoja(CanalLoja canal, ApiAvaliacaoLoja api, std::optional<QString> appVersao);

  const CanalLoja canal;
  const ApiAvaliacaoLoja api;
  const std::optional<QString> appVersao;
  bool permitido = true;       // off for blocked accounts and guests who must still choose a name
  int partidasAbertas = 0;     // matches currently on screen
  std::optional<qint64> ultimoMomentoRuim;  // ms on the app state's clock

  // The store channels ask for ratings; `site` never does.
  static bool canalDeLoja(CanalLoja canal) { return canal != CanalLoja::site; }
  bool iniciada() const { return _iniciada; }

  // On `site` returns at once: no lifecycle observer, no counting, no request.
  QCoro::Task<> iniciar();
  // Returns at once on a prompt that never started.
  QCoro::Task<> encerrar();
  void momentoRuim(qint64 agoraMs) { ultimoMomentoRuim = agoraMs; }
  // Returns at once on `site`.
  QCoro::Task<> momentoBom(QString momento);
  // The store platform as the server knows it: "android", "ios"; none on `site`.
  std::optional<QString> plataforma() const;

  void entrouEmPartida() { ++partidasAbertas; }
  void saiuDaPartida();

  // The rate-the-game entry exists only on the store channels.
  bool temBotao() const { return canalDeLoja(canal); }
  // Opens the store page and reports the tap; does nothing without `temBotao`. Never fails.
  QCoro::Task<> abrirFichaParaAvaliar();

private:
  bool _iniciada = false;
};

// The prompt's own texts (pt, en, ja, es), apart from the app's text table.
class TextosAvaliacaoLoja {
public:
  // The first subtag of the language tag (split at "-" or "_", lower-cased) picks the column;
  // a language outside the table picks English.
  static TextosAvaliacaoLoja de(const QString& tag);

  // The text of `chave` in the chosen language, else in English, else the key itself.
  QString operator[](std::string_view chave) const;
  int coluna() const { return _coluna; }

private:
  explicit TextosAvaliacaoLoja(int coluna) : _coluna(coluna) {}
  int _coluna;
};

// The rate-the-game entry of the settings' help section: an empty box that takes no space
// unless the prompt has a button (never on the desktop); otherwise the caller's row, built with
// the label, the sub-label and the action that opens the store page.
class BotaoAvaliarJogo : public QWidget {
  Q_OBJECT

public:
  using Construtor = std::function<QWidget*(QWidget* pai, const QString& rotulo, const QString& subRotulo,
                                            std::function<void()> abrir)>;

  BotaoAvaliarJogo(AvaliacaoLoja* avaliacao, const QString& lingua, const Construtor& construtor,
                   QWidget* pai = nullptr);

  bool vazio() const { return _vazio; }
  QSize sizeHint() const override { return _vazio ? QSize(0, 0) : QWidget::sizeHint(); }

private:
  bool _vazio = true;
};
