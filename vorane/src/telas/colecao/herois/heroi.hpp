// The hero sheet: a large breathing portrait of one hero in the chosen skin over its role's
// arena, the information panel on the left (name, tags, rating bars, skills, and the loadouts,
// guide and story buttons), arrows that step through the hero table, the artwork viewer, and a
// bottom bar with the hero's skins and the actions that fit: unlock the hero for lumens or
// prisms, make it the current hero, equip an owned skin or buy one. Every server action runs
// under one busy guard; a purchase refreshes the app state and reloads "GET /herois".
//
//   co_await Nav::heroi(this, jogo, "aegis");   // returns when the sheet closes
#pragma once

#include "base.hpp"
#include "dados/herois.hpp"

#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class BotaoVorane;
class CarregaApi;
class Jogo;
class TextoVorane;
class ToqueVorane;

// Breathes its portrait: 3600 ms up and 3600 ms back, scaled by up to 1.2 % about the bottom
// centre and lifted by up to 4, drawn on its own layer; still when animations are off.
class _RespiraFicha final : public QWidget {
  Q_OBJECT
public:
  explicit _RespiraFicha(QWidget* retrato, QWidget* pai = nullptr);
  QWidget* retrato() const { return _retrato; }
  bool animando() const { return _a.state() == QAbstractAnimation::Running; }
  // The eased value 0..1 for a controller progress 0..1 of the forward-and-back cycle.
  static double valor(double progresso);

protected:
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

private:
  QWidget* _retrato;
  QVariantAnimation _a;
};

// One tile of the skin strip.
class _MiniSkin final : public QWidget {
  Q_OBJECT
public:
  _MiniSkin(const QString& heroi, const QString& skin, bool possui, bool selecionada, std::function<void()> aoTocar,
            const QString& lingua, QWidget* pai = nullptr);
  const QString skin;
  const bool possui;
  const bool selecionada;
  ToqueVorane* toque() const { return _toque; }

private:
  ToqueVorane* _toque;
};

// The action group of the bottom bar.
class _Acoes final : public QWidget {
  Q_OBJECT
public:
  struct Params {
    Json entrada;                   // the hero entry ({} when the document lacks the hero)
    std::optional<Json> skin;       // the selected skin entry
    QString equipada;               // the equipped skin id ("" for none)
    bool atual = false;             // the shown hero is the current hero
    bool ocupado = false;
    std::function<void()> usar;
    std::function<void(QString moeda, int preco)> comprar;
    std::function<void(Json skin)> acaoSkin;
    QString lingua;
  };
  explicit _Acoes(Params params, QWidget* pai = nullptr);
  // The buttons by role: "lumens", "prismas", "equipar", "skin_prismas", "usar" (null when absent).
  BotaoVorane* botao(const QString& papel) const;
  std::vector<BotaoVorane*> botoes() const;
  // Every text shown (labels of the buttons excluded).
  std::vector<QString> textos() const;
  // "In use": the equipped skin, or with none equipped a "_classica" id.
  static bool emUso(const QString& skin, const QString& equipada);
  // The display name of a skin: its built-in name, else the classic label.
  static QString nomeSkin(const QString& skin, const QString& lingua);
};

class _PainelFicha;

class TelaHeroi final : public QWidget {
  Q_OBJECT
public:
  TelaHeroi(Jogo& jogo, QString heroi, QWidget* pai = nullptr);

  Jogo& jogo;
  const QString heroi;

  // The shown hero and what the sheet selected.
  const HeroiDef& h() const;
  const std::optional<QString>& skinEscolhida() const { return _skinEscolhida; }
  const std::optional<QString>& secao() const { return _secao; }
  bool ocupado() const { return _ocupado; }
  CarregaApi* carregador() const { return _carrega; }
  _Acoes* acoes() const { return _acoes; }
  _PainelFicha* painel() const { return _painel; }
  std::vector<_MiniSkin*> miniSkins() const;
  _RespiraFicha* respira() const { return _respira; }
  QWidget* botaoAnterior() const { return _anterior; }
  QWidget* botaoProximo() const { return _proximo; }
  QWidget* botaoArte() const { return _botaoArte; }

  // From the loaded document: the hero entry, its skins, the shown and the selected skin.
  static Json entradaDe(const Json& documento, const QString& heroi);
  static std::vector<Json> skinsDe(const Json& entrada);
  std::optional<QString> skinMostrada() const;
  std::optional<Json> skinSelecionada() const;
  QString skinEquipadaId() const;

