// The graphics section of the settings screen: the quality preset with its custom options, the
// frame-rate cap, the window size, full screen and the game files.
#include "src/telas/configuracoes/configuracoes.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/janela_desktop.hpp"
#include "src/servicos/tarefas.hpp"
#include "src/telas/abertura/vorane_pacotes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/tema.hpp"

#include <QVBoxLayout>

namespace {

using tarefas::semEsperar;

// Puts the object name and the shared maximum width on every drop-down of this section, so that
// they line up. T is the type of the stored value, which each option pairs with its label. aoMudar
// may be an empty function, as for the texture without the HD pack.
template <typename T>
SeletorVorane<T>* seletor(const QString& nome, const QString& rotulo, T valor, std::vector<std::pair<T, QString>> opcoes,
                          std::function<void(const T&)> aoMudar) {
  auto* s = new SeletorVorane<T>({.valor = std::move(valor), .opcoes = std::move(opcoes), .aoMudar = std::move(aoMudar), .rotulo = rotulo});
  s->setObjectName(nome);
  s->setMaximumWidth(155);
  return s;
}

}  // namespace

QWidget* TelaConfiguracoes::_secaoGraficos(const Textos& tx) {
  // _graficos is optional and empty until the choice has been loaded. The callbacks below test it
  // again, because they run after this build.
  if (!_graficos) {
    auto* espera = new Carregando({.tamanho = 40});
    espera->setObjectName(QStringLiteral("cfg-carregando"));
    return espera;
  }
  const QPointer<TelaConfiguracoes> vivo(this);
  // A copy, so all rows of this build describe the same choice. The callbacks start from the
  // current _graficos instead, so a change made in between is not undone by an old copy.
  const EscolhaGraficos escolha = *_graficos;
  const GraphicsDevice aparelho = aparelhoGraficos({.vista = this});
  const EffectiveGraphics efetivo = escolha.efetivo(aparelho);
  // A pending value wins over the saved one, which keeps a slider where it was moved although
  // nothing has been stored yet.
  const GraphicsOptions custom = _customPendente.value_or(escolha.custom);
  // Any _packHd from 1 up counts as having the pack; the number itself is shown in the pack line.
  const bool comPack = _packHd >= 1;
  std::vector<QWidget*> linhas;

  // 1. The preset.
  std::vector<std::pair<GraphicsPreset, QString>> presets;
  for (GraphicsPreset p : {GraphicsPreset::automatic, GraphicsPreset::low, GraphicsPreset::medium, GraphicsPreset::high,
                           GraphicsPreset::ultra, GraphicsPreset::custom})
    presets.emplace_back(p, tx.perfilGrafico(p));
  const QString tituloQualidade = tx.t(QStringLiteral("qualidade_grafica"));
  linhas.push_back(_linha(tituloQualidade, {.icone = Gx::estrela,
                                            .direita = seletor<GraphicsPreset>(QStringLiteral("cfg-preset"), tituloQualidade, escolha.preset, presets,
                                                                               [vivo](const GraphicsPreset& p) {
                                                                                 // alterar gets only the preset, and the new choice
                                                                                 // goes to _salvarGraficos, which updates the screen
                                                                                 // and stores it.
                                                                                 if (vivo && vivo->_graficos)
                                                                                   semEsperar(vivo->_salvarGraficos(vivo->_graficos->alterar({.preset = p})));
                                                                               })}));
  // 2. The preset in force when it is another one.
  const auto texto = [](const QString& t, const char* nome) {
    auto* w = new TextoVorane(t, tema::corpoEstilo(13, {.cor = tema::cor(tema::cores::textoApagado)}));
    w->setObjectName(QString::fromLatin1(nome));
    // In line with the rows' titles, past their icon column.
    w->setContentsMargins(52, 0, 8, 0);
    return w;
  };
  // With the automatic preset, for example, the device may resolve to medium, and the line then
  // names medium. When the chosen and effective presets are equal the line would only repeat the
  // selector, so it is left out.
  if (escolha.preset != efetivo.preset)
    linhas.push_back(texto(tx.t(QStringLiteral("graf_efetivo"), {{QStringLiteral("perfil"), tx.perfilGrafico(efetivo.preset)}}), "cfg-efetivo"));
  // 3. The HD pack.
  linhas.push_back(texto(comPack ? tx.t(QStringLiteral("graf_pack_instalado"), {{QStringLiteral("n"), QString::number(_packHd)}})
                                 : tx.t(QStringLiteral("graf_pack_ausente")),
                         "cfg-pack"));

  // 4. The custom options, each saved with that one field changed.
  if (escolha.preset == GraphicsPreset::custom) {
    // Stores one changed field on top of the current custom options. copyWith is given a Changes
    // value that names just that field, so the rest keep their saved values.
    const auto salvarCustom = [vivo](GraphicsOptions::Changes mudanca) {
      if (!vivo || !vivo->_graficos) return;
      const GraphicsOptions novas = vivo->_graficos->custom.copyWith(mudanca);
      semEsperar(vivo->_salvarGraficos(vivo->_graficos->alterar({.custom = novas})));
    };
    // The unsaved counterpart of salvarCustom: it adds the change to the pending options, or to
    // the saved ones if none are pending, and redraws. Nothing is written to the store, so
    // intermediate slider values cost no save.
    const auto pendente = [vivo](GraphicsOptions::Changes mudanca) {
      if (!vivo || !vivo->_graficos) return;
      vivo->_customPendente = vivo->_customPendente.value_or(vivo->_graficos->custom).copyWith(mudanca);
      vivo->_reconstruir();
    };
    std::vector<std::pair<TextureQuality, QString>> texturas{{TextureQuality::optimized, tx.t(QStringLiteral("graf_otimizada"))}};
    if (comPack) texturas.emplace_back(TextureQuality::hd2x, tx.t(QStringLiteral("graf_hd")));
    // Without the pack the selector shows optimized even if hd2x is stored, because hd2x is then
    // not among the options. Only the display changes: with _packHd at 0 and hd2x saved, the saved
    // value stays and shows again once the pack is there.
    const TextureQuality textura = !comPack || custom.texture == TextureQuality::optimized ? TextureQuality::optimized : TextureQuality::hd2x;
    const QString tituloTextura = tx.t(QStringLiteral("graf_textura"));
    std::function<void(const TextureQuality&)> mudarTextura;
    // Without the pack the callback stays empty, as there is a single option and nothing to save.
    if (comPack) mudarTextura = [salvarCustom](const TextureQuality& t) { salvarCustom({.texture = t}); };
    linhas.push_back(_linha(tituloTextura, {.direita = seletor<TextureQuality>(QStringLiteral("cfg-textura"), tituloTextura, textura, texturas, mudarTextura)}));

    // The slider gets two callbacks: the first keeps the value pending and redraws, the second
    // saves it.
    linhas.push_back(_linha(tx.t(QStringLiteral("graf_particulas")),
                            {.direita = _deslizante(QStringLiteral("cfg-particulas"), custom.particles, 0, 20, 135,
                                                    [pendente](double v) { pendente({.particles = v}); },
                                                    [salvarCustom](double v) { salvarCustom({.particles = v}); })}));

    // Each choice is complete in itself, so the effects need no pending stage and are saved
    // directly, as are the three switches that follow.
    const QString tituloEfeitos = tx.t(QStringLiteral("graf_efeitos"));
    linhas.push_back(_linha(tituloEfeitos, {.direita = seletor<EffectQuality>(QStringLiteral("cfg-efeitos"), tituloEfeitos, custom.effects,
                                                                              {{EffectQuality::off, tx.t(QStringLiteral("graf_efeitos_off"))},
                                                                               {EffectQuality::basic, tx.t(QStringLiteral("graf_efeitos_basic"))},
                                                                               {EffectQuality::full, tx.t(QStringLiteral("graf_efeitos_full"))}},
                                                                              [salvarCustom](const EffectQuality& e) { salvarCustom({.effects = e}); })}));

    auto* sombras = _chave(tx.t(QStringLiteral("graf_sombras")), custom.shadows, [salvarCustom](bool v) { salvarCustom({.shadows = v}); });
    sombras->setObjectName(QStringLiteral("cfg-sombras"));
    linhas.push_back(sombras);
    auto* brilho = _chave(tx.t(QStringLiteral("graf_brilho")), custom.bloom, [salvarCustom](bool v) { salvarCustom({.bloom = v}); });
    brilho->setObjectName(QStringLiteral("cfg-brilho"));
    linhas.push_back(brilho);
    auto* desfoque = _chave(tx.t(QStringLiteral("graf_desfoque")), custom.backgroundBlur,
                            [salvarCustom](bool v) { salvarCustom({.backgroundBlur = v}); });
    desfoque->setObjectName(QStringLiteral("cfg-desfoque"));
    linhas.push_back(desfoque);

    // Works like the particle slider, with a pending and a saving callback, but its range starts
    // at 0.5 instead of 0.
    linhas.push_back(_linha(tx.t(QStringLiteral("graf_escala")),
                            {.sub = tx.t(QStringLiteral("graf_escala_sub")),
                             .direita = _deslizante(QStringLiteral("cfg-escala"), custom.resolutionScale, 0.5, 10, 135,
                                                    [pendente](double v) { pendente({.resolutionScale = v}); },
                                                    [salvarCustom](double v) { salvarCustom({.resolutionScale = v}); })}));
  }

  // 5. The frame-rate cap (every preset).
  const QString tituloFps = tx.t(QStringLiteral("graf_fps"));
  // The value shown is limite(aparelho), which takes the device into account and need not be the
  // raw stored number. The option 0 stands for the display's own rate. This row is outside the
  // custom block, so changing it leaves the preset as it is.
  linhas.push_back(_linha(tituloFps, {.icone = Gx::raio,
                                      .sub = tx.t(QStringLiteral("graf_fps_sub")),
                                      .direita = seletor<int>(QStringLiteral("cfg-fps"), tituloFps, escolha.limite(aparelho),
                                                              {{60, QStringLiteral("60")}, {120, QStringLiteral("120")},
                                                               {144, QStringLiteral("144")}, {0, tx.t(QStringLiteral("graf_tela"))}},
                                                              [vivo](const int& fps) {
                                                                if (vivo && vivo->_graficos)
                                                                  semEsperar(vivo->_salvarGraficos(vivo->_graficos->alterar({.fps = fps})));
                                                              })}));

  // 6. The window size, through the desktop window service.
  std::vector<std::pair<QString, QString>> janelas{{QString(), tx.t(QStringLiteral("graf_janela_ajustavel"))}};
  // The key from the window service is both the stored value and the label, so a new size in
  // tamanhos() appears here without a text entry.
  for (const auto& [chave, tamanho] : JanelaDesktop::tamanhos()) janelas.emplace_back(chave, chave);
  const QString tituloJanela = tx.t(QStringLiteral("graf_janela"));
  linhas.push_back(_linha(tituloJanela, {.icone = Gx::menu,
                                         .direita = seletor<QString>(QStringLiteral("cfg-janela"), tituloJanela, _resolucao, janelas,
                                                                     [vivo](const QString& chave) {
                                                                       // Screen pointer and key are parameters, not
                                                                       // captures, so they are copied into the coroutine
                                                                       // frame and outlast the temporary lambda.
                                                                       semEsperar([](QPointer<TelaConfiguracoes> v, QString k) -> QCoro::Task<> {
                                                                         co_await JanelaDesktop::resolucao(k);
                                                                         if (!v) co_return;
                                                                         // The selection is recorded only after the window
                                                                         // service has finished, and only if the screen is
                                                                         // still there; an exception from the service would
                                                                         // skip it.
                                                                         v->_resolucao = k;
                                                                         v->_reconstruir();
                                                                       }(vivo, chave));
                                                                     })}));
  // 7. Full screen.
  auto* telaCheia = _linha(tx.t(QStringLiteral("graf_tela_cheia")),
                           {.icone = Gx::olho, .sub = QStringLiteral("F11"), .aoTocar = [] { semEsperar(JanelaDesktop::alternarTelaCheia()); }});
  telaCheia->setObjectName(QStringLiteral("cfg-tela-cheia"));
  linhas.push_back(telaCheia);

  // 8. The game files.
  linhas.push_back(new TituloSecao(tx.t(QStringLiteral("pac_arquivos_titulo"))));
  linhas.push_back(texto(tx.t(QStringLiteral("pac_arquivos_sub")), "cfg-arquivos-sub"));
  // The files block is a widget of its own and gets no data from this section, so it sits in the
  // list like any other row.
  linhas.push_back(new SecaoArquivosVorane);
  return _lista(linhas);
}

