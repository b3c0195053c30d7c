// The basics section (language, notifications shortcut, vibration, chat) and the controls
// section (the control reference and two match options) of the settings screen.
#include "src/telas/configuracoes/configuracoes.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/seletor_idioma.hpp"

namespace {

// The control reference: title and line in Portuguese, English and Japanese. Kept here rather
// than in the text table: the keys it names are the same in every language.
struct Referencia {
  // The three columns of both arrays share one order, Portuguese, English, Japanese, which is the
  // order indiceReferencia returns. A new language needs a column here and a case there. The texts
  // are char16_t literals because _secaoControles turns them into QString with fromUtf16.
  const char16_t* titulo[3];
  const char16_t* linha[3];
};

// The position in this table decides the row order and the object name: the mouse entry becomes
// cfg-referencia-0 and the gamepad entry cfg-referencia-2. Moving an entry renames its row.
constexpr Referencia referencias[] = {
    {{u"Mouse e teclado", u"Mouse and keyboard", u"マウスとキーボード"},
     {u"Clique direito move. Q W E R: habilidades · Ctrl + Q W E R ou o sinal +: evoluir habilidade · D: centelha · F: sentinela · V: frasco · 1/2: itens · A: ataque · B: retorno.",
      u"Right-click to move. Q W E R: abilities · Ctrl + Q W E R or the + mark: level up an ability · D: spark · F: ward · V: flask · 1/2: items · A: attack · B: recall.",
      u"右クリックで移動。Q W E R：スキル、Ctrl + Q W E R または＋マーク：スキル強化、D：閃光、F：ワード、V：フラスコ、1/2：アイテム、A：攻撃、B：帰還。"}},
    {{u"Câmera e atalhos", u"Camera and shortcuts", u"カメラとショートカット"},
     {u"Borda ou arrasto com o botão do meio. Roda: zoom · Espaço: centralizar · P: loja · C: placar · Enter: chat · Esc: menu · F11: tela cheia.",
      u"Edge or middle-button drag. Wheel: zoom · Space: center · P: shop · C: scoreboard · Enter: chat · Esc: menu · F11: fullscreen.",
      u"画面の端または中ボタンドラッグで移動。ホイール：ズーム、Space：中央、P：ショップ、C：スコア、Enter：チャット、Esc：メニュー、F11：全画面。"}},
    {{u"Controle", u"Gamepad", u"ゲームパッド"},
     {u"Analógicos: movimento e mira · A/X/B/Y: habilidades · LB/RB: centelha/sentinela · RT: ataque · Menu: pausa.",
      u"Sticks: movement and aim · A/X/B/Y: abilities · LB/RB: spark/ward · RT: attack · Menu: pause.",
      u"スティック：移動・照準、A/X/B/Y：スキル、LB/RB：閃光・ワード、RT：攻撃、Menu：ポーズ。"}},
};

// 0 Portuguese, 1 English, 2 Japanese.
int indiceReferencia(const QString& idioma) {
  // The match is on the whole code, so "ja" gives 2 and "en" gives 1, while a longer form such as
  // "en-US" falls through to 0. Every result is a valid index into the three-column arrays.
  if (idioma == QLatin1String("ja")) return 2;
  if (idioma == QLatin1String("en")) return 1;
  return 0;
}

}  // namespace

