// The loadout phase of hero select: once the own hero is settled, hero select shows this in place
// of its grid and columns for the rest of the countdown. The own team stands side by side (the
// own player in the middle), the kit of the own hero opens its tips, the loadout panel shows and
// opens the saved set, the spark (or fourth action) and the resonance with its talent, and the
// top bar offers back, quick phrases, reroll, swap and ready.
//
// Every decision is one message through `enviar`; the phase keeps only a few local flags (the
// open tip, the resonance chosen here, whether it rerolled or pressed ready) and reads every
// other value from the parameters hero select gives it on each rebuild.
//
//   auto* fase = new FaseLoadout(pai);
//   fase->definir({.equipe = nossos, .slot = 2, .segundos = 40, .enviar = enviar, ...});
#pragma once

#include "base.hpp"
#include "dados/herois.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/servicos/loadouts.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class BalaoFala;
class BotaoIcone;
class BotaoVorane;
class IconeToque;
class PlacaVidro;
class TextoVorane;
class ToqueVorane;

struct ParamsFaseLoadout {
  std::vector<Json> equipe;  // the own team's roster maps, the own one included
  int slot = 0;
  int segundos = 0;
  std::vector<QString> ressonanciasLiberadas;
  std::function<void(const Json&)> enviar;
  bool aleatoria = false;
  bool taticas = false;
  std::optional<int> trocasRestantes;
  std::vector<int> trocaDe;
  std::function<void()> voltar;  // none hides the back button
  std::vector<Json> falas;
  std::function<void(const QString&)> falar;
  qint64 agoraMs = 0;  // for the speech bubbles
};

// One standing teammate: the faded portrait (or a "?"), the name plate and the speech bubble.
class EmPe final : public QWidget {
  Q_OBJECT
public:
  explicit EmPe(QWidget* pai = nullptr);
  void definir(const Json& jogador, bool destaque, std::optional<Json> fala, const QString& lingua);

  // "empe" + hero id + skin; empty without a hero.
  const QString& chave() const { return _chave; }
  bool destaque() const { return _destaque; }
  QString linhaNome() const;
  QString linhaSub() const;
  QWidget* figura() const { return _figura; }
  BalaoFala* balao() const { return _balao; }
  const std::optional<QString>& centelha() const { return _centelha; }

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  void posicionar();

  QString _chave;
  bool _destaque = false;
  std::optional<QString> _centelha;
  QWidget* _figura = nullptr;
  PlacaVidro* _placa;
  QWidget* _iconeCentelha = nullptr;
  TextoVorane* _nome;
  TextoVorane* _sub;
  BalaoFala* _balao;
};

class FaseLoadout final : public QWidget {
  Q_OBJECT
public:
  explicit FaseLoadout(QWidget* pai = nullptr);
  ~FaseLoadout() override;

  void definir(ParamsFaseLoadout params);
  const ParamsFaseLoadout& params() const { return _p; }
  // Whether hero select shows the phase; choices that come back from a picker while it does not
  // are dropped (the set picker still makes its set active).
  void definirMostrada(bool mostrada) { _mostrada = mostrada; }
  bool mostrada() const { return _mostrada; }

  // ---- Pure rules ----
  // The standing order: the first half (rounded down) of the others, the own player, the rest.
  static std::vector<Json> formacao(const std::vector<Json>& equipe, int slot);
  // The row's width: the whole width from 3 members, else 0.7 × height × n in 150 .. width.
  static double larguraFormacao(int membros, double largura, double altura);
  // The clock as minutes and seconds of the real value ("02:30" for 150).
  static QString textoRelogio(int segundos);
  // A cooldown: no decimals when whole, one otherwise.
  static QString textoRecarga(double segundos);

  struct EntradaKit {
    QString chave;
    TextoL nome;
    TextoL texto;
    QString rotulo;  // Textos key
    std::optional<double> recarga;
  };
  static std::vector<EntradaKit> kit(const HeroiDef& heroi);

