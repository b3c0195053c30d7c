// The fixed texts of the match screens, built in for Portuguese, English and Japanese: `TP`
// picks each one in the match language ("ja" and "en" give their own text, any other code
// Portuguese). Callers ask for a text by its getter and never hold the triples themselves.
//
//   const TP tp = TP::de(this);      // the language of a widget's locale
//   tp.conectando();                 // "Conectando ao servidor da partida…"
//   tp.renderVotos(2, 3);            // "Rendição: 2/3 votos"
//   tp.nomeUnidade(11);              // from `Textos` ("inibidor205")
//
// A few texts that a language pack may reword live under `Textos` keys; `texto205` reads them
// in the match language.
#pragma once

#include "base.hpp"
#include "src/l10n/textos.hpp"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <string_view>

class QLocale;
class QWidget;

// Every fixed text of the match screens: X(getter, pt, en, ja), grouped by the screens that
// show them.
#define VORANE_TP_TEXTOS(X) \
  /* Connection and match flow */ \
  X(conectando, "Conectando ao servidor da partida…", "Connecting to the match server…", "試合サーバーに接続中…") \
  X(carregando, "Carregando a fenda…", "Loading the rift…", "リフトを読み込み中…") \
  X(falhaConexao, "Não foi possível entrar na partida.", "Could not join the match.", "試合に参加できませんでした。") \
  X(partidaEncerrada, "Esta partida já terminou.", "This match has already ended.", "この試合は終了しています。") \
  X(voltar, "VOLTAR", "BACK", "戻る") \
  X(reconectando, "Conexão perdida. Reconectando… a IA cuida do seu herói.", "Connection lost. Reconnecting… the AI is playing your hero.", "接続が切れました。再接続中…AIがヒーローを操作しています。") \
  X(reconectandoObservador, "Conexão perdida. Reconectando a transmissão…", "Connection lost. Reconnecting the stream…", "接続が切れました。映像に再接続中…") \
  X(sessaoSubstituida, "A partida foi aberta em outra conexão.", "The match was opened in another connection.", "別の接続で試合が開かれました。") \
  /* Menu, leaving and surrender */ \
  X(menuPausa, "Menu", "Menu", "メニュー") \
  X(sair, "SAIR", "LEAVE", "退出") \
  X(abandonar, "Abandonar partida", "Abandon match", "試合を放棄") \
  X(abandonarAviso, "A IA assume seu herói. Sair de partida online tira as recompensas e, na ranqueada, uma estrela.", "The AI will take your hero. Leaving an online match removes rewards and, in ranked, costs a star.", "AIがヒーローを引き継ぎます。オンライン試合を抜けると報酬がなくなり、ランク戦ではスターを1つ失います。") \
  X(render, "Render-se", "Surrender", "降参") \
  X(renderPergunta, "Votar pela rendição do seu time?", "Vote for your team to surrender?", "チームの降参に投票しますか？") \
  X(sim, "SIM", "YES", "はい") \
  X(nao, "NÃO", "NO", "いいえ") \
  /* End screen, scoreboard and names */ \
  X(vitoria, "VITÓRIA", "VICTORY", "勝利") \
  X(derrota, "DERROTA", "DEFEAT", "敗北") \
  X(continuar, "CONTINUAR", "CONTINUE", "続ける") \
  X(placar, "Placar", "Scoreboard", "スコア") \
  X(nivel, "Nv", "Lv", "Lv") \
  X(aurora, "AURORA", "AURORA", "オーロラ") \
  X(umbra, "UMBRA", "UMBRA", "アンブラ") \
  X(ia, "IA", "AI", "AI") \
  /* Notices of the match screen */ \
  X(autoLigado, "IA jogando por você", "AI is playing for you", "AIが代わりにプレイ中") \
  X(assumir, "ASSUMIR", "TAKE OVER", "操作を戻す") \
  X(retornando, "Retornando…", "Recalling…", "帰還中…") \
  X(lojaSoNaBase, "Compre na base: volte à praça da fonte", "Buy at base: return to the fountain plaza", "ショップは拠点のみ：泉の広場に戻ろう") \
  X(afkMarcado, "Ausência registrada: a IA segurou seu herói. Mexa-se para voltar.", "Away recorded: the AI is holding your hero. Move to come back.", "離席を記録しました。AIがヒーローを操作中です。動くと復帰します。") \
  X(chatBarrado, "Mensagem bloqueada pelo filtro do chat.", "Message blocked by the chat filter.", "チャットフィルターによりブロックされました。") \
  X(chatSilenciado, "Seu chat escrito está silenciado por conduta. Frases rápidas e sinais continuam valendo.", "Your typed chat is muted for conduct. Quick phrases and pings still work.", "行為によりチャット入力が制限されています。クイックメッセージとピンは使えます。") \
  X(semChatLivre, "Mensagens escritas não estão disponíveis nesta conta. Use as frases rápidas e os sinais.", "Typed messages aren’t available on this account. Use quick phrases and pings.", "このアカウントでは文字入力のチャットは使えません。クイックメッセージとピンを使ってください。") \
  X(chatDevagar, "Calma! Espere um pouco para mandar outra.", "Easy! Wait a moment before sending another.", "少し待ってから送信してください。") \
  /* Objectives, announcements and kill feed */ \
  X(nucleoCaiu, "O Núcleo caiu", "The Core has fallen", "コアが陥落した") \
  X(colossoNasceu, "O Colosso do Véu despertou", "The Veil Colossus has awakened", "ヴェールの巨像が目覚めた") \
  X(sentinelaNasceu, "O Sentinela Prismático despertou", "The Prismatic Sentinel has awakened", "プリズムの番人が目覚めた") \
  X(torreInimigaCaiu, "Torre inimiga derrubada", "Enemy tower destroyed", "敵のタワーを破壊") \
  X(torreAliadaCaiu, "Nossa torre caiu", "Our tower fell", "味方のタワーが破壊された") \
  X(ponteSelosAbertos, "Os selos dos núcleos da ponte se abriram!", "The bridge core seals have opened!", "橋のコアの封印が解けた！") \
  X(objLocalizar, "Toque para localizar", "Tap to locate", "タップで位置を表示") \
  X(objSentinela, "Sentinela do rio", "River Sentinel", "川のセンチネル") \
  X(objColosso, "Colosso", "Colossus", "コロッサス") \
  X(primeiroSangue, "PRIMEIRO SANGUE", "FIRST BLOOD", "ファーストブラッド") \
  X(imparavel, "IMPARÁVEL", "UNSTOPPABLE", "止められない") \
  X(abate, "Abate", "Takedown", "撃破") \
  /* Heads-up display, action buttons and pings */ \
  X(soltarAlvo, "Soltar alvo selecionado", "Release target", "ターゲット解除") \
  X(centralizarCamera, "Centralizar câmera", "Center camera", "カメラを中央に戻す") \
  X(loja, "Loja", "Shop", "ショップ") \
  X(chat, "Chat", "Chat", "チャット") \
  X(emotes, "Emotes", "Emotes", "エモート") \
  X(cancelar, "CANCELAR", "CANCEL", "キャンセル") \
  X(ataque, "Ataque", "Attack", "攻撃") \
  X(alvoTropa, "Atacar só tropa (último golpe)", "Attack minions only (last hit)", "ミニオンのみ攻撃（ラストヒット）") \
  X(alvoTorre, "Atacar só torre", "Attack towers only", "タワーのみ攻撃") \
  X(alvoHeroi, "Atacar só herói", "Attack heroes only", "ヒーローのみ攻撃") \
  X(sentinela, "Sentinela de visão", "Vision ward", "視界ワード") \
  X(ultPronta, "ULT liberada! Toque no +", "ULT unlocked! Tap +", "ULT解放！＋をタップ") \
  X(evoluirHabilidade, "Evoluir habilidade", "Level up ability", "スキル強化") \
  X(sinalAtacar, "Atacar!", "Attack!", "攻撃！") \
  X(sinalRecuar, "Recuar!", "Retreat!", "撤退！") \
  X(sinalReunir, "Reunir!", "Group up!", "集合！") \
  X(sinalPerigo, "Cuidado!", "Careful!", "注意！") \
  /* In-match chat panel */ \
  X(canalTodos, "Todos", "All", "全体") \
  X(canalTime, "Time", "Team", "チーム") \
  X(frasesRapidas, "Frases rápidas", "Quick phrases", "クイックメッセージ") \
  X(escreverMensagem, "Escreva uma mensagem…", "Type a message…", "メッセージを入力…") \
  X(enviarMsg, "Enviar", "Send", "送信") \
  X(nenhumaMensagem, "Nenhuma mensagem ainda. Combine com o time!", "No messages yet. Coordinate with your team!", "まだメッセージはありません。チームと連携しよう！") \
  X(silenciar, "Silenciar", "Mute", "ミュート") \
  X(silenciado, "Silenciado", "Muted", "ミュート中") \
  X(silenciarTodos, "Silenciar todos", "Mute everyone", "全員ミュート") \
  X(traduzirChat, "Traduzir o chat", "Translate chat", "チャットを翻訳") \
  X(verTraducao, "ver tradução", "see translation", "翻訳を見る") \
  /* Touch-controls editor */ \
  X(editorTitulo, "Layout dos controles", "Control layout", "操作レイアウト") \
  X(editorDica, "Arraste os botões para mudar a posição.", "Drag buttons to move them.", "ボタンをドラッグして移動。") \
  X(controles, "Controles", "Controls", "操作設定") \
  X(salvar, "SALVAR", "SAVE", "保存") \
  X(restaurar, "RESTAURAR PADRÃO", "RESET TO DEFAULT", "初期設定に戻す") \
  X(vibrar, "Vibração", "Vibration", "振動") \
  X(mostrarDano, "Números de dano", "Damage numbers", "ダメージ表示") \
  X(alvoPrioridade, "Toque rápido mira no herói com menos vida", "Quick tap targets the lowest-health hero", "タップは体力の低いヒーローを優先") \
  X(joystickFlutuante, "Joystick flutuante", "Floating joystick", "フローティングジョイスティック") \
  X(opacidade, "Opacidade", "Opacity", "不透明度") \
  X(tamanhoJoystick, "Tamanho do joystick", "Joystick size", "ジョイスティックサイズ") \
  X(tamanhoBotoes, "Tamanho dos botões", "Button size", "ボタンサイズ") \
  /* Hero select, loadout phase and loading screen */ \
  X(aleatoriaTitulo, "Heróis sorteados", "Random heroes", "ランダムヒーロー") \
  X(aguardando, "Aguardando…", "Waiting…", "待機中…") \
  X(travar, "CONFIRMAR", "LOCK IN", "決定") \
  X(travado, "CONFIRMADO", "LOCKED", "決定済み") \
  X(banir, "BANIR", "BAN", "BAN") \
  X(rerrolar, "SORTEAR DE NOVO", "REROLL", "引き直し") \
  X(dicaTitulo, "Dica", "Tip", "ヒント") \
  X(temaDoMapa, "Tema do mapa", "Map theme", "マップテーマ") \
  /* In-match shop */ \
  X(recomendados, "Recomendados", "Recommended", "おすすめ") \
  X(receita, "Receita", "Recipe", "レシピ") \
  X(pecas, "Peça", "Part", "素材") \
  X(efeitoUnico, "Efeito único", "Unique effect", "固有効果") \
  X(comprar, "COMPRAR", "BUY", "購入") \
  X(vender, "VENDER", "SELL", "売却") \
  X(lojaVolteBase, "Volte à base para comprar", "Return to base to buy", "拠点に戻って購入") \
  X(lojaNaBaseCurto, "Só na base", "Base only", "拠点のみ") \
  X(semOuro, "Ouro insuficiente", "Not enough gold", "ゴールド不足") \
  X(cheio, "Espaços cheios", "Slots full", "スロットが満杯") \
  X(umaBota, "Só um par de botas", "Only one pair of boots", "ブーツは1つまで") \
  X(jaTem, "Já equipado", "Already owned", "所持済み") \
  /* Death banner and combat names */ \
  X(renasceEm, "Renasce em", "Respawn in", "復活まで") \
  X(tropas, "Tropas", "Minions", "ミニオン") \
  X(combate, "Combate", "Combat", "戦闘") \
  /* end */

