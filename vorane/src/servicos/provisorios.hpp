// Stand-ins for the platform, content and account services that the program start, the root
// element and the navigation call before those services exist. Each keeps the interface its
// callers use and does the least that is true without the service; the work that builds the
// real service deletes its stand-in here (one line above each says what it stands for).
#pragma once

#include "base.hpp"
#include "src/estado/notificador.hpp"
#include "src/partida/registros.hpp"
// The match entry points (once a stand-in here); the lobby and the navigation include this.
#include "src/partida/entrada_partida.hpp"
// The match art catalogue and the map themes (once stand-ins here); their callers include this.
#include "src/partida/arte_partida.hpp"
#include "src/partida/temas_mapa.hpp"
// The reports assistant's client, records, checks and texts (once stand-ins here).
#include "tavrel/api.hpp"
#include "tavrel/i18n_central.hpp"
#include "tavrel/imagem.hpp"
#include "tavrel/midia_video.hpp"
#include "tavrel/modelos.hpp"
#include "tavrel/textos.hpp"

#include <QByteArray>
#include <QColor>
#include <QSet>
#include <QString>
#include <QWidget>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct ArenaDef;
class Mapa;
class Api;
class RotaPagina;
class Jogo;
class QIODevice;

// Stand-in for the desktop window set-up (saved resolution, full screen, F11): leaves the
// host's window as it is.
class JanelaDesktop {
public:
  static QCoro::Task<> iniciar(QWidget* janela);
};

// Stand-in for the updater: counts the checks it was asked for and checks nothing.
class Atualizador {
public:
  static constexpr std::chrono::seconds intervaloPadrao{1800};
  static void verificar();
  static void conferirSeVelho(std::chrono::seconds intervalo = intervaloPadrao);
  static int verificacoes() { return _verificacoes; }
  static int conferencias() { return _conferencias; }
  static std::chrono::seconds ultimoIntervalo() { return _ultimoIntervalo; }

private:
  static inline int _verificacoes = 0;
  static inline int _conferencias = 0;
  static inline std::chrono::seconds _ultimoIntervalo{0};
};

// The look of the account sheets (stand-in: the account package only reads these defaults).
struct TemaConta {
  QColor superficie = QColor(0x0F, 0x21, 0x33);
  QColor borda = QColor(0x2A, 0x4A, 0x68);
  QColor texto = QColor(0xEA, 0xF6, 0xFF);
  QColor textoFraco = QColor(0x9D, 0xB3, 0xC6);
  QColor destaque = QColor(0x27, 0xE8, 0xD2);
  QColor fundo = QColor(0x06, 0x0D, 0x16);
  QColor aviso = QColor(0xFF, 0xC6, 0x5C);
  QColor erro = QColor(0xFF, 0x5D, 0x5D);
  double raio = 8;
  double alturaControle = 44;
  QString familia = QStringLiteral("Inter");
};

// Stand-in for the account package's scope: only its defaults, which the program start sets.
class ContaJogoEscopo {
public:
  static inline std::optional<TemaConta> temaPadrao;
  static inline std::function<QString()> linguaPadrao;
};

// The emote pictures of a match, in emote order ("oi" first); kept here until the match
// screen's emote module exists, which takes this entry over.
class Emotes {
public:
  static std::vector<QString> arquivos();
};



// ---- Stand-ins for the reports assistant's own parts (its chat screens) ----

// Stand-in for the assistant's chat: one at a time; refuses an invalid guard with
// "conta_alterada"; opens a placeholder page and completes when it closes (or runs `simular`).
class TavrelRelatos {
public:
  using Anexar = std::function<QCoro::Task<std::optional<TavrelAnexo>>(QWidget* contexto)>;
  using Texto = std::function<QString(const QString& chave)>;
  static QCoro::Task<> abrir(QWidget* contexto, TavrelAmbiente ambiente, Anexar anexar, TavrelApi api, bool historico,
                             TavrelSessao& sessao, Texto texto);
  // Tests: what the chat would do while open.
  static inline std::function<QCoro::Task<>(QWidget*, const TavrelAmbiente&, const Anexar&, const TavrelApi&, bool)> simular;
  static inline int aberturas = 0;

private:
  static inline bool _aberto = false;
};