// Builds the rows in display order and hands them to _lista. The callbacks hold a QPointer to the
// screen instead of a bare this, so a tap that arrives after the screen is gone finds null and
// does nothing.
QWidget* TelaConfiguracoes::_secaoBasico(const Textos& tx) {
  const QPointer<TelaConfiguracoes> vivo(this);
  std::vector<QWidget*> linhas;

  auto* idioma = new SeletorIdioma(jogo);
  idioma->setObjectName(QStringLiteral("cfg-idioma"));
  idioma->setMaximumWidth(200);
  linhas.push_back(_linha(tx.t(QStringLiteral("idioma")),
                          {.icone = Gx::idioma, .sub = tx.t(QStringLiteral("idioma_explica_pc")), .direita = idioma}));

  // The row has no value of its own: tapping it switches this same screen to the notifications
  // section through escolherSecao.
  auto* notificacoes = _linha(tx.t(QStringLiteral("notificacoes")), {.icone = Gx::sino, .aoTocar = [vivo] {
                                                                         if (vivo) vivo->escolherSecao(secaoNotificacoes);
                                                                       }});
  notificacoes->setObjectName(QStringLiteral("cfg-ir-notificacoes"));
  linhas.push_back(notificacoes);

  // Vibration goes through the game state: trocarPrefs receives only this field, and the rebuild
  // then reads jogo.vibracao again for the switch. The two chat switches below keep their value in
  // the screen instead.
  auto* vibracao = _chave(tx.t(QStringLiteral("vibracao")), jogo.vibracao, [vivo](bool v) {
    if (!vivo) return;
    vivo->jogo.trocarPrefs({.vibracao = v});
    vivo->_reconstruir();
  }, {.icone = Gx::raio});
  vibracao->setObjectName(QStringLiteral("cfg-vibracao"));
  linhas.push_back(vibracao);

  auto* traduzir = _chave(tx.t(QStringLiteral("cfg_chat_traduzir")), _traduzirChat, [vivo](bool v) {
    if (!vivo) return;
    // The field is set before the rebuild because the new switch is drawn from _traduzirChat; in
    // the other order it would be drawn with the old value.
    vivo->_traduzirChat = v;
    // Records that the value was changed by hand on this screen, apart from what the value is:
    // switching on and back off leaves this true.
    vivo->_traduzirMudado = true;
    vivo->_reconstruir();
    vivo->jogo.preferencias().gravarLogico(QString::fromLatin1(chaveTraduzirChat), v);
  }, {.icone = Gx::chat, .sub = tx.t(QStringLiteral("cfg_chat_traduzir_sub"))});
  traduzir->setObjectName(QStringLiteral("cfg-chat-traduzir"));
  linhas.push_back(traduzir);

  // Same order as the translation switch: field, changed mark, redraw, then the write to the
  // preference store under its own key.
  auto* silenciar = _chave(tx.t(QStringLiteral("cfg_chat_silenciar")), _silenciarChat, [vivo](bool v) {
    if (!vivo) return;
    vivo->_silenciarChat = v;
    vivo->_silenciarMudado = true;
    vivo->_reconstruir();
    vivo->jogo.preferencias().gravarLogico(QString::fromLatin1(chaveSilenciarChat), v);
  }, {.icone = Gx::mudo, .sub = tx.t(QStringLiteral("cfg_chat_silenciar_sub"))});
  silenciar->setObjectName(QStringLiteral("cfg-chat-silenciar"));
  linhas.push_back(silenciar);

  return _lista(linhas);
}

QWidget* TelaConfiguracoes::_secaoControles(const Textos& tx) {
  // _controles is optional. While it holds nothing there are no values to draw or to change, so
  // the section is only a spinner, and the code below can read the settings directly.
  if (!_controles) {
    auto* espera = new Carregando({.tamanho = 40});
    espera->setObjectName(QStringLiteral("cfg-carregando"));
    return espera;
  }
  const QPointer<TelaConfiguracoes> vivo(this);
  std::vector<QWidget*> linhas;
  const int lingua = indiceReferencia(tx.idioma());
  int n = 0;
  for (const Referencia& r : referencias) {
    OpcoesLinha o{.sub = QString::fromUtf16(r.linha[lingua])};
    // Only the first row carries the icon, which then stands for the whole reference block.
    if (n == 0) o.icone = Gx::mira;
    auto* linha = _linha(QString::fromUtf16(r.titulo[lingua]), std::move(o));
    // n is raised here, after the icon test above has used it, so the names run 0, 1, 2 in table
    // order.
    linha->setObjectName(QStringLiteral("cfg-referencia-%1").arg(n++));
    linhas.push_back(linha);
  }
  // Each toggle changes the loaded settings, redraws and rewrites the controls JSON at once.
  const auto mudar = [vivo](bool ConfigControles::* campo) {
    // The outer lambda takes a pointer to a bool member and returns the callback for that one
    // switch, so both switches share the same steps. With &ConfigControles::fps, a tap writes
    // _controles->fps. The settings are tested again because the callback runs later than the
    // build.
    return [vivo, campo](bool v) {
      if (!vivo || !vivo->_controles) return;
      vivo->_controles.value().*campo = v;
      vivo->_reconstruir();
      vivo->_controles->salvar(vivo->jogo.preferencias());
    };
  };
  auto* ae = _chave(tx.t(QStringLiteral("ctrl_auto_evoluir")), _controles->ae, mudar(&ConfigControles::ae),
                    {.sub = tx.t(QStringLiteral("ctrl_auto_evoluir_sub"))});
  ae->setObjectName(QStringLiteral("cfg-auto-evoluir"));
  linhas.push_back(ae);
  auto* fps = _chave(tx.t(QStringLiteral("ctrl_mostrar_fps")), _controles->fps, mudar(&ConfigControles::fps));
  fps->setObjectName(QStringLiteral("cfg-mostrar-fps"));
  linhas.push_back(fps);
  return _lista(linhas);
}
