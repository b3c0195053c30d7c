// Every image a match draws: the asset path of each unit sprite, animation atlas, portrait,
// expression sheet, icon and combat effect; one process-wide cache of decoded images keyed by
// asset path; the sprite pivots; the skins and chromas of the players of the current match; the
// list of everything one match needs and its preload.
//
//   co_await ArtePartida::definirQualidade(nivel, {.escala = 0.75});
//   ArtePartida::definirCosmeticosDaPartida(roster);
//   const auto lista = ArtePartida::listaDaPartida("vale", {{"aegis", 1}, {"mirel", 0}}, {.tema = tema});
//   ArtePartida::conservarAnimacoes(lista);
//   co_await ArtePartida::preCarregar(lista, [](double p) { ... });
//   if (auto img = ArtePartida::img(ArtePartida::atlasHeroi("aegis", 1, "walk"))) ...   // every frame
//
// Painters only look images up (`img`, one map lookup) and draw their own fallback for what is
// not there. Reading goes through `ler` (the content bundle once the content is wired) and
// decoding runs off the UI thread; the cache, the pending loads and the counters are touched
// only on the UI thread. A path that is not a plain relative asset path, a read or decode that
// fails, or a decoded picture narrower or lower than 5 px (the bundle's substitute for a remote
// file not downloaded yet) is a missing entry: `img` gives none and the painter's fallback shows.
#pragma once

#include "base.hpp"
#include "src/servicos/cosmeticos.hpp"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct OpcoesQualidade {
  double escala = 1.0;  // resolution scale of arena textures, 0.5..1.0
};

struct OpcoesListaPartida {
  std::optional<QString> tema;  // theme id of the match, or none
};

class ArtePartida {
public:
  ArtePartida() = delete;

  // ---- Asset paths (pure) ----

  static QString iconeItem(const QString& id);
  static QString iconeHeroi(const QString& heroi);
  // The passive's key is "passiva".
  static QString iconeSkill(const QString& heroi, const QString& chave);
  static QString iconeCentelha(const QString& id);
  static QString liga(const QString& id);
  static QString vfx(const QString& nome);
  // The art folder of a hero: skin number 1 takes the match skin, then the hero's built-in skin,
  // each only when its "sprite_parado.png" is not missing; any other number the hero's own.
  static QString pastaHeroi(const QString& heroi, int skin);
  // Poses "parado", "andar1", "andar2", "ataque".
  static QString sprite(const QString& heroi, int skin, const QString& pose);
  // Animations "idle", "walk", "attack", "s1", "s2", "ult", "death", "s3".
  static QString atlasHeroi(const QString& heroi, int skin, const QString& animacao);
  static QString expressoes(const QString& heroi, int skin);
  static QString retrato(const QString& heroi, const std::optional<QString>& skin = std::nullopt);
  // The sprite of a unit kind (1..12 but 10); empty for any other kind.
  static QString unidade(int tipo, int time, int variante);
  // Animations "idle", "walk", "attack", "death".
  static QString atlasUnidade(int tipo, int time, int variante, const QString& animacao);
  // The hero's built-in skin id, or none.
  static std::optional<QString> skinEmbutida(const QString& heroi);
  static bool ehSkinEmbutida(const QString& skin);

  // ---- Cache and loading ----

  // The decoded image of the path, or none (never loaded, or a missing entry).
  static std::optional<QImage> img(const QString& caminho);
  // Loads and decodes the path once; concurrent calls share one load and give the same image.
  // Never fails: none for a missing entry or a path the missing test reports.
  static QCoro::Task<std::optional<QImage>> carregar(QString caminho);
  // Starts the path's load for a later `img`, from a paint that cannot wait: nothing when the path
  // is in the cache (loaded or missing), loading, or reported missing since the last
  // `esquecerFaltantes`, so asking on every frame costs a lookup.
  static void pedir(const QString& caminho);
  // (intrinsic / decoded width, intrinsic / decoded height) of an arena texture decoded at a
  // reduced size; (1, 1) for any other image.
  static std::pair<double, double> proporcaoTextura(const QImage& imagem);