class TP {
public:
  // One fixed text and the name of its getter.
  struct Entrada {
    std::string_view nome;
    TextoL texto;
  };

  enum class Id : std::size_t {
#define VORANE_TP_ID(nome, pt, en, ja) nome,
    VORANE_TP_TEXTOS(VORANE_TP_ID)
#undef VORANE_TP_ID
  };

  static constexpr std::array tabela{
#define VORANE_TP_ENTRADA(nome, pt, en, ja) Entrada{#nome, TextoL{pt, en, ja}},
      VORANE_TP_TEXTOS(VORANE_TP_ENTRADA)
#undef VORANE_TP_ENTRADA
  };

  // The loading screen's tips and the death tips, six each, in display order.
  static const std::array<TextoL, 6> tabelaDicas;
  static const std::array<TextoL, 6> tabelaDicasMorte;

  // A table for the language code `lingua` (any code; see the picking rule above).
  explicit TP(QString lingua) : _lingua(std::move(lingua)) {}
  // A table for the match language of a screen (`linguaDe`).
  static TP de(const QWidget* contexto);

  const QString& lingua() const { return _lingua; }

#define VORANE_TP_GETTER(nome, pt, en, ja) \
  QString nome() const { return _t(Id::nome); }
  VORANE_TP_TEXTOS(VORANE_TP_GETTER)
#undef VORANE_TP_GETTER

