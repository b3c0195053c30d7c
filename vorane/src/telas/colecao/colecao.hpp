// The collection screen: what the player owns of the game's cosmetics, by tab (avatars, frames,
// skins, emotes and, while the game account is linked to the cross-product account collection,
// that account's items), with the detail panels that equip or buy them.
//
//   co_await Nav::colecao(this, jogo);            // pushes `new TelaColecao(jogo, 0)`
//
// Data: "GET /colecao" (avatars and frames), "GET /cosmeticos" (skins, emotes and the emote
// wheel). The skins and emotes tabs fall back to the packaged cosmetics only when no answer
// arrived at all ("sem_rede"); any other error shows the loader's error state with retry, so an
// owned item is never offered for sale again because of a server fault.
#pragma once

#include "base.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class Abas;
class AvatarVorane;
class CarregaApi;
class CartaoSkin;
class Jogo;
class Textos;
class TelaColecao;

namespace colecao {

// Rarity rank: comum 0, raro 1, epico 2, lendario 3, mitico 4 (feminine forms count as the
// masculine ones); anything else -1.
int rankRaridade(const QString& raridade);
// The object entries of the list of a kind ("avatar" → "avatares", else "molduras"), sorted by
// rarity rank (stable).
std::vector<Json> itensDoTipo(const Json& documento, const QString& tipo);
// Only the value true counts.
bool verdadeiro(const Json& objeto, const char* chave);
// A number of a server document made a whole number when it is finite and within
// [minimo, maximo]; none otherwise.
std::optional<int> inteiro(const Json& objeto, const char* chave, int minimo, int maximo);
// True when an API error means that no answer arrived at all.
bool semResposta(std::exception_ptr erro);

}  // namespace colecao

// The preview of one avatar or frame: the player avatar with the account layers off; an avatar
// shows itself with no frame, a frame holds the player's own avatar. Dimmed to 45 % when the
// item is not owned.
class _Visual final : public QWidget {
  Q_OBJECT
public:
  _Visual(Json item, QString tipo, Jogo& jogo, double tamanho = 80, QWidget* pai = nullptr);
  const Json item;
  const QString tipo;
  Jogo& jogo;
  AvatarVorane* avatar() const { return _avatar; }
  double opacidade() const { return _opacidade; }

private:
  AvatarVorane* _avatar;
  double _opacidade;
};

// The avatars and frames tabs: one loader of "GET /colecao" kept while the player switches
// between the two kinds.
class _AbaColecao final : public QWidget {
  Q_OBJECT
public:
  _AbaColecao(TelaColecao& tela, QWidget* pai = nullptr);
  TelaColecao& tela;
  CarregaApi* carregador() const { return _carregador; }
  // Builds the grid of the screen's current kind from the loaded document.
  void preencher();
  // The cells as last built, in order.
  std::vector<QWidget*> celulas() const;
  QString contador() const { return _contador; }

private:
  CarregaApi* _carregador;
  QPointer<QWidget> _conteudo;
  QString _contador;
};

// The skins tab: every skin grouped by skin collection, owned or not; a card opens the skin
// showcase.
class _AbaSkins final : public QWidget {
  Q_OBJECT
public:
  static constexpr int larguraCartao = 128, alturaCartao = 168, espaco = 8;

  explicit _AbaSkins(Jogo& jogo, QWidget* pai = nullptr);
  Jogo& jogo;

  struct Grupo {
    QString id;    // empty for the last group ("all")
    QString nome;  // in the display language
    std::vector<Json> skins;
  };
  // The collection id of a skin: its own, else the packaged skin's, else "".
  static QString colecaoDe(const Json& skin);
  // The groups of `skins` in packaged order and then the "all" group; empty groups left out.
  static std::vector<Grupo> grupos(const std::vector<Json>& skins, const Textos& tx);
  // The packaged skins, none owned.
  static Json documentoLocal();
  static QCoro::Task<Json> _carregar(Jogo& jogo);

  CarregaApi* carregador() const { return _carregador; }
  std::vector<CartaoSkin*> cartoes() const;
  // The group headings as shown ("NAME" and "owned/total").
  std::vector<std::pair<QString, QString>> titulos() const;
  QString contador() const { return _contador; }

private:
  QWidget* _construir(const Json& documento);
  CarregaApi* _carregador;
  QString _contador;
};

// The emotes tab: the match wheel and every emote; the detail panel buys an emote or puts it on
// the wheel or takes it off.
class _AbaEmotes final : public QWidget {
  Q_OBJECT
public:
  static constexpr int larguraCartao = 104, alturaCartao = 128, espaco = 8;

  explicit _AbaEmotes(Jogo& jogo, QWidget* pai = nullptr);
  Jogo& jogo;

  // The document; a listed wheel is stored locally first. Without any answer, the packaged
  // emotes with the local wheel.
  QCoro::Task<Json> _carregar();
  QCoro::Task<> _detalhe(Json emote, std::vector<QString> roda, int rodaMax);
  // Stores the wheel locally and on the server, then reloads (in every case).
  QCoro::Task<> _gravarRoda(std::vector<QString> roda);
  // Asks to spend the prismas, buys, and reloads; an API error keeps the panel open.
  QCoro::Task<> _comprar(QPointer<QWidget> contexto, QString id, QString nome, int preco, std::function<void(bool)> fechar);

  // Slot count: the answer's "roda_max", else the packaged value.
  static int rodaMaxDe(const Json& documento);
  // The wheel: the answer's "roda" as texts, else the wheel in memory.
  static std::vector<QString> rodaDe(const Json& documento);
  static QString nomeEmote(const QString& id, const QString& lingua);

  CarregaApi* carregador() const { return _carregador; }
  // The wheel slots as shown: the emote id of each slot ("" for an empty one).
  std::vector<QString> slotsRoda() const { return _slots; }
  // The emote cards, in order.
  std::vector<QWidget*> cartoes() const;

private:
  QWidget* _construir(const Json& documento);
  CarregaApi* _carregador;
  std::vector<QString> _slots;
};

class TelaColecao final : public QWidget {
  Q_OBJECT
public:
  TelaColecao(Jogo& jogo, int aba, QWidget* pai = nullptr);
  ~TelaColecao() override;
  Jogo& jogo;
  const int aba;

  // The selected tab, the tab the strip highlights and whether the account tab is offered.
  int abaEscolhida() const { return _aba; }
  int abaDestacada() const;
  bool acervoOferecido() const;
  // The key of the body shown: "colecao", "skins", "emotes" or "acervo".
  const QString& chaveCorpo() const { return _chave; }
  QWidget* corpo() const { return _corpo; }
  Abas* abas() const { return _abas; }
  // The kind of the avatars and frames tabs: "avatar" on tab 0, else "moldura".
  QString tipo() const;

  void escolherAba(int aba);
  // The game item is the one in use (and no account item of that kind is equipped).
  bool _localEmUso(const QString& tipo, const QString& id) const;
  // The detail panel of an avatar or frame, with its "use" action.
  QCoro::Task<> _detalhe(Json item, QString tipo);
  QCoro::Task<> _usar(Json item, QString tipo, std::function<void(bool)> fechar);

private:
  void _reconstruir();
  QWidget* _novoCorpo(const QString& chave);

  int _aba;
  QString _chave;
  QWidget* _corpo = nullptr;
  Abas* _abas = nullptr;
  QWidget* _conteudo = nullptr;
  bool _usando = false;
};