  // ---- Pivots ----

  // (foot line, body height) of the sprite key's animation row; (0.93, 0.88) without a record.
  static std::pair<double, double> pivo(const QString& chave, const QString& animacao, int linha);
  // Loads the packaged and downloaded pivots once (until `esquecerFaltantes`).
  static QCoro::Task<> carregarPivos();

  // ---- Match cosmetics ----

  // Roster: a list of objects with "heroi", "skin", "croma", "slot".
  static void definirCosmeticosDaPartida(const Json& roster);
  static const QHash<QString, QString>& skinsDaPartida() { return _skinsDaPartida; }
  static std::optional<MatrizCroma> cromaDoSlot(int slot);

  // ---- Quality and the match list ----

  // Level 0..2 (atlas decode widths 384, 576, full) and the arena texture scale; waits for the
  // pending loads, then drops what the change makes stale.
  static QCoro::Task<> definirQualidade(int nivel, OpcoesQualidade opcoes = {});
  static int nivelTextura() { return _nivelTextura; }
  static double escalaArena() { return _escalaArena; }
  // +1 each time the arena scale changes (part of the scenery cache key).
  static int geracaoEscala() { return _geracaoEscala; }

  // Everything one match draws, in load order (duplicates allowed). Heroes: (hero id, skin number).
  static std::vector<QString> listaDaPartida(const QString& arena, const std::vector<std::pair<QString, int>>& herois,
                                             OpcoesListaPartida opcoes = {});
  // Drops the atlases, expression sheets and sprites that are not in the list.
  static void conservarAnimacoes(const std::vector<QString>& lista);
  // Drops every animation atlas and unit sprite (what only a match draws); expression sheets,
  // icons and portraits stay for the screens after it. The next match's preload brings them back.
  static void soltarAnimacoes();
  // Loads the distinct paths of the list with at most 4 loads in flight; `progresso` gets the
  // finished fraction after each one (1.0 once for an empty list).
  static QCoro::Task<> preCarregar(std::vector<QString> lista, std::function<void(double)> progresso);
  // Forgets the missing entries and the pivots load, so both are tried again.
  static void esquecerFaltantes();
  static int esquecimentos() { return _esquecimentos; }

  // ---- Hooks ----

  // The reader (asset path → bytes; throws when there is none). Unset: the app's asset bundle.
  static inline std::function<QCoro::Task<QByteArray>(QString)> ler;
  // The missing test: true when the path is content not on this device yet.
  static inline std::function<bool(const QString&)> faltando = [](const QString&) { return false; };
  // Reads a file packaged with the app (not downloaded content); unset: the app's assets folder.
  static inline std::function<std::optional<QByteArray>(const QString&)> lerEmbutido;

  // For tests: an empty cache, no pivots, no match cosmetics, level 2 and scale 1; pending
  // loads of before land nowhere.
  static void _redefinir();
  static int _pendentes() { return static_cast<int>(_carregando.size()); }

private:
  struct Pendente;

  static QCoro::Task<> _carga(QString caminho, std::shared_ptr<Pendente> pendente, int geracao);
  static QCoro::Task<> _lerPivos(int geracao);
  static QCoro::Task<> _esperarPendentes();

  static inline QHash<QString, QImage> _cache;  // a null image is a missing entry
  static inline QHash<QString, std::shared_ptr<Pendente>> _carregando;
  static inline Json _pivos = Json::object();
  static inline bool _pivosLendo = false;
  static inline bool _pivosProntos = false;
  static inline int _geracaoPivos = 0;
  static inline QHash<QString, QString> _skinsDaPartida;
  static inline QHash<int, MatrizCroma> _cromasPorSlot;
  // Screens outside a match (before the first `definirQualidade`) decode at full quality.
  static inline int _nivelTextura = 2;
  static inline double _escalaArena = 1.0;
  static inline int _geracaoEscala = 0;
  static inline int _geracaoCache = 0;
  static inline int _esquecimentos = 0;
  // Paths `pedir` found missing (the missing test said so) since the last forgetting.
  static inline QSet<QString> _pedidosFaltando;
};