  QStringList dicas() const;
  QStringList dicasMorte() const;

  // Formatters: numbers in plain decimal, texts as given.
  QString ouroAbate(int n) const;
  QString renderVotos(int a, int b) const;
  QString renderConvite(int a, int b) const;
  QString afkAviso(int s) const;
  QString objEm(const QString& nome, const QString& tempo) const;
  QString objVivo(const QString& nome) const;
  QString abatidoPorNome(const QString& nome) const;
  // "Translated from <language> · see original", the language of `codigo` named in the table's.
  QString traduzidoDe(QStringView codigo) const;

  // `nosso`: the player's own team took the objective.
  QString colossoTomado(bool nosso) const;
  QString sentinelaTomado(bool nosso) const;
  // The multi-kill banner: 2, 3 and 4 have their own text, every other count the "total" one.
  QString multi(int n) const;
  // The name of a sentinel kind: 4 the elder, anything else clamped to the four kinds 0..3.
  QString tipoSentinela(int tipo) const;
  // The display name of a unit kind of a snapshot; "Alvo" for kinds without a name.
  QString nomeUnidade(int tipo) const;

  // A text under a `Textos` key, in the match language.
  QString texto205(const QString& chave, const Textos::Vars& vars = {}) const;

  // The name of language `codigo` written in language `em` ("pt", "en" or "ja").
  static QString _nomeLingua(QStringView codigo, QStringView em);

private:
  // "ja", "en" or "pt": the language whose texts this table shows.
  QStringView _efetiva() const;
  QString _t(const TextoL& texto) const;
  QString _t(Id id) const { return _t(tabela[static_cast<std::size_t>(id)].texto); }

  QString _lingua;
};

// The match language of a screen: the language of its locale when it is "pt", "en" or "ja";
// "pt" for any other language and without a screen or a locale.
QString linguaDe(const QWidget* contexto);
QString linguaDe(const QLocale& local);