// Shows the new choice at once and stores it afterwards, going back to the stored one if the write
// fails. escolha is taken by value, because callers pass temporaries that would not last across
// the suspension.
QCoro::Task<> TelaConfiguracoes::_salvarGraficos(EscolhaGraficos escolha) {
  const QPointer<TelaConfiguracoes> vivo(this);
  // Numbers the saves so that a late failure can tell whether it is still the newest. If save 1
  // fails after save 2 has begun, the counter is 2 and save 1 leaves the screen alone.
  const int geracao = ++_geracaoGraficos;
  _graficos = escolha;
  // A save ends the pending stage; leftover pending options would hide the saved values in the
  // next build.
  _customPendente.reset();
  _reconstruir();
  // The store is copied into this task: it stays valid if the screen closes meanwhile.
  PreferenciasGraficos prefs = _prefsGraficos;
  // The failure is only noted in the handler, since C++ does not allow co_await inside a catch
  // block and the recovery below has to await.
  bool falhou = false;
  try {
    co_await prefs.salvar(escolha);
  } catch (...) {
    falhou = true;
  }
  if (!falhou) co_return;
  // Reads back what the store really holds instead of keeping the previous choice in memory, which
  // may itself not have been stored.
  const EscolhaGraficos guardada = co_await prefs.carregar();
  // Tested after the last suspension and before any member is used: the screen may be gone, or a
  // newer save may own what is shown. The pointer comes first because the counter is a member too.
  if (!vivo || geracao != _geracaoGraficos) co_return;
  _graficos = guardada;
  _reconstruir();
  // The message comes after the rebuild, so the player sees the restored values together with the
  // reason. The texts are made here in the language of the moment.
  componentes::toast(this, Textos(jogo.lingua).t(QStringLiteral("graf_erro")), true);
}
