// The player's stored graphics choice: a preset, the custom options and an optional frame-rate
// limit (`EscolhaGraficos`), kept by `PreferenciasGraficos` under "vq_graficos_v1". When that
// key is absent the choice is migrated once from the older keys ("qd", "fd", "fa" of the
// controls JSON; "vq_qualidade_auto", "vq_qualidade"), and every save writes those older keys
// back as mirrors, because parts of the client still read them. Every write goes through one
// process-wide queue, so two saves (or a save and the migration) never interleave, and every
// save and the migration ping `PoliticaGrafica::preferencias()`.
//
//   PreferenciasGraficos prefs = PreferenciasGraficos::local();
//   EscolhaGraficos e = co_await prefs.carregar();   // never fails on bad stored data
//   co_await prefs.salvar(e.alterar({.preset = GraphicsPreset::high}));   // may throw ErroDeEstado
//   EffectiveGraphics g = e.efetivo(aparelhoGraficos({.vista = tela}));
#pragma once

#include "src/estado/notificador.hpp"
#include "zorq_cenario_vivo/src/graphics.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

class Preferencias;
class QWidget;

// A state error of the graphics preferences (a refused write: "Falha ao gravar gráficos").
struct ErroDeEstado : std::logic_error {
  using std::logic_error::logic_error;
};

struct EscolhaGraficos : GraphicsSelection {
  // The frame-rate limit chosen by the player; none: the preset's default; 0: unlimited.
  std::optional<int> fps;

  // The limits a platform kind allows: desktop 60, 120, 144 and 0; mobile 30 and 60.
  static bool limitePermitido(int fps, bool desktop);

  // The preset in force: the stored one, or what `automatic` stands for on the device.
  GraphicsPreset perfil(const GraphicsDevice& aparelho) const;
  // The match level of the choice: 0 low, 1 medium, 2 otherwise.
  int qualidadeCombate(const GraphicsDevice& aparelho) const;
  // The frame-rate limit: the stored one, else the preset's default for the platform kind.
  int limite(const GraphicsDevice& aparelho) const;
  // The effective settings the app uses (options fps may be 0: unlimited).
  EffectiveGraphics efetivo(const GraphicsDevice& aparelho) const;

  struct Alteracoes {
    std::optional<GraphicsPreset> preset;
    std::optional<GraphicsOptions> custom;
    std::optional<int> fps;
  };
  // A copy with the given fields replaced; an absent one is kept (so a limit cannot be cleared).
  EscolhaGraficos alterar(const Alteracoes& a) const;

  // {"schema": 1, "preset", "custom" (the options without "fps"), "fps" only when set}.
  Json toJson() const;
  // Lenient: a map whose "schema" is not 1 is the default choice; a limit not allowed for the
  // kind reads as none.
  static EscolhaGraficos deJson(const Json& mapa, bool desktop);

  bool operator==(const EscolhaGraficos&) const = default;
};

class PreferenciasGraficos {
public:
  static constexpr char chave[] = "vq_graficos_v1";
  static constexpr char chaveAuto[] = "vq_qualidade_auto";
  static constexpr char chaveQualidade[] = "vq_qualidade";
  static constexpr char mensagemFalha[] = "Falha ao gravar gráficos";

  // The store of a platform kind over `preferencias`, or over the process's store
  // (`Preferencias::doProcesso`) when none is given.
  explicit PreferenciasGraficos(bool desktop = true, Preferencias* preferencias = nullptr);
  // The store of the running device's kind (always desktop in this client).
  static PreferenciasGraficos local(Preferencias* preferencias = nullptr);

  bool desktop() const { return _desktop; }

  // The last choice loaded or saved for this kind, else the default choice.
  EscolhaGraficos atual() const;
  // The stored choice (migrated first when absent). Bad stored data and state errors give the
  // default choice, which is then not remembered.
  QCoro::Task<EscolhaGraficos> carregar();
  // The stored text, migrating first when the key is absent.
  QCoro::Task<QString> read();
  // Stores the choice with its mirrors; fails with ErroDeEstado when a write is refused.
  QCoro::Task<> salvar(EscolhaGraficos escolha);
  // Queues the decoding and the writing of a choice given as JSON text.
  QCoro::Task<> write(QString texto);

  // Tests only: forgets the remembered choices.
  static void esquecerParaTestes();

private:
  // Runs `tarefa` after every task queued before it (whether that one failed or not); the
  // caller gets the task's own result or error.
  template <typename T>
  static QCoro::Task<T> _enfileirar(std::function<QCoro::Task<T>()> tarefa);
  // A choice built from the older keys.
  static EscolhaGraficos _migrar(const Preferencias& preferencias, bool desktop);
  // Writes the choice and its mirrors, each write confirmed before the next.
  static void _gravar(Preferencias& preferencias, const EscolhaGraficos& e, bool desktop);
  // The store to use now; ErroDeEstado when there is none.
  Preferencias& _loja() const;

  bool _desktop;
  Preferencias* _preferencias;

  static std::map<bool, EscolhaGraficos> _carregadas;
  // The tail of the write queue (true once it completed), made on first use.
  static std::shared_ptr<Notificador<bool>>& _fila();
};

struct ParamsAparelho {
  bool desktop = true;
  const QWidget* vista = nullptr;  // its display's refresh rate is taken when given
};

// The running device for the graphics policy, from the device performance state.
GraphicsDevice aparelhoGraficos(ParamsAparelho params = {});