  // ---- Derived from the parameters ----
  std::optional<Json> _eu() const;
  // The hero id of the own entry, as the room has it; none without an entry or a text id.
  std::optional<QString> _meuHeroi() const;
  const HeroiDef& heroi() const;
  bool podeRerrolar() const;
  QString rotuloRerrolar() const;
  bool mostraTroca() const;
  bool prontoMostrado() const;
  ConjuntoLoadout conjuntoEmUso() const;
  QString centelhaMostrada() const;
  // "s3" or "spell" under tactics rules; none otherwise.
  std::optional<QString> quartaMostrada() const;
  QString ressMostrada() const;
  QString talentoMostrado() const;
  QString nomeConjunto() const;
  // The set's items as the squares show them (none: an empty square).
  std::vector<std::optional<QString>> quadradosItens() const;
  // The set's first three known item names.
  static QString descricao(const ConjuntoLoadout& c, const QString& lingua);

  // ---- State ----
  const std::optional<QString>& dicaAberta() const { return _dicaAberta; }
  const std::optional<QString>& ressEscolhida() const { return _ress; }
  const std::optional<QString>& talentoEscolhido() const { return _talento; }
  bool rerrolou() const { return _rerrolou; }
  bool pronto() const { return _pronto; }

  // ---- Actions ----
  void _tocarSkill(const QString& chave);
  void _rerrolar();
  void _marcarPronto();
  QCoro::Task<> _abrirTroca();
  QCoro::Task<> _escolherCentelha();
  QCoro::Task<> _escolherRessonancia();
  QCoro::Task<> _escolherConjunto();
  // Writes the choices into the own hero's active set and shows the banner of the result.
  void _gravar(std::optional<QString> centelha, std::optional<QString> quarta, std::optional<QString> ress,
               std::optional<QString> talento);

  // ---- Inspection ----
  BotaoIcone* botaoVoltar() const { return _voltar; }
  TextoVorane* titulo() const { return _titulo; }
  TextoVorane* nomeHeroi() const { return _nomeHeroi; }
  QWidget* relogio() const { return _relogio; }
  QColor corRelogio() const;
  IconeToque* botaoFrases() const { return _frases; }
  BotaoVorane* botaoRerrolar() const { return _rerrolarBotao; }
  IconeToque* iconeTroca() const { return _troca; }
  BotaoVorane* botaoPronto() const { return _prontoBotao; }
  QWidget* formacaoVista() const { return _formacao; }
  const std::vector<EmPe*>& membros() const { return _membros; }
  ToqueVorane* skill(int i) const { return _skills[static_cast<std::size_t>(i)]; }
  PlacaVidro* dica() const { return _dica; }
  TextoVorane* dicaRotulo() const { return _dicaRotulo; }
  PlacaVidro* painel() const { return _painel; }
  ToqueVorane* botaoConjunto() const { return _conjunto; }
  ToqueVorane* seletorCentelha() const { return _selCentelha; }
  ToqueVorane* seletorRessonancia() const { return _selRess; }
  double alturaFaixa() const;

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  void reconstruir();
  void montarPainel();
  void montarDica();
  void posicionar();
  void enviar(const Json& m) const;
  // Opens a list of options; completes with the chosen value or none.
  struct Opcao {
    QString valor, titulo, subtitulo, imagem;
  };
  static QCoro::Task<std::optional<QString>> _lista(QWidget* contexto, QString titulo, std::vector<Opcao> opcoes);

  ParamsFaseLoadout _p;
  std::optional<QString> _dicaAberta;
  std::optional<QString> _ress;
  std::optional<QString> _talento;
  bool _rerrolou = false;
  bool _pronto = false;
  bool _mostrada = true;
  QString _assinaturaPainel;
  QString _assinaturaDica;
  QString _assinaturaKit;

  QWidget* _topo;
  BotaoIcone* _voltar = nullptr;
  TextoVorane* _titulo;
  TextoVorane* _nomeHeroi;
  QWidget* _relogio;
  IconeToque* _frases;
  BotaoVorane* _rerrolarBotao;
  IconeToque* _troca;
  BotaoVorane* _prontoBotao;
  QWidget* _formacao;
  std::vector<EmPe*> _membros;
  QWidget* _faixa;
  TextoVorane* _habilidades;
  std::vector<ToqueVorane*> _skills;
  PlacaVidro* _painel;
  ToqueVorane* _conjunto = nullptr;
  ToqueVorane* _selCentelha = nullptr;
  ToqueVorane* _selRess = nullptr;
  PlacaVidro* _dica;
  TextoVorane* _dicaRotulo = nullptr;
};
