// Map themes: the look of an arena (ground textures, palette, forest, decor, bushes, weather,
// light and base pieces) while its layout stays the same. The themes document is JSON; a copy is
// built into the program (the resource ":/vorane/temas_mapa.json") and the downloaded
// "dados/temas_mapa.json" replaces its themes when it holds at least one.
//
//   co_await TemasMapa::carregar();                          // once; later calls return at once
//   std::shared_ptr<const TemaMapa> t = TemasMapa::de(idTema, "vale");
//   t = co_await TemasMapa::garantir(idTema, "vale");        // gives up a theme without ground art
//   Paleta p = Paleta::doTema(*t);
//
// Values of the wrong JSON type (or numbers that are not finite) count as absent and every
// getter has its default. Folder and file names come from the document: a path that is not a
// plain relative asset path is never read by the art loader, so its fallback draws.
#pragma once

#include "base.hpp"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

struct DecorTema {
  QString arq;
  QString papel = QStringLiteral("borda");  // "borda" or "destaque"
  int peso = 1;                             // 1..9
  bool luz = false;
};

struct ClimaTema {
  QString particula;
  QColor cor;
  double vel = 0;
};

class TemaMapa {
public:
  TemaMapa(QString id, Json dados) : id(std::move(id)), dados(std::move(dados)) {}

  QString id;
  Json dados;

  QString pasta() const;
  // pasta + "/" + nome.
  QString caminho(const QString& nome) const;
  // Texture of "chao", "caminho", "parede", "agua" or "vazio".
  std::optional<QString> textura(const QString& chave) const;
  // Read from "decor" on first use and then kept.
  const std::vector<DecorTema>& decor() const;
  QString decorCodigo() const;
  QStringList plantas() const;
  QStringList arbustos() const;
  QColor corArbusto() const;
  QColor paleta(const QString& chave, const QColor& padrao) const;
  std::vector<QColor> detalhes() const;
  std::pair<QColor, double> terra() const;
  double veuMata() const;
  double veuParede() const;
  // (claro, medio, escuro), or none: no forest.
  std::optional<std::tuple<QColor, QColor, QColor>> mata() const;
  std::optional<double> brilhoTex(const QString& chave) const;
  // (colour, opacity) when the opacity is above 0.
  std::optional<std::pair<QColor, double>> luz() const;
  ClimaTema clima() const;
  // The name in the language, else English, else Portuguese, else the id.
  QString nome(const QString& lingua) const;
  // A base piece for the team word ("aurora", "umbra").
  std::optional<QString> pecaBase(const QString& peca, const QString& time) const;
  // Every art path of the theme.
  std::vector<QString> arquivos() const;

private:
  mutable std::optional<std::vector<DecorTema>> _decor;
};

struct Paleta {
  QColor chao;
  QColor parede;
  QColor caminho;
  QColor agua;
  QColor borda;
  QColor brilho;

  static Paleta doTema(const TemaMapa& tema);
};

struct OpcoesCarregarTemas {
  bool recarregar = false;  // read the downloaded document again (the content changed)
};

class TemasMapa {
public:
  TemasMapa() = delete;

  using Tabela = std::vector<std::shared_ptr<const TemaMapa>>;  // in document order, ids unique

  // The asset key of the downloaded document.
  static constexpr char arquivo[] = "dados/temas_mapa.json";

  // Reads the downloaded document once; concurrent calls share one read. Never fails.
  static QCoro::Task<> carregar(OpcoesCarregarTemas opcoes = {});
  static int cargas() { return _cargas; }

  static std::shared_ptr<const TemaMapa> de(const std::optional<QString>& tema, const QString& arena);
  static std::shared_ptr<const TemaMapa> nativo(const QString& arena);
  static std::shared_ptr<const TemaMapa> porId(const QString& id);
  static QString sortear(const QString& arena, qint64 n);
  // Loads the document, checks the chosen theme's ground texture and gives the theme to use.
  static QCoro::Task<std::shared_ptr<const TemaMapa>> garantir(std::optional<QString> tema, QString arena);
  static double fpsBrilho();
  static std::pair<int, int> gradeBrilho();
  // The document's "base" object.
  static const Json& base();
  static const Tabela& temas();
  static bool semArte(const QString& id) { return _semArte.contains(id); }

  // Reads a document (throws on a parse error); sets the base pieces and the native themes.
  static Tabela _ler(const QString& texto);
  // A colour "#RRGGBB" (opaque) or "#AARRGGBB", else the fallback.
  static QColor _cor(const Json& v, const QColor& padrao);
  // A finite number, else the fallback.
  static double _num(const Json& v, double padrao);

  // Where the downloaded document's bytes come from: the app's asset bundle, uncached.
  static std::function<QCoro::Task<QByteArray>(QString)> lerAsset;
  // The built-in document's text.
  static QString embutido();
  // For tests: the built-in document in force and no load done.
  static void _redefinir();

private:
  static void _garantirTabela();

  static inline Tabela _temas;
  static inline bool _temasLidos = false;
  static inline QHash<QString, QString> _nativos;
  static inline Json _base = Json::object();
  static inline QSet<QString> _semArte;
  static inline bool _carregando = false;
  static inline bool _carregado = false;
  static inline int _geracao = 0;
  static inline int _cargas = 0;
};