// Stand-in for the assistant kit's tappable row (at least 44 high).
class LinhaTavrel final : public QWidget {
  Q_OBJECT
public:
  LinhaTavrel(QString titulo, std::optional<QString> subtitulo, std::function<void()> aoTocar, QWidget* pai = nullptr);
  const QString& titulo() const { return _titulo; }
  void tocar() {
    if (_aoTocar) _aoTocar();
  }

protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

private:
  QString _titulo;
  std::optional<QString> _subtitulo;
  std::function<void()> _aoTocar;
};

namespace novidades_tela {
// Stand-in for the lobby's what's-new panel: records the entries it was given (and the call,
// showing a placeholder page when it is pending).
QCoro::Task<> mostrarAvisoNovidades(QWidget* contexto, std::vector<Json> entradas);
inline std::vector<std::vector<Json>> avisosPedidos;
}  // namespace novidades_tela

namespace atualizacoes {
// Stand-in for the updates panel: opens a placeholder page.
void abrirAtualizacoes(QWidget* contexto);
}  // namespace atualizacoes

// ---- What the stand-ins of the lobby's neighbours record ----
namespace provisorios {
// The calls the recording stand-ins received, in order, as "namespace::function" (tests read
// and clear it).
QStringList& chamadas();
// Names of the notice stand-ins that have something to show now: such a call opens a
// placeholder page named after it and completes when that page closes.
QSet<QString>& pendentes();
// Records `nome`; when it is pending and `contexto` has a navigator, shows its placeholder page
// until it closes. True when the page was shown.
QCoro::Task<bool> mostrarSePendente(QWidget* contexto, QString nome);
}  // namespace provisorios

class Preferencias;

// Stand-in for the link-reminder gate: stores {"marco", "em"} as JSON under
// "<prefixo>_conta_lembrete_v1"; shows at most once per run, when the level reached a milestone
// above the stored one and the last reminder is absent, unreadable or `intervalo` ago.
class LembreteVincular {
public:
  LembreteVincular(QString prefixo, std::vector<int> marcos, std::chrono::seconds intervalo,
                   std::function<qint64()> agoraMs, Preferencias& preferencias);

  QCoro::Task<bool> deveMostrar(int nivel);
  QCoro::Task<> registrarMostrado(int nivel);
  QString chave() const { return _prefixo + QStringLiteral("_conta_lembrete_v1"); }
  // The highest milestone `nivel` reached (0 when none).
  int marcoDe(int nivel) const;

private:
  QString _prefixo;
  std::vector<int> _marcos;
  std::chrono::seconds _intervalo;
  std::function<qint64()> _agoraMs;
  Preferencias& _preferencias;
  bool _mostrado = false;
};

// Stand-in for the account flow's texts: "vincular_conta" in pt, en and ja; the key otherwise.
class TextosConta {
public:
  static QString t(const QString& chave, const QString& lingua);
};

// Stand-in for the account bridge: the local summary of the signed-in player.
class PonteContaVorane {
public:
  explicit PonteContaVorane(Jogo& jogo) : _jogo(&jogo) {}
  Json resumoLocal() const;

private:
  Jogo* _jogo;
};

// Stand-in for the account flow wired to the app: its providers and the link (recorded).
class FluxoContaJogo {
public:
  explicit FluxoContaJogo(Jogo& jogo) : ponte(jogo) {}
  PonteContaVorane ponte;
  std::vector<QString> provedores{QStringLiteral("google"), QStringLiteral("facebook"), QStringLiteral("email")};
  QCoro::Task<> vincular(QWidget* contexto, QString provedor);
};

namespace conta_ponte {
// Stand-in: the account flow over `jogo`.
std::unique_ptr<FluxoContaJogo> fluxoContaVorane(Jogo& jogo);
}  // namespace conta_ponte

namespace lembrete_vincular {
// Stand-in for the reminder sheet: recorded; answers `escolha` (shown first when pending).
inline std::optional<QString> escolha;
QCoro::Task<std::optional<QString>> mostrarLembreteVincular(QWidget* contexto, Json resumo, std::vector<QString> provedores);
}  // namespace lembrete_vincular