  void _andar(int passo);
  void _escolherSkin(QString skin);
  void _alternarSecao(const QString& chave);
  QCoro::Task<> _verArte(std::optional<QString> skin);
  // The server actions, run one at a time under `_fazer` (the busy guard).
  enum class Acao { comprarHeroi, usar, equipar, comprarSkin };
  QCoro::Task<> _fazer(Acao acao, Json corpo, Json corpo2, QString x);
  QCoro::Task<> _comprar(QString moeda, int preco);
  QCoro::Task<> _usar();
  QCoro::Task<> _skin(Json skin);
  QCoro::Task<> _painelHistoria();
  QCoro::Task<> _painelGuia();

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  // What an action left behind: its failure, if any.
  struct Falha {
    bool falhou = false;
    QString codigo;  // the server's code ("" for other failures)
    QString texto;   // the message to show
  };
  void _mostrarFalha(const Falha& falha);
  // The failure being handled (inside a handler only), in `lingua`.
  static Falha _falhaAtual(const QString& lingua);
  // Posts `corpo` to `caminho` and hands the reply to `aoResponder` (when there is one); the
  // failure of either is given back.
  static QCoro::Task<Falha> _postar(Jogo* j, QString caminho, Json corpo, std::function<void(const Json&)> aoResponder = {});
  static QCoro::Task<Falha> _compraHeroi(QPointer<TelaHeroi> eu, Jogo* j, Json corpo, QString x);
  static QCoro::Task<Falha> _escolheHeroi(QPointer<TelaHeroi> eu, Jogo* j, QString id, Json corpo);
  static QCoro::Task<Falha> _equipaSkin(QPointer<TelaHeroi> eu, Jogo* j, Json equipar);
  static QCoro::Task<Falha> _compraSkin(QPointer<TelaHeroi> eu, Jogo* j, Json comprar, Json equipar);
  static QCoro::Task<Falha> _depoisDaCompra(QPointer<TelaHeroi> eu, Jogo* j, Falha antes);
  QWidget* _construir(const Json& dados);
  void _montar();
  void _posicionar();

  QString _id;
  std::optional<QString> _skinEscolhida;
  std::optional<QString> _secao = QStringLiteral("passiva");
  bool _ocupado = false;
  std::optional<Json> _dados;
  CarregaApi* _carrega = nullptr;
  QPointer<QWidget> _corpo;
  QWidget* _sombra = nullptr;
  _RespiraFicha* _respira = nullptr;
  QString _chaveRetrato;
  _PainelFicha* _painel = nullptr;
  QWidget* _anterior = nullptr;
  QWidget* _proximo = nullptr;
  QWidget* _botaoArte = nullptr;
  QWidget* _barra = nullptr;
  _Acoes* _acoes = nullptr;
};

// ---- The information panel and the panels it opens ----

// The hero's information panel of the sheet's left side.
class _PainelFicha final : public QWidget {
  Q_OBJECT
public:
  struct Params {
    const HeroiDef* def = nullptr;
    Json entrada;
    std::optional<QString> secao;
    std::function<void(QString)> alternar;
    std::function<void()> guia;
    std::function<void()> historia;
    std::function<void()> loadouts;
    QString lingua;
  };
  explicit _PainelFicha(Params params, QWidget* pai = nullptr);

  struct Secao {
    QString chave;
    TextoL nome;
    TextoL descricao;
    QString rotulo;
    std::optional<double> recarga;
  };
  static std::vector<Secao> secoes(const HeroiDef& def, const QString& lingua);
  // A cooldown as shown: whole seconds without decimals, else one decimal, always a point.
  static QString segundos(double s);
  // The element made to fill the rest of its column when `expandir`, else unchanged.
  static QWidget* _talvezExpandido(bool expandir, QWidget* w);

  bool compacto() const { return _compacto; }
  // The detail box (null when absent) and the empty space in its place.
  QWidget* detalhe() const;
  // The filled segments of the four bars, in order.
  std::vector<int> segmentos() const;
  // Every text shown.
  std::vector<QString> textos() const;
  std::vector<ToqueVorane*> botoesSecao() const;

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  void _montar();
  Params _params;
  bool _compacto = false;
  bool _montado = false;
};

// The build list of the guide panel (role advice, the guide card, the recommended items, the
// spark and the resonance).
class _Build final : public QWidget {
  Q_OBJECT
public:
  _Build(const HeroiDef& def, const QString& lingua, QWidget* pai = nullptr);
  // The ids of the recommended items shown, in order.
  std::vector<QString> itens() const { return _itens; }
  // The play advice of a role.
  static TextoL conselho(Papel papel);

private:
  std::vector<QString> _itens;
};

namespace heroi_paineis {
// The story panel's body (biography, heading and quote) for a hero.
QWidget* historia(const HeroiDef& def, const QString& lingua);
}  // namespace heroi_paineis
